// Event_Course3: the start of the start-time audit.
#include "db/stores/event/auditstartstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool AuditStartStore::setStart(const QString &start, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Event SET Event_Course3 = ?"), {start}), error);
}

bool AuditStartStore::start(QString *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Event_Course3 FROM Event"));
    if (Failed(r, error))
        return false;
    *out = r.empty() ? QString() : TextOf(r.rows.front().value(0));
    return true;
}

} // namespace vm::db
