// The Classes table: reads, the class edit with its rename cascade, the heat
// assignments and the heat queries of the run-order pages.
#include "db/stores/classes/classstore.h"

#include "core/numformat.h"
#include "db/eventsettings.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/entrantrunstore.h"
#include "db/storesupport.h"
#include "db/stores/classes/classescolumns.h"

#include <QSqlRecord>

namespace vm::db {

namespace {

// A colour component: absent when null or blank.
QStringList designationsWhere(DbConnection &conn, const QString &column, int heat, bool *ok)
{
    // The column name is one of two fixed names, never outside input.
    QStringList out;
    const bool read =
        ReadRows(conn, QStringLiteral("SELECT Class_Designation FROM Classes WHERE ") + column + QStringLiteral(" = ?"),
                 {heat}, &out, nullptr, [](const SqlRowRef &row) { return row.value(0).toString(); });
    if (ok)
        *ok = read;
    return out;
}

} // namespace

std::vector<ClassRow> ClassStore::classes(bool *ok, QString *error) const
{
    // Each column's place, found once by name on the first row (-1: the
    // event lacks it).
    struct Places {
        int position, designation, name, category, categoryName, scoring, index, indexAdjustment, maxRuns, runHeat,
            workHeat, notInChallenge, status;
    };
    std::optional<Places> places;
    std::vector<ClassRow> out;
    const bool read = ReadRows(
        conn_, QStringLiteral("SELECT * FROM Classes ORDER BY Cl_Array_Position, Class_Category"), {}, &out, error,
        [&](const QSqlRecord &rec) {
            if (!places) {
                auto at = [&](QLatin1StringView name) { return rec.indexOf(QLatin1String(name)); };
                places = Places{at(col::Classes::Cl_Array_Position), at(col::Classes::Class_Designation),
                                at(col::Classes::Class_Name), at(col::Classes::Class_Category),
                                at(col::Classes::Class_CategoryName), at(col::Classes::Class_Scoring),
                                at(col::Classes::Class_Index), at(col::Classes::Class_Index_Adjustment),
                                at(col::Classes::Class_MaxRunsToCount), at(col::Classes::Class_Run_Heat),
                                at(col::Classes::Class_Work_Heat), at(col::Classes::Class_Not_Runnning_Challenge),
                                at(col::Classes::Class_Status)};
            }
            const Places &p = *places;
            auto value = [&](int column) { return column < 0 ? QVariant() : rec.value(column); };
            ClassRow c;
            c.position = RoundedWholeOf(value(p.position));
            c.designation = value(p.designation).toString();
            c.name = value(p.name).toString();
            c.category = value(p.category);
            c.categoryName = value(p.categoryName).toString();
            c.scoring = RoundedWholeOf(value(p.scoring));
            c.index = value(p.index);
            c.indexAdjustment = value(p.indexAdjustment);
            if (p.maxRuns >= 0)
                c.maxRunsToCount = value(p.maxRuns);
            c.runHeat = RoundedWholeOf(value(p.runHeat));
            c.workHeat = RoundedWholeOf(value(p.workHeat));
            c.notInChallenge = RoundedWholeOf(value(p.notInChallenge));
            c.status = value(p.status).toString();
            return c;
        });
    if (ok)
        *ok = read;
    return out;
}

bool ClassStore::treeClasses(bool withStatus, std::vector<TreeClassRow> *out, QString *error) const
{
    auto read = [&](bool status, QString *why) {
        const QString sql = status ? QStringLiteral("SELECT Class_Designation, Class_Category, Class_Scoring, Class_Status"
                                                    " FROM Classes ORDER BY Cl_Array_Position, Class_Category")
                                   : QStringLiteral("SELECT Class_Designation, Class_Category, Class_Scoring"
                                                    " FROM Classes ORDER BY Cl_Array_Position, Class_Category");
        return ReadRows(conn_, sql, {}, out, why, [status](const SqlRowRef &row) {
            TreeClassRow c;
            c.designation = row.toString(0);
            c.category = row.toInt(1);
            c.scoring = row.isNull(2) ? 0 : static_cast<int>(RoundToInteger(Val(row.toString(2))));
            if (status)
                c.status = row.toString(3);
            return c;
        });
    };
    if (!withStatus)
        return read(false, error);
    // An event with class statuses has the column as a rule: it is read at
    // once, and the schema asked only when that read fails.
    QString why;
    if (read(true, &why))
        return true;
    if (ColumnExists(conn_, QStringLiteral("Classes"), col::Classes::Class_Status)) {
        if (error)
            *error = why;
        return false;
    }
    return read(false, error);
}

bool ClassStore::categories(QVector<CategoryListRow> *out, QString *error) const
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT Category_ID, Category_Name FROM EventCategories ORDER BY Cat_Array_Position, Category_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        return CategoryListRow{row.value(0).toInt(), row.value(1).toString().trimmed()};
                    });
}

