#pragma once
// What the live results pages read from the event database, as typed rows:
// one class's results (its entries with their bests, index factor and class
// time, in page order, each with every run of its member number), the
// event-wide values a class page shows, the event-wide index and raw-time
// standings, and the small look-ups of the ticker, time slip and current heat
// pages. Every value is bound; the bests, factors and orders are computed
// here in C++, so both engines give the same rows.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One CombTimes row of a member, as stored texts (a null reads as "").
struct LiveResultRun {
    qint64 id = 0;
    int course = 1;
    qint64 order = 0;
    int runNumber = 0;
    QString time, stat, cone, memberId, penalty, correctedTime, timeStamp;
    std::optional<double> c1Best; // CT_C1_Best; nullopt when null
    std::optional<double> total;  // CT_Total; nullopt when null
    double rt = 0, sixtyFt = 0;
};

// One row of a class's results.
struct LiveResultRow {
    qint64 id = 0; // DR_ID
    QString memberNo, classDes, number, name, lastName, carYear, carMake, carModel;
    QString manuf1, checkIn, classInxDes, dsq, city, state, sponsor;
    // Layout 1: the lane bests as the lane rule stored them (DR_BestCourse1,
    // DR_BestCourse2, in the stored form of core/scoredtime.h: 9999.997 a
    // void lane and so on); none for a lane never computed (empty or 0: no
    // run on it).
    std::optional<double> bestLeft, bestRight;
    // The day bests: each course's smallest clean corrected time (layout 2:
    // the latest course-1 row's CT_C1_Best, and 0 for day two; layout 9: both
    // the sum of the course bests); none when there is no such time.
    std::optional<double> bestDay1, bestDay2;
    int numRuns = 0; // layout 2: runs on course 1
    // The figures the pages print and rank by: the bests' sum (the lanes',
    // or day one's, or both days'), and that sum x factor. They stay numbers
    // because a missing best counts in them as the pages have always counted
    // it (a lane 10000, a day 9999): a sum with one best missing (10044.5)
    // ranks after every timed entry and before one with both missing, and
    // the pages tell "No Time" and the gaps from the figure. Without a
    // factor the class time is the no-time figure 9999.
    double bestCombTime = 0;
    double realZdxIdx = 1;
    double actualClassTime = 0;
    // Cl_Array_Position of the entry's class; nullopt without a Classes row.
    std::optional<int> classArrayPosition;
    // False when a Classes row the index factor needs is missing (the entry's
    // own class or its index class, or an index class without Class_Index):
    // the entry then has no class time (9999) and ranks behind every timed
    // entrant.
    bool factorKnown = true;
    // The time the page ranks the entry by: the lane sum (layout 1), the sum
    // of course bests (9), else the day's best (or both days') x factor;
    // +infinity without a factor.
    double rankTime = 0;
    std::vector<LiveResultRun> runs; // every run of the member, by course, CT_ORDER
};

// Which rows: the class (exactly, or every class it begins, letter case
// ignored, with `prefix`), or every entry for "FULL".
struct LiveResultsQuery {
    QString classDes;
    int layout = 4;         // ResultsLayout
    bool dayOneOnly = true; // "Day/Course 2" not ticked
    bool prefix = false;    // the Farholt edition (not for layouts 1 and 9)
};

// The class's rows, in stored order (DR_ID), with their bests, sums, class
// time and ranking time by the layout:
// - 1: BestLeft + BestRight;
// - 9: entries with at least one run, the sum of course bests;
// - others: BestDay1 (with day two, BestDay1 + BestDay2) x factor.
// The page's order is VmLive's (live/pages/liverank.h): by class, the class
// position for "FULL", the class after the time for a prefix.
// *driverCount gets the Driver rows of the selection (layout 9 included the
// entries without runs); for "FULL" only those whose class is "FULL" itself
// (as a rule none: the whole-event page has no class size and no trophies).
bool ReadLiveClassResults(DbConnection &conn, const LiveResultsQuery &query, std::vector<LiveResultRow> *out,
                          int *driverCount = nullptr, QString *error = nullptr);
// The query reads every entry for the whole-event page ("FULL", not in
// layouts 1 and 9).
bool LiveQueryIsWholeEvent(const LiveResultsQuery &query);
// The query reads every class its designation begins (not "FULL", nor in
// layouts 1 and 9).
bool LiveQueryIsPrefix(const LiveResultsQuery &query);

// What a class page shows beyond its rows.
struct LiveClassFacts {
    QHash<QString, double> classIndex; // Class_Index by designation (upper case)
    QString className;                 // Class_Name of the class ("" for none)
    bool classFound = false;           // the class has a Classes row
    bool hasStatusColumn = false;      // Classes has Class_Status
    QString classStatus;
    int classSize = 0;
    QHash<int, QString> tireMakers;
    int maxRunsOfAnyMember = 0;
    int highestCourse = 1;
    QHash<int, QString> courseNames; // CourseNames by number
    // Whole-event values (the "FULL" page).
    QHash<QString, int> classCounts;  // Driver rows per class (upper case)
    QHash<QString, QString> classNames;
    QHash<QString, int> classScoring;
    int totalRegistered = 0;
    int withTimes = 0; // Driver rows whose DR_Total is below 8888
};
// The facts beyond the class list and the tyre makers, each a pass over
// every run or every entry of the event: read only for the page forms that
// show them (left at their defaults otherwise).
struct LiveFactsWanted {
    bool runCounts = true;   // maxRunsOfAnyMember
    bool courses = true;     // highestCourse, courseNames
    bool eventCounts = true; // classCounts, totalRegistered, withTimes
};
bool ReadLiveClassFacts(DbConnection &conn, const QString &classDes, const LiveFactsWanted &wanted,
                        LiveClassFacts *out, QString *error = nullptr);

