#include "db/stores/readmodels/standingsstore.h"

#include "core/numformat.h"
#include "db/connection.h"
#include "db/runcourse.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcerstore.h"
#include "db/stores/driver/driverresultstore.h"
#include "db/stores/event/eventcolumns.h"
#include "db/stores/runs/runstore.h"
#include "db/storesupport.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace vm::db {

namespace {

// Every column of a row, each taken from the row once (a column read twice
// would be made into a value twice).
template <int N>
struct RowValues {
    QVariant v[N];
    explicit RowValues(const SqlRowRef &r)
    {
        const int n = qMin(N, r.count());
        for (int i = 0; i < n; ++i)
            v[i] = r.value(i);
    }
    const QVariant &operator[](int i) const { return v[i]; }
};

// One row per designation, so a doubled Classes row never doubles an entrant.
const char *kClassValues = "(SELECT Class_Designation, MAX(Class_Scoring) AS Class_Scoring, MAX(Class_Index) AS Class_Index,"
                           " MAX(Class_Index_Adjustment) AS Class_Index_Adjustment FROM Classes GROUP BY Class_Designation)";

} // namespace

bool ReadStandingsEventRow(DbConnection &conn, StandingsEventRow *out, QString *error)
{
    bool found = false;
    if (!ReadStandingsEventRow(conn, out, &found, error))
        return false;
    if (!found) {
        if (error)
            *error = QStringLiteral("The event has no Event row.");
        return false;
    }
    return true;
}

bool ReadStandingsEventRow(DbConnection &conn, StandingsEventRow *out, bool *found, QString *error)
{
    *found = false;
    // Every column of the row, so that an older event without the penalty
    // and display columns still opens with their defaults.
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT * FROM Event"));
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    // Normally one row; with more the last one counts.
    const QSqlRecord &e = r.rows.back();
    auto field = [&e](QLatin1StringView name) {
        const QString column = name;
        return RecordsetHasField(e, column) ? e.value(column) : QVariant();
    };
    auto above0 = [](const QVariant &v) { return !IsBlank(v) && NumberOf(v) > 0; };
    StandingsEventRow row;
    row.eventType = WholeOf(field(col::Event::Event_Type));
    row.style = WholeOf(field(col::Event::Event_Style));
    row.numCourses = WholeOf(field(col::Event::Event_NumCourses));
    row.numRunsPerCourse = WholeOf(field(col::Event::Event_NumRunsPerCourse));
    row.name = TextOf(field(col::Event::Event_Name));
    row.date = TextOf(field(col::Event::Event_Date));
    row.chair = TextOf(field(col::Event::Event_Chair));
    row.client = TextOf(field(col::Event::Event_Client));
    const QVariant cone = field(col::Event::Event_ConePenality);
    const QVariant gate = field(col::Event::Event_GatePenality);
    row.conePenalty = IsBlank(cone) ? 2.0 : NumberOf(cone);
    row.gatePenalty = IsBlank(gate) ? 10.0 : NumberOf(gate);
    row.showDnfTimes = above0(field(col::Event::Event_ShowDNFTimes));
    row.showMissedGates = above0(field(col::Event::Event_ShowMissedGates));
    *out = row;
    *found = true;
    return true;
}

