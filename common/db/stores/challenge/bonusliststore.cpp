// The bonus and random pick lists' places in Driver.
#include "db/stores/challenge/bonusliststore.h"

#include "db/sqlexecutor.h"
#include "db/stores/driver/driverchallengestore.h"
#include "db/storesupport.h"

namespace vm::db {

namespace {

BonusListEntrant EntrantAt(const SqlResult &r, size_t i)
{
    BonusListEntrant e;
    e.number = TextOf(r.value(i, 0));
    e.classDes = TextOf(r.value(i, 1));
    e.firstName = TextOf(r.value(i, 2));
    e.lastName = TextOf(r.value(i, 3));
    e.carYear = TextOf(r.value(i, 4));
    e.carMake = TextOf(r.value(i, 5));
    e.carColor = TextOf(r.value(i, 6));
    e.member = TextOf(r.value(i, 7));
    e.total = NumberOf(r.value(i, 8));
    return e;
}

const QString kEntrantColumns = QStringLiteral("d.DR_Number, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_Car_Year,"
                                               " d.DR_Car_Make, d.DR_Car_Color, d.DR_ZOVA_No");

} // namespace

bool BonusListStore::listed(int lo, int hi, std::vector<BonusListEntrant> *out, QString *error)
{
    out->clear();
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT ") + kEntrantColumns
                                       + QStringLiteral(", d.DR_Total FROM Driver d WHERE d.DR_Chal_ListPlace >= ?"
                                                        " AND d.DR_Chal_ListPlace <= ? ORDER BY d.DR_Chal_ListPlace"),
                                   {lo, hi});
    if (Failed(r, error))
        return false;
    for (size_t i = 0; i < r.size(); ++i)
        out->push_back(EntrantAt(r, i));
    return true;
}

std::optional<int> BonusListStore::skipMark(const QString &number, const QString &classDes, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Dr_Skip_Challenge FROM Driver WHERE DR_Number = ?"
                                                         " AND DR_ClassDes = ?"),
                                   {number, classDes});
    if (Failed(r, error) || r.empty())
        return std::nullopt;
    return RoundedWholeOf(r.value(0, 0));
}

bool BonusListStore::clearSkipMark(const QString &number, const QString &classDes, QString *error)
{
    return DriverChallengeStore(conn_).clearSkipMark(number, classDes, error);
}

std::optional<BonusListEntrant> BonusListStore::withRun(const QString &number, const QString &classDes,
                                                        QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT ") + kEntrantColumns
                                       + QStringLiteral(", c.CT_Total FROM CombTimes c INNER JOIN Driver d"
                                                        " ON c.CT_DR_Number = d.DR_Number AND c.CT_ClassDes ="
                                                        " d.DR_ClassDes WHERE d.DR_Number = ? AND d.DR_ClassDes = ?"),
                                   {number, classDes});
    if (Failed(r, error) || r.empty())
        return std::nullopt;
    return EntrantAt(r, 0);
}

bool BonusListStore::setPlace(const QString &number, const QString &classDes, int place, QString *error)
{
    return DriverChallengeStore(conn_).setListPlace(number, classDes, place, error);
}

bool BonusListStore::closeGap(int above, int upTo, QString *error)
{
    return DriverChallengeStore(conn_).closeListGap(above, upTo, error);
}

bool BonusListStore::clearPlaces(std::optional<std::pair<int, int>> range, QString *error)
{
    return DriverChallengeStore(conn_).clearListPlaces(range, error);
}

QString BonusListStore::memberId(const QString &classDes, const QString &number, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ZOVA_No FROM Driver WHERE DR_ClassDes = ?"
                                                         " AND DR_Number = ?"),
                                   {classDes, number});
    if (Failed(r, error) || r.empty())
        return QString();
    return TextOf(r.value(0, 0));
}

} // namespace vm::db
