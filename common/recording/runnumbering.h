#pragma once
// Run number, course and run key of a run at the desk.

#include <QDateTime>
#include <QString>

namespace vm {

class DbConnection;
struct DeskEvent;
struct FinishRow;
namespace db {
struct HeldEntrant;
struct HeldRuns;
}

// GetRunCourseNum: the course a run is made on, which the desk stores with
// it. Event type 9: the course selector (1 when below 1); where courses
// follow days (the same-course-per-day flag with more than one course): 2
// above Event_NumRunsPerCourse and 1 up to it; every other run is on course 1.
int GetRunCourseNum(const DeskEvent &ev, int runNumber, int courseSelector);

// UpdateRunNum: the row's next run number (NextRunNumber) into the Run#
// cell, and the course of that run into the Course cell. Only the row changes; the caller writes it to
// the finish table. *runNumber gets the run number, *runsBefore the car's
// counted runs; *held (when given) the car's runs read for the count, which
// the new run's store works the figures out from (RunInput::held). False
// (and *error) when the runs cannot be counted.
bool UpdateRunNum(DbConnection &conn, const DeskEvent &ev, int courseSelector, FinishRow &row,
                  int *runNumber = nullptr, QString *error = nullptr, int *runsBefore = nullptr,
                  db::HeldRuns *held = nullptr);

// UpdateRunNum on the car's runs as they were read already (under its lock,
// or read ahead and found current): nothing is read.
void UpdateRunNumOfHeld(const DeskEvent &ev, int courseSelector, const db::HeldRuns &held, FinishRow &row,
                        int *runNumber = nullptr, int *runsBefore = nullptr);

// The number the car's next run takes: one above the highest number of its
// counted runs (in event type 9 those of the selected course), and never
// below its counted runs + 1. A run removed in VmAdmin leaves a gap instead
// of handing its successor's number out twice. Read under the car's lock
// (LockCarRuns) when the run is stored in the same transaction. *runsBefore
// (when given) gets the counted runs; 0 and *ok false on a failed read.
int NextRunNumber(DbConnection &conn, const DeskEvent &ev, const QString &car, const QString &classDes,
                  int courseSelector, bool *ok = nullptr, QString *error = nullptr, int *runsBefore = nullptr,
                  db::HeldRuns *held = nullptr);
// The one numbering of a new run at every desk (VmEntry, both lanes of a
// VmKas pair, a run moved to another car): one above the highest number of
// the car's counted runs on `course` (0: on every course), never below their
// count + 1. Called after LockCarRuns in the same write transaction, whose
// reads see every run another PC committed before the lock was granted
// (Dialect::writeIsolation), so no two runs of a car share a number.
// With `held` every run of the car is read (one read serving the count and
// the new run's figures) and counted here; without it only the count is read.
int NextRunNumberOnCourse(DbConnection &conn, const QString &car, const QString &classDes, int course,
                          bool *ok = nullptr, QString *error = nullptr, int *runsBefore = nullptr,
                          db::HeldRuns *held = nullptr);
// NextRunNumberOnCourse on the car's runs as they were read already (under
// its lock, or read ahead and found current): nothing is read.
int NextRunNumberOfHeld(const db::HeldRuns &held, int course, int *runsBefore = nullptr);

// GetCarRunCount: the car's counted runs (status not empty, 0 or 5); in
// event type 9 only those of the selected course.
int GetCarRunCount(DbConnection &conn, const DeskEvent &ev, const QString &car, const QString &classDes,
                   int courseSelector, bool *ok = nullptr, QString *error = nullptr);

// Makes the open write transaction the only one numbering the car's runs
// until it ends; called first in the transaction, before anything is read. On
// MariaDB the car's Driver row is locked for update (the Event row when the
// car has none, so a new Driver row is made once). SQLite needs no row lock:
// its write transaction begins immediately and holds the whole file. With
// `hasDriver` the car's Driver row is looked up on both engines and
// *hasDriver tells whether there is one. False (and *error) on a database
// error; a lock met fails the transaction, which runs again whole.
// *entrant (when given) gets the car's Driver row as the lock read it, for the
// store of its new run (RunInput::entrant).
bool LockCarRuns(DbConnection &conn, const QString &car, const QString &classDes, bool *hasDriver = nullptr,
                 QString *error = nullptr, db::HeldEntrant *entrant = nullptr);

// The run key "mm/dd/yyyy hh:mm:ss" of a moment (TimeStampRun).
QString RunKeyStamp(const QDateTime &moment);

} // namespace vm
