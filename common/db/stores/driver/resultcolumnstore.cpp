#include "db/stores/driver/resultcolumnstore.h"

#include "db/connection.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

bool ResetClassPoints(DbConnection &conn, QString *error)
{
    return !Failed(ExecuteSql(conn, QStringLiteral("UPDATE Driver SET DR_Points = 0")), error);
}

bool SetClassPoints(DbConnection &conn, const EntrantRowsKey &key, double points, QString *error)
{
    if (key.memberId.isEmpty())
        return !Failed(ExecuteSql(conn, QStringLiteral("UPDATE Driver SET DR_Points = ? WHERE DR_ClassDes = ? AND DR_Number = ?"),
                                  {points, key.classDes, key.number}),
                       error);
    if (key.prizeAmount.isEmpty())
        return !Failed(ExecuteSql(conn, QStringLiteral("UPDATE Driver SET DR_Points = ? WHERE DR_ZOVA_No = ?"),
                                  {points, key.memberId}),
                       error);
    return !Failed(ExecuteSql(conn, QStringLiteral("UPDATE Driver SET DR_Points = ? WHERE DR_ZOVA_No = ? AND Dr_Prize_Amount = ?"),
                              {points, key.memberId, key.prizeAmount}),
                   error);
}

bool ReadTotalsByClass(DbConnection &conn, std::vector<TotalRow> *out, QString *error)
{
    return ReadRows(conn,
                    QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_Total FROM Driver"
                                   " ORDER BY DR_ClassDes, DR_Total, DR_Number"),
                    {}, out, error, [](const QSqlRecord &rec) {
                        return TotalRow{TextOf(rec.value(0)), TextOf(rec.value(1)), NumberOf(rec.value(2))};
                    });
}

bool ResetWinMargins(DbConnection &conn, QString *error)
{
    return !Failed(ExecuteSql(conn, QStringLiteral("UPDATE Driver SET Dr_Win_Margin = 0")), error);
}

bool SetWinMargin(DbConnection &conn, const QString &classDes, const QString &number, double margin, QString *error)
{
    return !Failed(ExecuteSql(conn, QStringLiteral("UPDATE Driver SET Dr_Win_Margin = ? WHERE DR_ClassDes = ? AND DR_Number = ?"),
                              {margin, classDes, number}),
                   error);
}

} // namespace vm::db
