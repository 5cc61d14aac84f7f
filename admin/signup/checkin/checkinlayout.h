#pragma once
// The check-in grid's own layout: the optional file Checkin.dll beside the
// program (header, then the enciphered text). Line 1 is the statement that
// supplies the rows; every further non-blank line is one column: field,
// heading and alignment separated by commas (untrimmed; further fields are
// ignored). Lines end in CR LF.

#include "checkingrid.h"

#include <QSqlRecord>
#include <QString>
#include <QVector>
#include <functional>

namespace vm::checkin {

struct CheckinColumn {
    QString field; // a keyword, a column of the result, or columns joined by "+"
    QString title;
    QString align;
};

struct CheckinLayout {
    bool present = false;
    QString statement;
    QString sort; // the column (or columns joined by "+") the grid is sorted by; empty: the statement's order
    QVector<CheckinColumn> columns; // at most kGridColumns are shown
};

// The layout of a plain text (present, whatever it holds).
CheckinLayout ParseCheckinLayout(const QString &plain);
// Reads <folder>/Checkin.dll; absent when there is no such file.
CheckinLayout LoadCheckinLayout(const QString &folder);

// The grid's alignment code of an Align text: 4 centred, 7 right, 1 left,
// 0 for anything else (the column keeps its alignment).
int AlignCode(const QString &align);

// A row in the layout's columns. value(name): the named column of the row
// (null when it has none). tuesday: a leading "T" of work days becomes
// "Tu" (the full fill in the standard layout only).
GridRow UpdateRowCustomCTL(const CheckinLayout &layout, const std::function<QVariant(const QString &)> &value,
                           const QString &checkInColumn, const std::optional<db::WorkAssignment> &work, int family,
                           const ManufacturerLists *makers);

// Fills the grid in the layout: the layout's statement in an event without
// a WorkDriver table, the standard statement (with the work assignment of
// each member) in an event with one.
bool FillLayoutGrid(DbConnection &event, const CheckinLayout &layout, const QString &checkInColumn, int family,
                    const ManufacturerLists *makers, QVector<GridRow> *rows, QString *error = nullptr);

} // namespace vm::checkin

namespace vm::checkin {

// The value of a named result column for one entrant of the standard
// statement (the columns a layout may read in an event with a WorkDriver
// table, and in the reload of one row); null for any other name.
QVariant EntryValue(const db::CheckInGridEntry &e, const std::optional<db::WorkAssignment> &work,
                    const QString &checkInColumn, const QString &name);

} // namespace vm::checkin