bool ClassStore::statusColours(QHash<QString, StatusColour> *out, QString *error) const
{
    out->clear();
    // The table is read at once; whether it is there is asked only when the
    // read fails (an event without statuses).
    QString why;
    if (ReadMap(conn_,
                QStringLiteral("SELECT ClassStatusText, ClassStatusColorRed, ClassStatusColorGreen, ClassStatusColorBlue"
                               " FROM ClassStatuses"),
                {}, out, &why, RepeatedKey::FirstCounts, [](const QSqlRecord &row) {
                    return std::pair(row.value(0).toString(),
                                     StatusColour{OptionalRoundedOf(row.value(1)), OptionalRoundedOf(row.value(2)),
                                                  OptionalRoundedOf(row.value(3))});
                }))
        return true;
    if (error)
        *error = ConnectionTableExists(conn_, QStringLiteral("ClassStatuses")) ? why
                                                                               : QStringLiteral("no ClassStatuses table");
    return false;
}

bool ClassStore::numberingRules(int *scoreMethod, int *eventType, QString *error) const
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_Score_Method, Event_Type FROM Event"));
    if (Failed(r, error))
        return false;
    *scoreMethod = r.empty() ? 0 : int(RoundToInteger(r.value(0, 0).toDouble()));
    *eventType = r.empty() ? 0 : int(RoundToInteger(r.value(0, 1).toDouble()));
    return true;
}

bool ClassStore::hasMaxRunsColumn() const
{
    return FindColumnInSchema(conn_, QStringLiteral("Classes"), col::Classes::Class_MaxRunsToCount);
}

int ClassStore::entrantCount(const QString &designation, bool withCarNumber) const
{
    const SqlResult r = ExecuteSql(conn_,
                                   withCarNumber
                                       ? QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ? AND DR_Number IS NOT NULL")
                                       : QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = ?"),
                                   {TrimBlanks(designation)});
    return r.ok() ? RoundedWholeOf(r.scalar(0)) : 0;
}

std::optional<int> ClassStore::scoringOf(const QString &designation) const
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Class_Scoring FROM Classes WHERE Class_Designation = ?"),
                                   {TrimBlanks(designation)});
    if (!r.ok() || r.empty())
        return std::nullopt;
    return RoundedWholeOf(r.scalar(0));
}

ClassEditResult ClassStore::updateClass(const ClassEdit &edit)
{
    ClassEditResult result;
    const bool runs = hasMaxRunsColumn();
    const TxResult tx = RunInTransaction(conn_, [&](SqlTransaction &) {
        result = ClassEditResult{};
        const SqlResult cur = ExecuteSql(conn_, QStringLiteral("SELECT Class_Designation FROM Classes WHERE Cl_Array_Position = ?"),
                                         {edit.position});
        if (Failed(cur, &result.error))
            return false;
        if (cur.empty()) {
            result.outcome = ClassEditOutcome::NoSuchClass;
            return false;
        }
        const QString oldDes = TrimBlanks(cur.value(0, 0).toString());
        const QString newDes = TrimBlanks(edit.designation);
        const bool renamed = oldDes != newDes;
        if (renamed) {
            if (newDes.isEmpty()) {
                result.outcome = ClassEditOutcome::DesignationEmpty;
                return false;
            }
            bool inUse = false;
            const SqlResult other = ExecuteSqlRowsTyped(
                conn_, QStringLiteral("SELECT Class_Designation FROM Classes WHERE Cl_Array_Position <> ?"), {edit.position},
                [&](const SqlRowRef &row) {
                    if (TrimBlanks(row.value(0).toString()).compare(newDes, Qt::CaseInsensitive) == 0)
                        inUse = true;
                });
            if (Failed(other, &result.error))
                return false;
            if (inUse) {
                result.outcome = ClassEditOutcome::DesignationInUse;
                return false;
            }
        }
        QString sql = QStringLiteral("UPDATE Classes SET Class_Category = ?, Class_Designation = ?, Class_Name = ?, "
                                     "Class_Scoring = ?, Class_Index = ?");
        QVariantList binds{edit.category, edit.designation, edit.name, edit.scoring, edit.index};
        if (runs && edit.maxRunsToCount) {
            sql += QStringLiteral(", Class_MaxRunsToCount = ?");
            binds << *edit.maxRunsToCount;
        }
        sql += QStringLiteral(" WHERE Cl_Array_Position = ?");
        binds << edit.position;
        const SqlResult up = ExecuteSql(conn_, sql, binds);
        if (Failed(up, &result.error))
            return false;
        if (renamed && !oldDes.isEmpty()) {
            if (!DriverStore(conn_).renameClass(oldDes, newDes, &result.entrantsMoved, &result.error)
                || !EntrantRunStore(conn_).renameClass(oldDes, newDes, &result.error))
                return false;
        }
        result.outcome = ClassEditOutcome::Stored;
        return true;
    });
    if (!tx.committed()) {
        if (result.outcome == ClassEditOutcome::Stored)
            result.outcome = ClassEditOutcome::Failed;
        if (result.error.isEmpty())
            result.error = tx.error;
        result.entrantsMoved = 0;
    }
    return result;
}

