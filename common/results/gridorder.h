#pragma once
// Running and staging order of the entrants, stored in Driver.DR_Grid_Posn
// (0: not on this grid), with the classes' places in Classes.Class_Grid_Order:
//
// - SetAuditGridOrder: the whole event in running order, heat by heat from
//   the GridHeat plan (reports and sheets that list entrants as they run);
// - ComputeGridPositions: the staging grid of one run heat of a two-lane
//   event, in pairs of positions, with the co-driver choices of the grid
//   print form;
// - ComputeShootoutGridOrder: the staging grid of a list of classes (other
//   event families and the impound grids), a shared car staging once.
//
// Heats are compared and sorted by their numeric value ("2" before "10").
// Each call reads the event once and writes in one transaction.

#include "db/stores/driver/driverstore.h"
#include "db/stores/heats/gridstore.h"
#include "results/scoringrules.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

namespace vm {

class DbConnection;
class ClassTable;
struct FinishOptions;

// Grid-sheet report numbers that change the grids.
inline constexpr int kReportGridCarOrder = 1;
inline constexpr int kReportGridResultsOrder = 16;
inline constexpr int kReportGridCompact = 17;
inline constexpr int kReportImpoundCarOrder = 58;
inline constexpr int kReportImpoundResultsOrder = 59;

// Order within a class: 1 by total; any other value by car number, applying
// the car-number halves of GridHeat.GH_DrNums ("100+": cars from 100 up,
// "-100": cars below 100).
inline constexpr int kAuditOrderByTotal = 1;

// `heats`: empty or "ALL" for every heat, else heat names separated by
// commas, taken as they stand. No heat rows found: every position stays 0
// and, unless `heats` is "ByTimeStamp", "Grid Run Order must be setup to get
// correct order for Audit Report" is shown. False on a database error (with
// the engine's text in *error).
bool SetAuditGridOrder(DbConnection &conn, const QString &heats, int orderMode, QString *error = nullptr);

struct HeatGridOptions {
    int reportNumber = 0;              // 16 and 59 order classes by finishing position
    bool prevHeatSecondCoDriver = false; // "Prev heat 2nd co-driver"
    bool nextHeatFirstCoDriver = false;  // "Next heat 1st co-driver"
    bool secondCoDriver = false;       // "2nd co-driver" (else "1st co-driver")
    const ClassTable *classes = nullptr; // the event's class table; read from the event when null
    // For the finishing positions of reports 16 and 59; read from the event
    // when not given.
    std::optional<ScoringRules> rules;
    std::function<void(const QString &)> progress; // handed to ComputeFinishPositions
};

// Staging grid of run heat `heat`. False when the finishing positions could
// not be computed (nothing changed) or after "Error computing grid
// positions: ..." was shown.
bool ComputeGridPositions(DbConnection &conn, int heat, const HeatGridOptions &options);

// The same orders computed from rows already read, stored nowhere: the
// position of each placed entrant by DR_ID (an entrant not placed is not in
// the map). A page that shows a heat's grid without touching the stored one
// (a manual grid stays) uses these. *noGridOrder: no heat row was found.
QHash<qint64, int> AuditGridPositions(const QVector<db::DriverGridEntry> &drivers,
                                      const std::vector<db::GridHeatRow> &heatRows, const QString &heats,
                                      int orderMode, bool *noGridOrder = nullptr);
// ComputeGridPositions' grid of run heat `heat` (reports ordered by car
// number only: the finishing positions are not recomputed). `categories`:
// the number of EventCategories rows.
QHash<qint64, int> HeatGridPositions(const QVector<db::DriverGridEntry> &drivers,
                                     const std::vector<db::GridHeatRow> &heatRows, int heat,
                                     const HeatGridOptions &options, const ClassTable &classes, int categories);

struct ClassListGridOptions {
    QString gridClassList; // class designations joined with ",", in grid order
    int reportNumber = 0;  // 17 starts every co-driven car on an odd position
    int family = -1;       // event-type family; read from the event when below 0
    bool lcq = false;      // match-series "LCQ" grid (else "Super Shootout")
    int superShootoutCount = 8; // "# Ozm/Heat"
    // The Super Shootout transfer list of the first `count` qualifiers
    // (member numbers, quoted); false with a description when it cannot be
    // made. Run before an LCQ grid of a match-series event.
    std::function<bool(int count, QString *list, QString *error)> shootoutTransferList;
};

// Staging grid of the listed classes. False after "Cannot compute grid
// pos'ns, ..." was shown.
bool ComputeShootoutGridOrder(DbConnection &conn, const ClassListGridOptions &options);

// The numeric value of a heat name (blanks trimmed), for ordering and
// matching; 0 with *ok false for a name that is not a whole number.
int HeatNumber(const QString &heat, bool *ok = nullptr);

} // namespace vm
