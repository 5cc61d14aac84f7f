// Reads of the live results pages.
#include "db/stores/readmodels/liveresultsstore.h"

#include "core/numformat.h"
#include "db/connection.h"
#include "db/runcourse.h"
#include "db/sqlexecutor.h"
#include "db/stores/runs/runstore.h"
#include "db/storesupport.h"
#include "db/stores/classes/classescolumns.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace vm::db {

namespace {

// What a missing day best counts in the figures the pages print and rank by
// (a sum of bests, a class time, a standing's time): more than any time.
constexpr double kNoTime = kLiveNoDayBest;
constexpr double kBehindEveryone = std::numeric_limits<double>::infinity();

// The numeric value of a stored corrected time, or nullopt when the text
// does not begin with a number (a status word such as "DNF" is no time).
std::optional<double> correctedValue(const QString &t)
{
    // Blanks, a sign, then a digit or a point and a digit.
    const auto at = [&](qsizetype i) { return i < t.size() ? t.at(i).unicode() : char16_t(0); };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    while (at(i) == u' ' || (at(i) >= u'\t' && at(i) <= u'\r'))
        ++i;
    if (at(i) == u'-' || at(i) == u'+')
        ++i;
    if (!digit(at(i)) && !(at(i) == u'.' && digit(at(i + 1))))
        return std::nullopt;
    return Val(t);
}

bool isClean(const LiveResultRun &r)
{
    return ValWhole(r.stat) == 1;
}

// Smallest clean corrected time on a course; none when there is none.
std::optional<double> cleanBest(const std::vector<LiveResultRun> &runs, int course)
{
    std::optional<double> best;
    for (const LiveResultRun &r : runs) {
        if (r.course != course || !isClean(r))
            continue;
        if (const auto v = correctedValue(r.correctedTime))
            best = best ? std::min(*best, *v) : *v;
    }
    return best;
}


// A day best as the figures count it.
double dayFigure(std::optional<double> best)
{
    return LiveDayFigure(best);
}

struct Ranked {
    LiveResultRow row;
    double key1 = 0; // the ranking time
};

bool startsWithNoCase(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// One run of the CombTimes columns CT_ID, CT_CourseNum, CT_ORDER,
// CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_MemberID, CT_Penalty,
// CT_CorrectedTime, CT_TimeStamp, CT_C1_Best, CT_Total, CT_RT, CT_60FT,
// selected in that order from column `first` of the row.
LiveResultRun RunAt(const SqlRowRef &rec, int first)
{
    const auto at = [&](int k) { return rec.value(first + k); };
    LiveResultRun run;
    run.id = at(0).toLongLong();
    run.course = EffectiveCourse(at(1));
    run.order = qint64(NumberOf(at(2)));
    run.runNumber = int(NumberOf(at(3)));
    run.time = rec.toString(first + 4);
    run.stat = rec.toString(first + 5);
    run.cone = rec.toString(first + 6);
    run.memberId = rec.toString(first + 7);
    run.penalty = rec.toString(first + 8);
    run.correctedTime = rec.toString(first + 9);
    run.timeStamp = rec.toString(first + 10);
    run.c1Best = OptionalNumberOf(at(11));
    run.total = OptionalNumberOf(at(12));
    run.rt = NumberOf(at(13));
    run.sixtyFt = NumberOf(at(14));
    return run;
}

// The entry of a row of the class statement (DR_ID, DR_ZOVA_No, ...,
// DR_BestCourse2), with its index factor.
LiveResultRow entryAt(const SqlRowRef &rec, qint64 id, int layout)
{
    LiveResultRow d;
    d.id = id;
    d.memberNo = rec.toString(1);
    d.classDes = rec.toString(2);
    d.number = rec.toString(3);
    d.name = rec.toString(4);
    d.lastName = rec.toString(5);
    d.carYear = rec.toString(6);
    d.carMake = rec.toString(7);
    d.carModel = rec.toString(8);
    d.manuf1 = rec.toString(9);
    d.checkIn = rec.toString(10);
    d.classInxDes = rec.toString(11);
    d.dsq = rec.toString(12);
    d.city = rec.toString(13);
    d.state = rec.toString(14);
    d.sponsor = rec.toString(15);
    if (layout == 1) {
        // Two-lane cars rank by the lanes' bests the lane rule stored.
        d.bestLeft = LaneBestOf(rec.value(16));
        d.bestRight = LaneBestOf(rec.value(22));
    }
    const bool classFound = !rec.isNull(17);
    if (classFound && !rec.isNull(19))
        d.classArrayPosition = int(NumberOf(rec.value(19)));
    // The index factor: 1 without an index class (empty or one character);
    // else the index class's Class_Index (times the own class's
    // adjustment outside layout 1, an empty or 0 adjustment counting 1).
    const bool indexed = d.classInxDes.size() > 1;
    if (layout == 9 || !indexed) {
        d.realZdxIdx = 1;
    } else {
        const bool indexFound = !rec.isNull(20) && OptionalNumberOf(rec.value(21)).has_value();
        d.factorKnown = indexFound && (layout == 1 || classFound);
        if (d.factorKnown) {
            d.realZdxIdx = NumberOf(rec.value(21));
            if (layout != 1) {
                const double adjustment = NumberOf(rec.value(18));
                d.realZdxIdx *= adjustment == 0 ? 1.0 : adjustment;
            }
        }
    }
    return d;
}

// The entry's bests, sums and class time by the page's layout, and its
// ranking time; false for an entry the page leaves out.
bool setBests(Ranked &k, const LiveResultsQuery &query, const QHash<qint64, bool> &bestCourse1Null)
{
    LiveResultRow &d = k.row;
    if (query.layout == 1) {
        d.bestCombTime = LaneFigure(d.bestLeft) + LaneFigure(d.bestRight);
        k.key1 = d.factorKnown ? d.bestCombTime : kBehindEveryone;
    } else if (query.layout == 9) {
        if (d.runs.empty())
            return false; // an entry without a run is not on the page
        // The sum of course bests: each course's smallest corrected time
        // over every run on it, whatever its status.
        QHash<int, double> perCourse;
        for (const LiveResultRun &run : d.runs) {
            const auto v = correctedValue(run.correctedTime);
            if (!v)
                continue;
            const auto it = perCourse.find(run.course);
            if (it == perCourse.end())
                perCourse.insert(run.course, *v);
            else
                *it = std::min(*it, *v);
        }
        std::optional<double> sum;
        if (!perCourse.isEmpty()) {
            sum = 0;
            for (double v : std::as_const(perCourse))
                *sum += v;
        }
        d.bestDay1 = d.bestDay2 = sum;
        d.bestCombTime = dayFigure(sum);
        k.key1 = d.bestCombTime;
    } else {
        if (query.layout == 2) {
            // The day-one best is the CT_C1_Best of the member's course-1
            // run stored last (highest run number, then list order): the
            // one row that carries the best as of the latest run.
            d.bestDay1.reset();
            const LiveResultRun *latest = nullptr;
            for (const LiveResultRun &run : d.runs) {
                if (run.course != 1)
                    continue;
                ++d.numRuns;
                if (!latest || std::tie(run.runNumber, run.order, run.id)
                                   > std::tie(latest->runNumber, latest->order, latest->id))
                    latest = &run;
            }
            if (!bestCourse1Null.value(d.id) && latest && latest->c1Best)
                d.bestDay1 = *latest->c1Best;
            d.bestDay2 = 0;
        } else {
            d.bestDay1 = cleanBest(d.runs, 1);
            d.bestDay2 = cleanBest(d.runs, 2);
        }
        d.bestCombTime = query.dayOneOnly ? dayFigure(d.bestDay1) : dayFigure(d.bestDay1) + dayFigure(d.bestDay2);
        k.key1 = d.factorKnown ? d.bestCombTime * d.realZdxIdx : kBehindEveryone;
    }
    d.actualClassTime = d.factorKnown ? d.bestCombTime * d.realZdxIdx : kNoTime;
    return true;
}

} // namespace

bool LiveQueryIsWholeEvent(const LiveResultsQuery &query)
{
    return query.classDes == QLatin1String("FULL") && query.layout != 1 && query.layout != 9;
}

bool LiveQueryIsPrefix(const LiveResultsQuery &query)
{
    return query.prefix && !LiveQueryIsWholeEvent(query) && query.layout != 1 && query.layout != 9;
}

bool ReadLiveClassResults(DbConnection &conn, const LiveResultsQuery &query, std::vector<LiveResultRow> *out,
                          int *driverCount, QString *error)
{
    const bool full = LiveQueryIsWholeEvent(query);
    const bool prefix = LiveQueryIsPrefix(query);
    // Exact matches filter in the statement; "FULL" and prefixes read every
    // entry and filter here (a designation never becomes a LIKE pattern).
    const QString where = (full || prefix) ? QString() : QStringLiteral(" WHERE d.DR_ClassDes = ?");
    QVariantList binds;
    if (!full && !prefix)
        binds << query.classDes;
    std::vector<Ranked> rows;
    QHash<qint64, size_t> byId;
    QHash<qint64, bool> bestCourse1Null;
    size_t taken = 0;
    if (!ReadRows(conn, QStringLiteral(
        "SELECT d.DR_ID, d.DR_ZOVA_No, d.DR_ClassDes, d.DR_Number, d.DR_Name, d.DR_LName, d.DR_Car_Year,"
        " d.DR_Car_Make, d.DR_Car_Model, d.DR_Manuf_1, d.Dr_CheckIn, d.DR_ClassInxDes, d.Dr_DSQ, d.DR_City, d.DR_St,"
        " d.DR_Sponsor, d.DR_BestCourse1,"
        " c.Class_Designation, c.Class_Index_Adjustment, c.Cl_Array_Position,"
        " ic.Class_Designation, ic.Class_Index, d.DR_BestCourse2"
        " FROM Driver d"
        " LEFT JOIN Classes c ON c.Class_Designation = d.DR_ClassDes"
        " LEFT JOIN Classes ic ON ic.Class_Designation = TRIM(d.DR_ClassInxDes)"
        "%1 ORDER BY d.DR_ID").arg(where), binds, &rows, error, [&](const SqlRowRef &rec) -> std::optional<Ranked> {
        const qint64 id = rec.toLongLong(0);
        if (byId.contains(id)) // a class stored twice repeats its entries
            return std::nullopt;
        if (prefix && !startsWithNoCase(TextOf(rec.value(2)), query.classDes))
            return std::nullopt;
        bestCourse1Null.insert(id, rec.isNull(16));
        byId.insert(id, taken++);
        return Ranked{entryAt(rec, id, query.layout), 0};
    }))
        return false;

    if (!rows.empty()) {
        // Each run goes to its entrant as it comes.
        const SqlResult runs = ExecuteSqlRowsTyped(conn, QStringLiteral(
            "SELECT d.DR_ID, t.CT_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_RunNumber, t.CT_Time, t.CT_Stat, t.CT_Cone,"
            " t.CT_MemberID, t.CT_Penalty, t.CT_CorrectedTime, t.CT_TimeStamp, t.CT_C1_Best, t.CT_Total, t.CT_RT,"
            " t.CT_60FT"
            " FROM Driver d JOIN CombTimes t ON t.CT_MemberID = d.DR_ZOVA_No"
            "%1 ORDER BY d.DR_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_ID").arg(where), binds, [&](const SqlRowRef &rec) {
            const auto at = byId.constFind(rec.toLongLong(0));
            if (at != byId.constEnd())
                rows[*at].row.runs.push_back(RunAt(rec, 1));
        });
        if (Failed(runs, error))
            return false;
    }
    if (driverCount) {
        // The designation's own entries: for "FULL" those of a class named
        // so (as a rule none), not every entry the page lists.
        *driverCount = full ? int(std::count_if(rows.begin(), rows.end(), [&](const Ranked &k) {
            return k.row.classDes.compare(query.classDes, Qt::CaseInsensitive) == 0;
        }))
                            : int(rows.size());
    }

    // Bests, sums and class times by layout.
    std::vector<Ranked> kept;
    kept.reserve(rows.size());
    for (Ranked &k : rows) {
        if (setBests(k, query, bestCourse1Null))
            kept.push_back(std::move(k));
    }

    out->clear();
    out->reserve(kept.size());
    for (Ranked &k : kept) {
        k.row.rankTime = k.key1;
        out->push_back(std::move(k.row));
    }
    return true;
}

bool ReadLiveClassFacts(DbConnection &conn, const QString &classDes, const LiveFactsWanted &wanted,
                        LiveClassFacts *out, QString *error)
{
    LiveClassFacts f;
    // Every column: whether the optional Class_Status is there shows in the
    // rows themselves (asking the schema costs more than the whole list).
    // The columns are found by name in the first row; a designation stored
    // twice (upper case) counts by its first row.
    struct ClassColumns {
        int designation, index, name, scoring, size, status;
    };
    struct ClassFacts {
        double index;
        QString name;
        int scoring, size;
        QString status;
    };
    std::optional<ClassColumns> at;
    QHash<QString, ClassFacts> byClass;
    // The columns by name, read in place: what an event with every class
    // column (the rule) reads at each class page. Only when that fails (an
    // older event without Class_Status or Class_Size) are every column read
    // and the columns found by name in the first row.
    QString leanError;
    if (ReadMap(conn, QStringLiteral("SELECT Class_Designation, Class_Index, Class_Name, Class_Scoring, Class_Size,"
                                     " Class_Status FROM Classes ORDER BY Cl_Array_Position"),
                {}, &byClass, &leanError, RepeatedKey::FirstCounts, [](const SqlRowRef &rec) {
                    return std::pair(rec.toString(0).trimmed().toUpper(),
                                     ClassFacts{NumberOf(rec.value(1)), rec.toString(2), int(NumberOf(rec.value(3))),
                                                int(NumberOf(rec.value(4))), rec.toString(5)});
                })) {
        f.hasStatusColumn = true;
    } else {
        if (!ReadMap(conn, QStringLiteral("SELECT * FROM Classes ORDER BY Cl_Array_Position"), {}, &byClass, error,
                     RepeatedKey::FirstCounts, [&](const QSqlRecord &rec) {
                         if (!at)
                             at = ClassColumns{rec.indexOf(col::Classes::Class_Designation),
                                               rec.indexOf(col::Classes::Class_Index), rec.indexOf(col::Classes::Class_Name),
                                               rec.indexOf(col::Classes::Class_Scoring),
                                               rec.indexOf(col::Classes::Class_Size),
                                               rec.indexOf(col::Classes::Class_Status)};
                         return std::pair(TextAt(rec, at->designation).trimmed().toUpper(),
                                          ClassFacts{NumberOf(rec.value(at->index)), TextAt(rec, at->name),
                                                     int(NumberOf(rec.value(at->scoring))),
                                                     int(NumberOf(rec.value(at->size))), TextAt(rec, at->status)});
                     }))
            return false;
        f.hasStatusColumn =
            at ? at->status >= 0 : ColumnExists(conn, QStringLiteral("Classes"), col::Classes::Class_Status);
    }
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it) {
        f.classIndex.insert(it.key(), it->index);
        f.classNames.insert(it.key(), it->name);
        f.classScoring.insert(it.key(), it->scoring);
    }
    if (const auto wanted = byClass.constFind(classDes.trimmed().toUpper()); wanted != byClass.cend()) {
        f.classFound = true;
        f.className = wanted->name;
        f.classSize = wanted->size;
        f.classStatus = wanted->status;
    }
    if (!ReadMap(conn, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire"), {}, &f.tireMakers, error,
                 RepeatedKey::LastCounts, [](const SqlRowRef &rec) {
                     return std::pair(int(NumberOf(rec.value(0))), rec.toString(1).trimmed());
                 }))
        return false;
    if (wanted.runCounts) {
        const SqlResult most = ExecuteSql(conn, QStringLiteral(
            "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM CombTimes GROUP BY CT_MemberID) per_member"));
        if (Failed(most, error))
            return false;
        f.maxRunsOfAnyMember = int(NumberOf(most.scalar(0)));
    }
    if (wanted.courses) {
        const SqlResult course = ExecuteSql(conn, QStringLiteral("SELECT MAX(CT_CourseNum) FROM CombTimes"));
        if (Failed(course, error))
            return false;
        f.highestCourse = std::max(1, int(NumberOf(course.scalar(1))));
    }
    if (wanted.courses && ConnectionTableExists(conn, QStringLiteral("CourseNames"))
        && !ReadMap(conn, QStringLiteral("SELECT Course_Number, Course_Name FROM CourseNames"), {}, &f.courseNames, error,
                    RepeatedKey::LastCounts,
                    [](const QSqlRecord &rec) { return std::pair(int(NumberOf(rec.value(0))), TextOf(rec.value(1))); }))
        return false;
    if (wanted.eventCounts) {
        const SqlResult counts = ExecuteSqlRowsTyped(conn, QStringLiteral(
            "SELECT DR_ClassDes, COUNT(*), SUM(CASE WHEN DR_Total < 8888 THEN 1 ELSE 0 END) FROM Driver"
            " GROUP BY DR_ClassDes"), {}, [&](const SqlRowRef &rec) {
            const int n = int(NumberOf(rec.value(1)));
            f.classCounts[TextOf(rec.value(0)).trimmed().toUpper()] += n;
            f.totalRegistered += n;
            f.withTimes += int(NumberOf(rec.value(2)));
        });
        if (Failed(counts, error))
            return false;
    }
    *out = std::move(f);
    return true;
}

