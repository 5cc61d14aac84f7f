#pragma once
// Standings of one class (or class group) as the announcer shows them: the
// standing key and ranking value of every entrant, their order and
// positions, the standing records that are written back, the grid rows of
// the full and the one-row-per-driver displays and the full display's
// fixed-width standings text.
//
// Everything here is a pure function of the rows read in one statement
// (db::ReadClassStanding) and of the event values read once
// (AnnounceEvent): nothing is looked up while rows are built.

#include "results/announceevent.h"
#include "core/runnotice.h"
#include "db/stores/readmodels/standingsstore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

namespace vm::standings {


enum class DisplayKind { Full, OneRow };

struct DisplayRequest {
    DisplayKind kind = DisplayKind::Full;
    QString classText;    // as typed: a class or a class-group pattern
    int reason = 0;       // 2: a new run is being processed
    QString runClassText; // the run's own class when a group is shown
    RunNotice record;     // the run being processed (reason 2)
    QString announceType; // VarName "VmAnnounceType"
    bool rt60View = false;
    bool smallBrowser = true; // FTPSmallBrowser: no detail part in the text
    bool rt60Links = false;   // RT60: timeslip links in the text (two-lane)
    QDateTime now;            // for the caption
};

// How the class text selects: the full display takes "_" as the pattern
// mark (every "%" becomes "_"), the one-row display "%".
struct ClassSelection {
    QString classText; // what the statement compares with
    bool pattern = false;
    QString captionClass;
};
ClassSelection SelectClass(DisplayKind kind, const QString &classText);

// Sorted-list order of standing keys: letter case ignored, "|" before every
// other character.
bool StandingKeyLess(const QString &a, const QString &b);

inline constexpr double kNoRankValue = 99999.997;

// A ranked driver carries its own row, so a ranking stays whole after the
// read it was built from is gone.
struct RankedDriver {
    db::StandingDriverRow row;
    QString key;
    double rankValue = kNoRankValue; // read back from the key
    int runsRank = 100;              // RallyCross only
    bool pending = false;            // its announced run is not stored yet
    int position = 0;
};

struct ClassRanking {
    bool twoCourseView = false;
    bool noStandings = false; // match series in the knockout view: nothing to rank
    int count = 0;
    int trophies = 0;
    bool lastPending = false;  // the status mark the last driver leaves
    QString pendingNotes;      // "Cannot find ..." texts, one per pending driver
    int classScoring = 0;      // of the class text (0 for a group)
    std::vector<RankedDriver> drivers; // in standings order, positions 1..n
};

ClassRanking RankClass(const AnnounceEvent &ev, const db::ClassStandingRead &read, const DisplayRequest &req);

// The index factor of an index class as the rows carry it: its index times
// its adjustment when that is above 0; 1 without an index class row.
double AdjustedIndex(const db::StandingDriverRow &row);

// One entrant's standing as it is written back and looked up by the
// commentary.
struct DriverStanding {
    QString memberNo;
    QString classDes;      // the class text of the display (a group: its pattern)
    QString entryClassDes; // the entry's own class
    QString indexClassDes;
    double indexFactor = 1;
    QString driverName;
    QString carText;
    QString tireMaker;
    QString sponsor;
    QString carNumber;
    QString homeTown;
    QString otherDriverNumber;
    double bestCourse1 = 0;
    double bestCourse2 = 0;
    double rankValue = 0;
    QString posDay1;
    int position = 0;
    double runToUp = 0;
    double runToFirst = 0;
    int runsCourse1 = 0;
    int runsCourse2 = 0;
};

struct GridRow {
    std::vector<QString> cells;
    int lines = 2; // row height in text lines
};

struct ClassDisplay {
    QString caption;
    std::vector<QString> heads;
    std::vector<GridRow> rows;
    std::vector<DriverStanding> standings; // index k-1 holds position k
    QString text;                          // full display only
    ClassRanking ranking;
};

// Heads of the class grid.
std::vector<QString> ClassGridHeads(const AnnounceEvent &ev);

// The grid's run columns for a class: the event's, or the most runs one car
// of the class has on one course when that is more (at most
// kMostRunColumns); the two-lane layouts keep theirs.
inline constexpr int kMostRunColumns = 12;
AnnounceEvent WithRunColumnsFor(const AnnounceEvent &event, const db::ClassStandingRead &read);

// Builds the whole display of one class.
ClassDisplay BuildClassDisplay(const AnnounceEvent &ev, const db::ClassStandingRead &read, const DisplayRequest &req,
                               const QHash<int, QString> &tireMakers, int maxRunNumber);

// The records to write back, one per standing (the store skips a record
// that lacks its key).
std::vector<db::PositionRecord> PositionRecords(const std::vector<DriverStanding> &standings);

// One run's cell text (without its penalty suffix).
QString RunCellText(const AnnounceEvent &ev, DisplayKind kind, const db::StandingRun &run);

} // namespace vm::standings
