// The challenge ladder workbook read back through openpyxl: title and
// event rows, the grid and qualifying columns, entries with their times
// from the Challenge rows, the bracket's lines and connectors, the runoff
// block by ladder kind, and the page set-up.
#include "laneevent.h"
#include "golden.h"
#include "workbookreader.h"

#include "engine/ladderbook.h"

#include <QDir>
#include <QJsonDocument>

namespace vm::twolane {
namespace {

TEST(LadderBook, EntryLinesAndSeeds)
{
    using Lines = std::array<QString, 2>;
    EXPECT_EQ(LadderEntryLines(QStringLiteral("12SS Ann Lee 12.345")),
              (Lines{QStringLiteral("12SS Ann Lee"), QStringLiteral("12SS (12.345)")}));
    EXPECT_EQ(LadderEntryLines(QStringLiteral("7DS Bo 09.100")), (Lines{QStringLiteral("7DS Bo"), QStringLiteral("7DS (09.100)")}));
    EXPECT_EQ(LadderEntryLines(QStringLiteral("BYE")), (Lines{}));
    EXPECT_EQ(LadderEntryLines(QString()), (Lines{}));
    // Every first-round pair's qualifying positions add up to 33.
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(LadderSeedOrder(2 * k - 1) + LadderSeedOrder(2 * k), 33) << k;
    EXPECT_EQ(LadderSeedOrder(1), 22);
    EXPECT_EQ(LadderSeedOrder(32), 1);
}

class LadderBookTest : public LaneEventTest {
protected:
    void addRow(const char *type, int slot, const QVariant &t1, const QVariant &t2)
    {
        exec(QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn,"
                            " ChalTime1, ChalTime2) VALUES (?, ?, '12', 'SS', 'Ann Lee', 12.345, ?, ?)"),
             {QString::fromLatin1(type), slot, t1, t2});
    }
    test::ReadBook write(const LadderSheetInput &in, const QString &name)
    {
        const QString path = dataPath(name);
        QString error;
        EXPECT_TRUE(PrintChallengeLadder(db(), in, 32, path, &error)) << error.toStdString();
        return test::ReadWorkbook(path);
    }
    static LadderSheetInput ladder(const char *type, int mode)
    {
        LadderSheetInput in;
        in.type = QString::fromLatin1(type);
        in.mode = mode;
        in.eventName = QStringLiteral("Drag Night");
        in.eventDate = QStringLiteral("05/02/2026");
        in.captions[1] = QStringLiteral("12SS Ann Lee 12.345");
        in.captions[2] = QStringLiteral("BYE");
        in.captions[33] = QStringLiteral("12SS Ann Lee 12.345");
        in.captions[63] = QStringLiteral("7DS =1+2 Bo 09.100"); // a formula-like name stays text
        in.captions[65] = QStringLiteral("30STR Cy Dee 11.000");
        in.captions[67] = QStringLiteral("30STR Cy Dee 11.000");
        return in;
    }
};

TEST_P(LadderBookTest, GoldenSuperLadderCellsReadBack)
{
    addRow("SUPER", 1, QStringLiteral(" 12.400 "), QStringLiteral("DNF"));
    addRow("SUPER", 2, QVariant(), QStringLiteral("RL"));
    addRow("SUPER", 33, QStringLiteral("12.111"), QVariant());
    addRow("SUPER", 63, QStringLiteral("9.9"), QStringLiteral("9.9")); // slot 63 reads no row
    addRow("SUPER", 65, QStringLiteral("11.5"), QStringLiteral("11.6"));
    addRow("LADIES", 3, QStringLiteral("99.999"), QStringLiteral("99.999")); // another ladder
    const test::ReadBook b = write(ladder("SUPER", 3), QStringLiteral("super.xlsx"));
    ASSERT_TRUE(b.ok()) << b.error.toStdString();
    EXPECT_EQ(b.sheetName(1), QStringLiteral("SUPER CHALLENGE"));
    const struct {
        const char *cell, *text;
    } cells[] = {
        {"A1", "SUPER CHALLENGE"}, {"A2", "Drag Night 05/02/2026"}, {"A3", "Grid #"}, {"B3", "Qual #"},
        {"A4", "1"}, {"B4", "22"}, {"A6", "2"}, {"B6", "11"}, {"A66", "32"}, {"B66", "1"},
        // Slot 1 with both times, slot 2 a bye whose row has no first time.
        {"C4", "12SS Ann Lee"}, {"D4", "12.400"}, {"C5", "12SS (12.345)"}, {"D5", "DNF"},
        {"C6", ""}, {"D6", ""}, {"C7", ""}, {"D7", "RL"},
        // Slot 3 has no row: no first time, an empty second.
        {"D8", ""}, {"D9", ""},
        // Slot 33 in E5 and E6, slot 63 in M35 and M36.
        {"E5", "12SS Ann Lee"}, {"F5", "12.111"}, {"E6", "12SS (12.345)"}, {"F6", ""},
        {"M35", "7DS =1+2 Bo"}, {"M36", "7DS (09.100)"}, {"N35", ""},
        // The runoff from row 68.
        {"I69", "3rd Place"}, {"I70", "Runoff"}, {"K68", "30STR Cy Dee"}, {"L68", "11.5"}, {"L69", "11.6"},
        {"M69", "30STR Cy Dee"}, {"M70", "30STR (11.000)"},
    };
    for (const auto &c : cells)
        EXPECT_EQ(b.text(1, QString::fromLatin1(c.cell)), QString::fromLatin1(c.text)) << c.cell;
    EXPECT_EQ(b.cell(1, QStringLiteral("M35"))["t"].toString(), QStringLiteral("s"));
    EXPECT_TRUE(b.cell(1, QStringLiteral("D8"))["v"].isNull()); // no first time: only the line under it
    EXPECT_EQ(b.cell(1, QStringLiteral("N70"))["font"].toString(), QStringLiteral("Arial"));

    // Fonts and formats.
    const QJsonObject a1 = b.cell(1, QStringLiteral("A1"));
    EXPECT_TRUE(a1["bold"].toBool());
    EXPECT_EQ(a1["size"].toDouble(), 14);
    EXPECT_EQ(a1["align"].toString(), QStringLiteral("centerContinuous"));
    EXPECT_EQ(b.cell(1, QStringLiteral("K1"))["align"].toString(), QStringLiteral("centerContinuous"));
    const QJsonObject c4 = b.cell(1, QStringLiteral("C4")), d4 = b.cell(1, QStringLiteral("D4"));
    EXPECT_EQ(c4["font"].toString(), QStringLiteral("Arial"));
    EXPECT_EQ(c4["size"].toDouble(), 9);
    EXPECT_EQ(d4["size"].toDouble(), 8);
    EXPECT_EQ(d4["align"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d4["numfmt"].toString(), QStringLiteral("0.000"));
    EXPECT_EQ(b.cell(1, QStringLiteral("I69"))["size"].toDouble(), 11);
    EXPECT_TRUE(b.cell(1, QStringLiteral("I69"))["bold"].toBool());

    // Lines under every entry and the connectors.
    for (const char *under : {"C4", "D4", "C6", "D6", "E5", "F5", "G7", "H7", "I11", "J11", "K19", "L19", "M35",
                              "K68", "L68", "K70", "M69"})
        EXPECT_EQ(b.cell(1, QString::fromLatin1(under))["bottom"].toString(), QStringLiteral("medium")) << under;
    EXPECT_NE(b.cell(1, QStringLiteral("N35"))["bottom"].toString(), QStringLiteral("medium"));
    const struct {
        const char *col;
        int from, to;
    } connectors[] = {{"E", 5, 6}, {"E", 9, 10}, {"G", 6, 9}, {"I", 8, 15}, {"K", 12, 27}, {"K", 44, 59},
                      {"M", 20, 51}, {"M", 69, 70}};
    for (const auto &c : connectors) {
        for (int r = c.from; r <= c.to; ++r)
            EXPECT_EQ(b.cell(1, QString::fromLatin1(c.col) + QString::number(r))["left"].toString(),
                      QStringLiteral("medium"))
                << c.col << r;
        EXPECT_NE(b.cell(1, QString::fromLatin1(c.col) + QString::number(c.to + 1))["left"].toString(),
                  QStringLiteral("medium"))
            << c.col << c.to + 1;
    }
    EXPECT_NE(b.cell(1, QStringLiteral("C5"))["left"].toString(), QStringLiteral("medium"));

    EXPECT_NEAR(b.width(1, QStringLiteral("A")), 5.78, 0.1);
    EXPECT_NEAR(b.width(1, QStringLiteral("C")), 13.56, 0.1);
    EXPECT_NEAR(b.width(1, QStringLiteral("L")), 5.78, 0.1);
    EXPECT_NEAR(b.width(1, QStringLiteral("M")), 13.56, 0.1);
    const QJsonObject page = b.page(1);
    EXPECT_EQ(page["left"].toDouble(-1), 0);
    EXPECT_EQ(page["top"].toDouble(-1), 0);
    EXPECT_TRUE(page["hcenter"].toBool());
    EXPECT_TRUE(page["vcenter"].toBool());
    EXPECT_TRUE(page["fitToPage"].toBool()) << QJsonDocument(page).toJson().toStdString();
    // The whole sheet as a spreadsheet program reads it back.
    test::ExpectGolden(QStringLiteral("twolane/super-ladder.json"), QJsonDocument(b.json).toJson());
}

TEST_P(LadderBookTest, RunoffBlockByLadderKind)
{
    const test::ReadBook ladies = write(ladder("LADIES", 1), QStringLiteral("ladies.xlsx"));
    ASSERT_TRUE(ladies.ok()) << ladies.error.toStdString();
    EXPECT_EQ(ladies.text(1, QStringLiteral("I64")), QStringLiteral("3rd Place"));
    EXPECT_EQ(ladies.text(1, QStringLiteral("I65")), QStringLiteral("Runoff"));
    EXPECT_EQ(ladies.text(1, QStringLiteral("K63")), QStringLiteral("30STR Cy Dee"));
    EXPECT_EQ(ladies.text(1, QStringLiteral("M64")), QStringLiteral("30STR Cy Dee"));
    EXPECT_EQ(ladies.text(1, QStringLiteral("M65")), QStringLiteral("30STR (11.000)"));

    const test::ReadBook bonus = write(ladder("BONUS", 2), QStringLiteral("bonus.xlsx"));
    ASSERT_TRUE(bonus.ok()) << bonus.error.toStdString();
    EXPECT_EQ(bonus.sheetName(1), QStringLiteral("BONUS CHALLENGE"));
    for (const char *none : {"I64", "I65", "I69", "I70", "K68", "M69", "M64"})
        EXPECT_EQ(bonus.text(1, QString::fromLatin1(none)), QString()) << none;

    // An unknown ladder type: no title, the sheet keeps its name.
    const test::ReadBook other = write(ladder("OTHER", 3), QStringLiteral("other.xlsx"));
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.text(1, QStringLiteral("A1")), QString());
    EXPECT_EQ(other.sheetName(1), QStringLiteral("Sheet1"));
}

TEST_P(LadderBookTest, EachPressGetsItsOwnFileAndOnlyThirtyTwoSlotsAreDrawn)
{
    const QDateTime now(QDate(2026, 5, 2), QTime(21, 7, 5));
    const QString first = ChallengeLadderFilePath(folder(), QStringLiteral("SUPER"), now);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("SUPER Ladder 2026-05-02 210705.xlsx"));
    QString error;
    ASSERT_TRUE(PrintChallengeLadder(db(), ladder("SUPER", 3), 32, first, &error)) << error.toStdString();
    const QString second = ChallengeLadderFilePath(folder(), QStringLiteral("SUPER"), now);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("SUPER Ladder 2026-05-02 210705 (2).xlsx"));
    EXPECT_EQ(QFileInfo(ChallengeLadderFilePath(folder(), QStringLiteral("../x"), now)).dir().path(),
              QDir(folder()).path());
    EXPECT_FALSE(PrintChallengeLadder(db(), ladder("SUPER", 3), 16, second, &error));
    EXPECT_FALSE(QFileInfo::exists(second));
}

VM_INSTANTIATE_ENGINES(LadderBookTest);

} // namespace
} // namespace vm::twolane
