// Finish-table rows: orders without gaps, taken under one lock.
#include "db/stores/finish/finishtablestore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/eventrowstore.h"
#include "db/storesupport.h"
#include "db/stores/finish/finishcolumns.h"

#include <QHash>
#include <QPair>
#include <QSqlRecord>
#include <QStringList>

namespace vm::db {

namespace {

QString orBlank(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

bool badTable(const QString &table, QString *error)
{
    if (FinishTableStore::isTableName(table))
        return false;
    if (error)
        *error = QStringLiteral("Not a finish table: ") + table;
    return true;
}

} // namespace

bool FinishTableStore::isTableName(const QString &table)
{
    // "Finish", or "Finish1" to "Finish15", in any case: checked at every
    // statement that names a table, so by hand rather than by a pattern.
    static const QLatin1String kFinish("Finish");
    if (!table.startsWith(kFinish, Qt::CaseInsensitive))
        return false;
    const QStringView n = QStringView(table).mid(kFinish.size());
    if (n.isEmpty())
        return true;
    if (n.size() > 2 || n.front() < u'1' || n.front() > u'9')
        return false;
    if (n.size() == 1)
        return true;
    return n.front() == u'1' && n.back() >= u'0' && n.back() <= u'5';
}

int FinishTableStore::countCourseTables()
{
    int n = 0;
    while (n < 15 && ConnectionTableExists(conn_, QStringLiteral("Finish") + QString::number(n + 1)))
        ++n;
    return n;
}

int FinishTableStore::maxOrder(const QString &table, bool lock, bool *ok, QString *error)
{
    if (badTable(table, error)) {
        if (ok)
            *ok = false;
        return 0;
    }
    if (lock && !EventRowStore(conn_).lock(error)) {
        if (ok)
            *ok = false;
        return 0;
    }
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT MAX(FN_Order) FROM ") + table);
    if (ok)
        *ok = r.ok();
    Failed(r, error);
    return r.scalar(0).toInt();
}

int FinishTableStore::count(const QString &table, QString *error)
{
    if (badTable(table, error))
        return -1;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    if (Failed(r, error) || r.empty())
        return -1;
    return r.scalar(0).toInt();
}

bool FinishTableStore::insert(const QString &table, const FinishRecord &rec, bool withCourse, QString *error)
{
    if (badTable(table, error))
        return false;
    QStringList cols{col::Finish::FN_Order, col::Finish::FN_RunNum};
    QVariantList vals{rec.order, rec.runNumber.value_or(0)};
    if (!rec.timeStamp.isEmpty()) {
        cols << col::Finish::FN_TimeStamp;
        vals << rec.timeStamp;
    }
    cols << col::Finish::FN_DrNum << col::Finish::FN_ClassDes << col::Finish::FN_DrName
         << col::Finish::FN_Car;
    vals << orBlank(rec.number.trimmed()) << orBlank(rec.classDes.trimmed()) << orBlank(rec.name.left(25))
         << orBlank(rec.car.left(25));
    if (withCourse) {
        cols << col::Finish::FN_CourseNum;
        vals << rec.course.value_or(0);
    }
    if (!rec.rt.isEmpty()) {
        cols << col::Finish::FN_RT;
        vals << rec.rt.text();
    }
    if (!rec.sixtyFt.isEmpty()) {
        cols << col::Finish::FN_60ft;
        vals << rec.sixtyFt.text();
    }
    if (rec.time.hasTime()) {
        cols << col::Finish::FN_Time;
        vals << FinishTimeText(rec.time);
    }
    if (!rec.penalty.isEmpty()) {
        cols << col::Finish::FN_Penalty;
        vals << rec.penalty;
    }
    QString marks = QStringLiteral("?");
    for (int i = 1; i < cols.size(); ++i)
        marks += QStringLiteral(",?");
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(u',')
                                  + QStringLiteral(") VALUES (") + marks + QStringLiteral(")"),
                              vals),
                   error);
}

bool FinishTableStore::place(const QString &table, const FinishRecord &rec, bool withCourse, int position, int *order,
                             int *maxBefore, QString *error)
{
    bool ok = true;
    const int max = maxOrder(table, true, &ok, error);
    if (!ok)
        return false;
    if (maxBefore)
        *maxBefore = max;
    int at = max + 1;
    if (position >= 1 && position <= max) {
        at = position;
        const SqlResult shift = ExecuteSql(
            conn_, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FN_Order = FN_Order + 1 WHERE FN_Order >= ?"),
            {at});
        if (Failed(shift, error))
            return false;
    }
    FinishRecord placed = rec;
    placed.order = at;
    if (!insert(table, placed, withCourse, error))
        return false;
    if (order)
        *order = at;
    return true;
}

