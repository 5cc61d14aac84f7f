#include "classindex.h"

#include "core/numformat.h"
#include "db/stores/classes/classindexstore.h"
#include "db/stores/driver/driverstore.h"

namespace vm {

double GetClassZDXIndex(DbConnection &conn, const QString &classDes)
{
    std::vector<QVariant> values;
    if (!db::ClassIndexStore(conn).indexValues(classDes, &values) || values.empty())
        return 1.0;
    return Val(values.front().toString().trimmed());
}

std::optional<double> GetRealCarClassZDXIndex(DbConnection &conn, const QString &car, const QString &classDes)
{
    std::vector<std::pair<QString, QString>> rows;
    if (!db::DriverStore(conn).indexClasses(classDes, car, &rows))
        return std::nullopt;
    db::ClassIndexStore classes(conn);
    std::optional<double> result;
    for (const auto &[cls, inxText] : rows) {
        const QString inx = inxText.trimmed();
        std::vector<QVariant> values;
        if (classes.indexValues(inx.isEmpty() ? cls : inx, &values) && !values.empty() && !values.front().isNull())
            result = Val(values.front().toString().trimmed());
    }
    return result;
}

} // namespace vm
