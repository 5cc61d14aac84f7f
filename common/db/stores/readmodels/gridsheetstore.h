#pragma once
// The one read of a grid sheet page: the entrants as the grid orders read
// them with their names and cars, the heat plan, the class names and run
// heats, the event's name and date.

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
