#pragma once
// What a spreadsheet makes of the cells of a CSV file read back by a parser:
// the cells it would take as a formula (one starting with "=", "+", "-", "@",
// a tab or a CR that is not a plain decimal number). Header-only: tests of
// every area use it.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vm::test {

inline bool isFormulaCell(const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]+)?|\\.[0-9]+)$"));
    if (cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.front()))
        return false;
    return !number.match(cell).hasMatch();
}

// The hostile class names a public registration can bring: formulas, and
// separators and quotes that try to open a cell of their own.
inline QStringList hostileClassNames()
{
    return {QStringLiteral("S1,=1+1,x"), QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), QStringLiteral("+cmd|' /C calc'!A0"),
            QStringLiteral("-2+3"), QStringLiteral("@SUM(A1)"), QStringLiteral("\"Q\",=2"), QStringLiteral("\tTAB"),
            QStringLiteral("a\r\n=3")};
}

} // namespace vm::test
