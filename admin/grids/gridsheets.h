#pragma once
// The grid sheet pages of a run heat: the cars in the order they go to the
// grid, grouped under class headings, as a page for the results site
// ("GridSheets" + heat + ".html" in the web folder). Single-course events
// list one car a line with its co-driver below; two-lane events list the
// pairs of a start side by side and also keep the grid as a CSV file beside
// the page.
//
// Both pages are built from typed rows read once (db::ReadGridSheetSource)
// and the heat's grid computed from them; building a page stores nothing.
// The uploads (publishing.h) store the heat's grid in the event first, so
// a sent page and the stored grid always agree (a manual grid is replaced).
// Every value on a page is HTML-escaped; a time that stands for no time
// reads "No Time".

#include "db/stores/readmodels/gridsheetstore.h"
#include "results/gridorder.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace vm {
class ClassTable;
}

namespace vm::grids {

// The setting naming the W3.CSS stylesheet the pages link, and its default.
inline constexpr const char *kGridSheetsStyleSheetKey = "GridSheetsStyleSheet";
inline constexpr const char *kDefaultGridSheetsStyleSheet = "https://www.w3schools.com/w3css/4/w3.css";

// The heat text of a run-heat caption: upper-cased, "RUN HEAT:" removed,
// blanks trimmed ("Run heat: 3" gives "3").
QString GridSheetHeatText(const QString &caption);
// "GridSheets" + heat text + ".html" / ".csv"; empty when the heat text
// cannot stand in a plain file name.
QString GridSheetsPageName(const QString &heatText);
QString GridSheetsCsvName(const QString &heatText);

// The text of a best or total time: plain decimals, "No Time" for a
// time that stands for no time (9999.997 and above) or none at all.
QString GridSheetTimeText(const std::optional<double> &value);

// The head of a page: document type through the heading row of the grid
// table. twoLane: "Group: " and the ten heading cells of two-lane pages.
QString GridSheetsPageHead(const QString &heatText, const QString &eventName, const QString &eventDate,
                           const QString &styleSheet, bool twoLane);

// The head of the two-lane page.
QString KasGridSheetsPageHead(const QString &heatText, const QString &eventName, const QString &eventDate,
                              const QString &styleSheet);

// ---- Single-course events ----------------------------------------------------

struct GridSheetLine {
    int gridNumber = 0; // the count on the page, 1 ..
    QString classDes, className, number, name, car;
    bool opensClass = false;
    bool hasCoDriver = false;
    QString coNumber;        // DR_Other_Dr_Nbr, trimmed
    bool coFound = false;    // the co-driver is an entrant of the class
    QString coName;
};

struct SingleGridSheet {
    std::vector<GridSheetLine> lines;
    bool noRunOrder = false; // the heat has no GridHeat rows
};

// The lines of heat `heat`: the heat's run order (the audit grid of its
// GridHeat rows, cars in number order), classes that run in the heat. A car
// numbered 100 or more has no line of its own when its partner (a car below
// 100 of the class on the page) names it; otherwise it has one.
SingleGridSheet SingleGridSheetLines(const db::GridSheetSource &source, int heat);
QString BuildGridSheetsPage(const SingleGridSheet &sheet, const QString &heatText, const QString &eventName,
                             const QString &eventDate, const QString &styleSheet);

// ---- Two-lane events -----------------------------------------------------------

struct KasGridLine {
    int position = 0; // the grid position, odd on the left lane
    QString classDes, className, number, name;
    std::optional<double> best1, best2;
    bool opensClass = false;
};

// The grid of run heat `heat` as ComputeGridPositions would store it, with
// the co-driver options given, in position order.
std::vector<KasGridLine> KasGridLines(const db::GridSheetSource &source, int heat, const HeatGridOptions &options,
                                      const ClassTable &classes, int categories);
// The grid-sheet CSV file: one line per car, CR LF after each and one more
// after the last; every value one CSV cell.
QByteArray KasGridCsvText(const std::vector<KasGridLine> &lines, int heat, const QString &eventName,
                          const QString &eventDate, const QDate &today);
// CreateCSVGridData: the CSV text written whole at `path`; false with
// *error when it could not be written.
bool CreateCSVGridData(const QString &path, const std::vector<KasGridLine> &lines, int heat, const QString &eventName,
                       const QString &eventDate, const QDate &today, QString *error);
// The page: two positions a row, the odd one left; every row opened is closed.
QString BuildKasGridSheetsPage(const std::vector<KasGridLine> &lines, const QString &heatText, const QString &eventName,
                          const QString &eventDate, const QString &styleSheet);

// The page's bytes as written (single-byte, as the page declares).
QByteArray GridSheetPageBytes(const QString &page);

} // namespace vm::grids
