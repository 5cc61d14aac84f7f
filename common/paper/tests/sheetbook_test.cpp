// The sheet model, written and read back through openpyxl.
#include "paper/code39.h"
#include "paper/sheetbook.h"
#include "workbookreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vm::paper {
namespace {

class SheetBookTest : public ::testing::Test {
protected:
    test::ReadBook written(const Workbook &book)
    {
        const QString path = dir_.filePath(QStringLiteral("book.xlsx"));
        QString error;
        EXPECT_TRUE(book.save(path, &error)) << error.toStdString();
        test::ReadBook read = test::ReadWorkbook(path);
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return read;
    }
    QTemporaryDir dir_;
};

TEST(SheetColumns, LettersAndIndexes)
{
    const std::pair<QString, int> cases[] = {{QStringLiteral("A"), 0}, {QStringLiteral("C"), 2}, {QStringLiteral("Z"), 25},
                                             {QStringLiteral("AA"), 26}, {QStringLiteral("b"), 1}};
    for (const auto &[letters, index] : cases) {
        EXPECT_EQ(ColumnIndex(letters), index) << letters.toStdString();
        EXPECT_EQ(ColumnLetters(index), letters.toUpper());
    }
    for (const QString &bad : {QString(), QStringLiteral("A1"), QStringLiteral("-"), QStringLiteral("ABCD")})
        EXPECT_EQ(ColumnIndex(bad), -1) << bad.toStdString();
}

TEST_F(SheetBookTest, CellWriterKeepsWhatItIsNotGiven)
{
    Workbook book;
    // Value only: nothing else changes.
    SetExcelCell(book, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("plain"), QString(), 0, false, 0, false, 0);
    // Bold once, then false: stays bold; the later value overwrites.
    SetExcelCell(book, 1, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("first"), QStringLiteral("Arial"), 12, true,
                 xlCenter, false, 0);
    SetExcelCell(book, 1, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("second"), QString(), 0, false, 0, false, 0);
    // Width 8 on E, then 0: stays 8.
    SetExcelCell(book, 1, QStringLiteral("E"), QStringLiteral("3"), QStringLiteral("w"), QString(), 0, false, 0, false, 8);
    SetExcelCell(book, 1, QStringLiteral("E"), QStringLiteral("4"), QStringLiteral("w"), QString(), 0, false, 0, false, 0);
    // "" empties the cell and still applies the formats.
    SetExcelCell(book, 1, QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("gone"), QString(), 0, false, 0, false, 0);
    SetExcelCell(book, 1, QStringLiteral("C"), QStringLiteral("5"), QString(), QStringLiteral("Times New Roman"), 14, true,
                 xlRight, false, 0);
    // A text that looks like a formula stays a text.
    SetExcelCell(book, 1, QStringLiteral("D"), QStringLiteral("6"), QStringLiteral("=SUM(A1:A2)"), QString(), 0, false, 0,
                 false, 0);
    // Autofit sizes the column to its longest text.
    SetExcelCell(book, 1, QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("a rather long text for F"), QString(), 0,
                 false, 0, true, 0);
    // A cell that names no cell is ignored.
    SetExcelCell(book, 1, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("nowhere"), QString(), 0, false, 0, false, 0);

    const test::ReadBook r = written(book);
    ASSERT_TRUE(r.ok());
    const QJsonObject a1 = r.cell(1, QStringLiteral("A1"));
    EXPECT_EQ(a1.value(QStringLiteral("v")).toString(), QStringLiteral("plain"));
    EXPECT_FALSE(a1.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(a1.value(QStringLiteral("align")).toString(), QString());
    const QJsonObject b2 = r.cell(1, QStringLiteral("B2"));
    EXPECT_EQ(b2.value(QStringLiteral("v")).toString(), QStringLiteral("second"));
    EXPECT_TRUE(b2.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(b2.value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(b2.value(QStringLiteral("size")).toDouble(), 12);
    EXPECT_EQ(b2.value(QStringLiteral("align")).toString(), QStringLiteral("center"));
    EXPECT_NEAR(r.width(1, QStringLiteral("E")), 8, 0.08);
    const QJsonObject c5 = r.cell(1, QStringLiteral("C5"));
    EXPECT_TRUE(c5.value(QStringLiteral("v")).isNull());
    EXPECT_TRUE(c5.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(c5.value(QStringLiteral("font")).toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(c5.value(QStringLiteral("align")).toString(), QStringLiteral("right"));
    const QJsonObject d6 = r.cell(1, QStringLiteral("D6"));
    EXPECT_EQ(d6.value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(d6.value(QStringLiteral("v")).toString(), QStringLiteral("=SUM(A1:A2)"));
    EXPECT_GT(r.width(1, QStringLiteral("F")), 20);
}

TEST_F(SheetBookTest, NumbersStayNumbersAndTextsStayTexts)
{
    Workbook book(1);
    Worksheet &s = book.sheet(1);
    s.setValue(1, 0, 42);
    s.setValue(1, 1, 2.5);
    s.setValue(1, 2, QStringLiteral("42"));
    s.setValue(1, 3, QStringLiteral("@cmd|' /C calc'!A0"));
    const test::ReadBook r = written(book);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.cell(1, QStringLiteral("A1")).value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    EXPECT_EQ(r.cell(1, QStringLiteral("B1")).value(QStringLiteral("v")).toDouble(), 2.5);
    EXPECT_EQ(r.cell(1, QStringLiteral("C1")).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(r.text(1, QStringLiteral("D1")), QStringLiteral("@cmd|' /C calc'!A0"));
}

TEST_F(SheetBookTest, BoxDrawsAMediumEdgeOnEachSide)
{
    Workbook book(1);
    SetExcelCell(book, 1, QStringLiteral("C"), QStringLiteral("7"), QStringLiteral("x"), QString(), 0, true, 0, false, 0);
    BoxExcelCell(book, 1, QStringLiteral("C"), QStringLiteral("7"));
    const test::ReadBook r = written(book);
    ASSERT_TRUE(r.ok());
    const QJsonObject c7 = r.cell(1, QStringLiteral("C7"));
    for (const char *edge : {"top", "bottom", "left", "right"})
        EXPECT_EQ(c7.value(QLatin1String(edge)).toString(), QStringLiteral("medium")) << edge;
    EXPECT_TRUE(c7.value(QStringLiteral("bold")).toBool()); // the box keeps the font
    EXPECT_EQ(r.cell(1, QStringLiteral("C6")).value(QStringLiteral("bottom")).toString(), QString());
}

TEST_F(SheetBookTest, SheetsAreAddedDeletedAndNamed)
{
    Workbook book; // three standard sheets
    EXPECT_EQ(book.sheetCount(), 3);
    EXPECT_TRUE(book.deleteSheet(3));
    EXPECT_FALSE(book.deleteSheet(3)); // only while the workbook holds it
    book.sheet(1).setName(QStringLiteral("Trophy Count"));
    book.sheet(4).setValue(1, 0, QStringLiteral("added")); // positions 3 and 4 are added
    EXPECT_EQ(book.sheetCount(), 4);
    Workbook one(1);
    EXPECT_FALSE(one.deleteSheet(1)); // the last sheet stays
    const test::ReadBook r = written(book);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sheetCount(), 4);
    EXPECT_EQ(r.sheetName(1), QStringLiteral("Trophy Count"));
    EXPECT_EQ(r.sheetName(2), QStringLiteral("Sheet2"));
    EXPECT_EQ(r.sheetName(3), QStringLiteral("Sheet4"));
    EXPECT_EQ(r.sheetName(4), QStringLiteral("Sheet5"));
    EXPECT_EQ(r.text(4, QStringLiteral("A1")), QStringLiteral("added"));
}

TEST_F(SheetBookTest, LayoutAndPageSetUp)
{
    Workbook book(1);
    Worksheet &s = book.sheet(1);
    s.setValue(1, 0, QStringLiteral("Across"));
    s.setAlignment(1, 0, 1, 2, xlCenterAcrossSelection);
    s.cell(2, 0).format.rotation = 90;
    s.setValue(2, 0, QStringLiteral("Up"));
    s.cell(2, 1).format.wrap = true;
    s.setValue(2, 1, QStringLiteral("wrapped text"));
    s.cell(2, 2).format.numberFormat = QStringLiteral("0.000");
    s.setValue(2, 2, 12.5);
    s.setEdge(3, 0, 3, 5, Edge::Top, LineWeight::Thin);
    s.setRowHeight(2, 40);
    PageSetup &p = s.page();
    p.printTitleRows = QStringLiteral("$1:$4");
    p.leftFooter = QStringLiteral("&\"Times New Roman\"&10 12/17/2026 10:00:00 AM");
    p.centerFooter = QStringLiteral("&\"Times New Roman\"&8 Vm2007 v13.03");
    p.rightFooter = QStringLiteral("&\"Times New Roman\"&10 Page &P of &N");
    p.leftMargin = 0.3;
    p.rightMargin = 0.3;
    p.topMargin = 0.5;
    p.bottomMargin = 0.75;
    p.printGridlines = true;
    p.centerHorizontally = true;
    const test::ReadBook r = written(book);
    ASSERT_TRUE(r.ok());
    for (const char *a : {"A1", "B1", "C1"})
        EXPECT_EQ(r.cell(1, QLatin1String(a)).value(QStringLiteral("align")).toString(), QStringLiteral("centerContinuous")) << a;
    EXPECT_EQ(r.cell(1, QStringLiteral("A2")).value(QStringLiteral("rot")).toInt(), 90);
    EXPECT_TRUE(r.cell(1, QStringLiteral("B2")).value(QStringLiteral("wrap")).toBool());
    EXPECT_EQ(r.cell(1, QStringLiteral("C2")).value(QStringLiteral("numfmt")).toString(), QStringLiteral("0.000"));
    EXPECT_EQ(r.cell(1, QStringLiteral("F3")).value(QStringLiteral("top")).toString(), QStringLiteral("thin"));
    const QJsonObject page = r.page(1);
    EXPECT_EQ(page.value(QStringLiteral("titles")).toString(), QStringLiteral("$1:$4"));
    EXPECT_EQ(page.value(QStringLiteral("leftFooter")).toString(), QStringLiteral("12/17/2026 10:00:00 AM"));
    EXPECT_EQ(page.value(QStringLiteral("leftFooterFont")).toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(page.value(QStringLiteral("centerFooter")).toString(), QStringLiteral("Vm2007 v13.03"));
    EXPECT_EQ(page.value(QStringLiteral("centerFooterSize")).toInt(), 8);
    EXPECT_EQ(page.value(QStringLiteral("rightFooter")).toString(), QStringLiteral("Page &P of &N"));
    QString error;
    const QString xml = test::ZipPart(dir_.filePath(QStringLiteral("book.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml"), &error);
    EXPECT_TRUE(xml.contains(QStringLiteral("<oddFooter>&amp;L&amp;\"Times New Roman\"&amp;10 12/17/2026 10:00:00 AM"
                                            "&amp;C&amp;\"Times New Roman\"&amp;8 Vm2007 v13.03"
                                            "&amp;R&amp;\"Times New Roman\"&amp;10 Page &amp;P of &amp;N</oddFooter>")))
        << xml.toStdString();
    EXPECT_DOUBLE_EQ(page.value(QStringLiteral("left")).toDouble(), 0.3);
    EXPECT_DOUBLE_EQ(page.value(QStringLiteral("top")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(page.value(QStringLiteral("bottom")).toDouble(), 0.75);
    EXPECT_TRUE(page.value(QStringLiteral("gridlines")).toBool());
    EXPECT_TRUE(page.value(QStringLiteral("hcenter")).toBool());
    EXPECT_FALSE(page.value(QStringLiteral("vcenter")).toBool());
}

TEST_F(SheetBookTest, RichRunsKeepTheirOwnWeight)
{
    Workbook book(1);
    Worksheet &s = book.sheet(1);
    s.cell(1, 0).format.fontName = QStringLiteral("Times New Roman");
    s.setRichText(1, 0, {{QStringLiteral("Note: "), true, false}, {QStringLiteral("plain "), false, false},
                         {QStringLiteral("slanted"), false, true}});
    const QString path = dir_.filePath(QStringLiteral("rich.xlsx"));
    QString error;
    ASSERT_TRUE(book.save(path, &error)) << error.toStdString();
    const QString strings = test::ZipPart(path, QStringLiteral("xl/sharedStrings.xml"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("<b/>"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("<i/>"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral(">Note: </t>"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral(">slanted</t>"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("Times New Roman"))) << strings.toStdString();
}

TEST_F(SheetBookTest, AWorkbookThatCannotBeWrittenIsReported)
{
    Workbook book(1);
    book.sheet(1).setValue(1, 0, QStringLiteral("x"));
    QString error;
    const QString path = dir_.filePath(QStringLiteral("no such folder/book.xlsx"));
    EXPECT_FALSE(book.save(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"), Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // An existing workbook is replaced whole: a failed write leaves it.
    const QString kept = dir_.filePath(QStringLiteral("kept.xlsx"));
    ASSERT_TRUE(book.save(kept, &error));
    const QByteArray before = [&] { QFile f(kept); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Workbook other(1);
    other.sheet(1).setValue(1, 0, QStringLiteral("other"));
    const bool saved = other.save(kept, &error);
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!saved) { // root may write anyway
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

TEST(Code39, BarsOfAMemberNumber)
{
    EXPECT_EQ(Code39Data(QStringLiteral("  12_34 ")), QStringLiteral("12-34"));
    const Code39Bars bars = EncodeCode39(QStringLiteral("12_34"));
    ASSERT_TRUE(bars.ok()) << bars.error.toStdString();
    EXPECT_EQ(bars.text, QStringLiteral("*12-34*"));
    EXPECT_GT(bars.width, 0);
    const QImage image = Code39Image(bars, 2, 40);
    EXPECT_EQ(image.width(), int(bars.width * 2) + 40);
    EXPECT_FALSE(EncodeCode39(QStringLiteral("   ")).ok());
    EXPECT_FALSE(EncodeCode39(QStringLiteral("ab#c")).ok()); // Code 39 holds no "#"
    EXPECT_TRUE(Code39Image(EncodeCode39(QString()), 2, 40).isNull());
}

} // namespace
} // namespace vm::paper
