#include "db/stores/standingsstore.h"

#include "core/numformat.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/runstore.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace vm::db {

namespace {

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool isEmpty(const QVariant &v)
{
    if (v.isNull())
        return true;
    if (isNumeric(v)) // a number's text is never blank
        return false;
    return v.toString().trimmed().isEmpty();
}

double number(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return Val(v.toString());
    return v.toDouble();
}

int whole(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return int(v.toLongLong());
    default:
        break;
    }
    const double d = number(v);
    if (d == std::floor(d) && std::fabs(d) < 2e9)
        return int(d);
    return int(RoundToInteger(d));
}

QString text(const QSqlRecord &r, int i)
{
    return text(r.value(i));
}

bool isEmpty(const QSqlRecord &r, int i)
{
    return isEmpty(r.value(i));
}

double number(const QSqlRecord &r, int i)
{
    return number(r.value(i));
}

int whole(const QSqlRecord &r, int i)
{
    return whole(r.value(i));
}

// Every column of a row, each taken from the record once (a record hands out
// copies of its fields).
template <int N>
struct RowValues {
    QVariant v[N];
    explicit RowValues(const QSqlRecord &r)
    {
        const int n = qMin(N, int(r.count()));
        for (int i = 0; i < n; ++i)
            v[i] = r.value(i);
    }
    const QVariant &operator[](int i) const { return v[i]; }
};

bool failed(const SqlResult &res, QString *error)
{
    if (res.ok())
        return false;
    if (error)
        *error = res.error;
    return true;
}

// One row per designation, so a doubled Classes row never doubles an entrant.
const char *kClassValues = "(SELECT Class_Designation, MAX(Class_Scoring) AS Class_Scoring, MAX(Class_Index) AS Class_Index,"
                           " MAX(Class_Index_Adjustment) AS Class_Index_Adjustment FROM Classes GROUP BY Class_Designation)";

} // namespace

bool ReadStandingsEventRow(DbConnection &conn, StandingsEventRow *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT Event_Type, Event_Style, Event_NumCourses, Event_NumRunsPerCourse, Event_Name, Event_Date, Event_Chair,"
        " Event_Client, Event_ConePenality, Event_GatePenality, Event_ShowDNFTimes, Event_ShowMissedGates FROM Event"));
    if (failed(r, error))
        return false;
    if (r.empty()) {
        if (error)
            *error = QStringLiteral("The event has no Event row.");
        return false;
    }
    const QSqlRecord &e = r.rows.front();
    StandingsEventRow row;
    row.eventType = whole(e, 0);
    row.style = whole(e, 1);
    row.numCourses = whole(e, 2);
    row.numRunsPerCourse = whole(e, 3);
    row.name = text(e, 4);
    row.date = text(e, 5);
    row.chair = text(e, 6);
    row.client = text(e, 7);
    row.conePenalty = isEmpty(e, 8) ? 2.0 : number(e, 8);
    row.gatePenalty = isEmpty(e, 9) ? 10.0 : number(e, 9);
    row.showDnfTimes = number(e, 10) != 0;
    row.showMissedGates = number(e, 11) != 0;
    *out = row;
    return true;
}

