// Sponsor contingency sign-ups in "Master Driver".
#include "db/stores/master/contingencystore.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"

namespace vm::db {

bool ContingencyStore::drivers(QVector<ContingencyDriver> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT \"Key\", DR_Name, DR_LName, DR_ZOVA_No, DR_Addr, DR_City, DR_St,"
                                                         " DR_Zip, DR_SignContingency FROM \"Master Driver\""
                                                         " ORDER BY DR_LName, DR_Name, \"Key\""));
    if (Failed(r, error))
        return false;
    out->clear();
    for (size_t i = 0; i < r.size(); ++i) {
        ContingencyDriver d;
        d.key = r.value(i, 0).toLongLong();
        d.name = r.value(i, 1).toString();
        d.lastName = r.value(i, 2).toString();
        d.memberId = r.value(i, 3).toString();
        d.address = r.value(i, 4).toString();
        d.city = r.value(i, 5).toString();
        d.state = r.value(i, 6).toString();
        d.zip = r.value(i, 7).toString();
        d.signUp = r.value(i, 8).toString();
        out->append(d);
    }
    return true;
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
