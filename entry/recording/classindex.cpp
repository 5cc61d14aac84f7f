#include "classindex.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"

namespace vm {

double GetClassZDXIndex(DbConnection &conn, const QString &classDes)
{
    const SqlResult r =
        ExecuteSql(conn, QStringLiteral("SELECT Class_Index FROM Classes WHERE Class_Designation = ?"), {classDes});
    if (!r.ok() || r.empty())
        return 1.0;
    return Val(r.value(0, 0).toString().trimmed());
}

std::optional<double> GetRealCarClassZDXIndex(DbConnection &conn, const QString &car, const QString &classDes)
{
    const SqlResult d = ExecuteSql(
        conn, QStringLiteral("SELECT DR_ClassDes, DR_ClassInxDes FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?"),
        {classDes, car});
    if (!d.ok())
        return std::nullopt;
    std::optional<double> result;
    for (size_t i = 0; i < d.size(); ++i) {
        const QString inx = d.value(i, 1).toString().trimmed();
        const QString cls = inx.isEmpty() ? d.value(i, 0).toString() : inx;
        const SqlResult c =
            ExecuteSql(conn, QStringLiteral("SELECT Class_Index FROM Classes WHERE Class_Designation = ?"), {cls});
        if (c.ok() && !c.empty() && !c.value(0, 0).isNull())
            result = Val(c.value(0, 0).toString().trimmed());
    }
    return result;
}

} // namespace vm