bool ReadClassStanding(DbConnection &conn, const QString &classText, bool pattern, ClassStandingRead *out,
                       QString *error)
{
    // The entrants with their class values, then every run of their member
    // numbers: two statements over the same selection, so no entrant's
    // columns are repeated on each of its runs.
    const QString match = pattern ? QStringLiteral("LIKE") : QStringLiteral("=");
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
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
        " ORDER BY d.DR_ID").arg(match), {classText, classText});
    if (failed(r, error))
        return false;
    ClassStandingRead read;
    QHash<qint64, size_t> byId;
    for (const QSqlRecord &record : r.rows) {
        const RowValues<28> rec(record);
        read.courseTwoRuns = number(rec[27]) > 0;
        const qint64 id = rec[0].toLongLong();
        // A class designation stored twice repeats its entrants: keep each once.
        if (byId.contains(id))
            continue;
        byId.insert(id, read.drivers.size());
        StandingDriverRow d;
        d.id = id;
        d.memberNo = text(rec[1]);
        d.classDes = text(rec[2]);
        d.number = text(rec[3]);
        d.indexClassDes = text(rec[4]);
        d.name = text(rec[5]);
        d.lastName = text(rec[6]);
        d.city = text(rec[7]);
        d.state = text(rec[8]);
        d.sponsor = text(rec[9]);
        d.carYear = text(rec[10]);
        d.carMake = text(rec[11]);
        d.carModel = text(rec[12]);
        d.carColor = text(rec[13]);
        d.otherNumber = text(rec[14]);
        d.hasTireCode = !isEmpty(rec[15]);
        d.tireCode = whole(rec[15]);
        d.totalEmpty = isEmpty(rec[16]);
        d.total = number(rec[16]);
        d.best1Empty = isEmpty(rec[17]);
        d.best1 = number(rec[17]);
        d.best2Empty = isEmpty(rec[18]);
        d.best2 = number(rec[18]);
        d.runsCourse1Empty = isEmpty(rec[19]);
        d.runsCourse1 = whole(rec[19]);
        d.posDay1 = text(rec[20]);
        d.classFound = !rec[21].isNull();
        d.classScoring = whole(rec[22]);
        d.classIndexAdjustment = number(rec[23]);
        d.indexClassFound = !rec[24].isNull();
        d.indexClassIndex = number(rec[25]);
        d.indexClassAdjustment = number(rec[26]);
        read.drivers.push_back(std::move(d));
    }
    if (read.drivers.empty()) {
        *out = std::move(read);
        return true;
    }
    const SqlResult runs = ExecuteSql(conn, QStringLiteral(
        "SELECT d.DR_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_RunNumber, t.CT_Time, t.CT_Stat, t.CT_Cone,"
        " t.CT_MemberID, t.CT_ClassDes, t.CT_DR_Number, t.CT_TimeStamp, t.CT_CorrectedTime, t.CT_RT, t.CT_60FT"
        " FROM Driver d JOIN CombTimes t ON t.CT_MemberID = d.DR_ZOVA_No"
        " WHERE d.DR_ClassDes %1 ?"
        " ORDER BY d.DR_ID, t.CT_CourseNum, t.CT_ORDER, t.CT_ID").arg(match), {classText});
    if (failed(runs, error))
        return false;
    for (const QSqlRecord &record : runs.rows) {
        const RowValues<14> rec(record);
        const auto at = byId.constFind(rec[0].toLongLong());
        if (at == byId.constEnd())
            continue; // an entrant stored after the first statement
        StandingRun run;
        run.course = EffectiveCourse(whole(rec[1]));
        run.order = rec[2].toLongLong();
        run.runNumber = whole(rec[3]);
        run.time = number(rec[4]);
        run.stat = whole(rec[5]);
        run.statEmpty = rec[5].isNull();
        run.cone = whole(rec[6]);
        run.memberId = text(rec[7]);
        run.classDes = text(rec[8]);
        run.carNumber = text(rec[9]);
        run.timeStamp = text(rec[10]);
        run.correctedText = text(rec[11]);
        run.rt = number(rec[12]);
        run.sixtyFt = number(rec[13]);
        read.drivers[at.value()].runs.push_back(std::move(run));
    }
    *out = std::move(read);
    return true;
}

int ReadMaxRunNumber(DbConnection &conn, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes"));
    if (failed(r, error))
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
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM Mfg_Tire ORDER BY Mfg_Code"));
    if (failed(r, error))
        return out;
    for (const QSqlRecord &rec : r.rows)
        out.insert(whole(rec, 0), text(rec, 1).trimmed());
    return out;
}

bool ReadEntrantRows(DbConnection &conn, std::vector<EntrantRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT d.DR_ZOVA_No, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model,"
        " d.DR_Car_Color, d.DR_Manuf_1, d.DR_Number, d.DR_Sponsor, d.DR_City, d.DR_St, d.Dr_Other_Dr_Nbr,"
        " d.DR_PosDay1, d.DR_ClassInxDes, ic.Class_Designation, ic.Class_Index"
        " FROM Driver d LEFT JOIN %1 ic ON ic.Class_Designation = LTRIM(d.DR_ClassInxDes) ORDER BY d.DR_ID")
                                           .arg(QLatin1String(kClassValues)));
    if (failed(r, error))
        return false;
    out->clear();
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows) {
        EntrantRow e;
        e.memberNo = text(rec, 0);
        e.classDes = text(rec, 1);
        e.name = text(rec, 2);
        e.lastName = text(rec, 3);
        e.carYear = text(rec, 4);
        e.carMake = text(rec, 5);
        e.carModel = text(rec, 6);
        e.carColor = text(rec, 7);
        e.hasTireCode = !isEmpty(rec, 8);
        e.tireCode = whole(rec, 8);
        e.number = text(rec, 9);
        e.sponsor = text(rec, 10);
        e.city = text(rec, 11);
        e.state = text(rec, 12);
        e.otherNumber = text(rec, 13);
        e.posDay1 = text(rec, 14);
        e.indexClassDes = text(rec, 15);
        e.indexClassFound = !rec.value(16).isNull();
        e.indexClassIndex = number(rec, 17);
        out->push_back(std::move(e));
    }
    return true;
}

