// The class template tables of a base event file.
#include "db/stores/classes/templatestore.h"

#include "core/numformat.h"
#include "db/stores/classes/classescolumns.h"
#include "db/storesupport.h"

#include <QSqlRecord>
#include <QThread>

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
            c.storedCategory = value(col::Classes::Class_Category);
            c.category = Val(c.storedCategory.toString());
            c.storedMaxRuns = value(col::Classes::Class_MaxRunsToCount);
            return c;
        });
    if (ok)
        *ok = catsRead && clsRead;
    return t;
}

namespace {

enum class Cleared { Yes, RowsRemain, Failed };

// DELETE FROM the table, a second's wait and a count of what is left; rows
// still there: two seconds more and the same once again.
Cleared clearTable(DbConnection &conn, const QString &table, QString *failure)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            QThread::msleep(2000);
        if (Failed(ExecuteSql(conn, QStringLiteral("DELETE FROM ") + table), failure))
            return Cleared::Failed;
        QThread::msleep(1000);
        const SqlResult count = ExecuteSql(conn, QStringLiteral("SELECT Count(*) From ") + table);
        if (Failed(count, failure))
            return Cleared::Failed;
        if (count.rows.empty()) {
            *failure = QStringLiteral("no count of ") + table;
            return Cleared::Failed;
        }
        if (!(Val(count.scalar().toString()) > 0))
            return Cleared::Yes;
    }
    return Cleared::RowsRemain;
}

} // namespace

TxResult TemplateStore::write(const TemplateContent &content, bool withMaxRuns, TemplateWriteFailure *failureKind)
{
    QString failure;
    TemplateWriteFailure kind = TemplateWriteFailure::None;
    auto cleared = [&](const QString &table, TemplateWriteFailure remain) {
        const Cleared c = clearTable(conn_, table, &failure);
        if (c == Cleared::Yes)
            return true;
        kind = c == Cleared::RowsRemain ? remain : TemplateWriteFailure::Other;
        return false;
    };
    TxResult tx = RunInTransaction(conn_, [&](SqlTransaction &) {
        failure.clear();
        kind = TemplateWriteFailure::None;
        if (!cleared(QStringLiteral("Classes"), TemplateWriteFailure::ClassesRemain))
            return false;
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
                kind = TemplateWriteFailure::RowRefused;
                return false;
            }
            ++position;
        }
        if (!cleared(QStringLiteral("EventCategories"), TemplateWriteFailure::CategoriesRemain))
            return false;
        for (const TemplateCategory &cat : content.categories) {
            const SqlResult r = ExecuteSql(
                conn_,
                QStringLiteral("INSERT INTO EventCategories (Category_ID, Category_Name, Cat_Array_Position) VALUES (?, ?, ?)"),
                {cat.number, cat.name, cat.number});
            if (!r.ok()) {
                failure = QStringLiteral("category ") + cat.name + QStringLiteral(": ") + r.error;
                kind = TemplateWriteFailure::RowRefused;
                return false;
            }
        }
        return true;
    });
    if (!tx.committed()) {
        if (!failure.isEmpty())
            tx.error = failure;
        if (kind == TemplateWriteFailure::None)
            kind = TemplateWriteFailure::Other;
    }
    if (failureKind)
        *failureKind = tx.committed() ? TemplateWriteFailure::None : kind;
    return tx;
}

} // namespace vm::db