bool ReadClassStanding(DbConnection &conn, const QString &classText, bool pattern, ClassStandingRead *out,
                       QString *error)
{
    // The entrants with their class values, then every run of their member
    // numbers: two statements over the same selection, so no entrant's
    // columns are repeated on each of its runs.
    const QString match = pattern ? QStringLiteral("LIKE") : QStringLiteral("=");
    ClassStandingRead read;
    QHash<qint64, size_t> byId;
    size_t kept = 0;
    if (!ReadRows(conn, QStringLiteral(
        "SELECT d.DR_ID, d.DR_ZOVA_No, d.DR_ClassDes, d.DR_Number, d.DR_ClassInxDes, d.DR_Name, d.DR_LName, d.DR_City,"
        " d.DR_St, d.DR_Sponsor, d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model, d.DR_Car_Color, d.Dr_Other_Dr_Nbr,"
        " d.DR_Manuf_1, d.DR_Total, d.DR_BestCourse1, d.DR_BestCourse2, d.DR_RunsCourse1, d.DR_PosDay1,"
        " c.Class_Designation, c.Class_Scoring, c.Class_Index_Adjustment,"
        " ic.Class_Designation, ic.Class_Index, ic.Class_Index_Adjustment,"
        " EXISTS (SELECT 1 FROM CombTimes x WHERE x.CT_ClassDes = ? AND x.CT_CourseNum = 2)"
        " FROM Driver d"
        " LEFT JOIN Classes c ON c.Class_Designation = d.DR_ClassDes"
        " LEFT JOIN Classes ic ON ic.Class_Designation = LTRIM(d.DR_ClassInxDes)"
        " WHERE d.DR_ClassDes %1 ?"
        " ORDER BY d.DR_ID").arg(match), {classText, classText}, &read.drivers, error, [&](const SqlRowRef &row) -> std::optional<StandingDriverRow> {
        const RowValues<28> rec(row);
        read.courseTwoRuns = NumberOf(rec[27]) > 0;
        const qint64 id = rec[0].toLongLong();
        // A class designation stored twice repeats its entrants: keep each once.
        if (byId.contains(id))
            return std::nullopt;
        byId.insert(id, kept++);
        StandingDriverRow d;
        d.id = id;
        d.memberNo = TextOf(rec[1]);
        d.classDes = TextOf(rec[2]);
        d.number = TextOf(rec[3]);
        d.indexClassDes = TextOf(rec[4]);
        d.name = TextOf(rec[5]);
        d.lastName = TextOf(rec[6]);
        d.city = TextOf(rec[7]);
        d.state = TextOf(rec[8]);
        d.sponsor = TextOf(rec[9]);
        d.carYear = TextOf(rec[10]);
        d.carMake = TextOf(rec[11]);
        d.carModel = TextOf(rec[12]);
        d.carColor = TextOf(rec[13]);
        d.otherNumber = TextOf(rec[14]);
        d.hasTireCode = !IsBlank(rec[15]);
        d.tireCode = WholeOf(rec[15]);
        d.totalEmpty = IsBlank(rec[16]);
        d.total = NumberOf(rec[16]);
        d.best1Empty = IsBlank(rec[17]);
        d.best1 = NumberOf(rec[17]);
        d.best2Empty = IsBlank(rec[18]);
        d.best2 = NumberOf(rec[18]);
        d.runsCourse1Empty = IsBlank(rec[19]);
        d.runsCourse1 = WholeOf(rec[19]);
        d.posDay1 = TextOf(rec[20]);
        d.classFound = !rec[21].isNull();
        d.classScoring = WholeOf(rec[22]);
        d.classIndexAdjustment = NumberOf(rec[23]);
        d.indexClassFound = !rec[24].isNull();
        d.indexClassIndex = NumberOf(rec[25]);
        d.indexClassAdjustment = NumberOf(rec[26]);
        return d;
    }))
        return false;
    if (read.drivers.empty()) {
        *out = std::move(read);
        return true;
    }
    // Each run goes to its entrant as it comes.
    const SqlResult runs = ExecuteSqlRowsTyped(conn, QStringLiteral(
        "SELECT d.DR_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_RunNumber, t.CT_Time, t.CT_Stat, t.CT_Cone,"
        " t.CT_MemberID, t.CT_ClassDes, t.CT_DR_Number, t.CT_TimeStamp, t.CT_CorrectedTime, t.CT_RT, t.CT_60FT"
        " FROM Driver d JOIN CombTimes t ON t.CT_MemberID = d.DR_ZOVA_No"
        " WHERE d.DR_ClassDes %1 ?"
        " ORDER BY d.DR_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_ID").arg(match), {classText}, [&](const SqlRowRef &row) {
        const RowValues<14> rec(row);
        const auto at = byId.constFind(rec[0].toLongLong());
        if (at == byId.constEnd())
            return; // an entrant stored after the first statement
        StandingRun run;
        run.course = EffectiveCourse(rec[1]);
        run.order = rec[2].toLongLong();
        run.runNumber = WholeOf(rec[3]);
        run.time = NumberOf(rec[4]);
        run.stat = WholeOf(rec[5]);
        run.statEmpty = rec[5].isNull();
        run.cone = WholeOf(rec[6]);
        run.memberId = TextOf(rec[7]);
        run.classDes = TextOf(rec[8]);
        run.carNumber = TextOf(rec[9]);
        run.timeStamp = TextOf(rec[10]);
        run.correctedText = TextOf(rec[11]);
        run.rt = NumberOf(rec[12]);
        run.sixtyFt = NumberOf(rec[13]);
        read.drivers[at.value()].runs.push_back(std::move(run));
    });
    if (Failed(runs, error))
        return false;
    *out = std::move(read);
    return true;
}