bool HasDrStatusTable(DbConnection &conn)
{
    return ConnectionTableExists(conn, QStringLiteral("DrStatus"));
}

bool SavePositions(DbConnection &conn, const std::vector<PositionRecord> &records, bool twoCourseView,
                   QString *error, PositionTable table)
{
    const bool drStatus = table == PositionTable::Detect ? HasDrStatusTable(conn) : table == PositionTable::DrStatus;
    QString sql;
    if (drStatus) {
        sql = twoCourseView
            ? QStringLiteral("UPDATE DrStatus SET DrStatus_CurrPos = ?, DrStatus_RunToFirst = ?, DrStatus_RunToUp = ?,"
                             " DrStatus_RunsCourse1 = ?, DrStatus_RunsCourse2 = ? WHERE DrStatus_MemberID = ?")
            : QStringLiteral("UPDATE DrStatus SET DrStatus_CurrPos = ?, DrStatus_PosDay1 = ?, DrStatus_RunToFirst = ?,"
                             " DrStatus_RunToUp = ?, DrStatus_RunsCourse1 = ?, DrStatus_RunsCourse2 = ?"
                             " WHERE DrStatus_MemberID = ?");
    } else {
        sql = twoCourseView
            ? QStringLiteral("UPDATE Driver SET DR_CurrPos = ?, DR_RunToFirst = ?, DR_RunToUp = ?, DR_RunsCourse1 = ?,"
                             " DR_RunsCourse2 = ? WHERE DR_ClassDes = ? AND DR_Number = ?")
            : QStringLiteral("UPDATE Driver SET DR_CurrPos = ?, DR_PosDay1 = ?, DR_RunToFirst = ?, DR_RunToUp = ?,"
                             " DR_RunsCourse1 = ?, DR_RunsCourse2 = ? WHERE DR_ClassDes = ? AND DR_Number = ?");
    }
    QString failure;
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        for (const PositionRecord &p : records) {
            if (drStatus ? p.memberNo.trimmed().isEmpty() : (p.classDes.isEmpty() || p.carNumber.isEmpty()))
                continue;
            QVariantList binds{p.position};
            if (!twoCourseView)
                binds << p.position;
            binds << p.runToFirst << p.runToUp << p.runsCourse1 << p.runsCourse2;
            if (drStatus)
                binds << p.memberNo;
            else
                binds << p.classDes << p.carNumber;
            const SqlResult r = ExecuteSql(conn, sql, binds);
            if (!r.ok()) {
                failure = r.error;
                return false;
            }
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
        if (!count.ok()) {
            failure = count.error;
            return false;
        }
        if (count.scalar().toLongLong() > 0)
            return true;
        const SqlResult ins = ExecuteSql(conn, QStringLiteral(
            "INSERT INTO DrStatus (DrStatus_MemberID, DrStatus_ClassDes, DrStatus_Dr_Number)"
            " SELECT DR_ZOVA_No, DR_ClassDes, DR_Number FROM Driver ORDER BY DR_ID"));
        if (!ins.ok()) {
            failure = ins.error;
            return false;
        }
        added = ins.rowsAffected;
        return true;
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
    if (failed(r, error))
        return false;
    if (r.empty())
        return true;
    const QSqlRecord &rec = r.rows.front();
    StoredStanding s;
    s.classDes = text(rec, 0);
    s.number = text(rec, 1);
    s.memberNo = text(rec, 2);
    s.currPosEmpty = isEmpty(rec, 3);
    s.currPos = whole(rec, 3);
    s.posDay1Empty = isEmpty(rec, 4);
    s.posDay1 = whole(rec, 4);
    s.runToFirst = number(rec, 5);
    s.runToUp = number(rec, 6);
    s.runsCourse1 = whole(rec, 7);
    s.runsCourse2 = whole(rec, 8);
    s.total = number(rec, 9);
    *out = s;
    *found = true;
    return true;
}

bool BuildOverallQuery(DbConnection &conn, std::vector<OverallRow> *out, bool *twoDays, bool *anyRun, QString *error)
{
    // Each member's best clean run per course, the corrected-time text read
    // as the number it starts with (a status word reads 0).
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT d.DR_Number, d.DR_ClassDes, d.DR_ZOVA_No, c.Class_Designation, c.Class_Scoring, c.Class_Index,"
        " ic.Class_Designation, ic.Class_Index, b.Best1, b.Best2, d.DR_Name, d.DR_LName,"
        " d.DR_Car_Year, d.DR_Car_Make, d.DR_Car_Model, d.DR_Car_Color"
        " FROM Driver d"
        " LEFT JOIN %1 c ON c.Class_Designation = d.DR_ClassDes"
        " LEFT JOIN %1 ic ON ic.Class_Designation = d.DR_ClassInxDes"
        " LEFT JOIN (SELECT CT_MemberID, MIN(CASE WHEN %2 THEN CT_CorrectedTime + 0 END) AS Best1,"
        " MIN(CASE WHEN CT_CourseNum = 2 THEN CT_CorrectedTime + 0 END) AS Best2"
        " FROM CombTimes WHERE CT_Stat = 1 GROUP BY CT_MemberID) b ON b.CT_MemberID = d.DR_ZOVA_No"
        " ORDER BY d.DR_ID").arg(QLatin1String(kClassValues), CourseOneCondition()));
    if (failed(r, error))
        return false;
    const SqlResult maxCourse = ExecuteSql(conn, QStringLiteral("SELECT MAX(CT_CourseNum) FROM CombTimes"));
    if (failed(maxCourse, error))
        return false;
    *twoDays = maxCourse.scalar().toDouble() > 1;
    *anyRun = !maxCourse.scalar().isNull();
    out->clear();
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows) {
        OverallRow row;
        row.number = text(rec, 0);
        row.classDes = text(rec, 1);
        row.memberNo = text(rec, 2);
        const bool classFound = !rec.value(3).isNull();
        if (classFound && whole(rec, 4) == 1) {
            row.indexKnown = !rec.value(6).isNull();
            row.realZdxIdx = number(rec, 7);
        } else {
            row.indexKnown = classFound;
            row.realZdxIdx = number(rec, 5);
        }
        row.bestDay1 = rec.value(8).isNull() ? 9999 : number(rec, 8);
        row.bestDay2 = rec.value(9).isNull() ? 9999 : number(rec, 9);
        row.name = text(rec, 10);
        row.lastName = text(rec, 11);
        row.carYear = text(rec, 12);
        row.carMake = text(rec, 13);
        row.carModel = text(rec, 14);
        row.carColor = text(rec, 15);
        out->push_back(std::move(row));
    }
    return true;
}

