// Finishing results: reads and write-back of a scoring pass.
#include "db/stores/readmodels/resultsstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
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
    return DriverResultStore(conn_).resetPlaces(error);
}

bool ResultsStore::setPlace(const EntrantPlace &p, QString *error)
{
    return DriverResultStore(conn_).setPlace(p, error);
}

bool ResultsStore::setMarginAndPoints(const EntrantPlace &p, QString *error)
{
    return DriverResultStore(conn_).setMarginAndPoints(p, error);
}

bool ResultsStore::setFiguresAndPlace(const EntrantPlace &p, double total, bool withBests, double course1,
                                      double course2, QString *error)
{
    return DriverResultStore(conn_).setFiguresAndPlace(p, total, withBests, course1, course2, error);
}

bool ResultsStore::resetClassFigures(QString *error)
{
    return ClassStore(conn_).resetFigures(error);
}

bool ResultsStore::setClassCombinedBest(const QString &designation, double best, QString *error)
{
    return ClassStore(conn_).setCombinedBest(designation, best, error);
}

} // namespace vm::db
