// The class template tables of a base event file.
#include "db/stores/classes/templatestore.h"

#include "core/numformat.h"
#include "db/stores/classes/classescolumns.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

bool TemplateStore::hasMaxRunsColumn() const
{
    return ColumnExists(conn_, QStringLiteral("Classes"), col::Classes::Class_MaxRunsToCount);
}

TemplateContent TemplateStore::read(bool *ok, QString *error) const
{
    TemplateContent t;
    // Both are read even when the first fails; the error is the first one's.
    const bool catsRead = ReadRows(
        conn_, QStringLiteral("SELECT Category_ID, Category_Name FROM EventCategories ORDER BY Category_ID"), {},
        &t.categories, error, [](const SqlRowRef &row) {
            return TemplateCategory{static_cast<int>(RoundToInteger(Val(row.value(0).toString()))),
                                    row.value(1).toString()};
        });
    // Read by name, as SELECT * gives them: a column the table lacks reads as
    // null.
    const bool clsRead = ReadRows(
        conn_, QStringLiteral("SELECT * FROM Classes ORDER BY CL_Array_Position"), {}, &t.classes,
        catsRead ? error : nullptr, [](const QSqlRecord &rec) {
            auto value = [&](QLatin1StringView name) { return rec.value(QString(name)); };
            TemplateClass c;
            c.position = value(col::Classes::Cl_Array_Position);
            c.designation = value(col::Classes::Class_Designation).toString();
            c.name = value(col::Classes::Class_Name).toString();
            c.storedIndex = value(col::Classes::Class_Index);
            c.storedIndexAdjustment = value(col::Classes::Class_Index_Adjustment);
            c.scoring = static_cast<int>(RoundToInteger(Val(value(col::Classes::Class_Scoring).toString())));
            c.categoryName = value(col::Classes::Class_CategoryName).toString();
            c.category = Val(value(col::Classes::Class_Category).toString());
            c.storedMaxRuns = value(col::Classes::Class_MaxRunsToCount);
            return c;
        });
    if (ok)
        *ok = catsRead && clsRead;
    return t;
}

TxResult TemplateStore::write(const TemplateContent &content, bool withMaxRuns)
{
    QString failure;
    TxResult tx = RunInTransaction(conn_, [&](SqlTransaction &) {
        failure.clear();
        for (const char *sql : {"DELETE FROM Classes", "DELETE FROM EventCategories"}) {
            const SqlResult r = ExecuteSql(conn_, QString::fromLatin1(sql));
            if (Failed(r, &failure))
                return false;
        }
        int position = 0;
        for (const TemplateClass &c : content.classes) {
            QStringList cols{col::Classes::Cl_Array_Position, col::Classes::Class_Designation,
                             col::Classes::Class_Name, col::Classes::Class_Index};
            QVariantList binds{position, c.designation, c.name, c.index};
            if (c.indexAdjustment) {
                cols << col::Classes::Class_Index_Adjustment;
                binds << *c.indexAdjustment;
            }
            cols << col::Classes::Class_Scoring << col::Classes::Class_CategoryName << col::Classes::Class_Category;
            binds << c.scoring << c.categoryName << c.category;
            if (withMaxRuns && c.maxRunsToCount) {
                cols << col::Classes::Class_MaxRunsToCount;
                binds << *c.maxRunsToCount;
            }
            cols << col::Classes::Class_Work_Heat << col::Classes::Class_Run_Heat
                 << col::Classes::Class_Not_Runnning_Challenge << col::Classes::Class_Best_Course_1
                 << col::Classes::Class_Best_Course_2 << col::Classes::Class_Best_Course_3
                 << col::Classes::Class_Best_Combined;
            binds << 0 << 0 << 0 << 0 << 0 << 0 << 0;
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            const SqlResult r = ExecuteSql(conn_,
                                           QStringLiteral("INSERT INTO Classes (") + cols.join(QStringLiteral(", "))
                                               + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                           binds);
            if (!r.ok()) {
                failure = QStringLiteral("class ") + c.designation + QStringLiteral(": ") + r.error;
                return false;
            }
            ++position;
        }
        for (const TemplateCategory &cat : content.categories) {
            const SqlResult r = ExecuteSql(
                conn_,
                QStringLiteral("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (?, ?, ?)"),
                {cat.number, cat.name, cat.number});
            if (!r.ok()) {
                failure = QStringLiteral("category ") + cat.name + QStringLiteral(": ") + r.error;
                return false;
            }
        }
        return true;
    });
    if (!tx.committed() && !failure.isEmpty())
        tx.error = failure;
    return tx;
}

} // namespace vm::db
