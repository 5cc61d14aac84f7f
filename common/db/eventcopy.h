#pragma once
// A whole copy of an event database on the same engine, made while the event
// may be open: an SQLite event is written to the new file by VACUUM INTO (the
// path a bound value); a server event becomes a new database with every table
// of the source (created like the source's and filled on the server, names
// checked). No password or other secret ever appears in a statement.

#include "db/eventdatabase.h"

#include <QString>

namespace vm {

// True when the event file or server database exists.
bool EventDatabaseExists(const EventLocation &where, QString *error = nullptr);
// Copies `from` to the new `to` (which must not exist; same engine).
bool CopyEventDatabase(const EventLocation &from, const EventLocation &to, QString *error = nullptr);
// Removes an event file (with its journal files) or server database.
bool RemoveEventDatabase(const EventLocation &where, QString *error = nullptr);

} // namespace vm
