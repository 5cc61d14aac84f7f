// Reading and writing the event's runs.
#include "db/stores/runstore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

namespace {

bool failed(const SqlResult &r, QString *error)
{
    if (r.ok())
        return false;
    if (error)
        *error = r.error;
    return true;
}

const QString kRunColumns = QStringLiteral(
    "CT_ID, CT_ORDER, CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone,"
    " CT_Stat, CT_Penalty, CT_CorrectedTime, CT_TimeStamp");

RunRecord runFrom(const QSqlRecord &rec)
{
    RunRecord r;
    r.id = rec.value(0).toLongLong();
    r.orderNull = rec.value(1).isNull();
    r.order = rec.value(1).toLongLong();
    r.classDes = rec.value(2).toString();
    r.carNumber = rec.value(3).toString();
    r.memberId = rec.value(4).toString();
    r.course = rec.value(5).toInt();
    r.runNumber = rec.value(6).toInt();
    r.time = rec.value(7).toDouble();
    r.cone = rec.value(8).toInt();
    r.status = rec.value(9).toInt();
    r.penaltyNull = rec.value(10).isNull();
    r.penalty = rec.value(10).toString();
    r.correctedText = rec.value(11).toString();
    r.timeStamp = rec.value(12).toString();
    return r;
}

const QString kCleanTime = QStringLiteral("SELECT MAX(CT_Time) FROM CombTimes WHERE CT_RunNumber = ? AND CT_Stat = 1"
                                          " AND CT_Time > 0 AND CT_Time <> 999.999 AND CT_Time <> 999.99");

} // namespace

bool RunStore::entrantRuns(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                           QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT ") + kRunColumns
                                       + QStringLiteral(" FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                        " ORDER BY CT_CourseNum, CT_ORDER, CT_ID"),
                                   {classDes, carNumber});
    out->clear();
    if (failed(r, error))
        return false;
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows)
        out->push_back(runFrom(rec));
    return true;
}

bool RunStore::entrantRunsForGrid(const QString &classDes, const QString &carNumber, bool byRunNumber,
                                  std::vector<RunRecord> *out, QString *error)
{
    const QString order = byRunNumber ? QStringLiteral("CT_RunNumber, CT_ID") : QStringLiteral("CT_ORDER, CT_ID");
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT CT_ID, CT_ORDER, CT_Time, CT_Cone, CT_Stat, CT_TimeStamp, CT_CourseNum"
                                                  " FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ? ORDER BY ")
                                       + order,
                                   {classDes, carNumber});
    out->clear();
    if (failed(r, error))
        return false;
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows) {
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
        out->push_back(run);
    }
    return true;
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
    QString sql = QStringLiteral("SELECT CT_Time, CT_Stat, CT_Penalty FROM CombTimes WHERE CT_CourseNum = ? AND CT_Stat = 1"
                                 " AND NOT (CT_ClassDes = ? AND CT_DR_Number = ?)");
    QVariantList binds = {test, classDes, carNumber};
    if (!memberId.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (CT_MemberID IS NULL OR CT_MemberID <> ?)");
        binds << memberId;
    }
    const SqlResult r = ExecuteSql(conn_, sql, binds);
    out->clear();
    if (failed(r, error))
        return false;
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows) {
        RunRecord run;
        run.course = test;
        run.time = rec.value(0).toDouble();
        run.status = rec.value(1).toInt();
        run.penaltyNull = rec.value(2).isNull();
        run.penalty = rec.value(2).toString();
        out->push_back(run);
    }
    return true;
}

bool RunStore::penalisedRuns(int course, std::vector<RunRecord> *out, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_,
        QStringLiteral("SELECT CT_ID, CT_ClassDes, CT_DR_Number, CT_MemberID, CT_Time, CT_Penalty FROM CombTimes"
                       " WHERE CT_CourseNum = ? AND CT_Penalty IS NOT NULL ORDER BY CT_ID"),
        {course});
    out->clear();
    if (failed(r, error))
        return false;
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows) {
        RunRecord run;
        run.id = rec.value(0).toLongLong();
        run.classDes = rec.value(1).toString();
        run.carNumber = rec.value(2).toString();
        run.memberId = rec.value(3).toString();
        run.course = course;
        run.time = rec.value(4).toDouble();
        run.penaltyNull = rec.value(5).isNull();
        run.penalty = rec.value(5).toString();
        out->push_back(run);
    }
    return true;
}

bool RunStore::insert(const NewRun &run, qint64 *id, QString *error)
{
    const SqlResult ins = ExecuteSql(
        conn_,
        QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_TimeStamp,"
                       " CT_RunNumber) VALUES (?, ?, ?, ?, ?, ?)"),
        {run.classDes, run.carNumber, run.memberId, run.course, run.timeStamp, run.runNumber});
    if (failed(ins, error))
        return false;
    qint64 newId = ins.lastInsertId.isValid() ? ins.lastInsertId.toLongLong() : 0;
    if (newId <= 0) {
        const SqlResult back = ExecuteSql(conn_,
                                          QStringLiteral("SELECT CT_ID FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                         " AND CT_CourseNum = ? AND CT_TimeStamp = ? ORDER BY CT_ID DESC"),
                                          {run.classDes, run.carNumber, run.course, run.timeStamp});
        newId = back.scalar(0).toLongLong();
    }
    *id = newId;
    return true;
}

