// The entries of a car and their member numbers.
#include "db/stores/driver/membernumberstore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"

namespace vm::db {

bool MemberNumberStore::entries(const QString &classDes, const QString &number, QVector<MemberEntry> *out,
                                QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                                  " DR_Car_Year, DR_Car_Make, DR_Car_Model FROM Driver"
                                                  " WHERE DR_ClassDes = ? AND DR_Number = ? ORDER BY DR_ID"),
                                   {classDes, number});
    if (Failed(r, error))
        return false;
    out->clear();
    for (size_t i = 0; i < r.size(); ++i) {
        MemberEntry e;
        e.id = r.value(i, 0).toLongLong();
        e.classDes = r.value(i, 1).toString();
        e.number = r.value(i, 2).toString();
        e.memberId = r.value(i, 3).toString();
        e.name = r.value(i, 4).toString();
        e.lastName = r.value(i, 5).toString();
        e.carYear = r.value(i, 6).toString();
        e.carMake = r.value(i, 7).toString();
        e.carModel = r.value(i, 8).toString();
        out->append(e);
    }
    return true;
}

bool MemberNumberStore::allMembers(QStringList *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ZOVA_No FROM Driver"));
    if (Failed(r, error))
        return false;
    out->clear();
    for (size_t i = 0; i < r.size(); ++i)
        out->append(r.value(i, 0).toString());
    return true;
}

bool MemberNumberStore::write(const QString &sql, const QVariantList &binds, int *changed, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, sql, binds);
    if (Failed(r, error))
        return false;
    if (changed)
        *changed = r.rowsAffected;
    return true;
}

bool MemberNumberStore::setDriverMember(qint64 id, const QString &member, int *changed, QString *error)
{
    return write(QStringLiteral("UPDATE Driver SET DR_ZOVA_No = ? WHERE DR_ID = ?"), {member, id}, changed, error);
}

} // namespace vm::db
