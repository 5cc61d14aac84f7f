// The no-show pass's reads and writes of Driver.
#include "db/stores/driver/noshowstore.h"

#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

namespace vm::db {

bool NoShowStore::entries(const QString &checkInColumn, QVector<NoShowEntry> *out, QString *error)
{
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    const ColumnDef *col = t ? t->column(checkInColumn.trimmed()) : nullptr;
    if (!col || col->type != ColumnType::Text) {
        if (error)
            *error = QStringLiteral("Driver has no text column ") + checkInColumn;
        return false;
    }
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, %1,"
                                   " CASE WHEN EXISTS (SELECT 1 FROM CombTimes WHERE CombTimes.CT_ClassDes = Driver.DR_ClassDes"
                                   " AND CombTimes.CT_DR_Number = Driver.DR_Number) THEN 1 ELSE 0 END"
                                   " FROM Driver ORDER BY DR_ID")
                        .arg(col->name),
                    {}, out, error, [](const QSqlRecord &row) {
                        NoShowEntry e;
                        e.id = row.value(0).toLongLong();
                        e.classDes = row.value(1).toString();
                        e.number = row.value(2).toString();
                        e.memberId = row.value(3).toString();
                        e.name = row.value(4).toString();
                        e.lastName = row.value(5).toString();
                        e.checkIn = row.value(6).toString();
                        e.hasRuns = row.value(7).toInt() != 0;
                        return e;
                    });
}

bool NoShowStore::remove(qint64 id, const QString &classDes, const QString &number, int *removed, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("DELETE FROM Driver WHERE DR_ID = ? AND DR_ClassDes = ? AND DR_Number = ?"),
                                   {id, classDes, number});
    if (Failed(r, error))
        return false;
    *removed = r.rowsAffected;
    return true;
}

bool NoShowStore::move(qint64 id, const QString &classDes, const QString &number, const QString &toClass,
                       const QString &newNumber, int *moved, QString *error)
{
    bool numeric = false;
    const int value = newNumber.trimmed().toInt(&numeric);
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("UPDATE Driver SET DR_ClassDes = ?, DR_Number = ?, DR_Number_Int = ?"
                                                  " WHERE DR_ID = ? AND DR_ClassDes = ? AND DR_Number = ?"),
                                   {toClass, newNumber, numeric ? QVariant(value) : QVariant(QMetaType(QMetaType::Int)), id,
                                    classDes, number});
    if (Failed(r, error))
        return false;
    *moved = r.rowsAffected;
    return true;
}

} // namespace vm::db
