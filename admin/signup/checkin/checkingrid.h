#pragma once
// The rows of the check-in desk's grid: eleven cell texts and the check-in
// mark per entrant, in the standard layout.
//
// Guarantees:
// - Every entrant whose class exists is listed exactly once, also one whose
//   member number has no work assignment row or has two (the first counts).
// - The grid is filled from two reads whatever the number of entrants: the
//   entrants with their class, and the work assignment rows.
// - Only the exact text "R" in the check-in column is "checked in".

#include "db/stores/driver/driverstore.h"
#include "db/stores/work/workstore.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace vm {
class DbConnection;
class ManufacturerLists;
}

namespace vm::checkin {

inline constexpr int kGridColumns = 11;

// Column positions the desk relies on in every layout.
enum GridColumn { ColMark = 0, ColNumber = 1, ColClass = 2, ColIndex = 3, ColFirst = 4, ColLast = 5,
                  ColTires = 6, ColYear = 7, ColMake = 8, ColWork = 9, ColMember = 10 };

struct GridRow {
    std::array<QString, kGridColumns> cells;
    bool checkedIn = false;
};

// Headings of the standard layout, column 0 to 10.
QStringList StandardHeadings();

// True when the check-in column's value means "checked in" ("R" exactly).
bool IsCheckedInValue(const QString &value);

// The member number as the grid shows it: trimmed, "_" shown as "-".
QString MemberShown(const QString &memberId);

// The work text of an entrant without a work assignment row. family: the
// event-type family (1: two-lane events, where the work heat becomes a
// letter A to D).
QString WorkDayHeatText(const QString &work, const QString &workHeat, int family);

// The work text of an entrant with a work assignment row: position, days
// and heats joined by "/"; a leading "H" of the days becomes "Th" and, with
// `tuesday`, a leading "T" becomes "Tu".
QString WorkAssignmentText(const db::WorkAssignment &w, bool tuesday);

// The order clause of a layout's statement is built by the data layer.
using db::ReplaceOrderBy;

// The standard layout's row of one entrant. work: the member's first work
// assignment row, when the event has the table and the member a row.
GridRow StandardRow(const db::CheckInGridEntry &e, const std::optional<db::WorkAssignment> &work, int family,
                    const ManufacturerLists *makers);

// Fills the standard layout from the event: false with *error when a read
// fails or the check-in column is no text column of Driver.
bool FillStandardGrid(DbConnection &event, const QString &checkInColumn, int family, const ManufacturerLists *makers,
                      QVector<GridRow> *rows, QString *error = nullptr);

} // namespace vm::checkin
