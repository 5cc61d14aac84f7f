// Reading and writing the event's runs.
#include "db/stores/runs/runstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/runs/runscolumns.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vm::db {


namespace {

const QString kRunColumns = QStringLiteral(
    "CT_ID, CT_ORDER, CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone,"
    " CT_Stat, CT_Penalty, CT_CorrectedTime, CT_TimeStamp");

// A run of the kRunColumns, read in place.
RunRecord runFrom(const SqlRowRef &rec)
{
    RunRecord r;
    r.id = rec.toLongLong(0);
    r.orderNull = rec.isNull(1);
    r.order = rec.toLongLong(1);
    r.classDes = rec.toString(2);
    r.carNumber = rec.toString(3);
    r.memberId = rec.toString(4);
    r.course = rec.toInt(5);
    r.runNumber = rec.toInt(6);
    r.time = rec.toDouble(7);
    r.cone = rec.toInt(8);
    r.status = rec.toInt(9);
    r.penaltyNull = rec.isNull(10);
    r.penalty = rec.toString(10);
    r.correctedText = rec.toString(11);
    r.timeStamp = rec.toString(12);
    return r;
}

const QString kCleanTime = QStringLiteral("SELECT MAX(CT_Time) FROM CombTimes WHERE CT_RunNumber = ? AND CT_Stat = 1"
                                          " AND CT_Time > 0 AND CT_Time <> 999.999 AND CT_Time <> 999.99");

} // namespace

bool RunStore::entrantRuns(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                           QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kRunColumns
                        + QStringLiteral(" FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                         " ORDER BY CT_CourseNum, CT_ORDER, CT_ID"),
                    {classDes, carNumber}, out, error, runFrom);
}

bool RunStore::laneRuns(const QString &classDes, const QString &carNumber, std::vector<LaneRun> *out,
                        QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT %1, CT_ORDER, CT_TimeStamp, CT_CorrectedTime, CT_RT,"
                                   " CT_60FT FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                   " AND %1 IN (1, 2) ORDER BY %1, CT_ORDER, CT_ID").arg(EffectiveCourseSql()),
                    {classDes, carNumber.trimmed()}, out, error, [](const SqlRowRef &rec) {
                        LaneRun run;
                        run.course = WholeOf(rec.value(0));
                        run.order = qint64(NumberOf(rec.value(1)));
                        run.timeStamp = TextOf(rec.value(2));
                        run.correctedText = TextOf(rec.value(3));
                        run.rt = OptionalNumberOf(rec.value(4));
                        run.sixtyFt = OptionalNumberOf(rec.value(5));
                        return run;
                    });
}

bool RunStore::entrantRunsForGrid(const QString &classDes, const QString &carNumber, bool byRunNumber,
                                  std::vector<RunRecord> *out, QString *error)
{
    const QString order = byRunNumber ? QStringLiteral("CT_RunNumber, CT_ID") : QStringLiteral("CT_ORDER, CT_ID");
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_ID, CT_ORDER, CT_Time, CT_Cone, CT_Stat, CT_TimeStamp, CT_CourseNum"
                                   " FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ? ORDER BY ")
                        + order,
                    {classDes, carNumber}, out, error, [&](const QSqlRecord &rec) {
                        RunRecord run;
                        run.id = rec.value(0).toLongLong();
                        run.orderNull = rec.value(1).isNull();
                        run.order = rec.value(1).toLongLong();
                        run.time = rec.value(2).toDouble();
                        run.cone = rec.value(3).toInt();
                        run.status = rec.value(4).toInt();
                        run.timeStamp = rec.value(5).toString();
                        run.course = rec.value(6).toInt();
                        run.classDes = classDes;
                        run.carNumber = carNumber;
                        return run;
                    });
}

std::optional<int> RunStore::status(qint64 id)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT CT_Stat FROM CombTimes WHERE CT_ID = ?"), {id});
    if (!r.ok() || r.empty())
        return std::nullopt;
    return r.value(0, 0).toInt();
}

double RunStore::slowestCleanInClass(const QString &classDes, int runNumber)
{
    return ExecuteSql(conn_, kCleanTime + QStringLiteral(" AND CT_ClassDes = ?"), {runNumber, classDes})
        .scalar(0.0)
        .toDouble();
}