int ReadMaxRunNumber(DbConnection &conn, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes"));
    if (Failed(r, error))
        return 3;
    if (r.empty())
        return 9;
    const QVariant v = r.scalar();
    if (v.isNull())
        return 3;
    const int m = int(RoundToInteger(v.toDouble()));
    return m > 0 ? m : 0;
}

QHash<int, QString> ReadTireMakers(DbConnection &conn, QString *error)
{
    QHash<int, QString> out;
    ReadMap(conn, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire ORDER BY Mfg_Code"), {}, &out, error,
            RepeatedKey::LastCounts,
            [](const QSqlRecord &rec) { return std::pair(WholeOf(rec.value(0)), TextOf(rec.value(1)).trimmed()); });
    return out;
}

bool ReadEntrantRows(DbConnection &conn, std::vector<EntrantRow> *out, QString *error)
{
    return ReadRows(conn, QStringLiteral(
        "SELECT d.DR_ZOVA_No, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model,"
        " d.DR_Car_Color, d.DR_Manuf_1, d.DR_Number, d.DR_Sponsor, d.DR_City, d.DR_St, d.Dr_Other_Dr_Nbr,"
        " d.DR_PosDay1, d.DR_ClassInxDes, ic.Class_Designation, ic.Class_Index"
        " FROM Driver d LEFT JOIN %1 ic ON ic.Class_Designation = LTRIM(d.DR_ClassInxDes) ORDER BY d.DR_ID")
                              .arg(QLatin1String(kClassValues)),
                    {}, out, error, [](const QSqlRecord &rec) {
                        EntrantRow e;
                        e.memberNo = TextOf(rec.value(0));
                        e.classDes = TextOf(rec.value(1));
                        e.name = TextOf(rec.value(2));
                        e.lastName = TextOf(rec.value(3));
                        e.carYear = TextOf(rec.value(4));
                        e.carMake = TextOf(rec.value(5));
                        e.carModel = TextOf(rec.value(6));
                        e.carColor = TextOf(rec.value(7));
                        e.hasTireCode = !IsBlank(rec.value(8));
                        e.tireCode = WholeOf(rec.value(8));
                        e.number = TextOf(rec.value(9));
                        e.sponsor = TextOf(rec.value(10));
                        e.city = TextOf(rec.value(11));
                        e.state = TextOf(rec.value(12));
                        e.otherNumber = TextOf(rec.value(13));
                        e.posDay1 = TextOf(rec.value(14));
                        e.indexClassDes = TextOf(rec.value(15));
                        e.indexClassFound = !rec.value(16).isNull();
                        e.indexClassIndex = NumberOf(rec.value(17));
                        return e;
                    });
}

