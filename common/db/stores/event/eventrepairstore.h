#pragma once
// The whole-event repairs of the administration program's Utilities menu:
// clearing every run time, moving runs numbered beyond one course's runs to
// course 2, and taking commas out of car years. Each call is one statement
// group of the caller's unit of work (RunInTransaction): it runs no
// transaction of its own.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

class EventRepairStore {
public:
    explicit EventRepairStore(DbConnection &conn) : conn_(conn) {}

    // Empties CombTimes, Announce, Grid and Finish and clears every
    // entrant's bests, totals, positions and run counts. False with the
    // engine's text at the first failure.
    bool clearAllRunTimes(QString *error = nullptr);
    // Runs numbered above `runsPerCourse` become course 2.
    bool moveRunsToCourseTwo(int runsPerCourse, int *moved = nullptr, QString *error = nullptr);
    // Car years holding a comma lose every comma; *fixed counts the rows.
    bool fixCarYears(int *fixed = nullptr, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
