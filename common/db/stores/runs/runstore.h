#pragma once
// The runs of the event: CombTimes rows as the scoring reads and writes them.
//
// Reads give typed RunRecords; writes address a run by CT_ID or an entrant
// by class and car number (compared as the database compares texts), so an
// entrant without a member number never touches another entrant's rows.
// Moving and removing all of an entrant's runs is EntrantRunStore's.
//
// Every value is a bound parameter. The store runs inside the caller's
// transaction: it opens none of its own.

#include "db/runcourse.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One stored run.
struct RunRecord {
    qint64 id = 0;          // CT_ID
    qint64 order = 0;       // CT_ORDER
    bool orderNull = false; // CT_ORDER holds nothing
    QString classDes;       // CT_ClassDes
    QString carNumber;      // CT_DR_Number
    QString memberId;       // CT_MemberID
    int course = 0;         // CT_CourseNum
    int runNumber = 0;      // CT_RunNumber
    double time = 0;        // CT_Time
    int cone = 0;           // CT_Cone
    int status = 0;         // CT_Stat (whole value)
    QString penalty;        // CT_Penalty
    bool penaltyNull = true;
    QString correctedText;  // CT_CorrectedTime
    QString timeStamp;      // CT_TimeStamp

    int effectiveCourse() const { return EffectiveCourse(course); }
};

// The values of a new run row. The figures are written when given (the
// desk's intake knows them at once); a run added without them (a time
// editor's new row) gets them from setTimes.
struct NewRun {
    QString classDes;
    QString carNumber;
    QString memberId;
    int course = 0;
    QString timeStamp;
    int runNumber = 0;
    std::optional<double> time;    // CT_Time
    std::optional<int> cone;       // CT_Cone
    std::optional<int> status;     // CT_Stat
    std::optional<double> c1Best;  // CT_C1_Best
    std::optional<double> c2Best;  // CT_C2_Best
    std::optional<double> total;   // CT_Total
    std::optional<double> rt;      // CT_RT
    std::optional<double> sixtyFt; // CT_60FT
    QString penalty;               // CT_Penalty, when not empty
    std::optional<QString> correctedText; // CT_CorrectedTime, when given
    bool orderIsId = false;        // CT_ORDER becomes the new CT_ID
    // Above 0: the row is inserted with this CT_ID and the same CT_ORDER
    // (HeldEntrant::nextRunId).
    qint64 id = 0;
};

// A stored run rewritten from its finish-list row: run number and course
// only when given, the penalty only when given (multi-course events).
struct RunRewrite {
    std::optional<int> runNumber;
    std::optional<int> course;
    double time = 0;
    int cone = 0;
    int status = 0;
    std::optional<QString> penalty;
    QString correctedText;
};

// A run as the import list shows it: the stored values as texts.
struct RunTexts {
    QString carNumber, classDes, time, cone, status;
};

// Every column of a run joined with its entrant's Driver row, by name (the
// time-slip templates name the columns they print).
struct NamedValues {
    QStringList names;
    QVariantList values;
    // The value of a column (letter case ignored); nullopt when there is none.
    std::optional<QVariant> value(const QString &name) const;
};

// A run of a two-lane car as its time-slip page shows it.
struct LaneRun {
    int course = 1;          // CT_CourseNum: 1 left lane, 2 right lane
    qint64 order = 0;        // CT_ORDER
    QString timeStamp;       // CT_TimeStamp
    QString correctedText;   // CT_CorrectedTime, as stored
    std::optional<double> rt, sixtyFt; // CT_RT, CT_60FT; none when empty
};

// A car's runs as the desk's intake reads them once, under the car's lock,
// before it stores a new run: what the run count and the car's figures are
// worked out from, and the figures each row holds now.
struct HeldRun {
    RunRecord run; // id, order, course, run number, time, cone, status, corrected text
    bool courseNull = false;
    bool statusNull = false;
    bool runNumberNull = false;
    // CT_C1_Best, CT_C2_Best, CT_Total as stored; none when NULL or not a number.
    std::optional<double> c1Best, c2Best, total;
    // The order the figures take a car's runs in: by course, CT_ORDER, CT_ID,
    // an empty value first (as ORDER BY has it on both engines).
    std::tuple<bool, int, bool, qint64, qint64> readOrder() const
    {
        return {!courseNull, courseNull ? 0 : run.course, !run.orderNull, run.orderNull ? 0 : run.order, run.id};
    }
};
struct HeldRuns {
    QString classDes, carNumber; // as read
    std::vector<HeldRun> runs;   // by course, CT_ORDER, CT_ID
};

class RunStore {
public:
    explicit RunStore(DbConnection &conn) : conn_(conn) {}

