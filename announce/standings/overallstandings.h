#pragma once
// Standings by index time: the overall view of every entrant of the event,
// the two-course class display, and the class index standings the
// commentary asks for the time a driver needs. Pure functions of rows read
// in one statement.

#include "results/announceevent.h"
#include "classstandings.h"
#include "db/stores/readmodels/standingsstore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vm::standings {

// ------------------------------------------------------------ overall view

// The best and the index time are the figures the view ranks and prints
// by, so they stay numbers: a missing best counts in them as the view has
// always counted it (a day 9999, a lane 10000), which ranks the entrant
// after every timed one and shows "-".
struct OverallLine {
    db::OverallRow row;
    bool timed = false;       // has an index time (and an index)
    double zdxTime = 0;       // index time
    double best = 0;          // best, or the sum of both days
    double carValue = 0;      // the car number as a number (ties)
    std::vector<QString> cells; // columns 0 to 9
};

struct OverallView {
    QString caption;
    bool twoDays = false;
    std::vector<QString> heads; // columns 0 to 9
    std::vector<OverallLine> lines;
};

// Ranks every entrant by index time (ties by the car number as a number);
// an entrant without an index (no class row) ranks behind every timed one
// and shows "-" as index time.
OverallView BuildOverallView(std::vector<db::OverallRow> rows, bool twoDays, const QDateTime &now = QDateTime());
// The view's title: "Overall Standings (hh:mm:ss ampm) " (now: the current local time when invalid).
QString OverallCaption(const QDateTime &now = QDateTime());

// The position of an entrant in the view (car number and class); 0 when not listed.
int FindGridRowByCarAndClass(const OverallView &view, const QString &carNumber, const QString &classDes);

// ------------------------------------------------------------ two courses

// A line carries its own row, so a view stays whole after the read it was
// built from is gone.
struct TwoCourseLine {
    db::StandingDriverRow row;
    // The course bests (two-lane: the stored lane bests); none without one.
    std::optional<double> best1, best2;
    bool indexKnown = true;
    double realZdxIdx = 1.0;
    // The figure the display ranks and prints by: the bests' sum (one day:
    // course 1's) x the index, a missing best counting 9999 (a lane 10000)
    // as the display has always counted it, so it tells "No Time" and the
    // gaps from it; 99999 without an index.
    double actualClassTime = 0;
    int position = 0;
    std::vector<QString> first;  // first line's cells
    std::vector<QString> second; // second line's cells
};

struct TwoCourseView {
    QString caption;
    std::vector<TwoCourseLine> lines;
    std::vector<GridRow> rows; // the cells as the grid shows them
    QString pageText;
};

TwoCourseView BuildTwoCourseRows(const AnnounceEvent &ev, const db::ClassStandingRead &read, const QString &classText,
                                 const QHash<int, QString> &tireMakers, bool rt60Links, const QDateTime &now = QDateTime());

// One run's cell of the two-course display.
QString FormatTwoCourseRunCell(const AnnounceEvent &ev, const db::StandingRun &run);

// ------------------------------------------------------------ commentary

struct ClassZdxLine {
    QString memberNo;
    QString number;
    // The course bests (two-lane, `lanes`: the stored lane bests); none
    // without one.
    std::optional<double> best1, best2;
    bool lanes = false;
    // The figures the times needed are told from: the sum (one day: course
    // 1's best) and that x the index. A missing best counts in them 9999 (a
    // lane 10000), as these figures have always counted it: the times
    // needed leave out a figure above 9000.
    double total = 0;
    double actualClassTime = 0;
};

// The class's entrants by index time (one day: course-1 best; two days: the
// sum); an entrant whose index class has no row ranks behind every other.
std::vector<ClassZdxLine> OpenClassZdxStandings(const db::ClassStandingRead &read, const QString &classDes, bool twoLane,
                                                 bool *oneDay);

// The time the driver must run to reach first place / pass the driver one
// place up; 0 when there is nothing to say.
double TimeToFirst(const std::vector<ClassZdxLine> &standings, bool oneDay, const QString &memberNo);
double TimeToMoveUp(const std::vector<ClassZdxLine> &standings, bool oneDay, const QString &memberNo);

// The cars-on-course note of a class group member: car line, place and the
// times to run to move into first place and into the place above (both
// quoted as the group's times, not as differences). `group` holds each
// member's least corrected time in the group, fastest first
// (ReadRankedGroupBests); `standing` is the car's stored standing. *storePlace
// gets the place to store as the car's current place (0: none).
using GroupBest = db::GroupBestRow;
// The group's bests fastest first, members without a valid time (a best of
// 0) after them; equal bests in the order read.
void RankGroupBests(std::vector<GroupBest> &group);
// db::ReadGroupBests, ranked.
bool ReadRankedGroupBests(DbConnection &conn, const QString &prefix, std::vector<GroupBest> *out,
                          QString *error = nullptr);
struct GroupCar {
    QString classDes, number, name, lastName, carYear, carMake, carModel, carColor;
};
QString CarOnCourseGroupText(const GroupCar &car, const QString &memberId, const db::StoredStanding &standing,
                             const std::vector<GroupBest> &group, int runsPerCourse, int *storePlace);

} // namespace vm::standings
