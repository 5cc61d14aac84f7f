#pragma once
// Two-lane run storage: the finished run of one result pane becomes a run
// row of its lane's course (left lane course 1, right lane course 2), the
// car's bests and total and an announce notice, in ONE transaction through
// the desk's own store path: CountLaneRuns (over LockCarRuns), SaveLaneRun
// (over SaveCombTimesRun, which works the bests out again, and
// AddLaneAnnounce over AddAnnounce):
// the car's runs are locked first, so two desks timing one car never give
// it the same run number; a transaction that meets another desk's lock runs
// again whole. The record file is staged before the commit and published
// after it, so a reader never sees a run that is not stored.
//
// A lane's runs are numbered on their own (1L, 2L ... and 1R, 2R ...): one
// above the highest counted run of the car on that course, never below the
// count + 1. The run's corrected time and total carry every penalty as a
// number: cones x ConePenalty and, where the event counts missed gates
// (family 2, or ShowMissedGates, which also shows the panes' OC buttons),
// off-course x GatePenalty, the off-course count kept in the cone field as
// count x 100 + cones. An event that counts no gates scores a cone field of
// 100 or more as cones wherever it is read, so there an off-course count is
// not stored, as at the one-car desk.

#include "laneprotocol.h"
#include "panetime.h"

#include "core/runnotice.h"
#include "db/stores/driver/driverstore.h"
#include "recording/carreadahead.h"
#include "recording/deskevent.h"
#include "recording/runrow.h"
#include "timerlink/deskhooks.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
class StagedAnnounceFile;
}

namespace vm::twolane {

struct PaneRecord;

// What storage reads from a pane.
struct LaneRunInput {
    QString car, classDes, name; // name "BYE": a lane without a car
    int lane = 0;                // 0 left (course 1), 1 right (course 2)
    // The time with its cones and off-course count (a blank text: no time,
    // no penalties); none when the pane's text is not a time.
    std::optional<PaneTime> time = PaneTime{};
    bool redLight = false;       // RL "YES"
    bool dnf = false;            // the DNF box
    std::optional<double> rt, sixtyFt;
    // The time from the pane's text: t, t+n or t+n +moc (a CR LF inside is
    // ignored), read strictly.
    void setTimeText(const QString &text) { time = ReadPaneTime(text, PaneTextRead::Strict); }
    // The reaction and 60-foot times from the pane's texts: "" or "---" none.
    void setFigures(const QString &rtText, const QString &sixtyFtText);
    QString timeStamp;           // the run's key with car and class
    QString runMark;             // storing again: the pane's mark ("3L")
    // The drop-file line the run came from (null: the timer's port): noted
    // as handed over in the run's own transaction.
    DropLineKey drop;
};

// The run input of pane `index` (its lane: index mod 2), from the pane's
// figures as they are.
LaneRunInput LaneRunOf(const PaneRecord &pane, int index);

struct LaneStorageSettings {
    QString minRunTime;          // MinRunTime; empty: any time
    int maxRuns = 0;             // MaxRuns; 0: no limit
    bool ladderLoaded = false;   // notices "PrintChallenge" (file and row)
    QString announceFolder;      // the record files' folder (tmp/)
};

enum class LaneStoreOutcome {
    Stored,       // a new run row, with its notice
    Restored,     // the run stored again (a penalty changed); no notice
    Nothing,      // a bye lane whose car has no entry: nothing, no message
    BelowMinimum, // "Time < Min Time. Not Entered in DB"
    CarNotFound,  // "Cannot Find Car/Class in Database"
    TooManyRuns,  // "Too many runs. Time Ignored"
    NoRunMark,    // "Cannot determine run number, add Cone/DNF in Audit"
    InvalidTime,  // "UpdateCombTimeFromVmKas: Invalid Time"
    Failed,       // the database refused: message holds why; nothing stored
};

struct LaneStoreResult {
    LaneStoreOutcome outcome = LaneStoreOutcome::Failed;
    int runNumber = 0;
    QString runMark;  // "3L" / "3R" for a stored run
    QString message;  // the pane's info text for a refused run
    qint32 back = 0, fore = 0; // the pane's colours for a refused run
    RunSaved saved;
    QString noticeFile; // the published record file
    int attempts = 0;
    // Failed because the server is away (the connection lost and not to be
    // had again at once): the run can be stored unchanged once it answers.
    bool serverAway = false;
};

// The steps of a lane run's store, each run inside the caller's transaction;
// false (and *error) on a database error.
//
// CountLaneRuns locks the car's runs (LockCarRuns, first in the transaction)
// and counts its runs on the lane's course (status neither 0 nor 5), with
// the number its next run there takes (NextRunNumberOnCourse); count -1 when
// Driver holds no such car.
struct LaneRunCount {
    int count = -1;
    int next = 0;
    db::HeldRuns held;      // the car's runs as counted (RunInput::held)
    db::HeldEntrant entrant; // its Driver row as locked (RunInput::entrant)
};
bool CountLaneRuns(DbConnection &conn, bool rightLane, const QString &car, const QString &classDes,
                   LaneRunCount *out, QString *error = nullptr);
// SaveLaneRun: the run row (inserted, or rewritten when the run is known)
// and the car's bests and total; a new run also gets its notice, staged in
// `file` ("PrintChallenge" while a ladder is loaded, else "Update").
bool SaveLaneRun(DbConnection &conn, const DeskEvent &ev, const RunInput &run, bool ladderLoaded,
                 const QString &announceFolder, StagedAnnounceFile &file, RunSaved *saved, QString *error = nullptr);
// RecomputeLaneBests: the car's bests of both courses and its total from all
// its runs, written to its run rows and Driver row; *out (when given) holds
// the total and the two course bests (10000: no counted run).
bool RecomputeLaneBests(DbConnection &conn, const ScoringRules &rules, const QString &classDes, const QString &car,
                        EntrantFigures *out = nullptr, QString *error = nullptr);
// AddLaneAnnounce: the notice of a lane run or a ladder change: the record
// file staged in `folder`, then the Announce row with the file's action.
bool AddLaneAnnounce(DbConnection &conn, StagedAnnounceFile &file, const QString &folder, const RunNotice &notice,
                     QString *error = nullptr);

class LaneRunStorage {
public:
    LaneRunStorage(DbConnection &conn, const DeskEvent &ev, const LaneStorageSettings &settings);