int ReadCourseTwoRunCount(DbConnection &conn, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_CourseNum = ?"), {2});
    if (Failed(r, error))
        return 0;
    return int(NumberOf(r.scalar(0)));
}

std::optional<int> ReadMaxClassRunHeat(DbConnection &conn, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT MAX(Class_Run_Heat) FROM Classes"));
    if (Failed(r, error) || r.scalar().isNull())
        return std::nullopt;
    return int(NumberOf(r.scalar()));
}

QString ReadClassRunHeat(DbConnection &conn, const QString &classDes, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = ?"),
                                   {classDes});
    if (Failed(r, error))
        return QString();
    return TextOf(r.scalar()).trimmed();
}

QString ReadClassOfMember(DbConnection &conn, const QString &memberId, QString *error)
{
    if (memberId.isEmpty())
        return QString();
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT DR_ClassDes FROM Driver WHERE DR_ZOVA_No = ? ORDER BY DR_ID"),
                                   {memberId});
    if (Failed(r, error))
        return QString();
    return TextOf(r.scalar());
}

QString GetDriverName(DbConnection &conn, const QString &classDes, const QString &carNumber, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT DR_Name, DR_LName FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ? ORDER BY DR_ID"),
        {classDes.trimmed(), carNumber.trimmed()});
    if (Failed(r, error) || r.empty())
        return QString();
    return (TextOf(r.value(0, 0)).trimmed() + QLatin1Char(' ') + TextOf(r.value(0, 1)).trimmed()).trimmed();
}

