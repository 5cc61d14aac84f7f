// Moving entrants and runs between two events.
#include "db/stores/event/eventcopystore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QRegularExpression>

namespace vm::db {

namespace {

bool plainName(const QString &name)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_]+$"));
    return ok.match(name).hasMatch();
}

} // namespace

bool EventCopyStore::knownTable(const QString &table) const
{
    return table.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("CombTimes"), Qt::CaseInsensitive) == 0;
}

QStringList EventCopyStore::columnsOf(const QString &table, const QStringList &wanted, const QStringList &skip)
{
    if (!knownTable(table))
        return {};
    const QStringList held = TableColumns(conn_, table);
    QStringList out;
    auto holds = [&](const QString &name) -> QString {
        for (const QString &h : held) {
            if (h.compare(name, Qt::CaseInsensitive) == 0)
                return h;
        }
        return QString();
    };
    const QStringList candidates = wanted.isEmpty() ? held : wanted;
    for (const QString &c : candidates) {
        const QString name = holds(c);
        if (name.isEmpty() || !plainName(name) || skip.contains(name, Qt::CaseInsensitive))
            continue;
        out << name;
    }
    return out;
}

bool EventCopyStore::readRows(const QString &table, const QStringList &columns, TableRows *out, QString *error)
{
    out->columns = columns;
    out->rows.clear();
    if (!knownTable(table) || columns.isEmpty())
        return true;
    return ReadRows(conn_, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table,
                    {}, &out->rows, error, [&](const QSqlRecord &rec) {
                        QVariantList values;
                        for (int i = 0; i < columns.size(); ++i)
                            values << rec.value(i);
                        return values;
                    });
}

bool EventCopyStore::insertRows(const QString &table, const TableRows &rows, QString *error)
{
    if (!knownTable(table) || rows.columns.isEmpty())
        return true;
    QStringList marks;
    for (qsizetype i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + rows.columns.join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const QVariantList &values : rows.rows) {
        if (Failed(ExecuteSql(conn_, sql, values), error))
            return false;
    }
    return true;
}

bool EventCopyStore::removeAll(const QString &table, QString *error)
{
    if (!knownTable(table))
        return false;
    return !Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + table), error);
}

bool EventCopyStore::setEventName(const QString &name, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_Name = ?"), {name}), error);
}

int EventCopyStore::rowCount(const QString &table)
{
    if (!knownTable(table))
        return -1;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return r.ok() ? r.scalar().toInt() : -1;
}

} // namespace vm::db
