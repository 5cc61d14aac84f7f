// The live class picker's reads.
#include "db/stores/readmodels/livepickerstore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool LivePickerStore::classesWithEntrants(QStringList *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT c.Class_Designation FROM Classes c WHERE EXISTS"
                                                         " (SELECT 1 FROM Driver d WHERE d.DR_ClassDes ="
                                                         " c.Class_Designation)"));
    if (Failed(r, error))
        return false;
    out->clear();
    for (size_t i = 0; i < r.size(); ++i)
        out->push_back(r.value(i, 0).toString());
    return true;
}

bool LivePickerStore::driverClasses(QStringList *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DISTINCT DR_ClassDes FROM Driver"));
    if (Failed(r, error))
        return false;
    out->clear();
    for (size_t i = 0; i < r.size(); ++i)
        out->push_back(r.value(i, 0).toString());
    return true;
}

} // namespace vm::db