bool ReadGroupBests(DbConnection &conn, const QString &prefix, std::vector<GroupBestRow> *out, QString *error)
{
    out->clear();
    const SqlResult r = ExecuteSql(conn, QStringLiteral(
        "SELECT CT_MemberID, CT_Stat, CT_CorrectedTime FROM CombTimes"
        " WHERE UPPER(SUBSTR(CT_ClassDes, 1, ?)) = UPPER(?) ORDER BY CT_ID"), {int(prefix.size()), prefix});
    if (failed(r, error))
        return false;
    QHash<QString, size_t> at;
    for (const QSqlRecord &rec : r.rows) {
        const QString member = text(rec, 0);
        const QString key = member.toUpper();
        auto it = at.find(key);
        if (it == at.end()) {
            it = at.insert(key, out->size());
            out->push_back(GroupBestRow{member, 0});
        }
        const double v = Val(text(rec, 2));
        GroupBestRow &g = (*out)[it.value()];
        if (whole(rec, 1) == 1 && v > 0 && (g.best <= 0 || v < g.best))
            g.best = v;
    }
    std::stable_sort(out->begin(), out->end(), [](const GroupBestRow &a, const GroupBestRow &b) {
        if ((a.best > 0) != (b.best > 0))
            return a.best > 0;
        return a.best < b.best;
    });
    return true;
}