bool HasDrStatusTable(DbConnection &conn)
{
    return ConnectionTableExists(conn, QStringLiteral("DrStatus"));
}

bool SavePositions(DbConnection &conn, const std::vector<PositionRecord> &records, bool twoCourseView,
                   QString *error, PositionTable table)
{
    const bool drStatus = table == PositionTable::Detect ? HasDrStatusTable(conn) : table == PositionTable::DrStatus;
    QString failure;
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        AnnouncerStore statuses(conn);
        DriverResultStore drivers(conn);
        for (const PositionRecord &p : records) {
            if (drStatus ? p.memberNo.trimmed().isEmpty() : (p.classDes.isEmpty() || p.carNumber.isEmpty()))
                continue;
            const StandingFigures f{p.position, p.runToFirst, p.runToUp, p.runsCourse1, p.runsCourse2};
            const bool stored = drStatus ? statuses.setStatusStanding(p.memberNo, f, !twoCourseView, &failure)
                                         : drivers.setStanding(p.classDes, p.carNumber, f, !twoCourseView, &failure);
            if (!stored)
                return false;
        }
        return true;
    });
    if (!tx.committed()) {
        if (error)
            *error = failure.isEmpty() ? tx.error : failure;
        return false;
    }
    return true;
}

bool SeedDrStatus(DbConnection &conn, int *seeded, QString *error)
{
    if (seeded)
        *seeded = 0;
    if (!ConnectionTableExists(conn, QStringLiteral("DrStatus")))
        return true;
    int added = 0;
    QString failure;
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        added = 0;
        const SqlResult count = ExecuteSql(conn, QStringLiteral("SELECT COUNT(*) FROM DrStatus"));
        if (Failed(count, &failure))
            return false;
        if (count.scalar().toLongLong() > 0)
            return true;
        return AnnouncerStore(conn).addStatusRowsOfEntrants(&added, &failure);
    });
    if (!tx.committed()) {
        if (error)
            *error = failure.isEmpty() ? tx.error : failure;
        return false;
    }
    if (seeded)
        *seeded = added;
    return true;
}

bool ReadStoredClassPositions(DbConnection &conn, QHash<QString, QString> *byMember, QString *error)
{
    byMember->clear();
    const SqlResult driver = ExecuteSql(conn, QStringLiteral("SELECT DR_ZOVA_No, DR_CurrPos FROM Driver ORDER BY DR_ID"));
    if (Failed(driver, error))
        return false;
    for (const QSqlRecord &rec : driver.rows) {
        const QString member = TextOf(rec.value(0)).trimmed();
        if (!byMember->contains(member))
            byMember->insert(member, IsBlank(rec.value(1)) ? QString() : TextOf(rec.value(1)).trimmed());
    }
    if (!ConnectionTableExists(conn, QStringLiteral("DrStatus")))
        return true;
    // The announcer keeps the positions here when the event has the table.
    const SqlResult status = ExecuteSql(conn, QStringLiteral("SELECT DrStatus_MemberID, DrStatus_CurrPos FROM DrStatus"));
    if (Failed(status, error))
        return false;
    for (const QSqlRecord &rec : status.rows)
        if (!IsBlank(rec.value(1)))
            byMember->insert(TextOf(rec.value(0)).trimmed(), TextOf(rec.value(1)).trimmed());
    return true;
}

