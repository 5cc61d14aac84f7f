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
    return ReadRows(conn_,
                    QStringLiteral("SELECT d.DR_Number, d.DR_ClassDes, d.DR_Name, d.DR_LName, d.DR_ZOVA_No, ") + column
                        + QStringLiteral(", c.Class_Index, c.Class_Run_Heat FROM Driver d INNER JOIN Classes c"
                                         " ON c.Class_Designation = d.DR_ClassDes"
                                         " WHERE d.Dr_Skip_Challenge = 0 OR d.Dr_Skip_Challenge IS NULL ORDER BY d.DR_ID"),
                    {}, out, error, [](const QSqlRecord &row) {
                        TourCandidate c;
                        c.number = TextOf(row.value(0));
                        c.classDes = TextOf(row.value(1));
                        c.firstName = TextOf(row.value(2));
                        c.lastName = TextOf(row.value(3));
                        c.member = TextOf(row.value(4));
                        c.time = OptionalNumberOf(row.value(5));
                        c.index = OptionalNumberOf(row.value(6));
                        c.runHeat = WholeOf(row.value(7));
                        return c;
                    });
}

bool TourListStore::members(std::vector<EntrantMember> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_, QStringLiteral("SELECT DR_ClassDes, DR_ZOVA_No FROM Driver"), {}, out, error,
                    [](const QSqlRecord &row) { return EntrantMember{TextOf(row.value(0)), TextOf(row.value(1))}; });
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
