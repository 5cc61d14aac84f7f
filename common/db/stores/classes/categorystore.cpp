// EventCategories and CourseNames.
#include "db/stores/classes/categorystore.h"

#include "core/numformat.h"
#include "db/storesupport.h"

namespace vm::db {

std::vector<CategoryRow> CategoryStore::categories(bool *ok) const
{
    std::vector<CategoryRow> out;
    const bool read = ReadRows(
        conn_, QStringLiteral("SELECT Category_ID, Category_Name, Cat_Array_Position FROM EventCategories ORDER BY Category_ID"),
        {}, &out, nullptr, [](const SqlRowRef &row) {
            return CategoryRow{static_cast<int>(RoundToInteger(Val(row.value(0).toString()))), row.value(1).toString(),
                               static_cast<int>(RoundToInteger(Val(row.value(2).toString())))};
        });
    if (ok)
        *ok = read;
    return out;
}

CategoryGrid CategoryStore::grid(bool *ok) const
{
    CategoryGrid g;
    g.columns = TableColumns(conn_, QStringLiteral("EventCategories"));
    // Every column in its place, as the table has them.
    const bool read = ReadRows(conn_, QStringLiteral("SELECT * FROM EventCategories ORDER BY Category_ID"), {}, &g.rows,
                               nullptr, [](const SqlRowRef &row) {
                                   QStringList cells;
                                   for (int c = 0; c < row.count(); ++c) {
                                       const QVariant v = row.value(c);
                                       cells << (v.typeId() == QMetaType::Double ? NumberText(v.toDouble()) : v.toString());
                                   }
                                   return cells;
                               });
    if (ok)
        *ok = read;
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
    ReadRows(conn_, QStringLiteral("SELECT ID, Course_Number, Course_Name FROM CourseNames ORDER BY Course_Number, ID"), {},
             &out, nullptr, [](const SqlRowRef &row) {
                 return CourseNameRow{row.value(0), row.value(1).toString(), row.value(2).toString()};
             });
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
