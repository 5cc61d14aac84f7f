// One entrant row read as chosen Driver columns.
#include "db/stores/driver/entrantpushstore.h"

#include "db/connection.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/drivercolumns.h"

namespace vm::db {

bool EntrantPushStore::values(const QString &classDes, const QString &number, const QStringList &columns,
                              QVector<QVariant> *out, bool *found, QString *error)
{
    *found = false;
    const TableDef *t = SchemaCatalog::event().table(QStringLiteral("Driver"));
    QStringList names;
    for (const QString &c : columns) {
        const ColumnDef *col = t ? t->column(c) : nullptr;
        if (!col) {
            if (error)
                *error = QStringLiteral("Driver has no column ") + c;
            return false;
        }
        names << col->name;
    }
    if (names.isEmpty())
        names << col::Driver::DR_ID;
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT %1 FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ? ORDER BY DR_ID")
                                       .arg(names.join(QStringLiteral(", "))),
                                   {classDes, number});
    if (Failed(r, error))
        return false;
    out->clear();
    if (r.empty())
        return true;
    *found = true;
    for (int i = 0; i < columns.size(); ++i)
        out->append(r.value(0, i));
    return true;
}

} // namespace vm::db
