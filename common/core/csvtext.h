#pragma once
// The one way the suite writes a CSV value: each value is exactly one cell
// whatever it holds, and a spreadsheet opening the file shows every value as
// the text it is, never as a formula.
//
// - A double quote inside a value is doubled and the value is put between
//   double quotes; so is a value holding the separator, a CR or an LF (a
//   line break stays inside its cell). With CsvQuoting::Always every value
//   is quoted.
// - A value that a spreadsheet would take as a formula (it begins with "=",
//   "+", "-", "@", a tab or a CR) gets a leading apostrophe, the usual
//   spreadsheet mark for "text": "=1+1" is written '=1+1. A plain decimal
//   number ("-3", "+2", "-0.5", "-.25") is no formula and is written as it is.

#include <QChar>
#include <QString>

namespace vm {

enum class CsvQuoting {
    WhenNeeded, // only a value with a quote, the separator or a line break
    Always      // every value between double quotes
};

// The value as one cell (no separator after it).
QString CsvCell(const QString &value, CsvQuoting quoting = CsvQuoting::WhenNeeded, QChar separator = QLatin1Char(','));

} // namespace vm
