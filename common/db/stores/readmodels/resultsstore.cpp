// Finishing results: reads and write-back of a scoring pass.
#include "db/stores/readmodels/resultsstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

#include <QSqlRecord>

namespace vm::db {

bool ResultsStore::classes(std::vector<ClassScoringRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT Class_Designation, Class_Scoring, Class_Index FROM Classes"));
    if (Failed(r, error))
        return false;
    out->clear();
    out->reserve(r.size());
    for (const QSqlRecord &row : r.rows)
        out->push_back({row.value(0).toString(), row.value(1).toInt(), RealOf(row.value(2))});
    return true;
}

bool ResultsStore::entrants(std::vector<EntrantResultRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Total, Dr_DSQ,"
                                                         " DR_Name, DR_LName, DR_ClassInxDes FROM Driver"));
    if (Failed(r, error))
        return false;
    out->clear();
    out->reserve(r.size());
    for (const QSqlRecord &row : r.rows) {
        EntrantResultRow e;
        e.classDes = row.value(0).isNull() ? QString() : row.value(0).toString();
        e.carNumber = row.value(1).toString();
        e.memberId = row.value(2).toString();
        e.total = RealOf(row.value(3));
        e.dsq = row.value(4).toInt();
        e.name = row.value(5).toString();
        e.lastName = row.value(6).toString();
        e.indexClassDes = row.value(7).toString();
        out->push_back(std::move(e));
    }
    return true;
}

bool ResultsStore::classPlaces(const QString &classDes, std::vector<ClassPlaceRow> *out, QString *error)
{
    const SqlResult r = ExecuteSql(conn_,
                                   QStringLiteral("SELECT DR_Number, DR_Total, Dr_Fin_Pos, DR_ClassInxDes FROM Driver"
                                                  " WHERE DR_ClassDes = ? ORDER BY Dr_Fin_Pos"),
                                   {classDes});
    if (Failed(r, error))
        return false;
    out->clear();
    for (const QSqlRecord &row : r.rows) {
        ClassPlaceRow p;
        p.carNumber = row.value(0).toString();
        p.total = RealOf(row.value(1));
        p.finPos = row.value(2).isNull() ? std::nullopt : std::optional<int>(row.value(2).toInt());
        p.indexClassDes = row.value(3).toString();
        out->push_back(std::move(p));
    }
    return true;
}

bool ResultsStore::resetPlaces(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Skip_Challenge = 0 WHERE Dr_Skip_Challenge IS NULL")),
                   error)
           && !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_DSQ = 0 WHERE Dr_DSQ IS NULL")), error)
           && !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET Dr_Fin_Pos = 10000, Dr_Prize_Amount = '0',"
                                                       " Dr_Win_Margin = 0, DR_Chal_Pos = 0, DR_Points = 0")),
                      error);
}

bool ResultsStore::setPlace(const EntrantPlace &p, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Driver SET Dr_Fin_Pos = ?, Dr_Win_Margin = ?, DR_Points = ?"
                                             " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                              {p.finPos, p.margin, p.points, p.classDes, p.carNumber}),
                   error);
}

bool ResultsStore::setMarginAndPoints(const EntrantPlace &p, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Driver SET Dr_Win_Margin = ?, DR_Points = ?"
                                             " WHERE DR_ClassDes = ? AND DR_Number = ?"),
                              {p.margin, p.points, p.classDes, p.carNumber}),
                   error);
}

bool ResultsStore::setFiguresAndPlace(const EntrantPlace &p, double total, bool withBests, double course1,
                                      double course2, QString *error)
{
    const QString bests = withBests ? QStringLiteral(" DR_BestCourse1 = ?, DR_BestCourse2 = ?,") : QString();
    const QString sql = QStringLiteral("UPDATE Driver SET DR_Total = ?,") + bests
                        + QStringLiteral(" Dr_Fin_Pos = ?, Dr_Prize_Amount = '0', Dr_Win_Margin = ?, DR_Chal_Pos = 0,"
                                         " DR_Points = ?, Dr_DSQ = COALESCE(Dr_DSQ, 0),"
                                         " Dr_Skip_Challenge = COALESCE(Dr_Skip_Challenge, 0)"
                                         " WHERE DR_ClassDes = ? AND DR_Number = ?");
    QVariantList binds{total};
    if (withBests)
        binds << course1 << course2;
    binds << p.finPos << p.margin << p.points << p.classDes << p.carNumber;
    return !Failed(ExecuteSql(conn_, sql, binds), error);
}

bool ResultsStore::resetClassFigures(QString *error)
{
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Classes SET Class_Best_Course_1 = 0, Class_Best_Course_2 = 0,"
                                                    " Class_Best_Course_3 = 0, Class_Best_Combined = 0,"
                                                    " Class_Best_Car_Number = ' ', Class_Size = 0")),
                   error);
}

bool ResultsStore::setClassCombinedBest(const QString &designation, double best, QString *error)
{
    return !Failed(ExecuteSql(conn_,
                              QStringLiteral("UPDATE Classes SET Class_Best_Combined = ?, Class_Best_Car_Number = '    '"
                                             " WHERE Class_Designation = ?"),
                              {best, designation}),
                   error);
}

} // namespace vm::db
