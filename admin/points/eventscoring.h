#pragma once
// One event's points for the season: class points (places within each class
// by ZDX time) or ZDX points (overall places over the classes of the class
// list), each through the points engine of points/eventpoints.h, and the
// points written to every entrant's own Driver row in one unit of work.
// ZDX times and places are kept here for the caller; they never go into the
// membership expiry or grid position columns of the event.

#include "db/stores/readmodels/seasonpointsstore.h"
#include "points/pointstable.h"

#include <QString>

#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::seasonpoints {

// The points tables: a control file's, or the built-in one when the file is
// missing (class points: places 1 to 25 and no minimum; ZDX points: the same
// places and a minimum of 0).
struct PointsTables {
    points::PointsTable classPoints;
    points::PointsTable zdxPoints;
};
// Reads "Points.dll" and "ZdxPoints.dll" of `programFolder`. False with the
// reason when a file is there but cannot be read as a points table.
bool ReadPointsTables(const QString &programFolder, PointsTables *out, QString *error);

struct EventPointsResult {
    bool ok = true;
    QString error;                          // a formula or a place the table has no slot for
    std::vector<double> points;             // by entrant of the data; 0 when not reached
    std::vector<std::optional<double>> zdxTime; // ZDX: by entrant; none when not ranked or without a time
    std::vector<int> place;                 // by entrant; 0 when not ranked
};

// Class points of every entrant of the event. A formula that divides by
// zero or overflows scores 0 (or the minimum); any other formula error stops
// the pass with ok false.
EventPointsResult ComputeDriverPoints(const db::SeasonEventData &data, const points::PointsTable &table);

// ZDX points of the entrants whose class the class list takes (`taken`, by
// designation; none: every class). Any formula error, or an overall place
// the table has no slot for, stops the pass with ok false.
EventPointsResult ComputeDriverZDXPoints(const db::SeasonEventData &data, const points::PointsTable &table,
                            const std::optional<QStringList> &taken);

// DR_Points of every entrant to 0, then each scored entrant's points into its
// own row (class and car number), as one unit of work. The points also go
// into `data` (pointsText), as the event now stores them.
bool StoreEventPoints(DbConnection &conn, db::SeasonEventData &data, const EventPointsResult &result,
                      QString *error);

} // namespace vm::seasonpoints
