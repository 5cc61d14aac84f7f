// The tour challenge lists' reads and the list mark.
#include "db/stores/challenge/tourliststore.h"

#include "db/sqlexecutor.h"
#include "db/stores/driver/driverchallengestore.h"
#include "db/storesupport.h"

namespace vm::db {

bool TourListStore::candidates(TourRanking ranking, std::vector<TourCandidate> *out, QString *error)
{
    out->clear();
    const QString column = ranking == TourRanking::FirstDay    ? QStringLiteral("d.DR_BestCourse1")
                           : ranking == TourRanking::SecondDay ? QStringLiteral("d.DR_BestCourse2")
                                                               : QStringLiteral("d.DR_Total");
    const SqlResult r = ExecuteSql(
        conn_, QStringLiteral("SELECT d.DR_Number, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_ZOVA_No, ") + column
                   + QStringLiteral(", c.Class_Index, c.Class_Run_Heat FROM Driver d INNER JOIN Classes c"
                                    " ON c.Class_Designation = d.DR_ClassDes"
                                    " WHERE d.Dr_Skip_Challenge = 0 OR d.Dr_Skip_Challenge IS NULL ORDER BY d.DR_ID"));
    if (Failed(r, error))
        return false;
    for (size_t i = 0; i < r.size(); ++i) {
        TourCandidate c;
        c.number = TextOf(r.value(i, 0));
        c.classDes = TextOf(r.value(i, 1));
        c.firstName = TextOf(r.value(i, 2));
        c.lastName = TextOf(r.value(i, 3));
        c.member = TextOf(r.value(i, 4));
        c.time = OptionalNumberOf(r.value(i, 5));
        c.index = OptionalNumberOf(r.value(i, 6));
        c.runHeat = WholeOf(r.value(i, 7));
        out->push_back(c);
    }
    return true;
}

bool TourListStore::members(std::vector<EntrantMember> *out, QString *error)
{
    out->clear();
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ClassDes, DR_ZOVA_No FROM Driver"));
    if (Failed(r, error))
        return false;
    for (size_t i = 0; i < r.size(); ++i)
        out->push_back({TextOf(r.value(i, 0)), TextOf(r.value(i, 1))});
    return true;
}

bool TourListStore::setListed(const QString &classDes, const QString &number, int value, QString *error)
{
    return DriverChallengeStore(conn_).setTourListed(classDes, number, value, error);
}

bool TourListStore::clearAllListed(QString *error)
{
    return DriverChallengeStore(conn_).clearAllTourListed(error);
}

bool TourListStore::removeCar(const QString &type, const QString &classDes, const QString &number, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM Challenge WHERE ChalType = ? AND ChalClass = ?"
                                                    " AND ChalCarNo = ?"),
                              {type, classDes, number}),
                   error);
}

} // namespace vm::db