bool ReadStoredStanding(DbConnection &conn, const QString &carNumber, const QString &classDes, StoredStanding *out,
                        bool *found, QString *error)
{
    *found = false;
    const bool drStatus = ConnectionTableExists(conn, QStringLiteral("DrStatus"));
    const QString sql = drStatus
        ? QStringLiteral("SELECT d.DR_ClassDes, d.DR_Number, d.DR_ZOVA_No, s.DrStatus_CurrPos, s.DrStatus_PosDay1,"
                         " s.DrStatus_RunToFirst, s.DrStatus_RunToUp, s.DrStatus_RunsCourse1, s.DrStatus_RunsCourse2,"
                         " d.DR_Total FROM DrStatus s JOIN Driver d ON d.DR_ZOVA_No = s.DrStatus_MemberID"
                         " WHERE d.DR_Number = ? AND d.DR_ClassDes = ? ORDER BY d.DR_ID")
        : QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_ZOVA_No, DR_CurrPos, DR_PosDay1, DR_RunToFirst, DR_RunToUp,"
                         " DR_RunsCourse1, DR_RunsCourse2, DR_Total FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ?"
                         " ORDER BY DR_ID");
    const SqlResult r = ExecuteSql(conn, sql, {carNumber, classDes});
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    const QSqlRecord &rec = r.rows.front();
    StoredStanding s;
    s.classDes = TextOf(rec.value(0));
    s.number = TextOf(rec.value(1));
    s.memberNo = TextOf(rec.value(2));
    s.currPosEmpty = IsBlank(rec.value(3));
    s.currPos = WholeOf(rec.value(3));
    s.posDay1Empty = IsBlank(rec.value(4));
    s.posDay1 = WholeOf(rec.value(4));
    s.runToFirst = NumberOf(rec.value(5));
    s.runToUp = NumberOf(rec.value(6));
    s.runsCourse1 = WholeOf(rec.value(7));
    s.runsCourse2 = WholeOf(rec.value(8));
    s.total = NumberOf(rec.value(9));
    *out = s;
    *found = true;
    return true;
}

bool CountEventRuns(DbConnection &conn, int *count, QString *error)
{
    *count = 0;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Count(*) FROM CombTimes"));
    if (Failed(r, error))
        return false;
    *count = int(WholeOf(r.scalar()));
    return true;
}

bool BuildOverallQuery(DbConnection &conn, bool twoLane, std::vector<OverallRow> *out, bool *twoDays, bool *anyRun,
                       QString *error)
{
    // Each member's best clean run per course, the corrected-time text read
    // as the number it starts with (a status word reads 0); two-lane cars
    // their stored lane bests.
    std::vector<OverallRow> rows;
    if (!ReadRows(conn, QStringLiteral(
        "SELECT d.DR_Number, d.DR_ClassDes, d.DR_ZOVA_No, c.Class_Designation, c.Class_Scoring, c.Class_Index,"
        " ic.Class_Designation, ic.Class_Index, b.Best1, b.Best2, d.DR_Name, d.DR_LName,"
        " d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model, d.DR_Car_Color, d.DR_BestCourse1, d.DR_BestCourse2"
        " FROM Driver d"
        " LEFT JOIN %1 c ON c.Class_Designation = d.DR_ClassDes"
        " LEFT JOIN %1 ic ON ic.Class_Designation = d.DR_ClassInxDes"
        " LEFT JOIN (SELECT CT_MemberID, MIN(CASE WHEN %2 THEN CT_CorrectedTime + 0 END) AS Best1,"
        " MIN(CASE WHEN CT_CourseNum = 2 THEN CT_CorrectedTime + 0 END) AS Best2"
        " FROM CombTimes WHERE CT_Stat = 1 GROUP BY CT_MemberID) b ON b.CT_MemberID = d.DR_ZOVA_No"
        " ORDER BY d.DR_ID").arg(QLatin1String(kClassValues), CourseOneCondition()), {}, &rows, error,
                  [&](const SqlRowRef &rec) {
                      OverallRow row;
                      row.number = TextOf(rec.value(0));
                      row.classDes = TextOf(rec.value(1));
                      row.memberNo = TextOf(rec.value(2));
                      const bool classFound = !rec.isNull(3);
                      if (classFound && WholeOf(rec.value(4)) == 1) {
                          row.indexKnown = !rec.isNull(6);
                          row.realZdxIdx = NumberOf(rec.value(7));
                      } else {
                          row.indexKnown = classFound;
                          row.realZdxIdx = NumberOf(rec.value(5));
                      }
                      row.lanes = twoLane;
                      if (twoLane) {
                          row.bestDay1 = LaneBestOf(rec.value(16));
                          row.bestDay2 = LaneBestOf(rec.value(17));
                      } else {
                          row.bestDay1 = rec.isNull(8) ? std::nullopt : std::optional<double>(NumberOf(rec.value(8)));
                          row.bestDay2 = rec.isNull(9) ? std::nullopt : std::optional<double>(NumberOf(rec.value(9)));
                      }
                      row.name = TextOf(rec.value(10));
                      row.lastName = TextOf(rec.value(11));
                      row.carYear = TextOf(rec.value(12));
                      row.carMake = TextOf(rec.value(13));
                      row.carModel = TextOf(rec.value(14));
                      row.carColor = TextOf(rec.value(15));
                      return row;
                  }))
        return false;
    const SqlResult maxCourse = ExecuteSql(conn, QStringLiteral("SELECT MAX(CT_CourseNum) FROM CombTimes"));
    if (Failed(maxCourse, error))
        return false;
    // Both lanes always count for a two-lane car (one lane only totals
    // above 10000).
    *twoDays = twoLane || maxCourse.scalar().toDouble() > 1;
    *anyRun = !maxCourse.scalar().isNull();
    *out = std::move(rows);
    return true;
}