bool ReadEntrantClasses(DbConnection &conn, QStringList *out, QString *error)
{
    QSet<QString> seen;
    return ReadRows(conn, QStringLiteral("SELECT DR_ClassDes FROM Driver ORDER BY DR_ID"), {}, out, error,
                    [&](const QSqlRecord &rec) -> std::optional<QString> {
                        const QString des = TextOf(rec.value(0));
                        if (des.trimmed().isEmpty() || seen.contains(des.toUpper()))
                            return std::nullopt;
                        seen.insert(des.toUpper());
                        return des;
                    });
}

bool ReadMemberRuns(DbConnection &conn, const QString &memberId, std::vector<LiveResultRun> *out, QString *error)
{
    return ReadRows(conn, QStringLiteral(
        "SELECT CT_ID, CT_CourseNum, CT_ORDER, CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_MemberID, CT_Penalty,"
        " CT_CorrectedTime, CT_TimeStamp, CT_C1_Best, CT_Total, CT_RT, CT_60FT"
        " FROM CombTimes WHERE CT_MemberID = ? ORDER BY CT_CourseNum, CT_ORDER, CT_ID"),
        {memberId}, out, error, [](const SqlRowRef &rec) { return RunAt(rec, 0); });
}

namespace {

// An entrant of the standings statement (DR_ID, DR_Number, ...,
// ic.Class_Index), with its index factor where the page is indexed.
LiveStandingRow standingEntryAt(const SqlRowRef &rec, qint64 id, bool zdx)
{
    LiveStandingRow d;
    d.id = id;
    d.number = TextOf(rec.value(1));
    d.classDes = TextOf(rec.value(2));
    d.classInxDes = TextOf(rec.value(3));
    d.name = TextOf(rec.value(4));
    d.lastName = TextOf(rec.value(5));
    d.memberNo = TextOf(rec.value(6));
    d.sponsor = TextOf(rec.value(7));
    d.carYear = TextOf(rec.value(8));
    d.carMake = TextOf(rec.value(9));
    d.carModel = TextOf(rec.value(10));
    d.manuf1 = TextOf(rec.value(11));
    if (zdx) {
        // The index class is the own class, or DR_ClassInxDes for an
        // indexed class (Class_Scoring 1); the adjustment is the own
        // class's, 1 when empty or 0.
        const bool ownFound = !rec.isNull(12);
        const bool indexed = ownFound && int(NumberOf(rec.value(13))) == 1;
        const std::optional<double> index = indexed ? (rec.isNull(16) ? std::nullopt : OptionalNumberOf(rec.value(17)))
                                                    : (ownFound ? OptionalNumberOf(rec.value(14)) : std::nullopt);
        d.factorKnown = ownFound && index.has_value();
        if (d.factorKnown) {
            const double adjustment = NumberOf(rec.value(15));
            d.realZdxIdx = *index * (adjustment == 0 ? 1.0 : adjustment);
        }
    }
    return d;
}

// The runs of the standings statement are CT_MemberID, CT_DR_Number,
// CT_CourseNum, CT_Stat, CT_CorrectedTime, CT_Total; each is added to the
// sums (layout 9) or to the day bests (every other layout) as it comes.

// The sums of layout 9: per member and run car number, each course's
// smallest corrected time, whatever the status, summed over the courses.
class MotorkhanaSums {
public:
    void add(const SqlRowRef &rec)
    {
        const QString member = TextOf(rec.value(0)).trimmed().toUpper();
        const auto v = correctedValue(TextOf(rec.value(4)));
        if (member.isEmpty() || !v)
            return;
        std::vector<Sum> &list = sums_[member];
        const QString car = TextOf(rec.value(1)).trimmed();
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Sum &x) { return x.carNumber.compare(car, Qt::CaseInsensitive) == 0; });
        if (it == list.end()) {
            list.push_back({car, {}});
            it = list.end() - 1;
        }
        const int course = int(NumberOf(rec.value(2)));
        const auto c = it->perCourse.find(course);
        if (c == it->perCourse.end())
            it->perCourse.insert(course, *v);
        else
            *c = std::min(*c, *v);
    }

    // The standings: one row for each car number a member's runs were timed
    // under, by the sum of its course bests.
    std::vector<LiveStandingRow> standings(const std::vector<LiveStandingRow> &rows) const;

