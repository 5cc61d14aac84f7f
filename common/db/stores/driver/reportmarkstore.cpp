// The Driver columns the report preparations write.
#include "db/stores/driver/reportmarkstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool ReportMarkStore::setKasExpOfAll(const QString &text, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Kas_Exp = ?"), {text}), error);
}

bool ReportMarkStore::clearSkipChallengeOfAll(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Skip_Challenge = 0")), error);
}

bool ReportMarkStore::markTrophyOfMember(const QString &memberId, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Work_Print = 1 WHERE DR_ZOVA_No = ?"), {memberId}),
                   error);
}

bool ReportMarkStore::setFinishOfMember(const QString &memberId, int position, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Fin_Pos = ? WHERE DR_ZOVA_No = ?"),
                              {position, memberId}),
                   error);
}

bool ReportMarkStore::setTotalOfMember(const QString &memberId, double total, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Total = ? WHERE DR_ZOVA_No = ?"),
                              {total, memberId}),
                   error);
}

bool ReportMarkStore::setPlacesGainedOfMember(const QString &memberId, int places, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Chal_Pos = ? WHERE DR_ZOVA_No = ?"),
                              {places, memberId}),
                   error);
}

bool ReportMarkStore::setChallengePrint(qint64 id, int position, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Conf_Print = ? WHERE DR_ID = ?"), {position, id}),
                   error);
}

bool ReportMarkStore::setChallengePrintOfLadies(int position, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Conf_Print = ? WHERE DR_ClassDes IN (?, ?, ?, ?)"),
                              {position, QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"),
                               QStringLiteral("L4")}),
                   error);
}

} // namespace vm::db