FinishUpdate FinishTableStore::update(const QString &table, const FinishRecord &rec, bool dragRace, QString *error)
{
    if (badTable(table, error))
        return FinishUpdate::Failed;
    // The columns set, one bit each; the statement's text is made once for
    // each table and set of columns.
    enum : unsigned { kCleared = 1, kStamp = 2, kCourse = 4, kRun = 8, kNumber = 16, kClass = 32, kName = 64,
                      kCar = 128, kDrag = 256 };
    unsigned shape = 0;
    QVariantList vals;
    vals.reserve(12);
    if (rec.time.isNone() && !rec.runNumber && rec.timeStamp.trimmed().isEmpty()) {
        shape |= kCleared;
    } else {
        vals << orBlank(FinishTimeText(rec.time));
        if (!rec.timeStamp.isEmpty()) {
            shape |= kStamp;
            vals << rec.timeStamp;
        }
        if (rec.course) {
            shape |= kCourse;
            vals << *rec.course;
        }
        if (rec.runNumber) {
            shape |= kRun;
            vals << *rec.runNumber;
        }
    }
    vals << rec.penalty;
    if (!rec.number.trimmed().isEmpty()) {
        shape |= kNumber;
        vals << rec.number.trimmed();
    }
    if (!rec.classDes.trimmed().isEmpty()) {
        shape |= kClass;
        vals << rec.classDes.trimmed();
    }
    if (!rec.name.isEmpty()) {
        shape |= kName;
        vals << rec.name.left(25);
    }
    // A car without a car text is stored as one blank, as on insert; an
    // empty number, class or name leaves the stored one.
    shape |= kCar;
    vals << orBlank(rec.car.left(25));
    if (dragRace) {
        shape |= kDrag;
        vals << (rec.rt.isEmpty() ? QVariant() : QVariant(rec.rt.text()))
             << (rec.sixtyFt.isEmpty() ? QVariant() : QVariant(rec.sixtyFt.text()));
    }
    vals << rec.order;
    thread_local QHash<QPair<QString, unsigned>, QString> texts;
    QString &sql = texts[qMakePair(table, shape)];
    if (sql.isEmpty()) {
        QStringList sets;
        if (shape & kCleared) {
            sets << QStringLiteral("FN_Time = NULL") << QStringLiteral("FN_TimeStamp = NULL")
                 << QStringLiteral("FN_RunNum = 0") << QStringLiteral("FN_CourseNum = 0");
        } else {
            sets << QStringLiteral("FN_Time = ?");
            if (shape & kStamp)
                sets << QStringLiteral("FN_TimeStamp = ?");
            if (shape & kCourse)
                sets << QStringLiteral("FN_CourseNum = ?");
            if (shape & kRun)
                sets << QStringLiteral("FN_RunNum = ?");
        }
        sets << QStringLiteral("FN_Penalty = ?");
        if (shape & kNumber)
            sets << QStringLiteral("FN_DrNum = ?");
        if (shape & kClass)
            sets << QStringLiteral("FN_ClassDes = ?");
        if (shape & kName)
            sets << QStringLiteral("FN_DrName = ?");
        if (shape & kCar)
            sets << QStringLiteral("FN_Car = ?");
        if (shape & kDrag)
            sets << QStringLiteral("FN_RT = ?") << QStringLiteral("FN_60ft = ?");
        sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(u',')
              + QStringLiteral(" WHERE FN_Order = ?");
    }
    const SqlResult r = ExecuteSql(conn_, sql, vals);
    if (Failed(r, error))
        return FinishUpdate::Failed;
    if (r.rowsAffected > 0)
        return FinishUpdate::Written;
    // No row changed: either there is no such row (nothing was written) or,
    // on an engine that counts only changed rows, it held these values.
    const SqlResult n = ExecuteSql(
        conn_, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE FN_Order = ?"), {rec.order});
    if (Failed(n, error))
        return FinishUpdate::Failed;
    return n.scalar(0).toInt() == 0 ? FinishUpdate::NoRow : FinishUpdate::Written;
}

bool FinishTableStore::setPenalty(const QString &table, int order, const QString &penalty, QString *error)
{
    if (badTable(table, error))
        return false;
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FN_Penalty = ? WHERE FN_Order = ?"),
                              {penalty, order}),
                   error);
}

