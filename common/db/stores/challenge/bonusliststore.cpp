// The bonus and random pick lists' places in Driver.
#include "db/stores/challenge/bonusliststore.h"

#include "db/sqlexecutor.h"
#include "db/stores/driver/driverchallengestore.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

namespace {

BonusListEntrant EntrantOf(const QSqlRecord &r)
{
    BonusListEntrant e;
    e.number = TextOf(r.value(0));
    e.classDes = TextOf(r.value(1));
    e.firstName = TextOf(r.value(2));
    e.lastName = TextOf(r.value(3));
    e.carYear = TextOf(r.value(4));
    e.carMake = TextOf(r.value(5));
    e.carColor = TextOf(r.value(6));
    e.member = TextOf(r.value(7));
    e.total = NumberOf(r.value(8));
    return e;
}

const QString kEntrantColumns = QStringLiteral("d.DR_Number, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_Car_Year,"
                                               " d.DR_Car_Make, d.DR_Car_Color, d.DR_ZOVA_No");

} // namespace

bool BonusListStore::listed(int lo, int hi, std::vector<BonusListEntrant> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT ") + kEntrantColumns
                        + QStringLiteral(", d.DR_Total FROM Driver d WHERE d.DR_Chal_ListPlace >= ?"
                                         " AND d.DR_Chal_ListPlace <= ? ORDER BY d.DR_Chal_ListPlace"),
                    {lo, hi}, out, error, EntrantOf);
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
    std::optional<BonusListEntrant> found;
    ReadRow(conn_,
            QStringLiteral("SELECT ") + kEntrantColumns
                + QStringLiteral(", c.CT_Total FROM CombTimes c INNER JOIN Driver d"
                                 " ON c.CT_DR_Number = d.DR_Number AND c.CT_ClassDes ="
                                 " d.DR_ClassDes WHERE d.DR_Number = ? AND d.DR_ClassDes = ?"),
            {number, classDes}, &found, error, EntrantOf);
    return found;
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
