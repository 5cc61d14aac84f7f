#include "db/stores/event/eventrepairstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool EventRepairStore::emptyRunTables(QString *error)
{
    for (const char *table : {"CombTimes", "Announce", "Grid", "Finish"}) {
        const QString name = QLatin1String(table);
        if (!ConnectionTableExists(conn_, name))
            continue;
        if (Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + name), error))
            return false;
    }
    return true;
}

} // namespace vm::db
