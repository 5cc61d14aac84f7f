// Brackets: the slot table (a bye carries its partner on, a bracket starts
// empty), the template pages with every slot token filled or removed, the
// time cells, and an 8-car and a 63-slot bracket saved as an HTML page
// (rendered in Chromium), a PDF (read back with pdftotext) and a workbook.
#include "bracket/bracket.h"
#include "fixtures.h"
#include "golden.h"
#include "pagetestsupport.h"

#include <QDir>
#include <QFile>

namespace {

using namespace vm;
using namespace vm::pages;

TEST(BracketSlots, AByeCarriesItsPartnerOnInEitherOrderAndOnlyAnExactBye)
{
    struct Case {
        const char *label;
        std::vector<std::tuple<int, QString, QString>> rows; // slot, car, name
        int slot;
        QString expected;
    };
    const QString ann = QStringLiteral("12SS Ann Lee 08.250");
    const Case cases[] = {
        {"bye first", {{1, "BYE", "BYE"}, {2, "12", "Ann Lee"}}, 33, ann},
        {"bye second", {{2, "12", "Ann Lee"}, {1, "BYE", "BYE"}}, 33, ann},
        {"bye at 2", {{1, "12", "Ann Lee"}, {2, "BYE", "BYE"}}, 33, ann},
        {"semi-final bye", {{57, "12", "Ann Lee"}, {58, "BYE", "BYE"}}, 61, ann},
        {"final bye", {{62, "BYE", "BYE"}, {61, "12", "Ann Lee"}}, 63, ann},
        {"a name holding BYE is a car", {{1, "7", "Bo BYERS"}, {2, "12", "Ann Lee"}}, 33, QString()},
        {"a car number holding BYE is a car", {{1, "BYE1", "Bo"}, {2, "12", "Ann Lee"}}, 33, QString()},
        {"no bye", {{1, "7", "Bo"}, {2, "12", "Ann Lee"}}, 33, QString()},
    };
    for (const Case &c : cases) {
        BracketSlotTable slotTable;
        for (const auto &[slot, car, name] : c.rows)
            ASSERT_TRUE(slotTable.PlaceBracketEntry(slot, car, car == QLatin1String("BYE") ? car : QStringLiteral("SS"), name, 8.25));
        EXPECT_EQ(slotTable.text(c.slot), c.expected) << c.label;
    }
    BracketSlotTable slotTable;
    EXPECT_FALSE(slotTable.PlaceBracketEntry(76, QStringLiteral("1"), QStringLiteral("SS"), QStringLiteral("x"), 0));
    EXPECT_FALSE(slotTable.PlaceBracketEntry(-1, QStringLiteral("1"), QStringLiteral("SS"), QStringLiteral("x"), 0));
    ASSERT_TRUE(slotTable.PlaceBracketEntry(5, QStringLiteral("123"), QStringLiteral("SS"), QStringLiteral("Patricia Smithsonian"), 8.25));
    EXPECT_EQ(slotTable.text(5), QStringLiteral("123SS Patricia Smiths 08.250"));
    slotTable.clear();
    for (int k = 0; k < BracketSlotTable::kSlots; ++k)
        EXPECT_TRUE(slotTable.text(k).isEmpty());
}

TEST(BracketTemplate, FillsTitleAndSlotsAndLeavesNoTokenBehind)
{
    const QString templ = QStringLiteral("<h1>%title%</h1><p>%5%</p><p>%1%</p><p>%63%</p><p>%70%</p><p>100%</p><p>%title%</p>");
    const QString page = FillBracketTemplate(templ, QStringLiteral("Top Dog Challenge Heat 3"),
                                             {{5, QStringLiteral("12AS Ann Lee")}, {70, QStringLiteral("x &amp; y")}});
    EXPECT_EQ(page, QStringLiteral("<h1>Top Dog Challenge Heat 3</h1><p>12AS Ann Lee</p><p></p><p></p><p>x &amp; y</p>"
                                   "<p>100%</p><p>Top Dog Challenge Heat 3</p>"));
    EXPECT_EQ(FillBracketTemplate(QStringLiteral("%1%%2%%63%"), QString(), {}), QString());

    struct Case {
        QString type;
        QString file, title;
    };
    const Case cases[] = {
        {QStringLiteral("SUPER3"), QStringLiteral("TopDog3.html"), QStringLiteral("Top Dog Challenge Heat 3")},
        {QStringLiteral("CLUB1"), QStringLiteral("UnderDog1.html"), QStringLiteral("Under Dog Challenge Heat 1")},
        {QStringLiteral("BONUS"), QStringLiteral("LuckyDog.html"), QStringLiteral("Lucky Dog Challenge")},
        {QStringLiteral("SUPER"), QStringLiteral("TopDogR.html"), QStringLiteral("Top Dog Challenge Heat R")},
        {QStringLiteral("SUPER "), QStringLiteral("TopDog.html"), QStringLiteral("Top Dog Challenge Heat  ")},
        {QStringLiteral("SUPER/"), QString(), QStringLiteral("Top Dog Challenge Heat /")},
    };
    for (const Case &c : cases) {
        const PageTitle t = AnnouncerShootoutPage(c.type);
        EXPECT_EQ(t.file, c.file) << c.type.toStdString();
        EXPECT_EQ(t.title, c.title) << c.type.toStdString();
    }
}

TEST(BracketTimes, FormatChalTime)
{
    const std::pair<QString, QString> cases[] = {
        {"9.5", "09.500"}, {"12.3+1", "12.300+1"}, {"0+1", "DNF"}, {"+2", "DNF"}, {"DNF", "DNF"}, {"45.1234", "45.123"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(FormatChalTime(in), out) << in.toStdString();
}

class BracketFilesTest : public vm::test::TempDataFolder
{
protected:
    BracketSlotTable slots_;
    std::vector<db::BracketRow> rows_;

    void add(int slot, const QString &car, const QString &cls, const QString &name, double dial, const QString &t1 = {},
             const QString &t2 = {})
    {
        ASSERT_TRUE(slots_.PlaceBracketEntry(slot, car, cls, name, dial));
        db::BracketRow r;
        r.position = slot;
        r.carNumber = car;
        r.classDes = cls;
        r.name = name;
        r.time1 = t1;
        r.time2 = t2;
        rows_.push_back(r);
    }

    // The bracket saved in the data folder, compared whole with its golden
    // files: the HTML page, the workbook's cell dump and the PDF's text.
    void expectFiles(const BracketInput &in, const QString &page, const QString &golden)
    {
        QString error;
        ASSERT_FALSE(BuildExcelBracket(in, folder(), true, &error).isEmpty()) << error.toStdString();
        QFile html(dataPath(page));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        vm::test::ExpectGolden(golden + QStringLiteral(".html"), html.readAll());
        vm::test::ExpectGoldenWorkbook(golden + QStringLiteral(".xlsx.json"), dataPath(page + QStringLiteral(".xlsx")));
        vm::test::ExpectGoldenPdfText(golden + QStringLiteral(".pdf.txt"), dataPath(page + QStringLiteral(".pdf")));
    }
};

TEST_F(BracketFilesTest, EightCarBracketAsPageWorkbookAndPdf)
{
    const QStringList names{QStringLiteral("Ann <b>Lee</b>"), QStringLiteral("Bo O'Hara"), QStringLiteral("Cy & Di"),
                            QStringLiteral("Dee \"Q\" Ray"), QStringLiteral("Eve Stone"), QStringLiteral("Flo Park"),
                            QStringLiteral("Gus Hill"), QStringLiteral("Hal Moor")};
    for (int i = 0; i < 8; ++i)
        add(49 + i, QString::number(10 + i), QStringLiteral("SS"), names[i], 8 + i * 0.25, QStringLiteral("9.5"),
            QStringLiteral("12.3+1"));
    add(57, QStringLiteral("10"), QStringLiteral("SS"), names[0], 8);
    BracketInput in;
    in.family = 0;
    in.type = QStringLiteral("BONUS");
    in.mode = 2;
    in.size = BracketSizeFromLowest(rows_);
    EXPECT_EQ(in.size, 8);
    in.eventName = QStringLiteral("Spring & Sprint");
    in.eventDate = QStringLiteral("06/01/2024");
    in.slotTable = &slots_;
    in.rows = rows_;
    in.showChalTimes = true;

    const BracketSheet sheet = LayOutBracket(in);
    EXPECT_EQ(sheet.sheetName, QStringLiteral("BONUS CHALLENGE"));
    // Third round in column E from row 7, every 8 rows; the semi-final in G.
    ASSERT_NE(sheet.cellAt(7, 4), nullptr);
    EXPECT_EQ(sheet.cellAt(7, 4)->text, names[0]);
    EXPECT_EQ(sheet.cellAt(8, 4)->text, QStringLiteral("10SS (08.000)"));
    EXPECT_EQ(sheet.cellAt(7, 5)->text, QStringLiteral("9.5")); // shown as stored outside match series
    EXPECT_EQ(sheet.cellAt(11, 6)->text, names[0]);
    EXPECT_EQ(sheet.cellAt(4, 0), nullptr); // no first or second round at size 8
    EXPECT_EQ(sheet.cellAt(65, 8), nullptr); // mode 2: no runoff

    const QString file = BuildExcelBracket(in, folder(), true);
    ASSERT_EQ(file, QStringLiteral("BonusChallenge.html.pdf"));
    QString error;
    const auto shown = pages::test::RenderInChromium(dataPath(QStringLiteral("BonusChallenge.html")), &error);
    ASSERT_FALSE(shown.dom.isEmpty()) << error.toStdString();
    for (const QString &n : names)
        EXPECT_TRUE(shown.text.contains(n)) << n.toStdString() << "\n" << shown.text.toStdString();
    EXPECT_FALSE(shown.dom.contains(QStringLiteral("<b>Lee")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Spring & Sprint 06/01/2024")));

    const QString pdf = pages::test::PdfText(dataPath(QStringLiteral("BonusChallenge.html.pdf")), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("BONUS CHALLENGE")));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(pdf.contains(QStringLiteral("%1SS (").arg(10 + i))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Eve Stone")));

    const QString strings = pages::test::WorkbookPart(dataPath(QStringLiteral("BonusChallenge.html.xlsx")), QStringLiteral("xl/sharedStrings.xml"), &error);
    ASSERT_FALSE(strings.isEmpty()) << error.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("Ann &lt;b&gt;Lee&lt;/b&gt;"))) << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("Cy &amp; Di")));
    const QString book = pages::test::WorkbookPart(dataPath(QStringLiteral("BonusChallenge.html.xlsx")), QStringLiteral("xl/workbook.xml"), &error);
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"BONUS CHALLENGE\""))) << book.toStdString();
    const QString sheetXml = pages::test::WorkbookPart(dataPath(QStringLiteral("BonusChallenge.html.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml"), &error);
    EXPECT_FALSE(sheetXml.contains(QStringLiteral("<f>"))) << "a text became a formula";
    // Outside match series the time columns keep the general format.
    const QString styles = pages::test::WorkbookPart(dataPath(QStringLiteral("BonusChallenge.html.xlsx")), QStringLiteral("xl/styles.xml"), &error);
    ASSERT_FALSE(styles.isEmpty()) << error.toStdString();
    EXPECT_FALSE(styles.contains(QStringLiteral("formatCode=\"0.000\""))) << styles.toStdString();
}