double RunStore::slowestCleanInEvent(int runNumber)
{
    return ExecuteSql(conn_, kCleanTime, {runNumber}).scalar(0.0).toDouble();
}

int RunStore::highestRunNumberOfMember(const QString &memberId)
{
    return ExecuteSql(conn_, QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes WHERE CT_MemberID = ?"), {memberId})
        .scalar(0)
        .toInt();
}

int RunStore::highestRunNumberOfEntrant(const QString &classDes, const QString &carNumber)
{
    return ExecuteSql(conn_,
                      QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"),
                      {classDes, carNumber})
        .scalar(0)
        .toInt();
}

bool RunStore::cleanRunsOfOthers(int test, const QString &classDes, const QString &carNumber,
                                 const QString &memberId, std::vector<RunRecord> *out, QString *error)
{
    QString sql = QStringLiteral("SELECT CT_Time, CT_Stat, CT_Penalty FROM CombTimes WHERE %1 = ? AND CT_Stat = 1"
                                 " AND NOT (CT_ClassDes = ? AND CT_DR_Number = ?) AND CT_MemberID IS NOT NULL")
                      .arg(EffectiveCourseSql());
    QVariantList binds = {test, classDes, carNumber};
    if (!memberId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CT_MemberID <> ?");
        binds << memberId;
    }
    out->clear();
    return ReadRows(conn_, sql, binds, out, error, [&](const QSqlRecord &rec) {
        RunRecord run;
        run.course = test;
        run.time = rec.value(0).toDouble();
        run.status = rec.value(1).toInt();
        run.penaltyNull = rec.value(2).isNull();
        run.penalty = rec.value(2).toString();
        return run;
    });
}

bool RunStore::penalisedRuns(int course, std::vector<RunRecord> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_ID, CT_ClassDes, CT_DR_Number, CT_MemberID, CT_Time, CT_Penalty FROM CombTimes"
                                   " WHERE %1 = ? AND CT_Penalty IS NOT NULL ORDER BY CT_ID").arg(EffectiveCourseSql()),
                    {course}, out, error, [&](const QSqlRecord &rec) {
                        RunRecord run;
                        run.id = rec.value(0).toLongLong();
                        run.classDes = rec.value(1).toString();
                        run.carNumber = rec.value(2).toString();
                        run.memberId = rec.value(3).toString();
                        run.course = course;
                        run.time = rec.value(4).toDouble();
                        run.penaltyNull = rec.value(5).isNull();
                        run.penalty = rec.value(5).toString();
                        return run;
                    });
}

