// The live class picker's reads.
#include "db/stores/readmodels/livepickerstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool LivePickerStore::classesWithEntrants(QStringList *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT c.Class_Designation FROM Classes c WHERE EXISTS"
                                   " (SELECT 1 FROM Driver d WHERE d.DR_ClassDes ="
                                   " c.Class_Designation)"),
                    {}, out, error, [](const QSqlRecord &row) { return row.value(0).toString(); });
}

bool LivePickerStore::driverClasses(QStringList *out, QString *error)
{
    return ReadRows(conn_, QStringLiteral("SELECT DISTINCT DR_ClassDes FROM Driver"), {}, out, error,
                    [](const QSqlRecord &row) { return row.value(0).toString(); });
}

} // namespace vm::db