private:
    struct Sum {
        QString carNumber;
        QHash<int, double> perCourse;
    };
    QHash<QString, std::vector<Sum>> sums_; // by member (upper case)
};

std::vector<LiveStandingRow> MotorkhanaSums::standings(const std::vector<LiveStandingRow> &rows) const
{
    std::vector<LiveStandingRow> result;
    for (const LiveStandingRow &d : rows) {
        const QString member = d.memberNo.trimmed().toUpper();
        if (member.isEmpty())
            continue; // no member number: no sums, not listed
        const auto it = sums_.constFind(member);
        if (it == sums_.constEnd() || it->empty()) {
            LiveStandingRow x = d;
            x.rankTime = kNoTime; // no sum: after every entrant with one
            result.push_back(std::move(x));
            continue;
        }
        for (const Sum &sum : *it) {
            LiveStandingRow x = d;
            double total = 0;
            for (double v : sum.perCourse)
                total += v;
            x.rankTime = total;
            result.push_back(std::move(x));
        }
    }
    return result;
}

// Bests by member: clean course-1 and course-2 corrected times; in layout 2
// the raw day one is the largest course-1 total, any status.
class DayBests {
public:
    // A run of a member among `byMember` (the entrants' member numbers,
    // upper case); the runs of other members are passed over.
    void add(const SqlRowRef &rec, const QHash<QString, std::vector<size_t>> &byMember)
    {
        const QString member = TextOf(rec.value(0)).trimmed().toUpper();
        if (!byMember.contains(member))
            return;
        Bests &b = bests_[member];
        const int course = EffectiveCourse(rec.value(2));
        if (course == 1) {
            if (const auto t = OptionalNumberOf(rec.value(5)))
                b.total1 = b.total1 ? std::max(*b.total1, *t) : *t;
        }
        if (int(NumberOf(rec.value(3))) != 1)
            return;
        const auto v = correctedValue(TextOf(rec.value(4)));
        if (!v)
            return;
        if (course != 1 && course != 2)
            return;
        std::optional<double> &slot = course == 1 ? b.day1 : b.day2;
        slot = slot ? std::min(*slot, *v) : *v;
    }