    // Every run of the entrant, all columns, by course, CT_ORDER, CT_ID.
    bool entrantRuns(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                     QString *error = nullptr);
    // The car's runs in the left and right lanes (courses 1 and 2), by
    // course, CT_ORDER and CT_ID: the class as given, the car number trimmed.
    bool laneRuns(const QString &classDes, const QString &carNumber, std::vector<LaneRun> *out,
                  QString *error = nullptr);
    // The runs of the entrant as the time-editing lists show them: id, order,
    // time, cone, status, time stamp and course; in run-number order (byRunNumber)
    // or CT_ORDER, then CT_ID.
    bool entrantRunsForGrid(const QString &classDes, const QString &carNumber, bool byRunNumber,
                            std::vector<RunRecord> *out, QString *error = nullptr);
    // The entrant's runs with the columns the figures are worked out from (id,
    // course, run number, time, cone, status, corrected text), by course,
    // CT_ORDER, CT_ID.
    bool entrantRunsForFigures(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                               QString *error = nullptr);
    // The entrant's runs as HeldRuns keeps them, by course, CT_ORDER, CT_ID
    // (HeldRun::readOrder).
    bool entrantRunsHeld(const QString &classDes, const QString &carNumber, HeldRuns *out, QString *error = nullptr);
    // Every run of the event with what a whole-event pass reads (id, class,
    // car number, course, run number, time, cone, status, corrected text).
    bool eventRunsLean(std::vector<RunRecord> *out, QString *error = nullptr);
    // The same, each run handed to `visit` as the engine returns it (no
    // copy of the whole result is made first).
    bool eachEventRunLean(const std::function<void(RunRecord &&run)> &visit, QString *error = nullptr);
    // The same, each run with the number of its (class, car number) pair as
    // stored, 0, 1, 2 ... in the order the pairs are first met, and the
    // pair's texts, made once at its first run (the run's own classDes and
    // carNumber are left empty). Two pairs may hold equal texts (a car
    // number stored once as a number, once as a text).
    using PairRunVisitor =
        std::function<void(RunRecord &&run, int pair, const QString &classDes, const QString &carNumber)>;
    bool eachEventRunOfPair(const PairRunVisitor &visit, QString *error = nullptr);
    // Runs of a class with that CT_Stat; -1 on a failed read.
    int countInClassWithStatus(const QString &classDes, int status, QString *error = nullptr);
    // Every run of the event; -1 on a failed read.
    int countAll(QString *error = nullptr);
    // Runs of an entrant; 0 also on a failed read.
    int countOfEntrant(const QString &classDes, const QString &carNumber);
    // CT_C1_Best, CT_C2_Best and CT_Total of every run of the entrant; a row
    // that already holds them is left as it is.
    bool setEntrantFigures(const QString &classDes, const QString &carNumber, double course1, double course2,
                           double total, QString *error = nullptr);

    // CT_Stat of a run; nullopt when there is no such run or the read fails.
    std::optional<int> status(qint64 id);

    // Slowest clean time above zero of a run number in the class; 0 when none.
    double slowestCleanInClass(const QString &classDes, int runNumber);
    // The same over the whole event.
    double slowestCleanInEvent(int runNumber);
    // Highest CT_RunNumber of a member number / of an entrant; 0 when none.
    int highestRunNumberOfMember(const QString &memberId);
    int highestRunNumberOfEntrant(const QString &classDes, const QString &carNumber);

    // Clean runs (CT_Stat 1) of a test by everyone but the entrant (class and
    // car number; and, when memberId is not blank, that member number), runs
    // stored without a member number left out: time, status and penalty.
    bool cleanRunsOfOthers(int test, const QString &classDes, const QString &carNumber, const QString &memberId,
                           std::vector<RunRecord> *out, QString *error = nullptr);
    // Runs of a course with a penalty (not null), by CT_ID: id, class, car
    // number, member number, time and penalty.
    bool penalisedRuns(int course, std::vector<RunRecord> *out, QString *error = nullptr);

