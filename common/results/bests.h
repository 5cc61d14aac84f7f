#pragma once
// An entrant's course values and total, from its stored runs.
//
// One rule serves saving runs in VmAdmin, the recomputes ("Compute Best
// Times", "Recalculate ALL Times", opening an event) and the timing desk's
// best-run update, so a save and a recompute of the same runs always agree.
//
// Course value per family (worked out as a ScoredTime, core/scoredtime.h):
//   standard     the best clean corrected time; none: void when the
//                course's runs are used up, else no time
//   1 two-lane   LaneBests: the best run of each lane, total = their sum
//   2 RallyCross the sum of the run values, a void run (DNF, DSQ, DNS)
//                counting its run number's slowest clean time + 10
//   6 flat track course 1: the last run's time in run order (void when a
//                run is void); course 2: the sum, a void run counting 99
//   9 Motorkhana total = the sum of each test's best rated clean run
// A course without runs has no time in every family.
//
// Three operations read the same runs with rules of their own (FigureRule):
//   Desk       the timing desk's best-run update: the rules above; total
//              with Event_Style 1: course 1 when it has no valid time;
//              course 1 alone while course 2 has no run made; else course 1
//              + course 2 (so course 2 begun without a valid time adds 10000)
//   Save       saving an entrant's runs: as Desk, but flat track sums
//              course 1 too, a void run counting 99
//   Recompute  "Recalculate ALL Times" and the run-time import: the family
//              rules above with the recompute total below
//   Bests      ComputeEntrantBests and every recompute built on it ("Compute
//              Best Times", opening an event, the CSV export, season points):
//              as Recompute, but flat track takes both courses' best clean
//              time like the standard family
// The recompute total with Event_Style 1: course 1 when it is 9999.997 or
// more; 9999.998 when course 2 is; course 1 alone when course 2 has no time
// yet (10000); else course 1 + course 2. In Recompute and Bests a RallyCross
// entrant without course-2 runs has course-2 value 0. Save and Recompute
// count a re-run among the runs that use up a course; Desk and Bests do not.

#include "results/scoringrules.h"

#include <QHash>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace vm {

class DbConnection;
namespace db {
struct HeldEntrant;
}

// The figures in their stored form (StoredBest), as the Driver row and the
// run rows hold them: 9999.997 void, 10000 no time; the total is the number
// the family's rule adds up from the courses' stored values.
struct EntrantFigures {
    double total = kNoTime;
    double course1 = kNoTime;
    double course2 = kNoTime;
};

// Slowest clean raw time of a run number in the entrant's class, else in the
// whole event; 0 when there is none.
using SlowestCleanLookup = std::function<double(int runNumber)>;

enum class FigureRule { Desk, Save, Recompute, Bests };

// The figures of one entrant from all of its runs (any course).
EntrantFigures ComputeEntrantFigures(const ScoringRules &rules, const std::vector<RunRecord> &runs,
                                     const SlowestCleanLookup &slowest, FigureRule rule = FigureRule::Desk);

// The lane rule of two-lane events, the one every program ranks two-lane
// cars by: course 1 is the left lane, course 2 the right lane, each lane's
// best the smallest LaneRunValue above 0 of its runs (no time when it has
// none, stored 10000), and the total the sum of the stored bests, so a car
// with runs on one lane only has a total above 10000 and ranks after every
// car with both.
EntrantFigures LaneBests(const ScoringRules &rules, const std::vector<RunRecord> &runs);
// A lane run's value: status 0 no time, DNF and red light void, DSQ and DNS
// their marks; any other the time + cones x cone penalty + off courses (the
// hundreds of the cone field) x off-course penalty.
ScoredTime LaneRunValue(const ScoringRules &rules, const RunRecord &run);

// Slowest clean raw times of a whole event, read once.
class SlowestCleanTable {
public:
    // A run of class `classDes`.
    void add(const QString &classDes, const RunRecord &run);
    double lookup(const QString &classDes, int runNumber) const;

private:
    QHash<QString, double> byClass_; // class key + run number
    QHash<int, double> byEvent_;
};

// Reading runs.
std::vector<RunRecord> ReadEntrantRuns(DbConnection &conn, const QString &classDes, const QString &carNumber,
                                       bool *ok = nullptr, QString *error = nullptr);
// SlowestCleanRunTime of one class and run number, from the database.
double SlowestCleanRunTime(DbConnection &conn, const QString &classDes, int runNumber);
// Highest CT_RunNumber of the member (all courses, all classes); 0 none.
int GetHighestRunNumber(DbConnection &conn, const QString &memberId);
// Highest CT_RunNumber of the entrant (class and car number); 0 none.
int GetHighestRunNumberOfEntrant(DbConnection &conn, const QString &classDes, const QString &carNumber);

// Figures of one entrant, nothing written (saving runs asks for its own rule).
bool ComputeEntrantBests(DbConnection &conn, const ScoringRules &rules, const QString &carNumber,
                         const QString &classDes, EntrantFigures *out, QString *error = nullptr,
                         FigureRule rule = FigureRule::Bests);
// Rewrites CT_CorrectedTime of the entrant's course-1 and course-2 runs and
// gives the figures. deskForm: the timing desk's wording (RecalcCorrectedTime).
bool RecomputeEntrantTimes(DbConnection &conn, const ScoringRules &rules, const QString &carNumber,
                           const QString &classDes, EntrantFigures *out, QString *error = nullptr,
                           bool deskForm = false);
bool RecalcCorrectedTime(DbConnection &conn, const ScoringRules &rules, const QString &carNumber,
                         const QString &classDes, EntrantFigures *out, QString *error = nullptr);