// Count of course-2 runs of the event.
int ReadCourseTwoRunCount(DbConnection &conn, QString *error = nullptr);
// Largest Class_Run_Heat; nullopt when there is none.
std::optional<int> ReadMaxClassRunHeat(DbConnection &conn, QString *error = nullptr);
// Class_Run_Heat of a class as text ("" without a Classes row or a value).
QString ReadClassRunHeat(DbConnection &conn, const QString &classDes, QString *error = nullptr);
// DR_ClassDes of the first Driver row of a member ("" for none or an empty
// member number).
QString ReadClassOfMember(DbConnection &conn, const QString &memberId, QString *error = nullptr);
// "first last" of the entry with this class and car number ("" for none).
QString GetDriverName(DbConnection &conn, const QString &classDes, const QString &carNumber,
                      QString *error = nullptr);
// Every distinct DR_ClassDes of Driver (letter case ignored), in the order
// of its first entry: the classes "ALL" publishes and the blocked pages
// are written for.
bool ReadEntrantClasses(DbConnection &conn, QStringList *out, QString *error = nullptr);
// Every run of a member, by course then CT_ORDER.
bool ReadMemberRuns(DbConnection &conn, const QString &memberId, std::vector<LiveResultRun> *out,
                    QString *error = nullptr);

// ------------------------------------------------ index and raw-time standings

// One entrant of the event-wide standings.
struct LiveStandingRow {
    qint64 id = 0;
    QString number, classDes, classInxDes, name, lastName, memberNo, sponsor;
    QString carYear, carMake, carModel, manuf1;
    // The day bests: each course's smallest clean corrected time (the raw
    // RallyCross day one: the largest course-1 total, any status); none
    // when there is no such time, and in layout 9, which ranks by its sums.
    std::optional<double> bestDay1, bestDay2;
    double realZdxIdx = 1;
    // False when a Classes row the factor needs is missing or has no
    // Class_Index: the entrant has no index time and ranks behind every
    // timed entrant.
    bool factorKnown = true;
    // The figure the page ranks by and prints (ZDXTime or RAWTime): the
    // day's best, or both days' sum on the overall page, x the factor on an
    // index page; layout 9 the sum of the course bests. It stays a number
    // because a missing best counts in it as these pages have always counted
    // it (LiveDayFigure, 9999): an entrant without a best ranks after every
    // timed one, an overall entrant with one day's best (10044.5) before one
    // with none, and the pages tell "No Time" from the figure. +infinity
    // without a factor.
    double rankTime = 0;
};

// A day best as the standings' figures count it: its seconds; 9999, more
// than any time, when there is none.
inline constexpr double kLiveNoDayBest = 9999;
inline double LiveDayFigure(std::optional<double> best)
{
    return best.value_or(kLiveNoDayBest);
}

struct LiveStandingsQuery {
    bool zdx = true;  // ZDX index (factor applied) or raw time
    int layout = 4;   // ResultsLayout: 2 ranks day one by its largest total, 9 by the sum of course minimums
    QString day;      // "DAY1", "DAY2", "OVERALL"
    QString heat;     // "" the whole event, else a run heat
};
// Every entrant (of the classes running in the heat), in stored order, with
// the day's time it ranks by (layout 9: a row for each car number of the
// member's runs, by the sum of its course minimums); VmLive ranks them
// (live/pages/liverank.h).
bool ReadLiveStandings(DbConnection &conn, const LiveStandingsQuery &query, std::vector<LiveStandingRow> *out,
                       QString *error = nullptr);

// Event_NumCourses (-1 without an Event row or a value) and the course names.
bool ReadEventCourses(DbConnection &conn, int *numCourses, QString *course1, QString *course2,
                      QString *error = nullptr);

// Classes whose Class_Not_Runnning_Challenge is 0, in stored order, with
// their Class_Size.
struct TallyClass {
    QString designation;
    int size = 0;
};
bool ReadTallyClasses(DbConnection &conn, std::vector<TallyClass> *out, QString *error = nullptr);

// Count of Classes rows, and of those whose Class_Status is "Final";
// *hasStatus false when Classes has no Class_Status.
bool ReadClassFinalCounts(DbConnection &conn, bool *hasStatus, int *classes, int *final, QString *error = nullptr);

// Each member's best clean course-1 corrected time, fastest first.
bool ReadCourseOneMemberBests(DbConnection &conn, std::vector<double> *out, QString *error = nullptr);
// A member's clean course-1 corrected times, and the count of all the
// member's runs.
bool ReadMemberCourseOneTimes(DbConnection &conn, const QString &memberId, std::vector<double> *times,
                              int *allRuns, QString *error = nullptr);

} // namespace vm::db