TxResult ClassStore::writeHeats(const std::vector<HeatAssignment> &heats)
{
    return RunInTransaction(conn_, [&](SqlTransaction &) {
        // Each class's place with its trimmed designation, read before any
        // heat is written.
        std::vector<std::pair<QVariant, QString>> classes;
        if (!ReadRows(conn_, QStringLiteral("SELECT Cl_Array_Position, Class_Designation FROM Classes"), {}, &classes,
                      nullptr, [](const SqlRowRef &row) {
                          return std::pair{row.value(0), TrimBlanks(row.value(1).toString())};
                      }))
            return false;
        for (const HeatAssignment &h : heats) {
            for (const auto &[pos, designation] : classes) {
                if (designation != h.designation)
                    continue;
                if (h.runHeat >= 0
                    && !ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Run_Heat = ? WHERE Cl_Array_Position = ?"),
                                   {h.runHeat, pos}).ok())
                    return false;
                if (h.workHeat >= 0
                    && !ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Work_Heat = ? WHERE Cl_Array_Position = ?"),
                                   {h.workHeat, pos}).ok())
                    return false;
            }
        }
        return true;
    });
}

std::optional<int> ClassStore::maxRunHeat(bool *ok) const
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT MAX(Class_Run_Heat) FROM Classes"));
    if (ok)
        *ok = r.ok();
    if (!r.ok() || r.empty() || r.value(0, 0).isNull())
        return std::nullopt;
    return RoundedWholeOf(r.value(0, 0));
}

QStringList ClassStore::runDesignations(int heat, bool *ok) const
{
    return designationsWhere(conn_, col::Classes::Class_Run_Heat, heat, ok);
}

QStringList ClassStore::workDesignations(int heat, bool *ok) const
{
    return designationsWhere(conn_, col::Classes::Class_Work_Heat, heat, ok);
}

bool ClassStore::addClass(const NewClass &c, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name,"
                                             " Class_Category, Class_CategoryName, Class_Scoring, Class_Index)"
                                             " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {c.position, c.designation, c.name, c.category, c.categoryName, c.scoring, c.index}),
                   error);
}

bool ClassStore::resetChallengeMarks(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Not_Runnning_Challenge = 0"
                                                    " WHERE Class_Not_Runnning_Challenge IS NULL"
                                                    " OR Class_Not_Runnning_Challenge NOT IN (-1, 1)")),
                   error);
}

bool ClassStore::setChallengeMark(const QString &designation, int mark, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Classes SET Class_Not_Runnning_Challenge = ? WHERE Class_Designation = ?"),
                              {mark, designation}),
                   error);
}

bool ClassStore::setStatusOfClasses(const QString &status, const QStringList &designations, QString *error)
{
    if (designations.isEmpty())
        return true;
    QVariantList binds{status};
    QStringList marks;
    for (const QString &d : designations) {
        binds << d;
        marks << QStringLiteral("?");
    }
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Classes SET Class_Status = ? WHERE Class_Designation IN (")
                                  + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                              binds),
                   error);
}

bool ClassStore::setStatusOfAll(const QString &status, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Status = ?"), {status}), error);
}

bool ClassStore::setHeat(bool work, const QString &designation, int heat, QString *error)
{
    const QString sql = work ? QStringLiteral("UPDATE Classes SET Class_Work_Heat = ? WHERE Class_Designation = ?")
                             : QStringLiteral("UPDATE Classes SET Class_Run_Heat = ? WHERE Class_Designation = ?");
    return !Failed(ExecuteSql(conn_, sql, {heat, designation}), error);
}

bool ClassStore::setGridOrder(const QString &designation, int order, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Grid_Order = ? WHERE Class_Designation = ?"),
                              {order, designation}),
                   error);
}

bool ClassStore::setFigures(const std::vector<std::pair<QString, double>> &combined, QString *error)
{
    // The classes not named are reset; the statement compares designations
    // as the named classes' own statements do, so each row is matched by one
    // of them.
    QString reset = QStringLiteral("UPDATE Classes SET Class_Best_Course_1 = 0, Class_Best_Course_2 = 0,"
                                   " Class_Best_Course_3 = 0, Class_Best_Combined = 0,"
                                   " Class_Best_Car_Number = ' ', Class_Size = 0");
    QVariantList named;
    if (!combined.empty()) {
        reset += QStringLiteral(" WHERE Class_Designation IS NULL OR Class_Designation NOT IN (");
        for (std::size_t i = 0; i < combined.size(); ++i) {
            reset += i ? QStringLiteral(", ?") : QStringLiteral("?");
            named << combined[i].first;
        }
        reset += u')';
    }
    if (Failed(ExecuteSql(conn_, reset, named), error))
        return false;
    for (const auto &[designation, best] : combined) {
        if (Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Classes SET Class_Best_Course_1 = 0, Class_Best_Course_2 = 0,"
                                             " Class_Best_Course_3 = 0, Class_Best_Combined = ?,"
                                             " Class_Best_Car_Number = '    ', Class_Size = 0"
                                             " WHERE Class_Designation = ?"),
                              {best, designation}),
                   error))
            return false;
    }
    return true;
}

} // namespace vm::db
