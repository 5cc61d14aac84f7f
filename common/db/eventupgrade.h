#pragma once
// Bringing an event of an older schema version up to this program's: the
// tables every base kind has that the event lacks are created (with the rows
// seed-common.sql gives them), the columns the schema names are added to the
// tables the event has, and the version is written last. A table only some
// kinds have is never added: its presence decides a feature of its kind.

#include <QString>

namespace vm {

class DbConnection;

// True when the event carries this program's version afterwards. On SQLite
// the whole upgrade is one transaction; on MariaDB, where each table change
// commits by itself, what was done is taken back when a later step fails.
// Either way a failed upgrade leaves the event as it was, and `error` says
// "The event file could not be brought from version <n> to version <m>:
// <why>".
bool UpgradeEventSchema(DbConnection &conn, int fromVersion, QString *error);

} // namespace vm