    // Publishes the notices a desk that stopped between a commit and the
    // rename left staged, and removes those of runs never stored.
    void recoverNotices();

    // What the desk writes in a new run's transaction besides the run (the
    // pane snapshot with the car off course); false (and *error) fails it.
    using AlsoStored = std::function<bool(QString *error)>;
    // A finished lane run (mode 0).
    LaneStoreResult storeNew(const LaneRunInput &run, const AlsoStored &also = {});
    // Both lanes of a pair that finished together, in one transaction (one
    // commit for the two runs, their bests and notices); left result first.
    std::array<LaneStoreResult, 2> storePair(const LaneRunInput &left, const LaneRunInput &right,
                                             const AlsoStored &also = {});
    // The pane's stored run again after a cone, off-course or DNF change
    // (mode 1): the same row (car, class, time stamp, course), new bests.
    LaneStoreResult storeAgain(const LaneRunInput &run);
    // The car of a stored run changed on its pane: the run row moves to the
    // new car and class (found by the old car, class, time stamp and course),
    // both cars' bests and totals are worked out again and each gets a
    // notice. False (and *error) when it cannot be stored; nothing changes.
    bool changeRunCar(const QString &oldCar, const QString &oldClass, const QString &newCar,
                      const QString &newClass, const QString &timeStamp, int lane, QString *error = nullptr);

    // While the desk waits for the finish: the car on a lane (0 left, 1
    // right) read ahead, so that its new run's store takes its entrant and
    // runs without reading them again when the event file is unchanged since
    // (SQLite; see CarReadAhead). An empty car forgets the lane's.
    void readAhead(int lane, const QString &car, const QString &classDes);
    // Whether the last store took its cars read ahead, one flag a run (tests,
    // bench).
    const std::vector<bool> &lastReadAhead() const { return lastReadAhead_; }

    void setSettings(const LaneStorageSettings &s) { settings_ = s; }
    const LaneStorageSettings &settings() const { return settings_; }

private:
    std::vector<LaneStoreResult> store(const std::vector<LaneRunInput> &runs, bool again, const AlsoStored &also = {});

    DbConnection &conn_;
    const DeskEvent &ev_;
    LaneStorageSettings settings_;
    std::array<CarReadAhead, 2> ahead_; // by lane
    std::vector<bool> lastReadAhead_;
};

} // namespace vm::twolane
