// The reads of the check-in desk beyond the full grid.
#include "db/stores/driver/checkinstore.h"

#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QSqlRecord>

namespace vm::db {

std::optional<CheckInGridEntry> CheckInStore::reloadEntry(const QString &column, const QString &number,
                                                          const QString &classDes, const QString &first,
                                                          const QString &last, QString *error)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    const ColumnDef *col = t ? t->column(column.trimmed()) : nullptr;
    if (!col || col->type != ColumnType::Text || !ColumnExists(conn_, QStringLiteral("Driver"), col->name)) {
        if (error)
            *error = QStringLiteral("Driver has no text column ") + column;
        return std::nullopt;
    }
    const QString head = QStringLiteral("SELECT DR_Number, DR_ClassDes, DR_ClassInxDes, DR_Name, DR_LName, DR_Manuf_1,"
                                        " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_Car_Color, ")
                         + col->name
                         + QStringLiteral(", DR_ZOVA_No, DR_Work_Str, Class_Work_Heat FROM Driver LEFT JOIN Classes ON"
                                          " Classes.Class_Designation = Driver.DR_ClassDes WHERE ");
    SqlResult r = ExecuteSql(conn_, head + QStringLiteral("DR_Number = ? AND DR_ClassDes = ? AND DR_LName IS NOT NULL"
                                                          " ORDER BY DR_ID"),
                             {number, classDes});
    if (r.ok() && r.rows.empty())
        r = ExecuteSql(conn_, head + QStringLiteral("DR_Name = ? AND DR_LName = ? ORDER BY DR_ID"), {first, last});
    if (Failed(r, error))
        return std::nullopt;
    if (r.rows.empty())
        return std::nullopt;
    return CheckInGridEntryOf(r.rows.front());
}

} // namespace vm::db
