// Categories, classes and class-status colours for the tree.
#include "db/stores/classliststore.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"

namespace vm::db {

namespace {

std::optional<int> component(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    return int(RoundToInteger(v.toDouble()));
}

} // namespace

bool ClassListStore::categories(QVector<CategoryListRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT Category_ID, Category_Name FROM EventCategories ORDER BY Cat_Array_Position, Category_ID"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    out->clear();
    for (const QSqlRecord &row : r.rows)
        out->append({row.value(0).toInt(), row.value(1).toString().trimmed()});
    return true;
}

bool ClassListStore::classes(QVector<ClassListRow> *out, QString *error)
{
    const bool hasStatus = ColumnExists(conn_, QStringLiteral("Classes"), QStringLiteral("Class_Status"));
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT Class_Designation, Class_Category, Class_Scoring")
                   + (hasStatus ? QStringLiteral(", Class_Status") : QString())
                   + QStringLiteral(" FROM Classes ORDER BY Cl_Array_Position"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    out->clear();
    for (const QSqlRecord &row : r.rows) {
        ClassListRow c;
        c.designation = row.value(0).toString().trimmed();
        if (c.designation.isEmpty())
            continue;
        c.category = row.value(1).toInt();
        c.scoring = row.value(2).toInt();
        if (hasStatus)
            c.status = row.value(3).toString();
        out->append(c);
    }
    return true;
}

bool ClassListStore::statusColours(QHash<QString, StatusColour> *out, QString *error)
{
    out->clear();
    if (!ConnectionTableExists(conn_, QStringLiteral("ClassStatuses"))) {
        if (error)
            *error = QStringLiteral("no ClassStatuses table");
        return false;
    }
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT ClassStatusText, ClassStatusColorRed, ClassStatusColorGreen, ClassStatusColorBlue"
                              " FROM ClassStatuses"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    for (const QSqlRecord &row : r.rows) {
        const QString key = row.value(0).toString();
        if (out->contains(key))
            continue; // the first row of a status text counts
        out->insert(key, {component(row.value(1)), component(row.value(2)), component(row.value(3))});
    }
    return true;
}

bool ClassListStore::eventFacts(int *scoreMethod, int *eventType, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_Score_Method, Event_Type FROM Event"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    *scoreMethod = r.empty() ? 0 : int(RoundToInteger(r.value(0, 0).toDouble()));
    *eventType = r.empty() ? 0 : int(RoundToInteger(r.value(0, 1).toDouble()));
    return true;
}

} // namespace vm::db
