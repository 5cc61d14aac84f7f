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
// Whether a copy (backup, export) may not land at `where`: a file there, or a
// server database holding tables; an empty server database is taken over.
bool CopyTargetTaken(const EventLocation &where, QString *error = nullptr);
// Copies `from` to the new `to` (which must not exist; same engine).
bool CopyEventDatabase(const EventLocation &from, const EventLocation &to, QString *error = nullptr);
// Compacts the SQLite event file where it lies, through the engine: the
// engine takes the file's write lock, rebuilds the file and writes it back in
// one transaction. The file is never replaced, so other programs keep their
// open connection to it, wait for the lock as for any other writer and see
// every row afterwards. False and *error (the engine's text): the file is as
// it was.
bool CompactEventFileInPlace(const QString &path, QString *error = nullptr);

// A transaction on `conn` whose reads all see one moment of the database
// (every transaction committed before it, none after): the tables of a copy
// read inside it fit together (each run with its announce row, the bests
// with the runs) while desks go on storing. It keeps no writer waiting. Ends
// (rolled back: it only reads) when destroyed.
class ConsistentRead {
public:
    explicit ConsistentRead(DbConnection &conn);
    ~ConsistentRead();
    ConsistentRead(const ConsistentRead &) = delete;
    ConsistentRead &operator=(const ConsistentRead &) = delete;
    bool active() const { return active_; }
    const QString &error() const { return error_; }

private:
    DbConnection &conn_;
    bool active_ = false;
    QString error_;
};

// Copies every row of `fromTable` in `source` into `toTable` of `target`
// (both names already checked and quoted, "db"."table" allowed), column
// `fromColumns[i]` into `toColumns[i]`; empty lists: every column of the
// source under the same names (each checked to be a plain name).
bool CopyTableRows(DbConnection &source, const QString &fromTable, const QStringList &fromColumns,
                   DbConnection &target, const QString &toTable, const QStringList &toColumns,
                   QString *error = nullptr);

// A server database a copy is made in before it gets its name: "vmpart_"
// and 16 random hexadecimal digits.
QString TemporaryServerDatabaseName();
// Gives the finished server database `temp` the name `name`: the database
// `name` is made (failing when it exists) and every table moves into it in
// one statement, so `name` never holds part of the copy; `temp` is dropped.
// On failure both are dropped (`name` only when this call made it).
bool LandServerDatabase(DbConnection &server, const QString &temp, const QString &name, QString *error = nullptr);

// Removes an event file (with its journal files) or server database.
bool RemoveEventDatabase(const EventLocation &where, QString *error = nullptr);

} // namespace vm