    // Runs of an entrant that count (CT_Stat not null, 0 or 5); only those of
    // `course` when it is 1 or more. -1 on a failed read.
    int countCountedRuns(const QString &carNumber, const QString &classDes, int course, QString *error = nullptr);
    // The same runs' number and highest CT_RunNumber (0 when none). False
    // (and *error) on a failed read.
    struct CountedRuns {
        int count = 0;
        int highest = 0;
    };
    bool countedRuns(const QString &carNumber, const QString &classDes, int course, CountedRuns *out,
                     QString *error = nullptr);
    // The one counting rule, over a car's runs read whole: what countedRuns
    // gives for `course`.
    static CountedRuns countedOf(const HeldRuns &held, int course);
    // CT_C1_Best, CT_C2_Best, CT_Total and CT_MemberID of the entrant's first
    // run (by CT_ID); *found false when the entrant has none.
    struct FirstRunFigures {
        double c1Best = 0, c2Best = 0, total = 0;
        QString memberId;
    };
    bool firstRunFigures(const QString &carNumber, const QString &classDes, FirstRunFigures *out, bool *found,
                         QString *error = nullptr);
    // The run with that CT_ID, all columns; *found false when there is none.
    // False (and *error) on a failed read.
    bool read(qint64 id, RunRecord *out, bool *found, QString *error = nullptr);
    // CT_ID when that run exists, 0 when not; -1 on a failed read.
    qint64 existingId(qint64 id, QString *error = nullptr);
    // CT_ID and CT_RunNumber of the entrant's runs with that time stamp, by CT_ID.
    bool runsAtTimeStamp(const QString &timeStamp, const QString &carNumber, const QString &classDes,
                         std::vector<std::pair<qint64, int>> *out, QString *error = nullptr);
    // Distinct runs of a run number on a course by the classes of a run heat,
    // by CT_ID.
    bool heatRuns(int heat, int runNumber, int course, std::vector<RunTexts> *out, QString *error = nullptr);
    // The entrant's runs (of a run number when it is 1 or more) joined with
    // its Driver row, matched by member number, car number and class, by CT_ID.
    bool slipRows(const QString &memberId, const QString &carNumber, const QString &classDes, int runNumber,
                  std::vector<NamedValues> *out, QString *error = nullptr);
    // The least clean raw time (above 0, status not 2, 3, 4 or 8, no missed
    // gate) of every class, car number and course that has one.
    struct BestRaw {
        QString classDes, carNumber;
        int course = 0;
        double time = 0;
    };
    bool bestRawTimes(std::vector<BestRaw> *out, QString *error = nullptr);
    // The run of an entrant with that time stamp and run number removed.
    bool removeByKey(const QString &classDes, const QString &carNumber, const QString &timeStamp, int runNumber,
                     QString *error = nullptr, int *removed = nullptr);
    // Every run removed (a new round of a challenge).
    bool removeAll(QString *error = nullptr);

    // Adds a run; *id receives its CT_ID (0 when the engine gives none and
    // no row can be found by class, number, course and time stamp).
    bool insert(const NewRun &run, qint64 *id, QString *error = nullptr);
    // *removed (when given): the rows deleted.
    bool remove(qint64 id, QString *error = nullptr, int *removed = nullptr);
    bool setOrder(qint64 id, qint64 order, QString *error = nullptr);
    // CT_ORDER and CT_C1_Best, CT_C2_Best, CT_Total of one run.
    bool setOrderAndFigures(qint64 id, qint64 order, double course1, double course2, double total,
                            QString *error = nullptr);
    // The run given to another entrant: its class, car number, member
    // number and run number (a car corrected on a two-lane pane).
    bool moveToEntrant(qint64 id, const QString &classDes, const QString &carNumber, const QString &memberId,
                       int runNumber, QString *error = nullptr);
    bool setCorrectedText(qint64 id, const QString &text, QString *error = nullptr);
    bool setPenalty(qint64 id, const QString &penalty, const QString &correctedText, QString *error = nullptr);
    // A run as a time-editing list rewrites it.
    bool setTimes(qint64 id, double time, int cone, int status, const QString &correctedText,
                  QString *error = nullptr);
    // A run as the desk rewrites it from its finish-list row.
    bool rewrite(qint64 id, const RunRewrite &run, QString *error = nullptr);
    // A Motorkhana run: also its penalty code and test.
    bool setTestTimes(qint64 id, double time, int cone, int status, const QString &penalty,
                      const QString &correctedText, int test, QString *error = nullptr);

    // Id, course, run number, time, cone, status, penalty and time stamp of
    // every run of the entrant, read under a lock both
    // engines honour (MariaDB: FOR UPDATE, so a run another PC stores for the
    // car meanwhile is either seen here or waits for the caller's commit;
    // SQLite: the write transaction already holds the file).
    bool entrantRunKeysLocked(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                              QString *error = nullptr);

    // Runs numbered above `runsPerCourse` become course 2; *moved gets the count.
    bool moveBeyondToCourseTwo(int runsPerCourse, int *moved = nullptr, QString *error = nullptr);

    // ---- Run-time imports ------------------------------------------------------------------
    // The first run (by CT_ID) of a member, class, car number, run and
    // course; *found false when none.
    bool findRun(const QString &memberId, const QString &classDes, const QString &carNumber, int runNumber,
                 int course, RunRecord *out, bool *found, QString *error = nullptr);
    // The highest CT_ORDER of the event; 0 when there is no run.
    bool highestOrder(qint64 *out, QString *error = nullptr);
    // An imported run's raw values; the time stamp too when given.
    bool setImportedTimes(qint64 id, double time, int status, int cone, const std::optional<QString> &timeStamp,
                          QString *error = nullptr);
    // Adds an imported run with its order.
    bool insertImported(const NewRun &run, qint64 order, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
