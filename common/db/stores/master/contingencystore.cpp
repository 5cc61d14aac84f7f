// Sponsor contingency sign-ups in "Master Driver".
#include "db/stores/master/contingencystore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"

namespace vm::db {

bool ContingencyStore::drivers(QVector<ContingencyDriver> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT \"Key\", DR_Name, DR_LName, DR_ZOVA_No, DR_Addr, DR_City, DR_St,"
                                   " DR_Zip, DR_SignContingency FROM \"Master Driver\""
                                   " ORDER BY DR_LName, DR_Name, \"Key\""),
                    {}, out, error, [](const QSqlRecord &row) {
                        ContingencyDriver d;
                        d.key = row.value(0).toLongLong();
                        d.name = row.value(1).toString();
                        d.lastName = row.value(2).toString();
                        d.memberId = row.value(3).toString();
                        d.address = row.value(4).toString();
                        d.city = row.value(5).toString();
                        d.state = row.value(6).toString();
                        d.zip = row.value(7).toString();
                        d.signUp = row.value(8).toString();
                        return d;
                    });
}

std::optional<QString> ContingencyStore::signUpOf(const QString &memberId, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_SignContingency FROM \"Master Driver\" WHERE DR_ZOVA_No = ?"
                                                         " ORDER BY \"Key\""),
                                   {memberId});
    if (Failed(r, error))
        return std::nullopt;
    if (r.empty())
        return std::nullopt;
    return r.value(0, 0).toString();
}

bool ContingencyStore::setSignUp(const QString &memberId, const QString &signUp, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE \"Master Driver\" SET DR_SignContingency = ? WHERE DR_ZOVA_No = ?"),
                                   {signUp, memberId});
    if (Failed(r, error))
        return false;
    return true;
}

} // namespace vm::db