bool RunStore::insert(const NewRun &run, qint64 *id, QString *error)
{
    // The columns always written, then those given (a bit of `given` each);
    // the statement's text is made once for each set of columns given.
    static const QLatin1StringView kAlways[] = {col::CombTimes::CT_ClassDes,  col::CombTimes::CT_DR_Number,
                                                col::CombTimes::CT_MemberID,  col::CombTimes::CT_CourseNum,
                                                col::CombTimes::CT_TimeStamp, col::CombTimes::CT_RunNumber};
    static const QLatin1StringView kGiven[] = {col::CombTimes::CT_C1_Best, col::CombTimes::CT_Time,
                                               col::CombTimes::CT_Cone,    col::CombTimes::CT_Stat,
                                               col::CombTimes::CT_RT,      col::CombTimes::CT_60FT,
                                               col::CombTimes::CT_Total,   col::CombTimes::CT_Penalty,
                                               col::CombTimes::CT_CorrectedTime, col::CombTimes::CT_C2_Best,
                                               col::CombTimes::CT_ID,      col::CombTimes::CT_ORDER};
    QVariantList vals;
    vals.reserve(int(std::size(kAlways) + std::size(kGiven)));
    vals << run.classDes << run.carNumber << run.memberId << run.course << run.timeStamp << run.runNumber;
    unsigned given = 0;
    int bit = 0;
    auto add = [&](bool present, const auto &v) {
        if (present) {
            given |= 1u << bit;
            vals << QVariant(v);
        }
        ++bit;
    };
    add(bool(run.c1Best), run.c1Best.value_or(0));
    add(bool(run.time), run.time.value_or(0));
    add(bool(run.cone), run.cone.value_or(0));
    add(bool(run.status), run.status.value_or(0));
    add(bool(run.rt), run.rt.value_or(0));
    add(bool(run.sixtyFt), run.sixtyFt.value_or(0));
    add(bool(run.total), run.total.value_or(0));
    add(!run.penalty.isEmpty(), run.penalty);
    add(bool(run.correctedText), run.correctedText.value_or(QString()));
    add(bool(run.c2Best), run.c2Best.value_or(0));
    add(run.id > 0, run.id); // CT_ID
    add(run.id > 0, run.id); // CT_ORDER
    thread_local QHash<unsigned, QString> texts;
    QString &sql = texts[given];
    if (sql.isEmpty()) {
        QStringList cols;
        for (QLatin1StringView c : kAlways)
            cols << QString(c);
        for (size_t i = 0; i < std::size(kGiven); ++i)
            if (given & (1u << i))
                cols << QString(kGiven[i]);
        QString marks = QStringLiteral("?");
        for (int i = 1; i < cols.size(); ++i)
            marks += QStringLiteral(", ?");
        sql = QStringLiteral("INSERT INTO CombTimes (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
              + marks + u')';
    }
    const SqlResult ins = ExecuteSql(conn_, sql, vals);
    if (Failed(ins, error))
        return false;
    qint64 newId = run.id > 0 ? run.id : (ins.lastInsertId.isValid() ? ins.lastInsertId.toLongLong() : 0);
    if (newId <= 0) {
        const SqlResult back = ExecuteSql(conn_,
                                          QStringLiteral("SELECT CT_ID FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                         " AND CT_CourseNum = ? AND CT_TimeStamp = ? ORDER BY CT_ID DESC"),
                                          {run.classDes, run.carNumber, run.course, run.timeStamp});
        newId = back.scalar(0).toLongLong();
    }
    *id = newId;
    if (run.orderIsId && run.id <= 0 && newId > 0 && !setOrder(newId, newId, error))
        return false;
    return true;
}

bool RunStore::rewrite(qint64 id, const RunRewrite &run, QString *error)
{
    QStringList sets;
    QVariantList vals;
    if (run.runNumber) {
        sets << QStringLiteral("CT_RunNumber = ?");
        vals << *run.runNumber;
    }
    if (run.course) {
        sets << QStringLiteral("CT_CourseNum = ?");
        vals << *run.course;
    }
    sets << QStringLiteral("CT_Cone = ?") << QStringLiteral("CT_Stat = ?") << QStringLiteral("CT_Time = ?");
    vals << run.cone << run.status << run.time;
    if (run.penalty) {
        sets << QStringLiteral("CT_Penalty = ?");
        vals << *run.penalty;
    }
    sets << QStringLiteral("CT_CorrectedTime = ?");
    vals << run.correctedText << id;
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET ") + sets.join(u',') + QStringLiteral(" WHERE CT_ID = ?"),
                              vals),
                   error);
}

std::optional<QVariant> NamedValues::value(const QString &name) const
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return values.value(i);
    }
    return std::nullopt;
}

int RunStore::countCountedRuns(const QString &carNumber, const QString &classDes, int course, QString *error)
{
    CountedRuns runs;
    return countedRuns(carNumber, classDes, course, &runs, error) ? runs.count : -1;
}

bool RunStore::countedRuns(const QString &carNumber, const QString &classDes, int course, CountedRuns *out,
                           QString *error)
{
    HeldRuns held;
    if (!entrantRunsHeld(classDes, carNumber, &held, error))
        return false;
    *out = countedOf(held, course);
    return true;
}

RunStore::CountedRuns RunStore::countedOf(const HeldRuns &held, int course)
{
    CountedRuns out;
    std::optional<int> highest;
    for (const HeldRun &h : held.runs) {
        if (h.statusNull || h.run.status == 0 || h.run.status == 5)
            continue;
        if (course >= 1 && EffectiveCourse(h.courseNull ? 0 : h.run.course) != course)
            continue;
        ++out.count;
        if (!h.runNumberNull)
            highest = highest ? qMax(*highest, h.run.runNumber) : h.run.runNumber;
    }
    out.highest = highest.value_or(0);
    return out;
}

