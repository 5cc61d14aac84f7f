// Finishing results: reads and write-back of a scoring pass.
#include "db/stores/readmodels/resultsstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/storesupport.h"

namespace vm::db {

bool ResultsStore::classes(std::vector<ClassScoringRow> *out, QString *error)
{
    return ReadRows(conn_, QStringLiteral("SELECT Class_Designation, Class_Scoring, Class_Index FROM Classes"), {}, out,
                    error, [](const SqlRowRef &row) {
                        return ClassScoringRow{row.toString(0), row.toInt(1), RealOf(row.value(2))};
                    });
}

bool ResultsStore::entrants(std::vector<EntrantResultRow> *out, QString *error)
{
    return ReadRows(conn_, QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Total, Dr_DSQ,"
                                          " DR_Name, DR_LName, DR_ClassInxDes FROM Driver"),
                    {}, out, error, [](const SqlRowRef &row) {
                        EntrantResultRow e;
                        e.classDes = TextOf(row.value(0));
                        e.carNumber = row.toString(1);
                        e.memberId = row.toString(2);
                        e.total = RealOf(row.value(3));
                        e.dsq = row.toInt(4);
                        e.name = row.toString(5);
                        e.lastName = row.toString(6);
                        e.indexClassDes = row.toString(7);
                        return e;
                    });
}

bool ResultsStore::classPlaces(const QString &classDes, std::vector<ClassPlaceRow> *out, QString *error)
{
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_Number, DR_Total, Dr_Fin_Pos, DR_ClassInxDes FROM Driver"
                                   " WHERE DR_ClassDes = ? ORDER BY Dr_Fin_Pos"),
                    {classDes}, out, error, [](const SqlRowRef &row) {
                        ClassPlaceRow p;
                        p.carNumber = row.toString(0);
                        p.total = RealOf(row.value(1));
                        p.finPos = row.isNull(2) ? std::nullopt : std::optional<int>(row.toInt(2));
                        p.indexClassDes = row.toString(3);
                        return p;
                    });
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

bool ResultsStore::setClassFigures(const std::vector<std::pair<QString, double>> &combined, QString *error)
{
    return ClassStore(conn_).setFigures(combined, error);
}

} // namespace vm::db
