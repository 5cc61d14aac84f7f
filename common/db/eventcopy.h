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
// A consistent copy of the SQLite event file `source` (every committed
// transaction up to one moment, none in part) written to the new file
// `copyPath` and flushed to disk. The engine writes it by name, so
// `copyPath` must lie in a folder nobody else can write to (a private
// folder, MakePrivateFolder). The source may be open in other programs,
// which go on storing meanwhile.
bool SnapshotEventFile(const QString &source, const QString &copyPath, QString *error = nullptr);
// Gives the finished copy `made` (in a private folder on the same file
// system) the name `target`: with `replace`, in one rename over whatever
// plain file or link is there (a link is replaced, never followed); without,
// only when nothing at all is at the name. False and *error (naming the
// target); `made` is then left where it is.
bool LandFinishedCopy(const QString &made, const QString &target, bool replace, QString *error = nullptr,
                      int *systemError = nullptr);

// Compacts the SQLite event file where it lies, through the engine: the
// engine takes the file's write lock, rebuilds the file and writes it back in
// one transaction. The file is never replaced, so other programs keep their
// open connection to it, wait for the lock as for any other writer and see
// every row afterwards. False and *error (the engine's text): the file is as
// it was.
bool CompactEventFileInPlace(const QString &path, QString *error = nullptr);

// Removes an event file (with its journal files) or server database.
bool RemoveEventDatabase(const EventLocation &where, QString *error = nullptr);

} // namespace vm
