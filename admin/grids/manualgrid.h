#pragma once
// The manual grid: the chief of grid sets the order in which cars go to the
// grid by hand. The grid is Driver.DR_Grid_Posn (0: not on the grid); every
// command writes it at once, in one unit of work, and keeps the list of rows
// the window shows in step with what it wrote.
//
// A car is always named by its car number and class together. Grid files
// (.GRD) hold one line per row: position, car number, class, name and car,
// each a CSV cell (a comma in a name stays inside its cell); a file is
// checked whole before the grid is touched.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
}
namespace vm::db {
struct ManualGridEntry;
}

namespace vm::grids {

// One row of lstManualGrid: the texts of its six columns.
struct ManualGridRow {
    QString position; // "GridPos"
    QString number;   // "Num"
    QString classDes; // "Class"
    QString name;     // "Name": first name, a blank, last name
    QString car;      // "Car": year, make and colour
    QString time;     // the time column (headed "Color")
    bool operator==(const ManualGridRow &) const = default;
};

struct ManualGridContext {
    int family = 0; // event-type family
    int style = 0;  // Event_Style: 1 two courses added together
    // The member's best corrected time on course 2 (9999.997 when none), for
    // match-series events.
    std::function<double(const QString &memberId)> bestCourse2;
};

// The time column's text of a value, "#00.000"; a time that stands for no
// time shows its code (9999.997, 10000.000).
QString ManualGridTimeText(double value);

class ManualGrid {
public:
    ManualGrid(DbConnection &conn, ManualGridContext context);

    const std::vector<ManualGridRow> &rows() const { return rows_; }
    // The last failure's text (a database error), shown by the caller.
    QString lastError() const { return error_; }

    // FillManualGrid: every entrant on the grid, by position, then car number.
    bool fill();

    enum class AddOutcome { Added, NotFound, Failed };
    // Add: the answer to "Enter Car and Class" ("12STS", "12 sts", "STS 12");
    // a leading "+" shares the last position (on an empty grid: position 1).
    AddOutcome add(const QString &answer);
    // Delete: row index 0..; the cars behind it move up one place.
    bool remove(int row);
    // Up and Down swap the two cars: each takes the other's position. The
    // result is the row now selected (the car's new row); the row itself
    // when nothing moved (-1 on a database failure).
    int moveUp(int row);
    int moveDown(int row);
    // Invert: positions 1..m become m..1; the list is filled again.
    bool invert();
    // Clear: every entrant off the grid.
    bool clear();

    // The grid file's text: one line per row, CR LF after each.
    QByteArray saveText() const;
    // Load: checks the whole text first (*error names the first bad line and
    // nothing changes); then clears the grid and stores each line's
    // position. The list shows the file's rows as read.
    bool load(const QByteArray &text, QString *error);

private:
    ManualGridRow rowOf(const db::ManualGridEntry &e, bool added) const;
    bool unit(const std::function<bool(QString *)> &work);
    DbConnection &conn_;
    ManualGridContext ctx_;
    std::vector<ManualGridRow> rows_;
    QString error_;
};

// The rows of a grid file's text; false with *error ("Line N: ...") when a
// line is not five CSV cells with a whole-number position, a car number and
// a class. Empty lines are skipped.
bool ParseGridFile(const QByteArray &text, std::vector<ManualGridRow> *rows, QString *error);

} // namespace vm::grids