bool RunStore::firstRunFigures(const QString &carNumber, const QString &classDes, FirstRunFigures *out, bool *found,
                               QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT CT_C1_Best, CT_C2_Best, CT_Total, CT_MemberID FROM CombTimes"
                                                  " WHERE CT_DR_Number = ? AND CT_ClassDes = ? ORDER BY CT_ID LIMIT 1"),
                                   {carNumber, classDes});
    if (Failed(r, error))
        return false;
    *found = !r.empty();
    if (*found) {
        out->c1Best = r.value(0, 0).toDouble();
        out->c2Best = r.value(0, 1).toDouble();
        out->total = r.value(0, 2).toDouble();
        out->memberId = r.value(0, 3).toString();
    }
    return true;
}

bool RunStore::read(qint64 id, RunRecord *out, bool *found, QString *error)
{
    std::optional<RunRecord> run;
    if (!ReadRow(conn_, QStringLiteral("SELECT ") + kRunColumns + QStringLiteral(" FROM CombTimes WHERE CT_ID = ?"), {id},
                 &run, error, runFrom))
        return false;
    *found = run.has_value();
    if (run)
        *out = std::move(*run);
    return true;
}

qint64 RunStore::existingId(qint64 id, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT CT_ID FROM CombTimes WHERE CT_ID = ?"), {id});
    if (Failed(r, error))
        return -1;
    return r.scalar(0).toLongLong();
}

bool RunStore::runsAtTimeStamp(const QString &timeStamp, const QString &carNumber, const QString &classDes,
                               std::vector<std::pair<qint64, int>> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_ID, CT_RunNumber FROM CombTimes WHERE CT_TimeStamp = ?"
                                   " AND CT_DR_Number = ? AND CT_ClassDes = ? ORDER BY CT_ID"),
                    {timeStamp, carNumber, classDes}, out, error,
                    [](const SqlRowRef &row) { return std::pair(row.toLongLong(0), row.toInt(1)); });
}

bool RunStore::heatRuns(int heat, int runNumber, int course, std::vector<RunTexts> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DISTINCT c.CT_DR_Number, c.CT_ClassDes, c.CT_Time, c.CT_Cone, c.CT_Stat, c.CT_ID"
                                   " FROM CombTimes c JOIN Classes k ON c.CT_ClassDes = k.Class_Designation"
                                   " WHERE k.Class_Run_Heat = ? AND c.CT_RunNumber = ? AND %1 = ? ORDER BY c.CT_ID").arg(EffectiveCourseSql(QStringLiteral("c."))),
                    {heat, runNumber, course}, out, error, [](const QSqlRecord &row) {
                        return RunTexts{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                                        row.value(3).toString(), row.value(4).toString()};
                    });
}

bool RunStore::slipRows(const QString &memberId, const QString &carNumber, const QString &classDes, int runNumber,
                        std::vector<NamedValues> *out, QString *error)
{
    QString sql = QStringLiteral(
        "SELECT * FROM Driver INNER JOIN CombTimes ON CombTimes.CT_MemberID = Driver.DR_ZOVA_No"
        " AND CombTimes.CT_DR_Number = Driver.DR_Number AND CombTimes.CT_ClassDes = Driver.DR_ClassDes"
        " WHERE Driver.DR_ZOVA_No = ? AND Driver.DR_Number = ? AND Driver.DR_ClassDes = ?");
    QVariantList binds{memberId, carNumber, classDes};
    if (runNumber >= 1) {
        sql += QStringLiteral(" AND CombTimes.CT_RunNumber = ?");
        binds << runNumber;
    }
    sql += QStringLiteral(" ORDER BY CombTimes.CT_ID");
    return ReadRows(conn_, sql, binds, out, error, [](const QSqlRecord &row) {
        NamedValues v;
        for (int i = 0; i < row.count(); ++i) {
            v.names << row.fieldName(i);
            v.values << row.value(i);
        }
        return v;
    });
}

bool RunStore::bestRawTimes(std::vector<BestRaw> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, %1, MIN(CT_Time) FROM CombTimes"
                                   " WHERE CT_Time > 0 AND (CT_Stat IS NULL OR CT_Stat NOT IN (2, 3, 4, 8))"
                                   " AND (CT_Cone IS NULL OR CT_Cone < 100)"
                                   " GROUP BY CT_ClassDes, CT_DR_Number, %1").arg(EffectiveCourseSql()),
                    {}, out, error, [](const QSqlRecord &row) {
                        return BestRaw{row.value(0).toString(), row.value(1).toString(), row.value(2).toInt(),
                                       row.value(3).toDouble()};
                    });
}

