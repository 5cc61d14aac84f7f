#pragma once
// The finishing results of a scoring pass: what it reads of the classes and
// entrants, and the places, margins, points, bests and class figures it
// writes back. Entrants are addressed by class and car number. Every value
// is a bound parameter; the store runs inside the caller's transaction.

#include "db/stores/driver/driverresultstore.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// A Classes row as the ranking reads it.
struct ClassScoringRow {
    QString designation;
    int scoring = 0;              // Class_Scoring (0 for null)
    std::optional<double> index;  // Class_Index; nullopt when null
};

// A Driver row as the ranking reads it.
struct EntrantResultRow {
    QString classDes; // null when the column is null
    QString carNumber, memberId, name, lastName, indexClassDes;
    std::optional<double> total; // DR_Total
    int dsq = 0;                 // Dr_DSQ (0 for null)
};

// A Driver row of one class as the margins read it.
struct ClassPlaceRow {
    QString carNumber;
    std::optional<double> total; // DR_Total
    std::optional<int> finPos;   // Dr_Fin_Pos
    QString indexClassDes;
};

class ResultsStore {
public:
    explicit ResultsStore(DbConnection &conn) : conn_(conn) {}

    bool classes(std::vector<ClassScoringRow> *out, QString *error = nullptr);
    bool entrants(std::vector<EntrantResultRow> *out, QString *error = nullptr);
    // The entrants of a class (trimmed designation) by Dr_Fin_Pos.
    bool classPlaces(const QString &classDes, std::vector<ClassPlaceRow> *out, QString *error = nullptr);

    // Every entrant back to no place: Dr_Fin_Pos 10000, no prize, margin,
    // challenge place or points; null DSQ and skip-challenge marks become 0.
    bool resetPlaces(QString *error = nullptr);
    // Place, margin and points of an entrant.
    bool setPlace(const EntrantPlace &place, QString *error = nullptr);
    // Margin and points only.
    bool setMarginAndPoints(const EntrantPlace &place, QString *error = nullptr);
    // The total (and, withBests, both course bests) with the place, in one
    // statement; the other result columns as resetPlaces leaves them.
    bool setFiguresAndPlace(const EntrantPlace &place, double total, bool withBests, double course1, double course2,
                            QString *error = nullptr);
    // Every class's bests, best car and size back to none, but
    // Class_Best_Combined of each class named (trimmed designation, best);
    // each row written once (ClassStore::setFigures).
    bool setClassFigures(const std::vector<std::pair<QString, double>> &combined, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