TEST_F(BracketFilesTest, SixtyThreeSlotMatchSeriesBracketWithRunoff)
{
    for (int slot = 1; slot <= 63; ++slot)
        add(slot, QString::number(100 + slot), QStringLiteral("AS"), QStringLiteral("Driver %1").arg(slot), 10,
            QStringLiteral("9.5"), QStringLiteral("0+1"));
    add(65, QStringLiteral("301"), QStringLiteral("AS"), QStringLiteral("Runoff One"), 10);
    add(66, QStringLiteral("302"), QStringLiteral("AS"), QStringLiteral("Runoff Two"), 10);
    add(67, QStringLiteral("301"), QStringLiteral("AS"), QStringLiteral("Runoff One"), 10);
    BracketInput in;
    in.family = 5;
    in.type = QStringLiteral("SUPER3");
    in.mode = 8;
    in.size = 32;
    in.eventName = QStringLiteral("Finals");
    in.eventDate = QStringLiteral("06/02/2024");
    in.slotTable = &slots_;
    in.rows = rows_;
    const BracketSheet sheet = LayOutBracket(in);
    EXPECT_EQ(sheet.title, QStringLiteral("Super Shootout"));
    // Each round's first and last entries where the layout puts them.
    const struct {
        int slot, col, row;
    } places[] = {{1, 0, 4}, {32, 0, 66}, {33, 2, 5}, {48, 2, 65}, {49, 4, 7}, {56, 4, 63}, {57, 6, 11}, {60, 6, 59},
                  {61, 8, 19}, {62, 8, 51}, {63, 10, 35}, {65, 8, 66}, {66, 8, 68}, {67, 10, 67}};
    for (const auto &p : places) {
        const SheetCell *c = sheet.cellAt(p.row, p.col);
        ASSERT_NE(c, nullptr) << p.slot;
        EXPECT_EQ(c->text, QStringLiteral("Driver %1").arg(p.slot).replace(QStringLiteral("Driver 65"), QStringLiteral("Runoff One"))
                               .replace(QStringLiteral("Driver 66"), QStringLiteral("Runoff Two"))
                               .replace(QStringLiteral("Driver 67"), QStringLiteral("Runoff One")))
            << p.slot;
    }
    // Match series: times formatted whatever ShowChalTimes says.
    EXPECT_EQ(sheet.cellAt(4, 1)->text, QStringLiteral("09.500"));
    EXPECT_EQ(sheet.cellAt(5, 1)->text, QStringLiteral("DNF"));
    EXPECT_EQ(sheet.cellAt(65, 8)->text, QStringLiteral("3rd PLACE RUNOFF"));

    const QString file = BuildExcelBracket(in, folder(), true);
    ASSERT_EQ(file, QStringLiteral("SuperShootout.html.pdf"));
    QString error;
    const QString pdf = pages::test::PdfText(dataPath(file), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    for (int slot : {1, 17, 32, 40, 56, 60, 62, 63})
        EXPECT_TRUE(pdf.contains(QStringLiteral("Driver %1").arg(slot))) << slot << "\n" << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("3rd PLACE RUNOFF")));
    const auto shown = pages::test::RenderInChromium(dataPath(QStringLiteral("SuperShootout.html")), &error);
    ASSERT_FALSE(shown.dom.isEmpty()) << error.toStdString();
    for (int slot = 1; slot <= 63; ++slot)
        EXPECT_TRUE(shown.text.contains(QStringLiteral("Driver %1 ").arg(slot))) << slot;
    const QString strings = pages::test::WorkbookPart(dataPath(QStringLiteral("SuperShootout.html.xlsx")), QStringLiteral("xl/sharedStrings.xml"), &error);
    for (int slot : {1, 32, 63})
        EXPECT_TRUE(strings.contains(QStringLiteral(">Driver %1<").arg(slot))) << slot;
    // A match series gives the time columns B, D, F, H and J the format 0.000.
    const QString styles = pages::test::WorkbookPart(dataPath(QStringLiteral("SuperShootout.html.xlsx")), QStringLiteral("xl/styles.xml"), &error);
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.000\""))) << styles.toStdString();
}