bool RunStore::remove(qint64 id, QString *error)
{
    return !failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM CombTimes WHERE CT_ID = ?"), {id}), error);
}

bool RunStore::setOrder(qint64 id, qint64 order, QString *error)
{
    return !failed(ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_ORDER = ? WHERE CT_ID = ?"), {order, id}),
                   error);
}

bool RunStore::setCorrectedText(qint64 id, const QString &text, QString *error)
{
    return !failed(
        ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_CorrectedTime = ? WHERE CT_ID = ?"), {text, id}),
        error);
}

bool RunStore::setPenalty(qint64 id, const QString &penalty, const QString &correctedText, QString *error)
{
    return !failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_Penalty = ?, CT_CorrectedTime = ? WHERE CT_ID = ?"),
                              {penalty, correctedText, id}),
                   error);
}

bool RunStore::setTimes(qint64 id, double time, int cone, int status, const QString &correctedText, QString *error)
{
    return !failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = ?, CT_Stat = ?, CT_CorrectedTime = ?"
                                             " WHERE CT_ID = ?"),
                              {time, cone, status, correctedText, id}),
                   error);
}

bool RunStore::setTestTimes(qint64 id, double time, int cone, int status, const QString &penalty,
                            const QString &correctedText, int test, QString *error)
{
    return !failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE CombTimes SET CT_Time = ?, CT_Cone = ?, CT_Stat = ?, CT_Penalty = ?,"
                                             " CT_CorrectedTime = ?, CT_CourseNum = ? WHERE CT_ID = ?"),
                              {time, cone, status, penalty, correctedText, test, id}),
                   error);
}

bool RunStore::entrantRunsForFigures(const QString &classDes, const QString &carNumber, std::vector<RunRecord> *out,
                                     QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT CT_ID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat,"
                                                  " CT_CorrectedTime FROM CombTimes WHERE CT_ClassDes = ? AND CT_DR_Number = ?"
                                                  " ORDER BY CT_CourseNum, CT_ORDER, CT_ID"),
                                   {classDes, carNumber});
    out->clear();
    if (failed(r, error))
        return false;
    out->reserve(r.size());
    for (const QSqlRecord &rec : r.rows) {
        RunRecord run;
        run.id = rec.value(0).toLongLong();
        run.course = rec.value(1).toInt();
        run.runNumber = rec.value(2).toInt();
        run.time = rec.value(3).toDouble();
        run.cone = rec.value(4).toInt();
        run.status = rec.value(5).toInt();
        run.correctedText = rec.value(6).toString();
        out->push_back(std::move(run));
    }
    return true;
}

bool RunStore::eventRunsLean(std::vector<RunRecord> *out, QString *error)
{
    out->clear();
    return eachEventRunLean([&](qsizetype count) { out->reserve(size_t(count)); },
                            [&](RunRecord &&run) { out->push_back(std::move(run)); }, error);
}

bool RunStore::eachEventRunLean(const std::function<void(qsizetype count)> &start,
                                const std::function<void(RunRecord &&run)> &visit, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT CT_ID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber,"
                                                         " CT_Time, CT_Cone, CT_Stat, CT_CorrectedTime FROM CombTimes"));
    if (failed(r, error))
        return false;
    start(qsizetype(r.size()));
    for (const QSqlRecord &rec : r.rows) {
        RunRecord run;
        run.id = rec.value(0).toLongLong();
        run.classDes = rec.value(1).toString();
        run.carNumber = rec.value(2).toString();
        run.course = rec.value(3).toInt();
        run.runNumber = rec.value(4).toInt();
        run.time = rec.value(5).toDouble();
        run.cone = rec.value(6).toInt();
        run.status = rec.value(7).toInt();
        run.correctedText = rec.value(8).toString();
        visit(std::move(run));
    }
    return true;
}

int RunStore::countInClassWithStatus(const QString &classDes, int status, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_ClassDes = ? AND CT_Stat = ?"), {classDes, status});
    if (failed(r, error))
        return -1;
    return r.scalar(0).toInt();
}

int RunStore::countAll(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes"));
    if (!r.ok() && error)
        *error = r.error;
    return r.ok() ? r.scalar(0).toInt() : -1;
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
    return !failed(ExecuteSql(conn_,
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
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT CT_ID, CT_CourseNum FROM CombTimes WHERE CT_ClassDes = ? AND "
                                                  "CT_DR_Number = ?")
                                       + conn_.dialect().forUpdate(),
                                   {classDes, carNumber});
    out->clear();
    if (failed(r, error))
        return false;
    for (const QSqlRecord &rec : r.rows) {
        RunRecord run;
        run.id = rec.value(0).toLongLong();
        run.course = rec.value(1).toInt();
        run.classDes = classDes;
        run.carNumber = carNumber;
        out->push_back(run);
    }
    return true;
}

} // namespace vm::db
