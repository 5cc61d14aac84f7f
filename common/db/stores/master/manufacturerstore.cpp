// Rows of the maker tables.
#include "db/stores/master/manufacturerstore.h"

#include "db/masterdb.h"
#include "db/sqlexecutor.h"

namespace vm::db {

ManufacturerStore::ManufacturerStore(DbConnection &conn, int kind)
    : conn_(conn), table_(MasterDatabase::manufacturerTable(kind))
{
}

bool ManufacturerStore::readAll(QVector<std::pair<int, QString>> *out, QString *error)
{
    return readRows(QString(), out, error);
}

bool ManufacturerStore::readAllForUpdate(QVector<std::pair<int, QString>> *out, QString *error)
{
    return readRows(conn_.dialect().forUpdate(), out, error);
}

bool ManufacturerStore::readRows(const QString &suffix, QVector<std::pair<int, QString>> *out, QString *error)
{
    if (!valid())
        return false;
    return ReadRows(conn_,
                    QStringLiteral("SELECT Mfg_Code, Mfg_Desc FROM ") + table_
                        + QStringLiteral(" ORDER BY Mfg_Code") + suffix,
                    {}, out, error, [](const QSqlRecord &row) -> std::optional<std::pair<int, QString>> {
                        if (row.isNull(0))
                            return std::nullopt;
                        return std::pair<int, QString>{row.value(0).toInt(), TextAt(row, 1)};
                    });
}

bool ManufacturerStore::read(int code, QString *name, bool *found, QString *error)
{
    if (!valid())
        return false;
    const SqlResult r =
        ExecuteSql(conn_, QStringLiteral("SELECT Mfg_Desc FROM ") + table_ + QStringLiteral(" WHERE Mfg_Code = ?"), {code});
    if (Failed(r, error))
        return false;
    *found = !r.empty();
    *name = r.empty() ? QString() : r.value(0, 0).toString();
    return true;
}

bool ManufacturerStore::write(int code, const QString &name, QString *error)
{
    if (!valid())
        return false;
    SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET Mfg_Desc = ? WHERE Mfg_Code = ?"),
                             {name, code});
    if (r.ok()) {
        const SqlResult n =
            ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM ") + table_ + QStringLiteral(" WHERE Mfg_Code = ?"), {code});
        if (!n.ok())
            r = n;
        else if (n.scalar(0).toInt() == 0)
            r = ExecuteSql(conn_, QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (Mfg_Code, Mfg_Desc) VALUES (?, ?)"),
                           {code, name});
    }
    if (Failed(r, error))
        return false;
    return true;
}

} // namespace vm::db
