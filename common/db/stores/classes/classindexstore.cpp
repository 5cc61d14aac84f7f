// Class values looked up by designation.
#include "db/stores/classes/classindexstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"
#include "db/stores/classes/classescolumns.h"

#include <QSqlRecord>

namespace vm::db {

bool ClassIndexStore::indexValues(const QString &designation, std::vector<QVariant> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT Class_Index FROM Classes WHERE Class_Designation = ?"),
                    {designation}, out, error, [](const QSqlRecord &row) { return row.value(0); });
}

bool ClassIndexStore::scoring(const QString &designation, int *out, QString *error)
{
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT Class_Scoring FROM Classes WHERE Class_Designation = ?"), {designation});
    if (Failed(r, error) || r.empty())
        return false;
    *out = r.value(r.size() - 1, 0).toInt();
    return true;
}

QVariant ClassIndexStore::maxRunsToCount(const QString &designation)
{
    if (!FindColumnInSchema(conn_, QStringLiteral("Classes"), col::Classes::Class_MaxRunsToCount))
        return QVariant();
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT Class_MaxRunsToCount FROM Classes WHERE Class_Designation = ?"), {designation});
    if (!r.ok() || r.empty())
        return QVariant();
    return r.value(0, 0);
}

} // namespace vm::db
