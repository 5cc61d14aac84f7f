#pragma once
// Where the shared MariaDB server of a multi-PC event is: one setting for the
// whole suite, since every program of an event talks to the same server.
//
// Read from section [EventServer] of the suite's settings file (the secrets
// file, <user config folder>/velmar/secrets.ini, kept owner-only):
//     [EventServer]
//     Host=192.168.1.10
//     Port=3306
//     User=timing
//     Password=...
//     Socket=            (a local socket path; used instead of Host and Port)
// The environment variables VELMAR_DB_HOST, VELMAR_DB_PORT, VELMAR_DB_USER,
// VELMAR_DB_PASSWORD and VELMAR_DB_SOCKET override the file. The password is
// never logged or shown.

#include "db/connection.h"

namespace vm {

ServerSettings LoadEventServerSettings();
// Writes the settings into the file, owner-only (0600) from its first byte
// (ChangeSecretSettingsFile); a file there that cannot be read safely is not
// replaced.
bool SaveEventServerSettings(const ServerSettings &s, QString *error = nullptr);

} // namespace vm
