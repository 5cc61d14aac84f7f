// Reading heat grids and writing class grid places.
#include "db/stores/heats/gridstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"

namespace vm::db {

bool GridStore::heatRows(std::vector<GridHeatRow> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder FROM GridHeat"),
                    {}, out, error, [](const QSqlRecord &row) {
                        GridHeatRow h;
                        h.heat = row.value(0).toString();
                        h.classDes = row.value(1).toString();
                        h.drNums = row.value(2).toString();
                        if (!row.value(3).isNull())
                            h.runOrder = row.value(3).toDouble();
                        return h;
                    });
}

bool GridStore::setClassGridOrder(const QString &designation, int order, QString *error)
{
    return ClassStore(conn_).setGridOrder(designation, order, error);
}

int GridStore::categoryCount(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM EventCategories"));
    if (Failed(r, error))
        return -1;
    return r.scalar(0).toInt();
}

bool GridStore::removeGridRow(const QString &carNumber, const QString &classDes, int order, int *removed,
                              QString *error)
{
    *removed = 0;
    const SqlResult del = ExecuteSql(
        conn_, QStringLiteral("DELETE FROM Grid WHERE GR_CLASSDES = ? AND GR_DR_NUMBER = ? AND GR_ORDER = ?"),
        {classDes, carNumber, order});
    if (Failed(del, error))
        return false;
    *removed = del.rowsAffected;
    // The gap is closed only when a row really went.
    if (del.rowsAffected <= 0)
        return true;
    const SqlResult up =
        ExecuteSql(conn_, QStringLiteral("UPDATE Grid SET GR_ORDER = GR_ORDER - 1 WHERE GR_ORDER > ?"), {order});
    return !Failed(up, error);
}

bool GridStore::setGridField(const QString &field, int order, const QString &value)
{
    const QString column = QStringLiteral("GR_") + field;
    // The column must be one the table has: names never come from outside
    // unchecked.
    if (!ColumnExists(conn_, QStringLiteral("Grid"), column))
        return false;
    return ExecuteSql(conn_, QStringLiteral("UPDATE Grid SET ") + column + QStringLiteral(" = ? WHERE GR_Order = ?"),
                      {value, order})
        .ok();
}

} // namespace vm::db
