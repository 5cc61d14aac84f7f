// Reads of the entrant form's checks and work buttons.
#include "db/stores/driver/entrantcheckstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

namespace {


const QString kHolderColumns = QStringLiteral("DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No");

EntrantHolder HolderOf(const QSqlRecord &row)
{
    return {TextAt(row, 0), TextAt(row, 1), TextAt(row, 2), TextAt(row, 3), TextAt(row, 4)};
}

} // namespace

bool EntrantCheckStore::holdersOfNumber(const QString &number, QVector<EntrantHolder> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kHolderColumns + QStringLiteral(" FROM Driver WHERE DR_Number = ? ORDER BY DR_ID"),
                    {number}, out, error, HolderOf);
}

bool EntrantCheckStore::holdersOfNumberInClass(const QString &number, const QString &classDes,
                                               QVector<EntrantHolder> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kHolderColumns
                        + QStringLiteral(" FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ? ORDER BY DR_ID"),
                    {number, classDes}, out, error, HolderOf);
}

bool EntrantCheckStore::holdersOfMember(const QString &memberId, QVector<EntrantHolder> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kHolderColumns + QStringLiteral(" FROM Driver WHERE DR_ZOVA_No = ? ORDER BY DR_ID"),
                    {memberId}, out, error, HolderOf);
}

bool EntrantCheckStore::scoreMethod(int *method, bool *hasRow, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_Score_Method FROM Event ORDER BY Event_ID"));
    if (Failed(r, error))
        return false;
    *hasRow = !r.empty();
    *method = r.empty() ? 0 : r.value(0, 0).toInt();
    return true;
}

bool EntrantCheckStore::workClassDefaults(const QString &classDes, bool *found, QString *runDays, QString *workHeat,
                                          QString *error)
{
    *found = false;
    runDays->clear();
    workHeat->clear();
    if (!ConnectionTableExists(conn_, QStringLiteral("WorkClass")))
        return true;
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT WorkClass_RunDays, WorkClass_WorkHeat FROM WorkClass WHERE WorkClass_ClassDes = ?"),
        {classDes});
    if (Failed(r, error))
        return false;
    if (r.empty())
        return true;
    *found = true;
    *runDays = StoredValueText(r.value(0, 0));
    *workHeat = StoredValueText(r.value(0, 1));
    return true;
}

bool EntrantCheckStore::withoutWorkAssignment(QVector<EntrantHolder> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT d.DR_ClassDes, d.DR_Number, d.DR_Name, d.DR_LName, d.DR_ZOVA_No FROM Driver d"
                                   " WHERE NOT EXISTS (SELECT 1 FROM WorkDriver w"
                                   " WHERE w.Work_MemberID = COALESCE(d.DR_ZOVA_No, ''))"
                                   " ORDER BY d.DR_LName, d.DR_ID"),
                    {}, out, error, HolderOf);
}

} // namespace vm::db