bool StoreGroupPlace(DbConnection &conn, const QString &memberId, int place, QString *error)
{
    if (memberId.trimmed().isEmpty())
        return true;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("UPDATE Driver SET DR_CurrPos = ? WHERE DR_ZOVA_No = ?"),
                                   {place, memberId});
    return !failed(r, error);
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
        " JOIN CombTimes t ON t.CT_MemberID = d.DR_ZOVA_No AND t.CT_CourseNum = ?"
        " WHERE (d.Dr_Skip_Challenge < 1 OR d.Dr_Skip_Challenge IS NULL)")
                      .arg(QLatin1String(kClassValues));
    QVariantList binds{course};
    if (!q.heat.isEmpty()) {
        sql += QStringLiteral(" AND c.Class_Run_Heat = ?");
        binds << QVariant(Val(q.heat));
    }
    sql += QStringLiteral(" ORDER BY d.DR_ID");
    const SqlResult r = ExecuteSql(conn, sql, binds);
    if (failed(r, error))
        return false;
    qint64 lastId = -1;
    bool anyRun = false;
    auto finish = [&]() {
        if (!out->empty() && !anyRun)
            out->pop_back();
    };
    for (const QSqlRecord &rec : r.rows) {
        const qint64 id = rec.value(0).toLongLong();
        if (id != lastId) {
            finish();
            lastId = id;
            anyRun = false;
            IndexCandidateRow row;
            row.runHeat = text(rec, 1);
            row.memberNo = text(rec, 2);
            row.number = text(rec, 3);
            row.classDes = text(rec, 4);
            row.lastName = text(rec, 5);
            row.firstName = text(rec, 6);
            if (whole(rec, 7) > 0) {
                row.realIndexKnown = !rec.value(9).isNull();
                row.realIndex = number(rec, 10);
            } else {
                row.realIndexKnown = !rec.value(8).isNull();
                row.realIndex = number(rec, 8);
            }
            out->push_back(row);
        }
        // Which runs count: the competition's course (and round), never a
        // class beginning with "J"; the ladies only classes beginning with "L".
        const QString runClass = text(rec, 11);
        if (runClass.startsWith(QLatin1Char('J'), Qt::CaseInsensitive))
            continue;
        if (q.compType == 3 && !runClass.startsWith(QLatin1Char('L'), Qt::CaseInsensitive))
            continue;
        if (q.compType == 1 && q.excludeTrailingL && runClass.endsWith(QLatin1Char('L'), Qt::CaseInsensitive))
            continue;
        if (q.compType == 2 && !q.runNumbers.contains(whole(rec, 13)))
            continue;
        const QString corrected = text(rec, 12);
        const double v = Val(corrected);
        IndexCandidateRow &row = out->back();
        // The best is the smallest number among the runs; a run whose text is
        // no number (a status word) counts only when nothing else does.
        if (v > 0 && (row.bestTime <= 0 || v < row.bestTime))
            row.bestTime = v;
        anyRun = true;
    }
    finish();
    return true;
}

bool ReadCompTypeRow(DbConnection &conn, int compType, CompTypeRow *out, QString *error)
{
    *out = CompTypeRow();
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Method, NumTransfer FROM OzmCompTypeData WHERE CompType = ?"),
                                   {compType});
    if (failed(r, error))
        return false;
    if (r.empty())
        return true;
    out->found = true;
    out->method = text(r.rows.front(), 0);
    out->numTransfer = number(r.rows.front(), 1);
    return true;
}

int ReadMaxRunHeat(DbConnection &conn, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT MAX(Class_Run_Heat) FROM Classes"));
    if (failed(r, error) || r.empty() || r.scalar().isNull())
        return 0;
    *found = true;
    return int(RoundToInteger(r.scalar().toDouble()));
}

int ReadRunsPerCourse(DbConnection &conn, bool *found, QString *error)
{
    *found = false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT Event_NumRunsPerCourse FROM Event"));
    if (failed(r, error) || r.empty())
        return 0;
    *found = true;
    return int(RoundToInteger(Val(r.scalar().toString())));
}

} // namespace vm::db