bool RunStore::removeByKey(const QString &classDes, const QString &carNumber, const QString &timeStamp, int runNumber,
                           QString *error, int *removed)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("DELETE FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                  " AND CT_TimeStamp = ? AND CT_RunNumber = ?"),
                                   {classDes, carNumber, timeStamp, runNumber});
    if (removed)
        *removed = r.rowsAffected;
    return !Failed(r, error);
}

bool RunStore::removeAll(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM CombTimes")), error);
}

bool RunStore::remove(qint64 id, QString *error, int *removed)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("DELETE FROM CombTimes WHERE CT_ID = ?"), {id});
    if (removed)
        *removed = r.rowsAffected;
    return !Failed(r, error);
}

bool RunStore::setOrder(qint64 id, qint64 order, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_ORDER = ? WHERE CT_ID = ?"), {order, id}),
                   error);
}

bool RunStore::setOrderAndFigures(qint64 id, qint64 order, double course1, double course2, double total,
                                  QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_ORDER = ?, CT_C1_Best = ?, CT_C2_Best = ?,"
                                             " CT_Total = ? WHERE CT_ID = ?"),
                              {order, course1, course2, total, id}),
                   error);
}

bool RunStore::moveToEntrant(qint64 id, const QString &classDes, const QString &carNumber, const QString &memberId,
                             int runNumber, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_ClassDes = ?, CT_DR_Number = ?, CT_MemberID = ?,"
                                             " CT_RunNumber = ? WHERE CT_ID = ?"),
                              {classDes, carNumber, memberId, runNumber, id}),
                   error);
}

bool RunStore::setCorrectedText(qint64 id, const QString &text, QString *error)
{
    return !Failed(
        ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_CorrectedTime = ? WHERE CT_ID = ?"), {text, id}),
        error);
}

bool RunStore::setPenalty(qint64 id, const QString &penalty, const QString &correctedText, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_Penalty = ?, CT_CorrectedTime = ? WHERE CT_ID = ?"),
                              {penalty, correctedText, id}),
                   error);
}

bool RunStore::setTimes(qint64 id, double time, int cone, int status, const QString &correctedText, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = ?, CT_Stat = ?, CT_CorrectedTime = ?"
                                             " WHERE CT_ID = ?"),
                              {time, cone, status, correctedText, id}),
                   error);
}

bool RunStore::setTestTimes(qint64 id, double time, int cone, int status, const QString &penalty,
                            const QString &correctedText, int test, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = ?, CT_Stat = ?, CT_Penalty = ?,"
                                             " CT_CorrectedTime = ?, CT_CourseNum = ? WHERE CT_ID = ?"),
                              {time, cone, status, penalty, correctedText, test, id}),
                   error);
}

