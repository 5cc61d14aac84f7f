// The suite's CSV cells: every value is one cell, read back as written, and
// nothing a spreadsheet would run as a formula.
#include "core/csvtext.h"

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

using namespace vm;

namespace
{

// A reader as a spreadsheet reads one record: quoted cells with doubled
// quotes, line breaks inside quotes belonging to the cell.
QStringList readRecord(const QString &line, QChar separator = QLatin1Char(','))
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells << cell;
    return cells;
}

TEST(CsvCell, EachValueIsOneCellShownAsText)
{
    struct Case {
        QString value;
        CsvQuoting quoting;
        QString cell;
    };
    const Case cases[] = {
        {QStringLiteral("Smith"), CsvQuoting::WhenNeeded, QStringLiteral("Smith")},
        {QStringLiteral("Smith"), CsvQuoting::Always, QStringLiteral("\"Smith\"")},
        {QString(), CsvQuoting::Always, QStringLiteral("\"\"")},
        {QString(), CsvQuoting::WhenNeeded, QString()},
        {QStringLiteral("Bob\",\"=1+1"), CsvQuoting::Always, QStringLiteral("\"Bob\"\",\"\"=1+1\"")},
        {QStringLiteral("Bob\",\"=1+1"), CsvQuoting::WhenNeeded, QStringLiteral("\"Bob\"\",\"\"=1+1\"")},
        {QStringLiteral("Smith, Jr"), CsvQuoting::WhenNeeded, QStringLiteral("\"Smith, Jr\"")},
        {QStringLiteral("two\r\nlines"), CsvQuoting::WhenNeeded, QStringLiteral("\"two\r\nlines\"")},
        {QStringLiteral("=1+1"), CsvQuoting::Always, QStringLiteral("\"'=1+1\"")},
        {QStringLiteral("=HYPERLINK(\"http://x\")"), CsvQuoting::WhenNeeded, QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\"")},
        {QStringLiteral("+cmd|' /C calc'!A0"), CsvQuoting::WhenNeeded, QStringLiteral("'+cmd|' /C calc'!A0")},
        {QStringLiteral("-2+3"), CsvQuoting::WhenNeeded, QStringLiteral("'-2+3")},
        {QStringLiteral("@SUM(A1)"), CsvQuoting::Always, QStringLiteral("\"'@SUM(A1)\"")},
        {QStringLiteral("\t=1"), CsvQuoting::WhenNeeded, QStringLiteral("'\t=1")},
        {QStringLiteral("\r=1"), CsvQuoting::WhenNeeded, QStringLiteral("\"'\r=1\"")},
        {QStringLiteral("-3"), CsvQuoting::WhenNeeded, QStringLiteral("-3")},
        {QStringLiteral("+2"), CsvQuoting::Always, QStringLiteral("\"+2\"")},
        {QStringLiteral("-0.5"), CsvQuoting::WhenNeeded, QStringLiteral("-0.5")},
        {QStringLiteral("-.25"), CsvQuoting::WhenNeeded, QStringLiteral("-.25")},
        {QStringLiteral("-."), CsvQuoting::WhenNeeded, QStringLiteral("'-.")},
        {QStringLiteral("-"), CsvQuoting::WhenNeeded, QStringLiteral("'-")},
        {QStringLiteral("a=b"), CsvQuoting::WhenNeeded, QStringLiteral("a=b")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(CsvCell(c.value, c.quoting), c.cell);
    }
    EXPECT_EQ(CsvCell(QStringLiteral("a;b"), CsvQuoting::WhenNeeded, QLatin1Char(';')), QStringLiteral("\"a;b\""));
    EXPECT_EQ(CsvCell(QStringLiteral("a,b"), CsvQuoting::WhenNeeded, QLatin1Char(';')), QStringLiteral("a,b"));
}

// Noise: any values, written as cells of one line, read back as exactly
// those values (each with its text mark when it would be a formula), and no
// cell read back begins as a formula.
TEST(CsvCell, AnyValuesReadBackAsTheirCells)
{
    const QString alphabet = QStringLiteral("ab1 ,;\"'=+-@\t\r\n.|%");
    QRandomGenerator random(37);
    for (int round = 0; round < 2000; ++round) {
        const CsvQuoting quoting = round % 2 ? CsvQuoting::Always : CsvQuoting::WhenNeeded;
        QStringList values;
        QString line;
        const int count = 1 + int(random.bounded(5));
        for (int v = 0; v < count; ++v) {
            QString value;
            const int length = int(random.bounded(8));
            for (int i = 0; i < length; ++i)
                value += alphabet[qsizetype(random.bounded(int(alphabet.size())))];
            values << value;
            line += (v ? QStringLiteral(",") : QString()) + CsvCell(value, quoting);
        }
        const QStringList cells = readRecord(line);
        ASSERT_EQ(cells.size(), values.size()) << line.toStdString();
        for (qsizetype v = 0; v < values.size(); ++v) {
            const QString &value = values[v];
            const QString &cell = cells[v];
            EXPECT_TRUE(cell == value || cell == QLatin1Char('\'') + value) << value.toStdString();
            const bool formulaStart = !cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front());
            if (formulaStart) {
                bool number = false;
                cell.toDouble(&number);
                EXPECT_TRUE(number) << "formula cell " << cell.toStdString();
            }
        }
    }
}

} // namespace
