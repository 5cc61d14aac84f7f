// The desk's bracket workbook: the 8- and 16-car boards read back through
// openpyxl (names, car entries, times, lines, runoff, page set-up), the
// match-series time cells by the print options, the caption split and the
// seeds of the round of 8.
#include "bracket/bracket.h"
#include "bracket/challengesheet.h"

#include "workbookreader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace vm::pages {
namespace {

// A bracket of `size` cars from its first slot on, as the desk's captions
// (the slot table's texts), the last car of the first round a bye; every
// pairing of the first round has run.
ChallengeSheetInput Board(int size)
{
    ChallengeSheetInput in;
    in.challengeType = 4;
    in.bracketSize = size;
    in.challengeName = QStringLiteral("SUPER3");
    in.eventName = QStringLiteral("Spring");
    in.eventDate = QStringLiteral("4/5/2026");
    BracketSlotTable table;
    const int first = size == 16 ? 33 : 49;
    for (int i = 0; i < size; ++i) {
        const int slot = first + i;
        if (i == size - 1)
            table.PlaceBracketEntry(slot, QStringLiteral("BYE"), QStringLiteral("BYE"), QStringLiteral("BYE"), 0);
        else
            table.PlaceBracketEntry(slot, QString::number(100 + i), QStringLiteral("SS"),
                                    QStringLiteral("Driver %1 Long Surname").arg(i), 8.25 + i);
        in.times[slot] = {QStringLiteral("8.%1").arg(100 + i), i % 2 ? QStringLiteral("9.1+1") : QStringLiteral("DNF")};
    }
    for (int slot = 1; slot <= 67; ++slot)
        in.captions[size_t(slot)] = table.text(slot);
    return in;
}

// The slot table of the bracket pages: a car whose partner is a bye also
// stands in the next-round slot, whichever of the pair is placed first; a
// partner who only has BYE in the name (BYERS) is a real opponent, so
// nobody moves on before the pairing is run. Names are cut to 15 characters.
TEST(BracketSlots, ACarPastAByeInEitherOrder)
{
    struct Row {
        int slot;
        const char *car, *cls, *name;
        double dialIn;
    };
    struct Case {
        const char *what;
        std::vector<Row> rows;
        int slot;
        const char *text;
    };
    const Case cases[] = {
        {"bye first", {{1, "BYE", "", "", 0}, {2, "7", "SS", "Ann Lee", 8.25}}, 33, "7SS Ann Lee 08.250"},
        {"bye second", {{2, "7", "SS", "Ann Lee", 8.25}, {1, "BYE", "", "", 0}}, 33, "7SS Ann Lee 08.250"},
        {"bye at 2", {{1, "123", "SS", "Pat Smith", 8.25}, {2, "BYE", "", "", 0}}, 33, "123SS Pat Smith 08.250"},
        {"BYE in a name", {{31, "9", "AS", "Jo BYERS", 10}, {32, "5", "BS", "Al Kent", 11}}, 48, ""},
        {"a long name", {{57, "4", "GS", "Maximilian Longname", 9}}, 57, "4GS Maximilian Long 09.000"},
        {"no bye", {{3, "8", "SS", "Bo Roe", 9}, {4, "6", "SS", "Cy Poe", 9.5}}, 34, ""},
        {"the bye itself", {{5, "BYE", "", "", 0}}, 5, "BYE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BracketSlotTable table;
        for (const Row &r : c.rows)
            ASSERT_TRUE(table.PlaceBracketEntry(r.slot, QLatin1String(r.car), QLatin1String(r.cls), QLatin1String(r.name),
                                                r.dialIn));
        EXPECT_EQ(table.text(c.slot), QLatin1String(c.text));
    }
}

struct BoardCase {
    int size;
    const char *firstName;   // the first slot's name cell
    const char *firstCar;    // its car cell
    const char *firstTime;   // its first time cell
    const char *connector;   // a connector cell of the first round drawn
    const char *noConnector; // the column left of it stays without one
    const char *carried;     // the slot a car reaches past the bye
};

TEST(ChallengeSheet, EightAndSixteenCarBoardsReadBack)
{
    const BoardCase cases[] = {
        {8, "E7", "E8", "F7", "G8", "E7", "G59"},
        {16, "C5", "C6", "D5", "E6", "C5", "E63"},
    };
    for (const BoardCase &c : cases) {
        SCOPED_TRACE(c.size);
        paper::Workbook book(1);
        PrintChallengeSheets(book, Board(c.size));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("board.xlsx"));
        QString error;
        ASSERT_TRUE(book.save(path, &error)) << error.toStdString();
        const test::ReadBook read = test::ReadWorkbook(path);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();

        EXPECT_EQ(read.sheetName(1), QStringLiteral("SUPER  SHOOTOUT Heat 3"));
        EXPECT_EQ(read.text(1, QStringLiteral("A1")), QStringLiteral("SUPER  SHOOTOUT"));
        EXPECT_EQ(read.cell(1, QStringLiteral("A1")).value(QStringLiteral("align")).toString(),
                  QStringLiteral("centerContinuous"));
        EXPECT_TRUE(read.cell(1, QStringLiteral("A1")).value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(read.text(1, QStringLiteral("A2")), QStringLiteral("Spring 4/5/2026"));
        EXPECT_NEAR(read.width(1, QStringLiteral("A")), 13.56, 0.1);
        EXPECT_NEAR(read.width(1, QStringLiteral("B")), 6.75, 0.1);

        // The first slot: name (cut to 15 characters by the caption), car
        // entry with the dial-in, the stored times as they are, the line
        // under the name row across name and time columns.
        const QJsonObject name = read.cell(1, QString::fromLatin1(c.firstName));
        EXPECT_EQ(name.value(QStringLiteral("v")).toString(), QStringLiteral("Driver 0 Long S"));
        EXPECT_EQ(name.value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));
        EXPECT_EQ(name.value(QStringLiteral("size")).toDouble(), 9);
        EXPECT_EQ(name.value(QStringLiteral("bottom")).toString(), QStringLiteral("medium"));
        EXPECT_EQ(read.text(1, QString::fromLatin1(c.firstCar)), QStringLiteral("100SS (08.250)"));
        const QJsonObject time = read.cell(1, QString::fromLatin1(c.firstTime));
        EXPECT_EQ(time.value(QStringLiteral("v")).toString(), QStringLiteral("8.100"));
        EXPECT_EQ(time.value(QStringLiteral("align")).toString(), QStringLiteral("center"));
        EXPECT_EQ(time.value(QStringLiteral("bottom")).toString(), QStringLiteral("medium"));
        // Connector of the next round; none left of the first round drawn.
        EXPECT_EQ(read.cell(1, QString::fromLatin1(c.connector)).value(QStringLiteral("left")).toString(),
                  QStringLiteral("medium"));
        EXPECT_EQ(read.cell(1, QString::fromLatin1(c.noConnector)).value(QStringLiteral("left")).toString(),
                  QString());
        // The car past the bye sits in its next-round slot.
        EXPECT_EQ(read.text(1, QString::fromLatin1(c.carried)).left(6), QStringLiteral("Driver"));
        // Final and winner lines are drawn for every size.
        for (const char *cellName : {"I12", "I27", "I44", "I59", "K20", "K51"})
            EXPECT_EQ(read.cell(1, QString::fromLatin1(cellName)).value(QStringLiteral("left")).toString(),
                      QStringLiteral("medium"))
                << cellName;
        EXPECT_EQ(read.cell(1, QStringLiteral("K35")).value(QStringLiteral("bottom")).toString(),
                  QStringLiteral("medium"));
        // Nothing of the rounds this bracket does not have.
        for (int row = 4; row <= 69; ++row)
            EXPECT_EQ(read.text(1, QStringLiteral("A") + QString::number(row)), QString()) << row;
        // The runoff block, its lines joined on the right of J67 and J68 only.
        EXPECT_EQ(read.text(1, QStringLiteral("I65")), QStringLiteral("3rd PLACE RUNOFF"));
        EXPECT_TRUE(read.cell(1, QStringLiteral("I65")).value(QStringLiteral("bold")).toBool());
        EXPECT_EQ(read.cell(1, QStringLiteral("J67")).value(QStringLiteral("right")).toString(), QStringLiteral("medium"));
        EXPECT_EQ(read.cell(1, QStringLiteral("J68")).value(QStringLiteral("right")).toString(), QStringLiteral("medium"));
        EXPECT_EQ(read.cell(1, QStringLiteral("I67")).value(QStringLiteral("right")).toString(), QString());
        EXPECT_EQ(read.cell(1, QStringLiteral("K67")).value(QStringLiteral("bottom")).toString(),
                  QStringLiteral("medium"));
        const QJsonObject page = read.page(1);
        EXPECT_TRUE(page.value(QStringLiteral("fitToPage")).toBool());
        EXPECT_TRUE(page.value(QStringLiteral("hcenter")).toBool());
        EXPECT_EQ(page.value(QStringLiteral("left")).toDouble(), 0);
    }
}

TEST(ChallengeSheet, MatchSeriesTimesGridNumbersAndNoRunoff)
{
    ChallengeSheetInput in = Board(16);
    in.eventType = 5;
    in.options.printGridPositions = true;
    in.options.printRawTimes = false;
    in.indexFactor = [](const QString &, const QString &cls) { return cls == QLatin1String("SS") ? 0.9 : 1.0; };
    in.times[33] = {QStringLiteral("45.12+1"), QStringLiteral("0+1")};
    paper::Workbook book(1);
    PrintChallengeSheets(book, in);
    const paper::Worksheet &s = book.sheet(1);
    auto text = [&](int row, int col) {
        const paper::Cell *c = s.find(row, col);
        return c ? c->value.toString() : QString();
    };
    EXPECT_EQ(text(1, 0), QStringLiteral("SUPER  SHOOTOUT Heat 3"));
    EXPECT_EQ(text(5, 3), QStringLiteral("40.608")); // index time alone
    EXPECT_EQ(text(6, 3), QStringLiteral("00.000")); // a DNF has no index time
    EXPECT_EQ(text(5, 1), QStringLiteral("1"));      // grid numbers 1-16 beside the round of 16
    EXPECT_EQ(text(65, 1), QStringLiteral("16"));
    EXPECT_EQ(text(65, 8), QString()); // no runoff in match series
    EXPECT_EQ(s.find(5, 1)->format.alignment, -4108);
}

TEST(ChallengeSheet, SmallBracketsAndBonusBrackets)
{
    for (int size : {4, 0}) {
        ChallengeSheetInput in = Board(8);
        in.bracketSize = size;
        in.challengeType = 2;
        paper::Workbook book(1);
        PrintChallengeSheets(book, in);
        const paper::Worksheet &s = book.sheet(1);
        EXPECT_EQ(s.find(7, 4), nullptr) << size; // no round of 8
        ASSERT_NE(s.find(11, 6), nullptr);
        EXPECT_EQ(s.find(8, 6) ? s.find(8, 6)->format.left : paper::LineWeight::None, paper::LineWeight::None);
        EXPECT_EQ(s.find(12, 8)->format.left, paper::LineWeight::Medium); // the final's connector
        EXPECT_EQ(s.find(65, 8), nullptr);                                // a bonus bracket has no runoff
        EXPECT_EQ(s.name(), QStringLiteral(" SHOOTOUT Heat 3"));
    }
}

TEST(ChallengeSheet, MatchSeriesTimeTextsByOptions)
{
    struct Case {
        const char *stored;
        bool raw, zdx;
        const char *shown;
    };
    const Case cases[] = {
        {"7.5", true, false, "07.500"},         {"45.12+1", true, false, "45.120+1"},
        {"45.12+1", false, false, "40.608"},    {"45.12+1", false, true, "45.120+1/40.608"},
        {"DNF", true, false, "DNF"},            {"DNF", false, false, "00.000"},
        {"0+1", true, false, "DNF"},            {"RL", true, false, "RL"},
    };
    const auto factor = [](const QString &, const QString &) { return 0.9; };
    for (const Case &c : cases) {
        ChallengeSheetOptions o;
        o.printRawTimes = c.raw;
        o.printZdxRawTimes = c.zdx;
        EXPECT_EQ(FormatChallengeTime(QString::fromLatin1(c.stored), QStringLiteral("1"), QStringLiteral("SS"), o, factor),
                  QString::fromLatin1(c.shown))
            << c.stored << " raw " << c.raw << " zdx " << c.zdx;
    }
}

TEST(ChallengeSheet, CaptionSplitAndSeeds)
{
    ChalEntryParts p = SplitChalEntryCaption(QStringLiteral("12STS Pat Q Smith 45.123"), false, true, nullptr);
    EXPECT_EQ(p.carEntry, QStringLiteral("12STS"));
    EXPECT_EQ(p.carNumber, QStringLiteral("12"));
    EXPECT_EQ(p.classDes, QStringLiteral("STS"));
    EXPECT_EQ(p.dialIn, QStringLiteral("(45.123)"));
    EXPECT_EQ(p.name, QStringLiteral("Pat Q Smith"));
    p = SplitChalEntryCaption(QStringLiteral("12STS Pat Smith"), true, true, nullptr);
    EXPECT_EQ(p.name, QStringLiteral("Pat Smith"));
    EXPECT_EQ(p.dialIn, QString());
    EXPECT_EQ(SplitChalEntryCaption(QStringLiteral("12STS Pat"), true, true, nullptr).name, QString());
    EXPECT_EQ(SplitChalEntryCaption(QStringLiteral(" bye "), false, true, nullptr).name, QStringLiteral("BYE"));
    EXPECT_EQ(SplitChalEntryCaption(QStringLiteral("BYE"), false, false, nullptr).name, QString());
    const int seeds[] = {1, 8, 4, 5, 3, 6, 2, 7};
    for (int slot = 49; slot <= 56; ++slot)
        EXPECT_EQ(GetSeedOfEightCarSlot(slot), seeds[slot - 49]);
    EXPECT_EQ(GetSeedOfEightCarSlot(48), 0);
    EXPECT_EQ(GetSeedOfEightCarSlot(57), 0);
}

} // namespace
} // namespace vm::pages