bool RunStore::entrantRunsForFigures(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                                     QString *error)
{
    out->clear();
    // Read at every stored run: each row taken as it comes, no record kept.
    const SqlResult r = ExecuteSqlRows(conn_,
                                       QStringLiteral("SELECT CT_ID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat,"
                                                      " CT_CorrectedTime FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                      " ORDER BY CT_CourseNum, CT_ORDER, CT_ID"),
                                       {classDes, carNumber}, [&](const QVariant *v, int) {
                                           RunRecord run;
                                           run.id = v[0].toLongLong();
                                           run.course = v[1].toInt();
                                           run.runNumber = v[2].toInt();
                                           run.time = v[3].toDouble();
                                           run.cone = v[4].toInt();
                                           run.status = v[5].toInt();
                                           run.correctedText = v[6].toString();
                                           out->push_back(std::move(run));
                                       });
    if (Failed(r, error)) {
        out->clear();
        return false;
    }
    return true;
}

bool RunStore::entrantRunsHeld(const QString &classDes, const QString &carNumber, HeldRuns *out, QString *error)
{
    out->classDes = classDes;
    out->carNumber = carNumber;
    out->runs.clear();
    const SqlResult r = ExecuteSqlRowsTyped(
        conn_,
        QStringLiteral("SELECT CT_ID, CT_ORDER, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat, CT_CorrectedTime,"
                       " CT_C1_Best, CT_C2_Best, CT_Total FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"),
        {classDes, carNumber}, [&](const SqlRowRef &v) {
            HeldRun h;
            RunRecord &run = h.run;
            run.id = v.toLongLong(0);
            run.orderNull = v.isNull(1);
            run.order = v.toLongLong(1);
            h.courseNull = v.isNull(2);
            run.course = v.toInt(2);
            h.runNumberNull = v.isNull(3);
            run.runNumber = v.toInt(3);
            run.time = v.toDouble(4);
            run.cone = v.toInt(5);
            h.statusNull = v.isNull(6);
            run.status = v.toInt(6);
            run.correctedText = v.toString(7);
            h.c1Best = v.number(8);
            h.c2Best = v.number(9);
            h.total = v.number(10);
            out->runs.push_back(std::move(h));
        });
    if (Failed(r, error)) {
        out->runs.clear();
        return false;
    }
    // A car's few runs are put in order here rather than by the engine.
    std::sort(out->runs.begin(), out->runs.end(),
              [](const HeldRun &a, const HeldRun &b) { return a.readOrder() < b.readOrder(); });
    return true;
}

bool RunStore::eventRunsLean(std::vector<RunRecord> *out, QString *error)
{
    out->clear();
    return eachEventRunLean([&](RunRecord &&run) { out->push_back(std::move(run)); }, error);
}

bool RunStore::eachEventRunLean(const std::function<void(RunRecord &&run)> &visit, QString *error)
{
    return eachEventRunOfPair(
        [&](RunRecord &&run, int, const QString &classDes, const QString &carNumber) {
            run.classDes = classDes;
            run.carNumber = carNumber;
            visit(std::move(run));
        },
        error);
}

namespace {

// A key of stored bytes looked up by a view of them, with no string made.
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>()(v); }
};

} // namespace

bool RunStore::eachEventRunOfPair(const PairRunVisitor &visit, QString *error)
{
    // Each column taken in place as its type, with no value made for it
    // first: the whole event's runs are read at every scoring pass. The
    // pairs met so far: on SQLite found by the stored bytes of the two
    // texts (the class's length first, so that no two pairs share a key),
    // elsewhere by the texts themselves.
    std::vector<std::pair<QString, QString>> pairs;
    std::unordered_map<std::string, int, BytesHash, std::equal_to<>> byBytes;
    QHash<std::pair<QString, QString>, int> byText;
    std::string key;
    const SqlResult r = ExecuteSqlRowsTyped(
        conn_,
        QStringLiteral("SELECT CT_ID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat,"
                       " CT_CorrectedTime FROM CombTimes"),
        {}, [&](const SqlRowRef &v) {
            int pair = -1;
            const std::optional<QByteArrayView> cls = v.utf8Text(1);
            const std::optional<QByteArrayView> car = cls ? v.utf8Text(2) : std::nullopt;
            if (cls && car) {
                const auto size = std::uint32_t(cls->size());
                key.assign(reinterpret_cast<const char *>(&size), sizeof size);
                key.append(cls->data(), std::size_t(cls->size()));
                key.append(car->data(), std::size_t(car->size()));
                const auto it = byBytes.find(std::string_view(key));
                if (it != byBytes.end()) {
                    pair = it->second;
                } else {
                    pair = int(pairs.size());
                    pairs.emplace_back(v.toString(1), v.toString(2));
                    byBytes.emplace(key, pair);
                }
            } else {
                std::pair<QString, QString> texts{v.toString(1), v.toString(2)};
                const auto it = byText.constFind(texts);
                if (it != byText.cend()) {
                    pair = *it;
                } else {
                    pair = int(pairs.size());
                    byText.insert(texts, pair);
                    pairs.push_back(std::move(texts));
                }
            }
            RunRecord run;
            run.id = v.toLongLong(0);
            run.course = v.toInt(3);
            run.runNumber = v.toInt(4);
            run.time = v.toDouble(5);
            run.cone = v.toInt(6);
            run.status = v.toInt(7);
            run.correctedText = v.toString(8);
            const std::pair<QString, QString> &texts = pairs[std::size_t(pair)];
            visit(std::move(run), pair, texts.first, texts.second);
        });
    return !Failed(r, error);
}

