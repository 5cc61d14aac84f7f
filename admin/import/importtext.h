#pragma once
// What the imports share in reading their files: the Driver column a file
// names, the lines of a text, and the one form of number a file may give.

#include <QString>
#include <QStringList>
#include <optional>

namespace vm {
struct ColumnDef;
}

namespace vm::import {

// The schema's Driver column of that name (letter case ignored); null when
// Driver has none, and for the key DR_ID, which no file sets.
const ColumnDef *ImportDriverColumn(const QString &name);

// The lines of a text, whatever its line ends (CR LF, LF or CR).
QStringList ImportTextLines(const QString &text);

// A decimal number as a file writes it ("12", "12.50", "-3", blanks
// around allowed); nothing else is a number.
std::optional<double> ImportNumber(const QString &text);

// A whole number of at most `digits` digits (blanks around allowed).
std::optional<int> ImportWholeNumber(const QString &text, int digits = 6);

} // namespace vm::import
