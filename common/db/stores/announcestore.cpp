// Writing change notices.
#include "db/stores/announcestore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool AnnounceStore::addUpdate(const QString &classDes, const QString &memberId, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes, AN_MemberID) VALUES (?, ?, ?)"),
                                   {QStringLiteral("Update"), classDes, memberId});
    if (!r.ok() && error)
        *error = r.error;
    return r.ok();
}

} // namespace vm::db
