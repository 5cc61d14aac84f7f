// The renderer's drawing of the marks the results tables put in cells:
// size, bold and strike in the page document, the time mark shown as the
// decimal point of a struck time, a cell's lines one under the other, and
// every disk file without the marks. Any other "<" is text.

#include "reports/renderer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace vm::test {
namespace {

using namespace vm::reports;

ReportLayout layoutOf(const QVector<int> &widths)
{
    ReportLayout l;
    l.source = QStringLiteral("crruns");
    for (int i = 0; i < widths.size(); ++i)
        l.columns.append({widths.at(i), QStringLiteral("c%1").arg(i), QString()});
    return l;
}

ReportTable tableOf(const QStringList &cells)
{
    ReportTable t;
    for (int i = 0; i < cells.size(); ++i)
        t.fields << QStringLiteral("c%1").arg(i);
    t.rows << cells;
    return t;
}

// The format of the character at `offset` of the document's first block.
QTextCharFormat formatAt(QTextDocument &doc, int offset)
{
    QTextCursor c(doc.firstBlock());
    c.setPosition(doc.firstBlock().position() + offset + 1);
    return c.charFormat();
}

TEST(RendererMarks, DrawnInThePageDroppedInFiles)
{
    const QString mark(QChar(0x00AD));
    const ReportLayout layout = layoutOf({20, 12, 10, 8});
    const ReportTable table = tableOf({QStringLiteral("[<font size=1><b>.512</b>/.300</font>]"),
                                       QStringLiteral("<font size=2><s>33.300</s>"), QStringLiteral("45") + mark + "600",
                                       QStringLiteral("a<b")});
    std::unique_ptr<QTextDocument> doc = RenderDocument(layout, table);
    ASSERT_TRUE(doc);
    const QString line = doc->firstBlock().text();
    EXPECT_EQ(line.toStdString(), "[.512/.300]          33.300       45.600     a<b");
    const qreal plain = doc->defaultFont().pointSizeF();
    // ".512" bold and smaller, "/.300" smaller only, "]" as it was.
    EXPECT_EQ(formatAt(*doc, 1).fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(*doc, 1).fontPointSize(), plain);
    EXPECT_NE(formatAt(*doc, 6).fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(*doc, 6).fontPointSize(), plain);
    EXPECT_FALSE(formatAt(*doc, 10).fontStrikeOut());
    // The struck time and the marked time are struck through; "a<b" is text.
    EXPECT_TRUE(formatAt(*doc, int(line.indexOf(QLatin1String("33.300")))).fontStrikeOut());
    EXPECT_TRUE(formatAt(*doc, int(line.indexOf(QLatin1String("45.600")))).fontStrikeOut());
    EXPECT_FALSE(formatAt(*doc, int(line.indexOf(QLatin1String("a<b")))).fontStrikeOut());

    for (DiskType type : {DiskType::Text, DiskType::Tab, DiskType::Csv, DiskType::Dif, DiskType::Record}) {
        const QString file = QString::fromUtf8(RenderDiskFile(layout, table, type));
        SCOPED_TRACE(int(type));
        EXPECT_TRUE(file.contains(QLatin1String("[.512/.300]")));
        EXPECT_TRUE(file.contains(QLatin1String("45.600")));
        EXPECT_FALSE(file.contains(QLatin1String("<font"))) << file.toStdString();
        EXPECT_FALSE(file.contains(mark));
    }
}

TEST(RendererMarks, ACellsLinesStandOneUnderTheOther)
{
    const ReportLayout layout = layoutOf({4, 8, 8});
    const ReportTable table = tableOf({QStringLiteral("7"), QStringLiteral("41.000\r\n44.000\r\nDNF\r\n"),
                                       QStringLiteral("42.000\r\n\r\n\r\n")});
    const QString text = QString::fromUtf8(RenderDiskFile(layout, table, DiskType::Text));
    EXPECT_EQ(text.toStdString(), "7    41.000   42.000\r\n     44.000\r\n     DNF\r\n");
    std::unique_ptr<QTextDocument> doc = RenderDocument(layout, table);
    EXPECT_EQ(doc->blockCount(), 3);
}

// What a poppler tool writes to its output of PDF bytes put in a file:
// `options`, the file, then `after` on its command line.
QByteArray popplerOutput(const QByteArray &pdf, const QString &tool, const QStringList &options,
                         const QStringList &after = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return QByteArray();
    f.close();
    QProcess p;
    p.start(tool, options + QStringList{path} + after);
    if (!p.waitForFinished(30000))
        return QByteArray();
    return p.readAllStandardOutput();
}

// The text of PDF bytes as pdftotext reads it back with its layout, pages
// apart.
QString pdfText(const QByteArray &pdf)
{
    return QString::fromUtf8(
        popplerOutput(pdf, QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, {QStringLiteral("-")}));
}

// The pages of PDF bytes as poppler paints them, in grey at 144 dots an
// inch, one image after the other.
QByteArray pdfPixels(const QByteArray &pdf)
{
    return popplerOutput(pdf, QStringLiteral("pdftoppm"),
                         {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("144")});
}

// A report's PDF drawn line by line reads back as the page document drawn
// whole: the same lines on the same pages, the title, group and heading
// lines, the marked cells, a long report over several pages, a line too
// wide for the page wrapped as the document wraps it. The pages look the
// same to the dot, though plain lines are written without their blanks.
TEST(RendererPdf, LinePagesReadBackAsTheDocument)
{
    const QString mark(QChar(0x00AD));
    struct Case {
        const char *name;
        QVector<int> widths;
        int rows;
        bool marked; // cells with the results tables' marks
    } cases[] = {{"narrow, one page", {6, 20, 10}, 12, true},
                 {"several pages", {5, 8, 24, 12, 30}, 400, true},
                 {"plain cells over several pages", {6, 28, 30, 12}, 300, false},
                 {"wider than the page", {60, 60, 60, 60}, 30, true},
                 {"plain and wider than the page", {60, 60, 60, 60}, 30, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportLayout layout = layoutOf(c.widths);
        layout.title = QStringLiteral("Class List");
        layout.group = QStringLiteral("g");
        for (int i = 0; i < layout.columns.size(); ++i)
            layout.columns[i].heading = QStringLiteral("Head %1").arg(i);
        ReportTable table;
        for (int i = 0; i < c.widths.size(); ++i)
            table.fields << QStringLiteral("c%1").arg(i);
        table.fields << QStringLiteral("g");
        for (int r = 0; r < c.rows; ++r) {
            QStringList row;
            for (int i = 0; i < c.widths.size(); ++i) {
                if (!c.marked) {
                    // Repeated and single texts, one blank or several
                    // inside, a letter outside ASCII now and then, one
                    // outside Latin-1 more rarely.
                    row << (i % 2 ? QStringLiteral("2004 Mazda  MX5 Red")
                                  : QStringLiteral("First%1 L%2st").arg(r).arg(r % 7    ? QStringLiteral("a")
                                                                               : r % 3 ? QStringLiteral("\u00e4")
                                                                                       : QStringLiteral("\u03a9")));
                    continue;
                }
                switch ((r + i) % 4) {
                case 0: row << QStringLiteral("Name%1 Last%2").arg(r).arg(i); break;
                case 1: row << QStringLiteral("<font size=1><b>.%1</b></font>").arg(r % 1000, 3, 10, QLatin1Char('0')); break;
                case 2: row << QStringLiteral("4%1").arg(r % 10) + mark + QStringLiteral("125"); break;
                default: row << QStringLiteral("<s>%1.500</s>").arg(40 + r % 20); break;
                }
            }
            row << QStringLiteral("C%1").arg(r / 37);
            table.rows << row;
        }
        std::unique_ptr<QTextDocument> doc = RenderDocument(layout, table);
        ASSERT_TRUE(doc);
        const QString lines = pdfText(LinePagesPdf(*doc));
        const QString whole = pdfText(DocumentPdf(*doc));
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_EQ(lines.count(QLatin1Char('\f')), whole.count(QLatin1Char('\f')));
        EXPECT_EQ(lines.toStdString(), whole.toStdString());
        const QByteArray linePixels = pdfPixels(LinePagesPdf(*doc));
        ASSERT_FALSE(linePixels.isEmpty());
        EXPECT_TRUE(linePixels == pdfPixels(DocumentPdf(*doc)));
    }
}

} // namespace
} // namespace vm::test
