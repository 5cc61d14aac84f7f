#pragma once
// The whole-event repair of the administration program's Utilities menu
// that empties the tables of timed runs. The entrants' cleared figures
// (DriverStore::clearResults), runs moved to course 2
// (RunStore::moveBeyondToCourseTwo) and car years without commas
// (DriverStore::fixCarYears) are their tables' own stores'. Each call is one
// statement group of the caller's unit of work (RunInTransaction): it runs
// no transaction of its own.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

class EventRepairStore {
public:
    explicit EventRepairStore(DbConnection &conn) : conn_(conn) {}

    // Empties CombTimes, Announce, Grid and Finish (those the event has).
    // False with the engine's text at the first failure.
    bool emptyRunTables(QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