    // Each entrant's day bests and its ranking time for the day (indexed on
    // a ZDX page).
    void rank(std::vector<LiveStandingRow> &rows, const LiveStandingsQuery &query) const;

private:
    struct Bests {
        std::optional<double> day1, day2, total1;
    };
    QHash<QString, Bests> bests_;
};

void DayBests::rank(std::vector<LiveStandingRow> &rows, const LiveStandingsQuery &query) const
{
    for (LiveStandingRow &d : rows) {
        const Bests b = bests_.value(d.memberNo.trimmed().toUpper());
        const bool rallyTotal = !query.zdx && query.layout == 2;
        d.bestDay1 = rallyTotal ? b.total1 : b.day1;
        d.bestDay2 = b.day2;
        double t = query.day == QLatin1String("DAY2")      ? dayFigure(d.bestDay2)
                   : query.day == QLatin1String("OVERALL") ? dayFigure(d.bestDay1) + dayFigure(d.bestDay2)
                                                           : dayFigure(d.bestDay1);
        if (query.zdx)
            t = d.factorKnown ? t * d.realZdxIdx : kBehindEveryone;
        d.rankTime = t;
    }
}

} // namespace

bool ReadLiveStandings(DbConnection &conn, const LiveStandingsQuery &query, std::vector<LiveStandingRow> *out,
                       QString *error)
{
    const bool withHeat = !query.heat.trimmed().isEmpty();
    QVariantList binds;
    QString from = QStringLiteral(" FROM Driver d");
    if (withHeat) {
        from += QStringLiteral(" JOIN Classes h ON h.Class_Designation = d.DR_ClassDes AND h.Class_Run_Heat = ?");
        binds << QVariant::fromValue<qint64>(ValWhole(query.heat));
    }
    std::vector<LiveStandingRow> rows;
    QHash<qint64, size_t> byId;
    QHash<QString, std::vector<size_t>> byMember;
    size_t kept = 0;
    if (!ReadRows(conn, QStringLiteral(
        "SELECT d.DR_ID, d.DR_Number, d.DR_ClassDes, d.DR_ClassInxDes, d.DR_Name, d.DR_LName, d.DR_ZOVA_No,"
        " d.DR_Sponsor, d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model, d.DR_Manuf_1,"
        " c.Class_Designation, c.Class_Scoring, c.Class_Index, c.Class_Index_Adjustment,"
        " ic.Class_Designation, ic.Class_Index"
        "%1"
        " LEFT JOIN Classes c ON c.Class_Designation = d.DR_ClassDes"
        " LEFT JOIN Classes ic ON ic.Class_Designation = TRIM(d.DR_ClassInxDes)"
        " ORDER BY d.DR_ID").arg(from), binds, &rows, error, [&](const SqlRowRef &rec) -> std::optional<LiveStandingRow> {
        const qint64 id = rec.toLongLong(0);
        if (byId.contains(id))
            return std::nullopt;
        LiveStandingRow d = standingEntryAt(rec, id, query.zdx);
        byId.insert(id, kept);
        byMember[d.memberNo.trimmed().toUpper()].push_back(kept);
        ++kept;
        return d;
    }))
        return false;
    // Every run of the event, each credited to the entrants of its member
    // number (whatever car number it was timed under).
    const bool motorkhana = query.layout == 9;
    MotorkhanaSums sums;
    DayBests bests;
    const SqlResult runs = ExecuteSqlRowsTyped(conn, QStringLiteral(
        "SELECT CT_MemberID, CT_DR_Number, CT_CourseNum, CT_Stat, CT_CorrectedTime, CT_Total FROM CombTimes"
        " ORDER BY CT_ID"), {}, [&](const SqlRowRef &run) {
        if (motorkhana)
            sums.add(run);
        else
            bests.add(run, byMember);
    });
    if (Failed(runs, error))
        return false;

    if (motorkhana) {
        *out = sums.standings(rows);
        return true;
    }

    bests.rank(rows, query);
    *out = std::move(rows);
    return true;
}

