#pragma once
// What the announcer's standings read from the event database and the
// positions they write back, as typed rows. Every value is a bound parameter;
// a class is read at once (its entries with their class and index-class
// values, then every run of their member numbers), the write-back of a
// display is one transaction.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// The Event row values the standings use, read once.
struct StandingsEventRow {
    int eventType = 0;
    int style = 0;
    int numCourses = 0;
    int numRunsPerCourse = 0;
    QString name;
    QString date;
    QString chair;  // Event_Chair: client words are compared with it
    QString client; // Event_Client
    double conePenalty = 2.0;  // 2 when empty
    double gatePenalty = 10.0; // 10 when empty
    bool showDnfTimes = false;
    bool showMissedGates = false;
};
// An Event table without rows fails with "The event has no Event row."
// (the live program tells that case apart by this text).
bool ReadStandingsEventRow(DbConnection &conn, StandingsEventRow *out, QString *error = nullptr);
// The same read where an Event table without rows is no failure: true with
// *found false and *out untouched.
bool ReadStandingsEventRow(DbConnection &conn, StandingsEventRow *out, bool *found, QString *error);

// One CombTimes row of an entrant's member number.
struct StandingRun {
    int course = 0;
    qint64 order = 0;
    int runNumber = 0;
    double time = 0;
    int stat = 0;
    bool statEmpty = false; // CT_Stat holds nothing
    int cone = 0;
    QString memberId;
    QString classDes;
    QString carNumber;
    QString timeStamp;
    QString correctedText;
    double rt = 0;
    double sixtyFt = 0;
};

// One Driver row of the class with the values of its class and index class.
struct StandingDriverRow {
    qint64 id = 0;
    QString memberNo;
    QString classDes;
    QString number;
    QString indexClassDes;
    QString name;
    QString lastName;
    QString city;
    QString state;
    QString sponsor;
    QString carYear, carMake, carModel, carColor;
    QString otherNumber;
    bool hasTireCode = false;
    int tireCode = 0;
    double total = 0; // DR_Total; 0 when empty
    bool totalEmpty = true;
    double best1 = 0;
    bool best1Empty = true;
    double best2 = 0;
    bool best2Empty = true;
    bool runsCourse1Empty = true;
    int runsCourse1 = 0;
    QString posDay1;
    // The Classes row of DR_ClassDes (none: classFound false).
    bool classFound = false;
    int classScoring = 0;
    double classIndexAdjustment = 0;
    // The Classes row named by DR_ClassInxDes (trimmed).
    bool indexClassFound = false;
    double indexClassIndex = 0;
    double indexClassAdjustment = 0;
    // Every run of the member number, by course then CT_ORDER.
    std::vector<StandingRun> runs;
};

struct ClassStandingRead {
    std::vector<StandingDriverRow> drivers; // in the order the rows were stored
    bool courseTwoRuns = false; // CombTimes holds a course-2 run of exactly this class text
};

// The entrants of a class (DR_ClassDes equal to the text, or LIKE it when
// `pattern`) with their class values, and every run of their member numbers:
// the whole class is read at once, nothing is looked up per entrant.
bool ReadClassStanding(DbConnection &conn, const QString &classText, bool pattern, ClassStandingRead *out,
                       QString *error = nullptr);

// Highest CT_RunNumber of the event: 3 when there are no runs.
int ReadMaxRunNumber(DbConnection &conn, QString *error = nullptr);

// Tyre makers by code: the trimmed description of the last row of a code.
QHash<int, QString> ReadTireMakers(DbConnection &conn, QString *error = nullptr);

// The start-up's entrant list: one record per Driver row, in stored order.
struct EntrantRow {
    QString memberNo;
    QString classDes;
    QString name, lastName;
    QString carYear, carMake, carModel, carColor;
    bool hasTireCode = false;
    int tireCode = 0;
    QString number;
    QString sponsor;
    QString city, state;
    QString otherNumber;
    QString posDay1;
    QString indexClassDes;
    bool indexClassFound = false;
    double indexClassIndex = 0;
};
bool ReadEntrantRows(DbConnection &conn, std::vector<EntrantRow> *out, QString *error = nullptr);

// ------------------------------------------------------------ write-back

struct PositionRecord {
    QString memberNo;
    QString classDes;
    QString carNumber;
    int position = 0;
    double runToFirst = 0;
    double runToUp = 0;
    int runsCourse1 = 0;
    int runsCourse2 = 0;
};

// Which table holds the announcer's standings.
enum class PositionTable { Detect, DrStatus, Driver };
// True when the event has a DrStatus table.
bool HasDrStatusTable(DbConnection &conn);

