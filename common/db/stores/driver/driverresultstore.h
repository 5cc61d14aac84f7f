#pragma once
// The result columns a scoring pass and the announcer's standings write on
// the entrant rows (Driver): places, margins, points, totals and bests, and
// the current standing (position, day-one position, time to first and to
// the car above, runs per course). Entrants are addressed by class and car
// number, or by member number. Every value is bound; the store runs inside
// the caller's transaction.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

// What a pass writes to an entrant.
struct EntrantPlace {
    QString classDes, carNumber;
    int finPos = 10000;
    double margin = 0;
    int points = 0;
};

// A car's standing as the announcer's standings store it.
struct StandingFigures {
    int position = 0;
    double runToFirst = 0;
    double runToUp = 0;
    int runsCourse1 = 0;
    int runsCourse2 = 0;
};

class DriverResultStore {
public:
    explicit DriverResultStore(DbConnection &conn) : conn_(conn) {}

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

    // The standing of the entrant of a class and car number; withDayOne also
    // stores the position as the position after day one.
    bool setStanding(const QString &classDes, const QString &carNumber, const StandingFigures &s, bool withDayOne,
                     QString *error = nullptr);
    // DR_CurrPos of every row of a member number.
    bool setPositionOfMember(const QString &memberId, int position, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