bool ReadGroupBests(DbConnection &conn, const QString &prefix, std::vector<GroupBestRow> *out, QString *error)
{
    out->clear();
    // Each member in the order of its first run.
    std::vector<GroupBestRow> bests;
    QHash<QString, size_t> at;
    const SqlResult r = ExecuteSqlRowsTyped(conn, QStringLiteral(
        "SELECT CT_MemberID, CT_Stat, CT_CorrectedTime FROM CombTimes"
        " WHERE UPPER(SUBSTR(CT_ClassDes, 1, ?)) = UPPER(?) ORDER BY CT_ID"), {int(prefix.size()), prefix},
        [&](const SqlRowRef &rec) {
            const QString member = TextOf(rec.value(0));
            const QString key = member.toUpper();
            auto it = at.find(key);
            if (it == at.end()) {
                it = at.insert(key, bests.size());
                bests.push_back(GroupBestRow{member, 0});
            }
            const double v = Val(TextOf(rec.value(2)));
            GroupBestRow &g = bests[it.value()];
            if (WholeOf(rec.value(1)) == 1 && v > 0 && (g.best <= 0 || v < g.best))
                g.best = v;
        });
    if (Failed(r, error))
        return false;
    *out = std::move(bests);
    return true;
}

bool StoreGroupPlace(DbConnection &conn, const QString &memberId, int place, QString *error)
{
    if (memberId.trimmed().isEmpty())
        return true;
    return DriverResultStore(conn).setPositionOfMember(memberId, place, error);
}

