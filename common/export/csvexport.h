#pragma once
// The CSV results export: one file of an event's results whose columns a
// control file lays down (export/csvlayout.h), with ZDX and class points
// computed on the way (points/pointstable.h).
//
// The run: the scoring columns are refreshed (bests and totals, margins,
// finishing positions); the control file is read, deciphered and parsed
// before any row is read; the event's entrants, classes, runs and lookups
// are read once; the points pre-passes rank in memory (class points are
// stored in DR_Points as one unit of work; ZDX points, places and times are
// kept for the file only, never written over the challenge, grid or
// membership columns); the rows are built in memory and the file is written
// once at the end, so an export that stops early writes no file.
//
// Every cell is written by CsvCell (core/csvtext.h) between double quotes:
// a quote inside is doubled, a separator or line break stays inside its
// cell, and a database text a spreadsheet would read as a formula is shown
// as text.

#include "export/csvlayout.h"
#include "results/scoringrules.h"

#include "db/stores/driver/driverfilter.h"
#include "db/stores/readmodels/csvexportstore.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::csvexport {

// What the rows depend on besides the data.
struct EngineSettings {
    int family = 0;            // event-type family (1: two-lane)
    bool gatesCounted = false; // the cone field packs gates x 100 + cones
    // Results: the export's order (classes, then totals; two-lane events by
    // points class); CarNumber: every row read, by car number (the
    // announcer's class CSV).
    enum class Order { Results, CarNumber } order = Order::Results;
};

struct BuildResult {
    bool ok = false;
    QString error;   // why the build stopped (for the caller's report)
    QString message; // a message the user is shown ("Missing Zdx Points DLL"), empty when none
    QString body;    // the rows, each ended by CR LF
};

// The columns a layout may name for the data read (Driver and Classes, or
// Driver and PointsKasClass in two-lane events).
LayoutColumns ColumnsFor(const db::CsvExportData &data, int family);

// The header line of the file (without its line end).
QString HeaderLine(const CsvLayout &layout);

// The points pre-passes and the rows, over data read once. `selected`: the
// Driver rows (by DR_ID) the selection keeps, none: every row. The class
// points computed are applied to `data` and handed to `storeClassPoints`
// (which stores them as one unit of work; false stops the export).
struct PointsTables {
    std::optional<std::vector<QString>> zdx;   // none: "ZdxPoints.dll" is missing
    std::vector<QString> classPoints;          // the file's or the built-in table
};
struct StoredPoints {
    QString memberId, prizeAmount, classDes, number;
    double points = 0;
};
BuildResult BuildCsvRows(db::CsvExportData &data, const CsvLayout &layout, const EngineSettings &settings,
                         const std::optional<QSet<qint64>> &selected, const PointsTables &tables,
                         const std::function<bool(const std::vector<StoredPoints> &, QString *)> &storeClassPoints);

// ---- The whole run ---------------------------------------------------------------------------

struct CsvExportRequest {
    QString controlFile;        // full path of the control file
    QString outputFile;         // empty: the event file's path with its extension changed to .csv
    QString eventFilePath;
    // The print selection: the classes, the driver selection and the run
    // and work heats of the print window; empty: every entrant. Not used
    // when the control file has a directive line.
    db::DriverFilter selection;
    QString programFolder;      // where "Points.dll" and "ZdxPoints.dll" are shipped
    ScoringRules rules;
    // Refresh the scoring columns first (the export always does; off only
    // where the columns are known to be fresh, as in the benchmark).
    bool refreshScoring = true;
};

struct CsvExportHooks {
    std::function<void(const QString &)> message;      // a message with an OK button
    std::function<bool(const QString &)> askYesNo;     // a question; true for Yes
    std::function<void(const QString &)> status;       // progress of the scoring refresh
};

struct CsvExportOutcome {
    enum End { Written, NotWritten, Failed } end = NotWritten;
    QString path;  // the file written
    QString error; // Failed: what stopped the export
};

// The output path when none is given: the event file's with its extension
// (only the extension) changed to "csv".
QString DefaultCsvPath(const QString &eventFilePath);

CsvExportOutcome ExportCsvResults(DbConnection &conn, const CsvExportRequest &request, const CsvExportHooks &hooks);

} // namespace vm::csvexport