bool FinishTableStore::clearTime(const QString &table, int order, QString *error)
{
    if (badTable(table, error))
        return false;
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE ") + table
                                  + QStringLiteral(" SET FN_Time = NULL, FN_TimeStamp = NULL, FN_RunNum = 0"
                                                   " WHERE FN_Order = ?"),
                              {order}),
                   error);
}

bool FinishTableStore::setField(const QString &table, const QString &field, int order, const QString &value)
{
    if (!isTableName(table))
        return false;
    const QString column = QStringLiteral("FN_") + field;
    // The column must be one the table has: names never come from outside
    // unchecked.
    if (!ColumnExists(conn_, table, column))
        return false;
    return ExecuteSql(conn_,
                      QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column
                          + QStringLiteral(" = ? WHERE FN_Order = ?"),
                      {value, order})
        .ok();
}

bool FinishTableStore::removeAndCloseGap(const QString &table, int order, int *removed, QString *error)
{
    return removeRow(table, order, nullptr, nullptr, removed, error);
}

bool FinishTableStore::removeCarAndCloseGap(const QString &table, int order, const QString &number,
                                            const QString &classDes, int *removed, QString *error)
{
    return removeRow(table, order, &number, &classDes, removed, error);
}

bool FinishTableStore::removeRow(const QString &table, int order, const QString *number, const QString *classDes,
                                 int *removed, QString *error)
{
    if (removed)
        *removed = 0;
    bool ok = true;
    // Under the lock that orders the desks: no desk takes an order while the
    // gap closes.
    maxOrder(table, true, &ok, error);
    if (!ok)
        return false;
    const SqlResult del =
        number ? ExecuteSql(conn_,
                            QStringLiteral("DELETE FROM ") + table
                                + QStringLiteral(" WHERE FN_ClassDes = ? AND FN_DrNum = ? AND FN_Order = ?"),
                            {*classDes, *number, order})
              : ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE FN_Order = ?"), {order});
    if (Failed(del, error))
        return false;
    if (removed)
        *removed = del.rowsAffected;
    // The gap is closed only when a row really went: closing it for a row
    // that was not there would give two rows one order.
    if (del.rowsAffected <= 0)
        return true;
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE ") + table
                                  + QStringLiteral(" SET FN_Order = FN_Order - 1 WHERE FN_Order > ?"),
                              {order}),
                   error);
}

bool FinishTableStore::rows(const QString &table, std::vector<FinishTableRow> *out, QString *error, int afterOrder)
{
    if (badTable(table, error))
        return false;
    // Every column: FN_RT and FN_60ft are optional columns, read as empty
    // when the table lacks them. Read by name, as SELECT * gives them.
    const QString sql = afterOrder > 0 ? QStringLiteral("SELECT * FROM ") + table
                                             + QStringLiteral(" WHERE FN_Order > ? ORDER BY FN_Order")
                                       : QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY FN_Order");
    const QVariantList binds = afterOrder > 0 ? QVariantList{afterOrder} : QVariantList{};
    return ReadRows(conn_, sql, binds, out, error, [](const QSqlRecord &rec) {
        using namespace FinishColumn;
        // A column the table lacks reads as null.
        auto value = [&](int col) { return rec.value(QLatin1String(FinishColumn::kColumns[col].field)); };
        auto text = [&](int col) { return value(col).toString(); };
        // Null and 0 alike: the row has none.
        auto whole = [&](int col) -> std::optional<int> {
            const QVariant v = value(col);
            const int n = v.isNull() ? 0 : v.toInt();
            return n == 0 ? std::nullopt : std::optional<int>(n);
        };
        FinishTableRow row;
        row.order = whole(Order).value_or(0);
        row.course = whole(Course);
        row.runNumber = whole(RunNum);
        row.timeStamp = text(TimeStamp);
        row.number = text(Num);
        row.classDes = text(Class);
        row.name = text(Name);
        row.car = text(Car);
        row.time = FinishTimeOfText(text(Time));
        row.penalty = text(Penalty);
        row.rt = TreeTime::fromText(text(RT));
        row.sixtyFt = TreeTime::fromText(text(SixtyFt));
        return row;
    });
}

bool FinishTableStore::clear(const QString &table, QString *error)
{
    if (badTable(table, error))
        return false;
    return !Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + table), error);
}

} // namespace vm::db