int RunStore::countInClassWithStatus(const QString &classDes, int status, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ClassDes = ? AND CT_Stat = ?"), {classDes, status});
    if (Failed(r, error))
        return -1;
    return r.scalar(0).toInt();
}

int RunStore::countAll(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes"));
    return Failed(r, error) ? -1 : r.scalar(0).toInt();
}

int RunStore::countOfEntrant(const QString &classDes, const QString &carNumber)
{
    return ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"),
                      {classDes, carNumber})
        .scalar(0)
        .toInt();
}

bool RunStore::setEntrantFigures(const QString &classDes, const QString &carNumber, double course1, double course2,
                                 double total, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_C1_Best = ?, CT_C2_Best = ?, CT_Total = ?"
                                             " WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                             " AND (CT_C1_Best IS NULL OR CT_C1_Best <> ? OR CT_C2_Best IS NULL"
                                             " OR CT_C2_Best <> ? OR CT_Total IS NULL OR CT_Total <> ?)"),
                              {course1, course2, total, classDes, carNumber, course1, course2, total}),
                   error);
}


bool RunStore::entrantRunKeysLocked(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                                    QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT CT_ID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat,"
                                   " CT_Penalty, CT_TimeStamp FROM CombTimes WHERE CT_ClassDes = ? AND "
                                   "CT_DR_Number = ?")
                        + conn_.dialect().forUpdate(),
                    {classDes, carNumber}, out, error, [&](const SqlRowRef &rec) {
                        RunRecord run;
                        run.id = rec.toLongLong(0);
                        run.course = rec.toInt(1);
                        run.runNumber = rec.toInt(2);
                        run.time = rec.toDouble(3);
                        run.cone = rec.toInt(4);
                        run.status = rec.toInt(5);
                        run.penaltyNull = rec.isNull(6);
                        run.penalty = rec.toString(6);
                        run.timeStamp = rec.toString(7);
                        run.classDes = classDes;
                        run.carNumber = carNumber;
                        return run;
                    });
}

bool RunStore::findRun(const QString &memberId, const QString &classDes, const QString &carNumber, int runNumber,
                       int course, RunRecord *out, bool *found, QString *error)
{
    std::optional<RunRecord> run;
    if (!ReadRow(conn_,
                 QStringLiteral("SELECT ") + kRunColumns
                     + QStringLiteral(" FROM CombTimes WHERE CT_MemberID = ? AND CT_ClassDes = ? AND CT_DR_Number = ?"
                                      " AND CT_RunNumber = ? AND %1 = ? ORDER BY CT_ID").arg(EffectiveCourseSql()),
                 {memberId, classDes, carNumber, runNumber, course}, &run, error, runFrom))
        return false;
    *found = run.has_value();
    if (run)
        *out = std::move(*run);
    return true;
}

bool RunStore::highestOrder(qint64 *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT MAX(CT_ORDER) FROM CombTimes"));
    if (Failed(r, error))
        return false;
    *out = r.scalar(0).toLongLong();
    return true;
}

bool RunStore::setImportedTimes(qint64 id, double time, int status, int cone, const std::optional<QString> &timeStamp,
                                QString *error)
{
    const SqlResult r =
        timeStamp ? ExecuteSql(conn_,
                               QStringLiteral("UPDATE CombTimes SET CT_TimeStamp = ?, CT_Time = ?, CT_Stat = ?, CT_Cone = ?"
                                              " WHERE CT_ID = ?"),
                               {*timeStamp, time, status, cone, id})
                  : ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Stat = ?, CT_Cone = ? WHERE CT_ID = ?"),
                               {time, status, cone, id});
    return !Failed(r, error);
}

bool RunStore::insertImported(const NewRun &run, qint64 order, QString *error)
{
    qint64 id = 0;
    if (!insert(run, &id, error))
        return false;
    if (id <= 0) {
        if (error)
            *error = QStringLiteral("the imported run cannot be read back");
        return false;
    }
    return setOrder(id, order, error);
}

bool RunStore::moveBeyondToCourseTwo(int runsPerCourse, int *moved, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_CourseNum = 2 WHERE CT_RunNumber > ?"),
                                   {runsPerCourse});
    if (Failed(r, error))
        return false;
    if (moved)
        *moved = r.rowsAffected;
    return true;
}

} // namespace vm::db
