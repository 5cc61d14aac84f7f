#include "db/stores/event/deskeventstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool DeskEventStore::readFlags(DeskEventFlags *out, QString *error)
{
    const SqlResult ev = ExecuteSql(conn_, QStringLiteral("SELECT Event_Client, Event_ShowDNFTimes FROM Event"));
    if (Failed(ev, error) || ev.empty())
        return false;
    out->client = ev.value(0, 0).toString().trimmed();
    out->showDnfTimes = ev.value(0, 1).toInt() > 0;
    return true;
}

bool DeskEventStore::setShowDnfTimes(bool on, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_ShowDNFTimes = ?"), {on ? 1 : 0}), error);
}

int DeskEventStore::storedRunCount(QString *error)
{
    const SqlResult n = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes"));
    if (Failed(n, error))
        return 0;
    return n.scalar(0).toInt();
}

} // namespace vm::db
