// The challenge work fields of the entrant rows.
#include "db/stores/driver/driverchallengestore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

namespace {

QVariant nullable(const QString &s)
{
    return s.isNull() ? QVariant() : QVariant(s);
}

} // namespace

bool DriverChallengeStore::run(const QString &sql, const QVariantList &binds, QString *error)
{
    return !Failed(ExecuteSql(conn_, sql, binds), error);
}

bool DriverChallengeStore::setSeededIn(const QString &memberId, const QString &bracket, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_Seeded = ? WHERE DR_ZOVA_No = ?"), {nullable(bracket), memberId},
               error);
}

bool DriverChallengeStore::clearSeededOfSource(const QString &inFrom, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_Seeded = NULL WHERE DR_ZOVA_No IN"
                              " (SELECT ChalMemberID FROM Challenge WHERE ChalInFrom = ? AND ChalMemberID IS NOT NULL)"),
               {inFrom}, error);
}

bool DriverChallengeStore::clearAllSeeded(QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_Seeded = NULL"), {}, error);
}

bool DriverChallengeStore::clearQualTimes(QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_Time = NULL"), {}, error);
}

bool DriverChallengeStore::setQualTime(const QString &memberId, const QString &time, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_Time = ? WHERE DR_ZOVA_No = ?"), {nullable(time), memberId},
               error);
}

bool DriverChallengeStore::setQualBracket(const QString &memberId, int code, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_Bracket = ? WHERE DR_ZOVA_No = ?"), {code, memberId}, error);
}

bool DriverChallengeStore::setQualRank(const QString &memberId, int rank, double margin, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_Rank = ?, DR_Qual_Margin = ? WHERE DR_ZOVA_No = ?"),
               {rank, margin, memberId}, error);
}

bool DriverChallengeStore::setQualHeatRank(const QString &memberId, int heatRank, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_HeatRank = ? WHERE DR_ZOVA_No = ?"), {heatRank, memberId},
               error);
}

bool DriverChallengeStore::resetQualRanks(QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_Rank = 0, DR_Qual_Margin = 0"), {}, error);
}

bool DriverChallengeStore::clearQualOf(const QString &memberId, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Qual_Time = NULL, DR_Qual_Rank = NULL WHERE DR_ZOVA_No = ?"),
               {memberId}, error);
}

bool DriverChallengeStore::clearSkipMark(const QString &number, const QString &classDes, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET Dr_Skip_Challenge = 0 WHERE DR_Number = ? AND DR_ClassDes = ?"),
               {number, classDes}, error);
}

bool DriverChallengeStore::setListPlace(const QString &number, const QString &classDes, int place, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_ListPlace = ? WHERE DR_Number = ? AND DR_ClassDes = ?"),
               {place, number, classDes}, error);
}

bool DriverChallengeStore::closeListGap(int above, int upTo, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_ListPlace = DR_Chal_ListPlace - 1"
                              " WHERE DR_Chal_ListPlace > ? AND DR_Chal_ListPlace <= ?"),
               {above, upTo}, error);
}

bool DriverChallengeStore::clearListPlaces(std::optional<std::pair<int, int>> range, QString *error)
{
    if (!range)
        return run(QStringLiteral("UPDATE Driver SET DR_Chal_ListPlace = 0"), {}, error);
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_ListPlace = 0 WHERE"
                              " DR_Chal_ListPlace >= ? AND DR_Chal_ListPlace <= ?"),
               {range->first, range->second}, error);
}

bool DriverChallengeStore::setTourListed(const QString &classDes, const QString &number, int value, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_TourList = ? WHERE DR_ClassDes = ? AND DR_Number = ?"),
               {value, classDes, number}, error);
}

bool DriverChallengeStore::clearAllTourListed(QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_TourList = 0"), {}, error);
}

bool DriverChallengeStore::setRegGroup(const QString &classDes, const QString &number, int group, QString *error)
{
    return run(QStringLiteral("UPDATE Driver SET DR_Chal_RegGroup = ? WHERE DR_ClassDes = ? AND DR_Number = ?"),
               {group, classDes, number}, error);
}

} // namespace vm::db