bool ReadEventCourses(DbConnection &conn, int *numCourses, QString *course1, QString *course2, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT Event_NumCourses, Event_Course1, Event_Course2 FROM Event ORDER BY Event_ID"));
    if (Failed(r, error))
        return false;
    *numCourses = -1;
    course1->clear();
    course2->clear();
    if (!r.empty()) {
        if (!r.value(0, 0).isNull())
            *numCourses = int(NumberOf(r.value(0, 0)));
        *course1 = TextOf(r.value(0, 1));
        *course2 = TextOf(r.value(0, 2));
    }
    return true;
}

bool ReadTallyClasses(DbConnection &conn, std::vector<TallyClass> *out, QString *error)
{
    return ReadRows(conn, QStringLiteral(
        "SELECT Class_Designation, Class_Size FROM Classes WHERE Class_Not_Runnning_Challenge = 0"
        " ORDER BY Cl_Array_Position"),
        {}, out, error, [](const QSqlRecord &rec) { return TallyClass{TextOf(rec.value(0)), int(NumberOf(rec.value(1)))}; });
}

bool ReadClassFinalCounts(DbConnection &conn, bool *hasStatus, int *classes, int *final, QString *error)
{
    *hasStatus = ColumnExists(conn, QStringLiteral("Classes"), col::Classes::Class_Status);
    *classes = *final = 0;
    if (!*hasStatus)
        return true;
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT COUNT(*), SUM(CASE WHEN Class_Status = ? THEN 1 ELSE 0 END) FROM Classes"), {QStringLiteral("Final")});
    if (Failed(r, error))
        return false;
    *classes = int(NumberOf(r.value(0, 0)));
    *final = int(NumberOf(r.value(0, 1)));
    return true;
}

