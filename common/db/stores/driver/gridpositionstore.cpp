// Grid positions of the entrants.
#include "db/stores/driver/gridpositionstore.h"

#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

namespace {

constexpr const char *kManualColumns = "DR_Grid_Posn, DR_Number, DR_ClassDes, DR_Name, DR_LName, DR_Car_Year,"
                                       " DR_Car_Make, DR_Car_Color, DR_ZOVA_No, DR_Total";

ManualGridEntry ManualEntryOf(const QSqlRecord &row)
{
    ManualGridEntry e;
    e.position = WholeOf(row.value(0));
    e.number = TextAt(row, 1);
    e.classDes = TextAt(row, 2);
    e.name = TextAt(row, 3);
    e.lastName = TextAt(row, 4);
    e.carYear = TextAt(row, 5);
    e.carMake = TextAt(row, 6);
    e.carColor = TextAt(row, 7);
    e.memberId = TextAt(row, 8);
    e.total = RealAt(row, 9);
    return e;
}

} // namespace

bool GridPositionStore::onGrid(std::vector<ManualGridEntry> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + QLatin1String(kManualColumns)
                        + QStringLiteral(" FROM Driver WHERE DR_Grid_Posn > 0 ORDER BY DR_Grid_Posn, DR_Number_Int, DR_ID"),
                    {}, out, error, ManualEntryOf);
}

bool GridPositionStore::find(const QString &number, const QString &classDes, std::optional<ManualGridEntry> *out,
                             QString *error)
{
    out->reset();
    return ReadRow(conn_,
                   QStringLiteral("SELECT ") + QLatin1String(kManualColumns)
                       + QStringLiteral(" FROM Driver WHERE DR_Number = ? AND DR_ClassDes = ? ORDER BY DR_ID"),
                   {number, classDes}, out, error, ManualEntryOf);
}

bool GridPositionStore::maxPosition(int *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT MAX(DR_Grid_Posn) FROM Driver"));
    if (Failed(r, error))
        return false;
    *out = WholeOf(r.scalar());
    return true;
}

bool GridPositionStore::setPosition(const QString &number, const QString &classDes, int position, int *rows,
                                    QString *error)
{
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("UPDATE Driver SET DR_Grid_Posn = ? WHERE DR_Number = ? AND DR_ClassDes = ?"),
        {position, number, classDes});
    if (rows)
        *rows = r.ok() ? r.rowsAffected : 0;
    return !Failed(r, error);
}

bool GridPositionStore::removeAndCloseGap(const QString &number, const QString &classDes, int position,
                                          QString *error)
{
    if (!setPosition(number, classDes, 0, nullptr, error))
        return false;
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("UPDATE Driver SET DR_Grid_Posn = DR_Grid_Posn - 1 WHERE DR_Grid_Posn > ?"), {position});
    return !Failed(r, error);
}

} // namespace vm::db
