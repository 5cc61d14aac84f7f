#pragma once
// The grid run order sheet of the run order dialog: for every class of a
// run heat, in the heat's class order, one line per car with its run
// boxes, the car, the driver and the car, written into the scratch table
// and printed through the layout GridRunOrderCl.
//
// Cars numbered 100 and above are second drivers, those below 100 first
// drivers, as the run order counts them. In knockout mode (a match series
// with "Club" chosen) the drivers who moved up to the Super Shootout are
// left out; while nobody has moved up, nobody is left out.

#include "reportengine.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vm::reports {

struct GridRunOrderOptions {
    QString heat;              // the heat label's caption, trimmed
    bool resultsOrder = false; // "Results Order" ticked ("RESULTS"), else "CAR"
    bool club = false;         // opOzmGridType "Club"
    int qualifiersPerHeat = 8; // tbOzmNumSS
};

// The run boxes of an event: "oo" (Club) or "ooo" (Super) in a match
// series, else one "o" per run of a course, eight at most.
QString RunBoxes(int family, bool club, int runsPerCourse);

// One line of the sheet: a class heading ("SS 1st Drivers"), a car (its
// run boxes, number, driver, car) or the gap after a class's cars.
struct GridOrderLine {
    enum class Kind { ClassHead, Car, Gap };
    Kind kind = Kind::Gap;
    QString text; // the class heading
    QString boxes, number, driver, car;
    // The line to sign on, after each car.
    static QString signLine();
};
struct GridOrderSheet {
    QString title;   // "HEAT <n> GRID ORDER", with " (Knockout Rounds)" in knockout mode
    QString leading; // "HEAT <n> GRID ORDER": the first column of the printed lines
    std::vector<GridOrderLine> lines;
    bool printable = false; // false for an empty heat
};

// The sheet's lines: the one source of its print and of its export.
bool GridRunOrderRows(DbConnection &event, int family, const GridRunOrderOptions &options,
                      const std::function<QString(int)> &transferList, GridOrderSheet *out, QString *error = nullptr);

// The rows of the sheet written into crRuns (emptied first). *printable is
// false for an empty heat (the table stays empty).
bool FillGridRunOrder(DbConnection &event, int family, const GridRunOrderOptions &options,
                      const std::function<QString(int)> &transferList, bool *printable, QString *error = nullptr);

// PrintGridRunOrder: the rows, then the layout to the request's destination.
PrintOutcome PrintGridRunOrder(const GridRunOrderOptions &options, const PrintRequest &request, ReportEnvironment &env);

} // namespace vm::reports
