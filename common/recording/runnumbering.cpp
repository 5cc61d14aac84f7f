#include "runnumbering.h"

#include "deskevent.h"
#include "finishlist.h"

#include "core/numformat.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"

namespace vm {

int GetRunCourseNum(const DeskEvent &ev, int runNumber, int courseSelector)
{
    if (ev.eventType() == 9)
        return courseSelector >= 1 ? courseSelector : 1;
    if (ev.sameCoursePerDay && ev.rules.numCourses > 1)
        return runNumber > ev.rules.runsPerCourse ? 2 : 1;
    // One course, or no course rule: every run of the day is on course 1,
    // stored as such so that every reader finds it there.
    return 1;
}

namespace {
// The run number and its course into the row's cells.
void numberRow(const DeskEvent &ev, int courseSelector, int run, FinishRow &row, int *runNumber)
{
    row.runNumber = run;
    row.course = GetRunCourseNum(ev, run, courseSelector);
    if (runNumber)
        *runNumber = run;
}
} // namespace

bool UpdateRunNum(DbConnection &conn, const DeskEvent &ev, int courseSelector, FinishRow &row, int *runNumber,
                  QString *error, int *runsBefore, db::HeldRuns *held)
{
    bool ok = true;
    const int run = NextRunNumber(conn, ev, row.number, row.classDes, courseSelector, &ok, error, runsBefore, held);
    if (!ok)
        return false;
    numberRow(ev, courseSelector, run, row, runNumber);
    return true;
}

namespace {
int countedCourse(const DeskEvent &ev, int courseSelector)
{
    return ev.eventType() == 9 ? (courseSelector >= 1 ? courseSelector : 1) : 0;
}

int nextOfCounted(const db::RunStore::CountedRuns &runs, int *runsBefore)
{
    if (runsBefore)
        *runsBefore = runs.count;
    return qMax(runs.highest, runs.count) + 1;
}
} // namespace

void UpdateRunNumOfHeld(const DeskEvent &ev, int courseSelector, const db::HeldRuns &held, FinishRow &row,
                        int *runNumber, int *runsBefore)
{
    numberRow(ev, courseSelector, NextRunNumberOfHeld(held, countedCourse(ev, courseSelector), runsBefore), row,
              runNumber);
}

int NextRunNumberOfHeld(const db::HeldRuns &held, int course, int *runsBefore)
{
    return nextOfCounted(db::RunStore::countedOf(held, course), runsBefore);
}

int GetCarRunCount(DbConnection &conn, const DeskEvent &ev, const QString &car, const QString &classDes,
                   int courseSelector, bool *ok, QString *error)
{
    const int n = db::RunStore(conn).countCountedRuns(car, classDes, countedCourse(ev, courseSelector), error);
    if (ok)
        *ok = n >= 0;
    return qMax(n, 0);
}

int NextRunNumber(DbConnection &conn, const DeskEvent &ev, const QString &car, const QString &classDes,
                  int courseSelector, bool *ok, QString *error, int *runsBefore, db::HeldRuns *held)
{
    return NextRunNumberOnCourse(conn, car, classDes, countedCourse(ev, courseSelector), ok, error, runsBefore, held);
}


int NextRunNumberOnCourse(DbConnection &conn, const QString &car, const QString &classDes, int course, bool *ok,
                          QString *error, int *runsBefore, db::HeldRuns *held)
{
    db::RunStore::CountedRuns runs;
    bool read = false;
    if (held) {
        read = db::RunStore(conn).entrantRunsHeld(classDes, car, held, error);
        if (read)
            runs = db::RunStore::countedOf(*held, course);
    } else {
        read = db::RunStore(conn).countedRuns(car, classDes, course, &runs, error);
    }
    if (ok)
        *ok = read;
    if (!read)
        return 0;
    return nextOfCounted(runs, runsBefore);
}

bool LockCarRuns(DbConnection &conn, const QString &car, const QString &classDes, bool *hasDriver, QString *error,
                 db::HeldEntrant *entrant)
{
    return db::DriverStore(conn).lockEntrant(classDes, car, hasDriver, error, entrant);
}

QString RunKeyStamp(const QDateTime &moment)
{
    return FormatDateTime(moment, QStringLiteral("mm/dd/yyyy hh:mm:ss"));
}

} // namespace vm
