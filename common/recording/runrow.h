#pragma once
// Run rows in CombTimes as the timing desk writes them, and the step from a
// finish-list row to its run.
//
// A freshly timed finish row always inserts a new run row and keeps the
// CT_ID the insert gives; later changes of that row rewrite the run by its
// CT_ID. So two runs of one car stamped in the same second stay two runs.

#include "core/runnotice.h"
#include "core/runtime.h"
#include "core/scoredtime.h"
#include "results/bests.h"
#include "results/scoringrules.h"

#include <QString>

#include <optional>

namespace vm {

class DbConnection;
struct DeskEvent;
struct FinishRow;
namespace db {
struct HeldEntrant;
}

// What a run is on the write path, typed: its status, raw time and penalty
// counts. Text becomes a mark once, where a person, a file or a pane gives
// it (ParseRunTimeText, RunFromFinishRow, the two-lane panes); from there to
// the store and the notice the run travels in this form.
struct RunMark {
    int status = StatNoRun; // RunStatus
    RunTime raw;            // none: no time
    int cones = 0;
    int gates = 0;          // missed gates, where the event counts them
    bool rerunWord = false; // a rerun given as "RRN" (kept as that word)
    friend bool operator==(const RunMark &, const RunMark &) = default;
};
// The mark of a run's time text: a time, "time+cones", "time+cones+gates",
// "time+DNF", or a status word (DNF, DSQ, RL, RRN, DNS); blank is no run.
// False (and *error) when the time or a count is not a number.
bool ParseRunTimeText(const QString &text, bool gatesCounted, RunMark *out, QString *error = nullptr);

// A time or count as typed: a decimal number, blanks around it allowed;
// false for anything else.
bool StrictNumber(const QString &text, double *value);

// A run as the writer takes it (SaveCombTimesRun's arguments).
struct RunInput {
    QString car, classDes, timeStamp;
    RunMark mark;
    int course = 0;    // 0: not known (keeps the stored course on update)
    int runNumber = 0; // 0: not known
    std::optional<double> rt, sixtyFt; // reaction and 60-foot times
    QString penaltyText; // multi-course events only
    qint64 runId = 0;     // the row's run when known: update it
    bool newRun = false;  // a freshly timed row: always a new row
    // A new run: the car's runs as read for its run number under the car's
    // lock in the same transaction (NextRunNumberOnCourse); its figures are
    // then worked out from them and the new run, without reading them again.
    const db::HeldRuns *held = nullptr;
    // The car's Driver row as its lock read it (LockCarRuns): its member
    // number and figures are taken from it when it is this car's.
    const db::HeldEntrant *entrant = nullptr;
};

// What the store made of a run: the run as stored (its mark, with a clean
// run without a time stored as a DNF), its cone field and its corrected time
// as the scoring ranks it (a time; void for a DNF, a rerun or a DSQ; DNS).
// The corrected time's text is made where the run row is written.
struct RunSaved {
    qint64 runId = 0;
    bool inserted = false;
    RunMark mark;
    int coneField = 0; // gates x 100 + cones where gates are counted
    ScoredTime corrected;
    QString memberId;
    bool driverFound = false; // the car has a Driver row
    // The car's bests and total after the save; figuresWritten: they were
    // computed and are what the car's Driver row and run rows now hold
    // (Motorkhana: the Driver total only).
    EntrantFigures figures;
    bool figuresWritten = false;
};

// SaveCombTimesRun: inserts or updates the run row, then the car's bests and
// total (multi-course events: the re-rating of the course). Run inside the
// caller's transaction. False (and *error) on a bad time text or a database
// error; nothing is shown.
bool SaveCombTimesRun(DbConnection &conn, const DeskEvent &ev, const RunInput &in, RunSaved *out,
                      QString *error = nullptr);

// The notice the run-row writer gives of a run it inserted while raw-time
// announcing is off: course 1, run 1, the raw time in the course-1 best, 0
// in the course-2 best and the corrected time as total.
RunNotice InsertedRunNotice(const QString &classDes, const QString &number, const QString &timeStamp,
                            const RunSaved &saved, bool eventType1);

// The finish-list row to its run (UpdateCombTimeFromFinishList).
enum class RowRun {
    Nothing,     // no run number, or a waiting row with the coming run shown
    AllRunsUsed, // message: "<class> <car> has all runs.  Reject from Finish List and Audit (Time Ignored)"
    Store,
};
// The one reading of a finish row's Penalty cell over its time, for the run
// the store writes and the notice the desk sends of it: "DNF", "RRN", "RL",
// "DSQ" and "DNS" (outside event type 9) are their statuses; "NST" is nine
// cones; a text with "+" gives cones (and with gates counted the count after
// the second "+" as gates); any other text is the clean time. In event type 9
// a DNF is the time with the word as penalty text, and without gates counted
// every penalty goes to the run as text (penaltyText, laneTimesDropped: the
// reaction and 60-foot times are not kept). refused: a negative count with
// gates counted, which stores nothing.
struct PenaltyReading {
    RunMark mark;
    QString penaltyText;
    bool laneTimesDropped = false;
    bool refused = false;
};
PenaltyReading ReadPenaltyCell(const DeskEvent &ev, const QString &penalty, RunTime time);

// The values the store gives a run of this mark: its status (a clean run
// without a time is a DNF), raw time, cone field (gates x 100 + cones where
// gates are counted) and corrected time.
RunSaved ScoreRunMark(const ScoringRules &rules, const RunMark &mark);

// `runsBefore`, when known (a new run), is the car's counted runs before it:
// the all-runs check counts runs, so a run number left free by a removed run
// costs the car no run.
RowRun RunFromFinishRow(const DeskEvent &ev, bool showPreRunNum, const FinishRow &row, RunInput *in,
                        QString *message = nullptr, int runsBefore = -1);

// What a run holds that both the desk and VmAdmin's time editor change: the
// raw time in whole milliseconds, the status and the cone field.
struct RunValues {
    qint64 ms = 0;
    int status = 0;
    int cone = 0;
    friend bool operator==(const RunValues &, const RunValues &) = default;
};

// Whether the run a finish-list row last held here (FinishRow::synced) is
// still stored as it was, read under the car's lock before the row's change
// is written back.
enum class RowRunState {
    NotChecked, // the row holds no run it was seen with (a new run, a row moved to another car or run)
    AsShown,    // the stored run holds what the row last showed
    Changed,    // changed elsewhere since: *stored holds it
    Removed,    // the row's run (by CT_ID) is no longer stored
};
RowRunState CheckRowRun(DbConnection &conn, const DeskEvent &ev, const FinishRow &row, db::RunRecord *stored,
                        QString *error);

// The row's Time and Penalty cells as a stored run holds them (a run stored
// without a time keeps the row's time).
void ShowStoredRun(const DeskEvent &ev, const db::RunRecord &run, FinishRow &row);

// RemoveRunFromCombTimesTable: deletes the run (by CT_ID when known, else by
// its key) and recomputes the car's bests. Nothing for a run number below 1.
bool RemoveRunFromCombTimesTable(DbConnection &conn, const DeskEvent &ev, const QString &car,
                                 const QString &classDes, int runNumber, int course, const QString &timeStamp,
                                 qint64 runId = 0, QString *error = nullptr);

} // namespace vm