// Golden files of the bracket sheet: an 8-car bonus bracket with a decided
// pairing and a 32-car match-series bracket with its runoff.
TEST_F(BracketFilesTest, GoldenEightCarBonusBracketWithADecidedPairing)
{
    const QStringList names{QStringLiteral("Ann Lee"),   QStringLiteral("Bo O'Hara"), QStringLiteral("Cy & Di"),
                            QStringLiteral("Dee Ray"),   QStringLiteral("Eve Stone"), QStringLiteral("Flo Park"),
                            QStringLiteral("Gus Hill"),  QStringLiteral("Hal Moor")};
    for (int i = 0; i < 8; ++i)
        add(49 + i, QString::number(10 + i), QStringLiteral("SS"), names[i], 8 + i * 0.25,
            QStringLiteral("9.%1").arg(500 + i), QStringLiteral("12.3+1"));
    add(57, QStringLiteral("10"), QStringLiteral("SS"), names[0], 8);
    BracketInput in;
    in.family = 0;
    in.type = QStringLiteral("BONUS");
    in.mode = 2;
    in.size = BracketSizeFromLowest(rows_);
    in.eventName = QStringLiteral("Spring Sprint");
    in.eventDate = QStringLiteral("06/01/2024");
    in.slotTable = &slots_;
    in.rows = rows_;
    in.showChalTimes = true;
    expectFiles(in, QStringLiteral("BonusChallenge.html"), QStringLiteral("bracket/bonus-8"));
    // What the sheet's PDF draws: its boxes, lines and texts in their places.
    vm::test::ExpectGoldenPdfDrawing(QStringLiteral("bracket/bonus-8.pdf.draw"),
                                     dataPath(QStringLiteral("BonusChallenge.html.pdf")));
}

