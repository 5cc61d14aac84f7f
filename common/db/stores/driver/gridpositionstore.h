#pragma once
// The grid positions of the entrants (Driver.DR_Grid_Posn, 0: not on the
// grid) as the manual grid edits them. A car is named by its car number and class together; every value is
// a bound parameter. Runs inside the caller's transaction.

#include "db/stores/driver/driverstore.h"

#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// One entrant as the manual grid lists it.
struct ManualGridEntry {
    int position = 0; // DR_Grid_Posn
    QString number, classDes, name, lastName;
    QString carYear, carMake, carColor;
    QString memberId;              // DR_ZOVA_No
    std::optional<double> total;   // DR_Total; nullopt when null
};

class GridPositionStore {
public:
    explicit GridPositionStore(DbConnection &conn) : conn_(conn) {}

    // Every entrant whose position is above 0, by position, then car number.
    bool onGrid(std::vector<ManualGridEntry> *out, QString *error = nullptr);
    // The entrant of that car number and class; nullopt when there is none.
    bool find(const QString &number, const QString &classDes, std::optional<ManualGridEntry> *out,
              QString *error = nullptr);
    // The highest position of the event (0 when none).
    bool maxPosition(int *out, QString *error = nullptr);
    // One car's position; *rows (when given) tells how many rows it changed.
    bool setPosition(const QString &number, const QString &classDes, int position, int *rows = nullptr,
                     QString *error = nullptr);
    // Takes the car off the grid and moves every car behind `position` up one.
    bool removeAndCloseGap(const QString &number, const QString &classDes, int position, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
