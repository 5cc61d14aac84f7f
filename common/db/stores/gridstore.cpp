// Reading heat grids and writing class grid places.
#include "db/stores/gridstore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool GridStore::heatRows(std::vector<GridHeatRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder FROM GridHeat"));
    out->clear();
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    out->reserve(r.size());
    for (const QSqlRecord &row : r.rows) {
        GridHeatRow h;
        h.heat = row.value(0).toString();
        h.classDes = row.value(1).toString();
        h.drNums = row.value(2).toString();
        if (!row.value(3).isNull())
            h.runOrder = row.value(3).toDouble();
        out->push_back(h);
    }
    return true;
}

bool GridStore::setClassGridOrder(const QString &designation, int order, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Grid_Order = ? WHERE Class_Designation = ?"),
                                   {order, designation});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

int GridStore::categoryCount(QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM EventCategories"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return -1;
    }
    return r.scalar(0).toInt();
}

} // namespace vm::db
