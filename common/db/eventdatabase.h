#pragma once
// The open event of a program: one connection to the event database, kept
// from the open until the close, and what the program knows about it.
//
// An event is an SQLite file (.TMR) by default. A name carrying "!" opens a
// database of that name on the shared MariaDB server instead: the database is
// the last part of the path, ".TMR" (any case) and every "!" removed.

#include "db/connection.h"

#include <QString>
#include <functional>

namespace vm {

struct EventLocation {
    DbEngine engine = DbEngine::Sqlite;
    QString path;     // the name as chosen: the file path, or the "!" name
    QString database; // MariaDB: the database name; SQLite: empty

    static EventLocation fromName(const QString &chosen);
    bool isServer() const { return engine == DbEngine::MariaDb; }
    // A database name the server may be asked for (letters, digits, _ and -).
    bool hasValidDatabaseName() const;
    // Path of a file kept next to the event: its base name plus `extension`
    // (".DLG", ".ELG"); for a server event, in the data folder.
    QString sidePath(const QString &extension) const;
};

// Where the shared MariaDB server is; set once at start-up by each program
// from its settings.
void setEventServer(const ServerSettings &server);
const ServerSettings &eventServer();

class EventDatabase {
public:
    // The program's one open event.
    static EventDatabase &current();

    // Opens the event (closing the one open first). Shows "Cannot open event
    // <path>, Err=<n><text>" when the database cannot be opened, "Cannot open
    // event <path>: <what it lacks>" when it is not an event (no database,
    // missing tables or columns, no Event row).
    // The open event is closed only once the new one has opened and passed
    // these checks: after a failure the event that was open stays open.
    bool OpenEventDatabase(const QString &path);
    // The last OpenEventDatabase refused the file as not an event; its one
    // message said so.
    bool refusedAsNotAnEvent() const { return refusedAsNotAnEvent_; }
    // Closes the open event and records it in the recent-events list. True
    // when no event is open afterwards; with no event open, true and nothing
    // recorded.
    bool CloseEventDatabase();

    bool isOpen() const { return conn_.isOpen(); }
    DbConnection &connection() { return conn_; }
    const QString &currentEventFile() const { return currentFile_; }
    void setCurrentEventFile(const QString &path) { currentFile_ = path; }
    // The file the next close records in the recent-events list.
    void setFileToRecordOnClose(const QString &path) { recordOnClose_ = path; }
    EventLocation location() const { return EventLocation::fromName(currentFile_); }

    // True when the open event has the table (names ignore case).
    bool TableExists(const QString &table);
    // The open event has the optional class-status table ("Change Class
    // Status" is offered only then).
    bool hasClassStatuses() const { return hasClassStatuses_; }

    void setReadOnly(bool on) { readOnly_ = on; }
    // Called with (path, display text) when a close records an event; the
    // default puts it into the recent-events list.
    void setRecentRecorder(std::function<void(const QString &, const QString &)> f)
    {
        recorder_ = std::move(f);
    }

    // Display text of a path in the recent-events list: relative to the data
    // folder when it lies inside it, else the whole path.
    static QString displayTextFor(const QString &path);

private:
    DbConnection conn_;
    QString currentFile_;
    QString recordOnClose_;
    bool hasClassStatuses_ = false;
    bool refusedAsNotAnEvent_ = false;
    bool readOnly_ = false;
    std::function<void(const QString &, const QString &)> recorder_;
};

// Outcome of opening a database file or server database.
struct OpenResult {
    DbConnection conn;
    QString error;     // the engine's text when the open failed
    bool raised = false; // failed again after a repair: the caller must report
    // Opened, but refused: not an event (`error` names what it lacks), or one
    // of a newer schema version, or an older one whose upgrade failed.
    bool notAnEvent = false;
};

// Opens an event file, the master database or another event file. A file
// that is no database at all is refused (notAnEvent) and left as it is; one
// that carries the engine's header but cannot be read is repaired (at most
// twice in a run of the program) and opened once more; only that file is
// touched.
OpenResult OpenJetConnection(const QString &path, bool readOnly = false);
// Opens a "!" event (or any event name) on the engine its name selects and
// checks that it is an event (MissingEventParts) before anything is written
// to it: a file that is not is closed as it was found, with notAnEvent set.
// Then its schema version (db/eventcheck.h): a newer event is refused the
// same way; an older one is upgraded (db/eventupgrade.h), and refused as it
// was found when that fails; opened for reading only, it is left as it is.
OpenResult OpenEventConnection(const EventLocation &where, bool readOnly = false);

// The count of repairs done in this run (tests reset it).
int &repairsDoneThisRun();

// Repairs an event file (see RepairEventFile in db/eventfile.h): closes the
// open event first when it is this file, and when `reopenAsEvent` is set opens
// the file again as the event. Shows the failure messages; true when the file
// was repaired (and reopened).
bool BackupEventDatabase(const QString &path, bool reopenAsEvent);

} // namespace vm