TEST_F(BracketFilesTest, GoldenThirtyTwoCarMatchSeriesBracketWithRunoff)
{
    for (int slot = 1; slot <= 32; ++slot)
        add(slot, QString::number(100 + slot), QStringLiteral("AS"), QStringLiteral("Driver %1").arg(slot), 10,
            QStringLiteral("9.%1").arg(100 + slot), slot % 3 ? QStringLiteral("0+1") : QStringLiteral("DNF"));
    for (int slot = 33; slot <= 63; ++slot)
        add(slot, QString::number(100 + (slot - 32) * 2 - 1), QStringLiteral("AS"),
            QStringLiteral("Driver %1").arg((slot - 32) * 2 - 1), 10);
    add(65, QStringLiteral("301"), QStringLiteral("AS"), QStringLiteral("Runoff One"), 10);
    add(66, QStringLiteral("302"), QStringLiteral("AS"), QStringLiteral("Runoff Two"), 10);
    BracketInput in;
    in.family = 5;
    in.type = QStringLiteral("SUPER3");
    in.mode = 8;
    in.size = 32;
    in.eventName = QStringLiteral("Finals");
    in.eventDate = QStringLiteral("06/02/2024");
    in.slotTable = &slots_;
    in.rows = rows_;
    expectFiles(in, QStringLiteral("SuperShootout.html"), QStringLiteral("bracket/super-shootout-32"));
}

} // namespace