// Writes every record into DrStatus (by member number) when the event has
// that table, else into the Driver row of its class and car number; the
// position after course 1 only while !twoCourseView. One transaction. A
// record without its key (no member number, or no class or car number for
// the Driver form) is skipped.
bool SavePositions(DbConnection &conn, const std::vector<PositionRecord> &records, bool twoCourseView,
                   QString *error = nullptr, PositionTable table = PositionTable::Detect);

// Fills an empty DrStatus with one row per Driver row; a table with rows (or
// no table) is left alone. *seeded gets the number of rows added.
bool SeedDrStatus(DbConnection &conn, int *seeded = nullptr, QString *error = nullptr);

// The class positions the announcer last stored, by member number: from
// DrStatus where the event has that table and it holds a position for the
// member, else Driver's DR_CurrPos (the first row of a member number
// counts; a null position is empty text).
bool ReadStoredClassPositions(DbConnection &conn, QHash<QString, QString> *byMember, QString *error = nullptr);

// A car's stored standing: DrStatus joined with Driver when there is a
// DrStatus table, else the Driver row.
struct StoredStanding {
    QString classDes, number, memberNo;
    bool currPosEmpty = true;
    int currPos = 0;
    bool posDay1Empty = true;
    int posDay1 = 0;
    double runToFirst = 0;
    double runToUp = 0;
    int runsCourse1 = 0;
    int runsCourse2 = 0;
    double total = 0;
};
bool ReadStoredStanding(DbConnection &conn, const QString &carNumber, const QString &classDes, StoredStanding *out,
                        bool *found, QString *error = nullptr);

// ------------------------------------------------------------ overall view

struct OverallRow {
    QString number;
    QString classDes;
    QString memberNo;
    QString name, lastName;
    QString carYear, carMake, carModel, carColor;
    // Smallest numeric corrected time of clean course-1 (course-2) runs,
    // none without one; in a two-lane event (`lanes`) the lane bests as the
    // lane rule stored them (left, right, in the stored form of
    // core/scoredtime.h), none for a lane never computed (empty or 0).
    std::optional<double> bestDay1, bestDay2;
    bool lanes = false;
    bool indexKnown = false; // the class (or index class of an indexed class) has a Classes row
    double realZdxIdx = 0;
};
// The number of CombTimes rows (the overall view shows only with a run).
bool CountEventRuns(DbConnection &conn, int *count, QString *error = nullptr);

// Every Driver row with its bests; *twoDays when a course-2 run exists or
// the event is two-lane (`twoLane`: both lanes always count), *anyRun when
// the event has a run at all.
bool BuildOverallQuery(DbConnection &conn, bool twoLane, std::vector<OverallRow> *out, bool *twoDays, bool *anyRun,
                       QString *error = nullptr);

// Each member's least corrected time in a class group (every class whose
// designation begins with `prefix`, letter case ignored), over clean runs
// whose text reads as a number above 0, in the order of the members' first
// runs; a member with runs but none of them valid has a best of 0. The
// announcer ranks them (standings::ReadRankedGroupBests).
struct GroupBestRow {
    QString memberId;
    double best = 0;
};
bool ReadGroupBests(DbConnection &conn, const QString &prefix, std::vector<GroupBestRow> *out, QString *error = nullptr);
// Stores a member's place in its class group as the current position of
// every Driver row of that member number (an empty member number stores
// nothing).
bool StoreGroupPlace(DbConnection &conn, const QString &memberId, int place, QString *error = nullptr);

// ------------------------------------------------------------ match series

struct IndexCandidateRow {
    QString runHeat; // Class_Run_Heat as text
    QString memberNo, number, classDes, lastName, firstName;
    double bestTime = 0; // numeric minimum of the counted runs; 0 when none reads as a number
    bool realIndexKnown = false;
    double realIndex = 0;
};

struct IndexQuery {
    int compType = 1;        // 1 SS, 2 LCQ, 3 Ladies
    QList<int> runNumbers;   // LCQ: the round's run numbers
    QString heat;            // empty: every heat
    bool excludeTrailingL = false; // the live program's SS leaves out classes ending in "L"
};
// One row per Driver row of a member with counted runs, not skipped for
// challenges, joined with its class.
bool ReadIndexCandidates(DbConnection &conn, const IndexQuery &q, std::vector<IndexCandidateRow> *out,
                         QString *error = nullptr);

struct CompTypeRow {
    bool found = false;
    QString method;
    double numTransfer = 0;
};
bool ReadCompTypeRow(DbConnection &conn, int compType, CompTypeRow *out, QString *error = nullptr);
// MAX(Class_Run_Heat): *found false when the statement gives no value.
int ReadMaxRunHeat(DbConnection &conn, bool *found, QString *error = nullptr);
// Event_NumRunsPerCourse; *found false without an Event row.
int ReadRunsPerCourse(DbConnection &conn, bool *found, QString *error = nullptr);

} // namespace vm::db