bool ReadIndexCandidates(DbConnection &conn, const IndexQuery &q, std::vector<IndexCandidateRow> *out,
                         QString *error)
{
    out->clear();
    const int course = q.compType == 2 ? 2 : 1;
    QString sql = QStringLiteral(
        "SELECT d.DR_ID, c.Class_Run_Heat, d.DR_ZOVA_No, d.DR_Number, d.DR_ClassDes, d.DR_LName, d.DR_Name,"
        " c.Class_Scoring, c.Class_Index, ic.Class_Designation, ic.Class_Index, t.CT_ClassDes, t.CT_CorrectedTime,"
        " t.CT_RunNumber"
        " FROM Driver d"
        " JOIN Classes c ON c.Class_Designation = d.DR_ClassDes"
        " LEFT JOIN %1 ic ON ic.Class_Designation = d.DR_ClassInxDes"
        " JOIN CombTimes t ON t.CT_MemberID = d.DR_ZOVA_No AND %2 = ?"
        " WHERE (d.Dr_Skip_Challenge < 1 OR d.Dr_Skip_Challenge IS NULL)")
                      .arg(QLatin1String(kClassValues), EffectiveCourseSql(QStringLiteral("t.")));
    QVariantList binds{course};
    if (!q.heat.isEmpty()) {
        sql += QStringLiteral(" AND c.Class_Run_Heat = ?");
        binds << QVariant(Val(q.heat));
    }
    sql += QStringLiteral(" ORDER BY d.DR_ID");
    // An entrant's rows come one after another: the first gives the
    // entrant, each its runs; an entrant none of whose runs counts is left out.
    std::vector<IndexCandidateRow> rows;
    qint64 lastId = -1;
    bool anyRun = false;
    auto finish = [&]() {
        if (!rows.empty() && !anyRun)
            rows.pop_back();
    };
    const SqlResult r = ExecuteSqlRowsTyped(conn, sql, binds, [&](const SqlRowRef &rec) {
        const qint64 id = rec.toLongLong(0);
        if (id != lastId) {
            finish();
            lastId = id;
            anyRun = false;
            IndexCandidateRow row;
            row.runHeat = TextOf(rec.value(1));
            row.memberNo = TextOf(rec.value(2));
            row.number = TextOf(rec.value(3));
            row.classDes = TextOf(rec.value(4));
            row.lastName = TextOf(rec.value(5));
            row.firstName = TextOf(rec.value(6));
            if (WholeOf(rec.value(7)) > 0) {
                row.realIndexKnown = !rec.isNull(9);
                row.realIndex = NumberOf(rec.value(10));
            } else {
                row.realIndexKnown = !rec.isNull(8);
                row.realIndex = NumberOf(rec.value(8));
            }
            rows.push_back(std::move(row));
        }
        // Which runs count: the competition's course (and round), never a
        // class beginning with "J"; the ladies only classes beginning with "L".
        const QString runClass = TextOf(rec.value(11));
        if (runClass.startsWith(QLatin1Char('J'), Qt::CaseInsensitive))
            return;
        if (q.compType == 3 && !runClass.startsWith(QLatin1Char('L'), Qt::CaseInsensitive))
            return;
        if (q.compType == 1 && q.excludeTrailingL && runClass.endsWith(QLatin1Char('L'), Qt::CaseInsensitive))
            return;
        if (q.compType == 2 && !q.runNumbers.contains(WholeOf(rec.value(13))))
            return;
        const QString corrected = TextOf(rec.value(12));
        const double v = Val(corrected);
        IndexCandidateRow &row = rows.back();
        // The best is the smallest number among the runs; a run whose text is
        // no number (a status word) counts only when nothing else does.
        if (v > 0 && (row.bestTime <= 0 || v < row.bestTime))
            row.bestTime = v;
        anyRun = true;
    });
    if (Failed(r, error))
        return false;
    finish();
    *out = std::move(rows);
    return true;
}

bool ReadCompTypeRow(DbConnection &conn, int compType, CompTypeRow *out, QString *error)
{
    *out = CompTypeRow();
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Method, NumTransfer FROM OzmCompTypeData WHERE CompType = ?"),
                                   {compType});
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    out->found = true;
    out->method = TextOf(r.rows.front().value(0));
    out->numTransfer = NumberOf(r.rows.front().value(1));
    return true;
}

int ReadMaxRunHeat(DbConnection &conn, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT MAX(Class_Run_Heat) FROM Classes"));
    if (Failed(r, error) || r.empty() || r.scalar().isNull())
        return 0;
    *found = true;
    return int(RoundToInteger(r.scalar().toDouble()));
}

int ReadRunsPerCourse(DbConnection &conn, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Event_NumRunsPerCourse FROM Event"));
    if (Failed(r, error) || r.empty())
        return 0;
    *found = true;
    return int(RoundToInteger(Val(r.scalar().toString())));
}

} // namespace vm::db
