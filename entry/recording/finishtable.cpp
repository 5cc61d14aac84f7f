#include "finishtable.h"

#include "deskevent.h"

#include "db/sqlexecutor.h"

#include <QRegularExpression>
#include <QStringList>

namespace vm {

namespace {

QString orBlank(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

bool fail(const SqlResult &r, QString *error)
{
    if (error)
        *error = r.error;
    return false;
}

} // namespace

bool IsFinishTableName(const QString &table)
{
    static const QRegularExpression re(QStringLiteral("^Finish([1-9]|1[0-5])?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(table).hasMatch();
}

QString GetFinishTableName(const DeskEvent &ev, int courseSelector)
{
    if (ev.eventType() != 9)
        return QStringLiteral("Finish");
    return QStringLiteral("Finish") + QString::number(qBound(1, courseSelector, 15));
}

int CountCourseFinishTables(DbConnection &conn)
{
    int n = 0;
    while (n < 15 && ConnectionTableExists(conn, QStringLiteral("Finish") + QString::number(n + 1)))
        ++n;
    return n;
}

int GetMaxFinishTableOrder(DbConnection &conn, const QString &table, bool lock, bool *ok, QString *error)
{
    if (!IsFinishTableName(table)) {
        if (ok)
            *ok = false;
        if (error)
            *error = QStringLiteral("Not a finish table: ") + table;
        return 0;
    }
    if (lock && !conn.dialect().forUpdate().isEmpty()) {
        // MAX() read through an index takes no row lock on MariaDB: the
        // Event row's lock makes two desks take their orders in turn.
        const SqlResult l = ExecuteSql(conn, QStringLiteral("SELECT Event_ID FROM Event") + conn.dialect().forUpdate());
        if (!l.ok()) {
            if (ok)
                *ok = false;
            if (error)
                *error = l.error;
            return 0;
        }
    }
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT MAX(FN_Order) FROM ") + table);
    if (ok)
        *ok = r.ok();
    if (!r.ok() && error)
        *error = r.error;
    return r.scalar(0).toInt();
}

bool AddFinishRecord(DbConnection &conn, const DeskEvent &ev, const QString &table, const FinishRecord &rec,
                     QString *error)
{
    if (!IsFinishTableName(table)) {
        if (error)
            *error = QStringLiteral("Not a finish table: ") + table;
        return false;
    }
    QStringList cols{QStringLiteral("FN_Order"), QStringLiteral("FN_RunNum")};
    QVariantList vals{rec.order, rec.runNum.trimmed().toInt()};
    if (!rec.timeStamp.isEmpty()) {
        cols << QStringLiteral("FN_TimeStamp");
        vals << rec.timeStamp;
    }
    cols << QStringLiteral("FN_DrNum") << QStringLiteral("FN_ClassDes") << QStringLiteral("FN_DrName")
         << QStringLiteral("FN_Car");
    vals << orBlank(rec.number.trimmed()) << orBlank(rec.classDes.trimmed()) << orBlank(rec.name.left(25))
         << orBlank(rec.car.left(25));
    if (ev.eventType() == 9) {
        cols << QStringLiteral("FN_CourseNum");
        vals << rec.course.trimmed().toInt();
    }
    if (!rec.rt.isEmpty()) {
        cols << QStringLiteral("FN_RT");
        vals << rec.rt;
    }
    if (!rec.sixtyFt.isEmpty()) {
        cols << QStringLiteral("FN_60ft");
        vals << rec.sixtyFt;
    }
    if (!rec.time.isEmpty()) {
        cols << QStringLiteral("FN_Time");
        vals << rec.time;
    }
    QString marks = QStringLiteral("?");
    for (int i = 1; i < cols.size(); ++i)
        marks += QStringLiteral(",?");
    const SqlResult r = ExecuteSql(conn,
                                   QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(u',')
                                       + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"),
                                   vals);
    return r.ok() || fail(r, error);
}

FinishUpdate WriteFinishRecord(DbConnection &conn, const DeskEvent &ev, const QString &table,
                               const FinishRecord &rec, QString *error)
{
    if (!IsFinishTableName(table)) {
        if (error)
            *error = QStringLiteral("Not a finish table: ") + table;
        return FinishUpdate::Failed;
    }
    QStringList sets;
    QVariantList vals;
    if (rec.time.trimmed().isEmpty() && rec.runNum.trimmed().isEmpty() && rec.timeStamp.trimmed().isEmpty()) {
        sets << QStringLiteral("FN_Time = NULL") << QStringLiteral("FN_TimeStamp = NULL")
             << QStringLiteral("FN_RunNum = 0") << QStringLiteral("FN_CourseNum = 0");
    } else {
        sets << QStringLiteral("FN_Time = ?");
        vals << orBlank(rec.time);
        if (!rec.timeStamp.isEmpty()) {
            sets << QStringLiteral("FN_TimeStamp = ?");
            vals << rec.timeStamp;
        }
        if (!rec.course.trimmed().isEmpty()) {
            sets << QStringLiteral("FN_CourseNum = ?");
            vals << rec.course.trimmed().toInt();
        }
        if (!rec.runNum.trimmed().isEmpty()) {
            sets << QStringLiteral("FN_RunNum = ?");
            vals << rec.runNum.trimmed().toInt();
        }
    }
    sets << QStringLiteral("FN_Penalty = ?");
    vals << rec.penalty;
    if (!rec.number.trimmed().isEmpty()) {
        sets << QStringLiteral("FN_DrNum = ?");
        vals << rec.number.trimmed();
    }
    if (!rec.classDes.trimmed().isEmpty()) {
        sets << QStringLiteral("FN_ClassDes = ?");
        vals << rec.classDes.trimmed();
    }
    if (!rec.name.isEmpty()) {
        sets << QStringLiteral("FN_DrName = ?");
        vals << rec.name.left(25);
    }
    if (!rec.car.isEmpty()) {
        sets << QStringLiteral("FN_Car = ?");
        vals << rec.car.left(25);
    }
    if (ev.eventType() == 1) {
        sets << QStringLiteral("FN_RT = ?") << QStringLiteral("FN_60ft = ?");
        vals << (rec.rt.isEmpty() ? QVariant() : QVariant(rec.rt))
             << (rec.sixtyFt.isEmpty() ? QVariant() : QVariant(rec.sixtyFt));
    }
    vals << rec.order;
    const SqlResult r = ExecuteSql(conn,
                                   QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',')
                                       + QStringLiteral(" WHERE FN_Order = ?"),
                                   vals);
    if (!r.ok()) {
        fail(r, error);
        return FinishUpdate::Failed;
    }
    if (r.rowsAffected > 0)
        return FinishUpdate::Written;
    // No row changed: either there is no such row (nothing was written) or,
    // on an engine that counts only changed rows, it held these values.
    const SqlResult count = ExecuteSql(
        conn, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE FN_Order = ?"), {rec.order});
    if (!count.ok()) {
        fail(count, error);
        return FinishUpdate::Failed;
    }
    return count.scalar(0).toInt() == 0 ? FinishUpdate::NoRow : FinishUpdate::Written;
}

bool SetFinishPenalty(DbConnection &conn, const QString &table, int order, const QString &penalty, QString *error)
{
    if (!IsFinishTableName(table))
        return false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FN_Penalty = ? WHERE FN_Order = ?"),
                                   {penalty, order});
    return r.ok() || fail(r, error);
}

} // namespace vm
