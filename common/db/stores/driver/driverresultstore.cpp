// The result columns of the entrant rows.
#include "db/stores/driver/driverresultstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {

bool DriverResultStore::resetPlaces(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Skip_Challenge = 0 WHERE Dr_Skip_Challenge IS NULL")),
                   error)
           && !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_DSQ = 0 WHERE Dr_DSQ IS NULL")), error)
           && !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Fin_Pos = 10000, Dr_Prize_Amount = '0',"
                                                       " Dr_Win_Margin = 0, DR_Chal_Pos = 0, DR_Points = 0")),
                      error);
}

bool DriverResultStore::setPlace(const EntrantPlace &p, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Driver SET Dr_Fin_Pos = ?, Dr_Win_Margin = ?, DR_Points = ?"
                                             " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                              {p.finPos, p.margin, p.points, p.classDes, p.carNumber}),
                   error);
}

bool DriverResultStore::setMarginAndPoints(const EntrantPlace &p, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Driver SET Dr_Win_Margin = ?, DR_Points = ?"
                                             " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                              {p.margin, p.points, p.classDes, p.carNumber}),
                   error);
}

bool DriverResultStore::setFiguresAndPlace(const EntrantPlace &p, double total, bool withBests, double course1,
                                           double course2, QString *error)
{
    // One statement text of each form, made once: a scoring pass runs it
    // for every entrant.
    static const QString kTail = QStringLiteral(" Dr_Fin_Pos = ?, Dr_Prize_Amount = '0', Dr_Win_Margin = ?, DR_Chal_Pos = 0,"
                                                " DR_Points = ?, Dr_DSQ = COALESCE(Dr_DSQ, 0),"
                                                " Dr_Skip_Challenge = COALESCE(Dr_Skip_Challenge, 0)"
                                                " WHERE DR_ClassDes = ? AND DR_Number = ?");
    static const QString kWithBests =
        QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_BestCourse1 = ?, DR_BestCourse2 = ?,") + kTail;
    static const QString kWithoutBests = QStringLiteral("UPDATE Driver SET DR_Total = ?,") + kTail;
    const QString &sql = withBests ? kWithBests : kWithoutBests;
    QVariantList binds{total};
    if (withBests)
        binds << course1 << course2;
    binds << p.finPos << p.margin << p.points << p.classDes << p.carNumber;
    return !Failed(ExecuteSql(conn_, sql, binds), error);
}

bool DriverResultStore::setStanding(const QString &classDes, const QString &carNumber, const StandingFigures &s,
                                    bool withDayOne, QString *error)
{
    const QString sql = withDayOne
        ? QStringLiteral("UPDATE Driver SET DR_CurrPos = ?, DR_PosDay1 = ?, DR_RunToFirst = ?, DR_RunToUp = ?,"
                         " DR_RunsCourse1 = ?, DR_RunsCourse2 = ? WHERE DR_ClassDes = ? AND DR_Number = ?")
        : QStringLiteral("UPDATE Driver SET DR_CurrPos = ?, DR_RunToFirst = ?, DR_RunToUp = ?, DR_RunsCourse1 = ?,"
                         " DR_RunsCourse2 = ? WHERE DR_ClassDes = ? AND DR_Number = ?");
    QVariantList binds{s.position};
    if (withDayOne)
        binds << s.position;
    binds << s.runToFirst << s.runToUp << s.runsCourse1 << s.runsCourse2 << classDes << carNumber;
    return !Failed(ExecuteSql(conn_, sql, binds), error);
}

bool DriverResultStore::setPositionOfMember(const QString &memberId, int position, QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_CurrPos = ? WHERE DR_ZOVA_No = ?"),
                              {position, memberId}),
                   error);
}

} // namespace vm::db