// Writes the figures to the entrant's Driver row (class and car number).
// Motorkhana events keep the course values and write the total only.
bool WriteEntrantFigures(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                         const QString &carNumber, const EntrantFigures &f, QString *error = nullptr);
// ComputeEntrantBests + WriteEntrantFigures.
bool UpdateEntrantTotals(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                         const QString &carNumber, QString *error = nullptr);
// Every entrant of the class, when the class has a run of status 2.
bool RefreshClassTotalsAfterDnf(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                                QString *error = nullptr);
// Every entrant of the event: the runs are read once and the Driver rows
// written in one transaction. With showMessage: "Updated Best Times Complete".
bool UpdateAllBestTimes(DbConnection &conn, const ScoringRules &rules, bool showMessage,
                        QString *error = nullptr);

// The timing desk's best-run update of one car after a change of its runs:
// writes the figures to the car's Driver row and to CT_C1_Best, CT_C2_Best
// and CT_Total of all its run rows (Motorkhana: the Driver total only). The
// course only picks the notices of the desk ("No support for 3 courses
// yet!", "Bad course number"); the figures always come from all stored runs,
// so a course of 0 never overwrites a good best or total.
bool RecalcCarBestRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                       const QString &carNumber, int course, EntrantFigures *out = nullptr,
                       QString *error = nullptr);
// RecalcCarBestRuns after a new run of the car was inserted, from the runs
// read under the car's lock before it (`held`, RunStore::entrantRunsHeld) and
// the new run `added` (its CT_ORDER not yet set): the car's runs are not read
// again, and its run rows are rewritten only when the figures they hold
// change. The new run's CT_ORDER becomes its CT_ID here, whatever the course.
// The stored values end up as RecalcCarBestRuns leaves them.
// `entrant` (when given): the car's Driver row as its lock read it, left as it
// is when it holds the figures already.
// `inserted` (when given): the new run was inserted with its CT_ORDER and
// (but in Motorkhana) these figures, FiguresWithNewRun's: its row is not
// written again.
bool RecalcCarBestRunsWithNewRun(DbConnection &conn, const ScoringRules &rules, const db::HeldRuns &held,
                                 const db::HeldEntrant *entrant, const RunRecord &added, int course,
                                 EntrantFigures *out = nullptr, QString *error = nullptr,
                                 const EntrantFigures *inserted = nullptr);
// The figures RecalcCarBestRunsWithNewRun gives, worked out before the new
// run `added` is inserted (its CT_ID known: HeldEntrant::nextRunId), so that
// its row is inserted holding them; nothing is read or written. False when
// they cannot be known before the insert: a course the desk does not rate,
// or RallyCross, whose void runs count a run number's slowest clean time
// read from the stored runs.
bool FiguresWithNewRun(const ScoringRules &rules, const db::HeldRuns &held, const RunRecord &added, int course,
                       EntrantFigures *out);
bool UpdateBestRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                    const QString &carNumber, QString *error = nullptr);

// All runs of the event grouped by entrant, in entrant then run order. A
// run's class and car number are its entrant's: the run's own are left empty.
struct EventRuns {
    struct Entrant {
        QString classDes;
        QString carNumber;
        std::vector<RunRecord> runs;
    };
    std::vector<Entrant> entrants;
    // Slowest clean times by run number, built on first use (RallyCross).
    const SlowestCleanTable &slowest() const;
    // Index into entrants by the entrant key; -1 none.
    int find(const QString &classDes, const QString &carNumber) const;
    QHash<QString, int> index;

private:
    mutable SlowestCleanTable slowest_;
    mutable bool slowestBuilt_ = false;
};
bool ReadEventRuns(DbConnection &conn, EventRuns *out, QString *error = nullptr);
EntrantFigures FiguresOf(const ScoringRules &rules, const EventRuns &runs, const QString &classDes,
                         const QString &carNumber);

// Whether a run counts for its entrant's best clean raw time of its course
// (the class records): a time, a status other than 2, 3, 4 and 8, and no
// missed gates (100 and more in the cone field).
bool CountsForBestRaw(const RunRecord &run);

// Whether FigureRule::Bests can be worked out run by run, with no run kept:
// every family but two-lane, RallyCross (a void run counts the slowest clean
// time of the whole event) and Motorkhana.
bool FiguresFoldRunByRun(const ScoringRules &rules);

// The figures of every entrant of the event, worked out while the runs are
// read (where FiguresFoldRunByRun), no run kept.
class EventFigures {
public:
    EventFigures();
    ~EventFigures();
    EventFigures(EventFigures &&) noexcept;
    EventFigures &operator=(EventFigures &&) noexcept;
    // As FiguresOf gives them from the event's runs.
    EntrantFigures figures(const ScoringRules &rules, const QString &classDes, const QString &carNumber) const;
    // The entrant's best clean raw time of course 1 and course 2 (course 0
    // counting as course 1; CountsForBestRaw); kNoTime for none.
    std::pair<double, double> bestRaw(const QString &classDes, const QString &carNumber) const;

private:
    friend bool ReadEventFigures(DbConnection &conn, const ScoringRules &rules, EventFigures *out, QString *error);
    struct Entrant;
    void add(const ScoringRules &rules, int entrant, const RunRecord &run);
    std::vector<Entrant> entrants_;
    QHash<QString, int> index_; // by the entrant key
};
bool ReadEventFigures(DbConnection &conn, const ScoringRules &rules, EventFigures *out, QString *error = nullptr);

// The key under which the scoring matches an entrant's rows: class and car
// number, blanks trimmed, letter case ignored (as the database compares).
QString EntrantKey(const QString &classDes, const QString &carNumber);

} // namespace vm