bool ReadCourseOneMemberBests(DbConnection &conn, std::vector<double> *out, QString *error)
{
    QHash<QString, double> best;
    const SqlResult r = ExecuteSqlRowsTyped(conn, QStringLiteral(
        "SELECT CT_MemberID, CT_CorrectedTime FROM CombTimes WHERE %1 AND CT_Stat = ?").arg(CourseOneCondition()), {1},
        [&](const SqlRowRef &rec) {
            const auto v = correctedValue(TextOf(rec.value(1)));
            if (!v)
                return;
            const QString m = TextOf(rec.value(0)).trimmed().toUpper();
            const auto it = best.find(m);
            if (it == best.end())
                best.insert(m, *v);
            else
                *it = std::min(*it, *v);
        });
    if (Failed(r, error))
        return false;
    out->assign(best.cbegin(), best.cend());
    std::sort(out->begin(), out->end());
    return true;
}

bool ReadMemberCourseOneTimes(DbConnection &conn, const QString &memberId, std::vector<double> *times, int *allRuns,
                              QString *error)
{
    int all = 0;
    if (!ReadRows(conn, QStringLiteral("SELECT CT_CourseNum, CT_Stat, CT_CorrectedTime FROM CombTimes WHERE CT_MemberID = ?"),
                  {memberId}, times, error, [&](const QSqlRecord &rec) -> std::optional<double> {
                      ++all;
                      if (EffectiveCourse(rec.value(0)) != 1 || int(NumberOf(rec.value(1))) != 1)
                          return std::nullopt;
                      return correctedValue(TextOf(rec.value(2)));
                  }))
        return false;
    *allRuns = all;
    return true;
}

} // namespace vm::db
