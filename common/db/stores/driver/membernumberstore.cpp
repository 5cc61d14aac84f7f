// The entries of a car and their member numbers.
#include "db/stores/driver/membernumberstore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"

namespace vm::db {

bool MemberNumberStore::entries(const QString &classDes, const QString &number, QVector<MemberEntry> *out,
                                QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ID, DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                   " DR_Car_Year, DR_Car_Make, DR_Car_Model FROM Driver"
                                   " WHERE DR_ClassDes = ? AND DR_Number = ? ORDER BY DR_ID"),
                    {classDes, number}, out, error, [&](const QSqlRecord &row) {
                        MemberEntry e;
                        e.id = row.value(0).toLongLong();
                        e.classDes = row.value(1).toString();
                        e.number = row.value(2).toString();
                        e.memberId = row.value(3).toString();
                        e.name = row.value(4).toString();
                        e.lastName = row.value(5).toString();
                        e.carYear = row.value(6).toString();
                        e.carMake = row.value(7).toString();
                        e.carModel = row.value(8).toString();
                        return e;
                    });
}

bool MemberNumberStore::allMembers(QStringList *out, QString *error)
{
    return ReadRows(conn_, QStringLiteral("SELECT DR_ZOVA_No FROM Driver"), {}, out, error,
                    [](const QSqlRecord &row) { return row.value(0).toString(); });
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
