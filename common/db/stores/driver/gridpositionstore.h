#pragma once
// The grid positions of the entrants (Driver.DR_Grid_Posn, 0: not on the
// grid) as the manual grid edits them, and the rows the grid sheet pages
// read. A car is named by its car number and class together; every value is
// a bound parameter. Runs inside the caller's transaction.

#include "db/stores/driver/driverstore.h"
#include "db/stores/heats/gridstore.h"

#include <QHash>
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

// What a grid sheet page shows of an entrant, beside what the grid orders
// read of it.
struct GridSheetDriver {
    DriverGridEntry grid;
    QString name, lastName, carYear, carMake, carModel, carColor;
    std::optional<double> best1, best2; // DR_BestCourse1, DR_BestCourse2
};

// Everything a grid sheet page of a heat reads, in one pass: the entrants,
// the heat plan, the class names and run heats, the event's name and date.
struct GridSheetSource {
    std::vector<GridSheetDriver> drivers; // in order of DR_ID
    std::vector<GridHeatRow> heats;
    QHash<QString, QString> classNames; // by designation, trimmed and upper-cased
    QHash<QString, int> classRunHeats;  // the same keys
    QString eventName, eventDate;
};

bool ReadGridSheetSource(DbConnection &conn, GridSheetSource *out, QString *error = nullptr);

// The key the source's class maps use.
QString GridSheetClassKey(const QString &designation);

} // namespace vm::db
