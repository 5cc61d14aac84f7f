// EventCategories and CourseNames.
#include "db/stores/classes/categorystore.h"

#include "core/numformat.h"
#include "db/storesupport.h"

namespace vm::db {

std::vector<CategoryRow> CategoryStore::categories(bool *ok) const
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Category_ID, Category_Name, Cat_Array_Position FROM EventCategories ORDER BY Category_ID"));
    if (ok)
        *ok = r.ok();
    std::vector<CategoryRow> out;
    for (size_t i = 0; i < r.size(); ++i)
        out.push_back({static_cast<int>(RoundToInteger(Val(r.value(i, 0).toString()))), r.value(i, 1).toString(),
                       static_cast<int>(RoundToInteger(Val(r.value(i, 2).toString())))});
    return out;
}

CategoryGrid CategoryStore::grid(bool *ok) const
{
    CategoryGrid g;
    g.columns = TableColumns(conn_, QStringLiteral("EventCategories"));
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT * FROM EventCategories ORDER BY Category_ID"));
    if (ok)
        *ok = r.ok();
    for (size_t i = 0; i < r.size(); ++i) {
        QStringList row;
        for (int c = 0; c < r.rows[i].count(); ++c) {
            const QVariant v = r.value(i, c);
            row << (v.typeId() == QMetaType::Double ? NumberText(v.toDouble()) : v.toString());
        }
        g.rows.push_back(row);
    }
    return g;
}

bool CategoryStore::rename(int categoryId, const QString &name, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE EventCategories SET Category_Name = ? WHERE Category_ID = ?"),
                              {name, categoryId}),
                   error);
}

std::vector<CourseNameRow> CategoryStore::courseNames(bool *exists) const
{
    const bool there = ConnectionTableExists(conn_, QStringLiteral("CourseNames"));
    if (exists)
        *exists = there;
    std::vector<CourseNameRow> out;
    if (!there)
        return out;
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT ID, Course_Number, Course_Name FROM CourseNames ORDER BY Course_Number, ID"));
    for (size_t i = 0; i < r.size(); ++i)
        out.push_back({r.value(i, 0), r.value(i, 1).toString(), r.value(i, 2).toString()});
    return out;
}

TxResult CategoryStore::storeCourseNames(const std::vector<CourseNameRow> &rows, int *changed)
{
    int written = 0;
    const TxResult tx = RunInTransaction(conn_, [&](SqlTransaction &) {
        written = 0;
        for (const CourseNameRow &row : rows) {
            const SqlResult cur = ExecuteSql(conn_, QStringLiteral("SELECT Course_Name FROM CourseNames WHERE ID = ?"), {row.id});
            if (!cur.ok())
                return false;
            if (cur.empty() || cur.value(0, 0).toString() == row.name)
                continue;
            if (!ExecuteSql(conn_, QStringLiteral("UPDATE CourseNames SET Course_Name = ? WHERE ID = ?"), {row.name, row.id}).ok())
                return false;
            ++written;
        }
        return true;
    });
    if (changed)
        *changed = tx.committed() ? written : 0;
    return tx;
}

} // namespace vm::db
