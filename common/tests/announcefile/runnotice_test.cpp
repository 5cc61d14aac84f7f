// The run notice's times: read from a notice text or a number column to the
// millisecond, written back as the shortest exact decimal; and the run-ticker
// row both display programs put into their pages.
#include "core/runnotice.h"
#include "core/runticker.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace vm;

namespace {

TEST(RunNoticeTimes, TextsAreReadToTheMillisecond)
{
    struct Case {
        const char *text;
        std::optional<qint64> ms; // nullopt: no time
    };
    const Case cases[] = {
        {"45.123", 45123},  {"45.5", 45500},         {"45", 45000},         {".5", 500},
        {"-1", -1000},      {"-.25", -250},          {"45.1235", 45124},    {"45.1234", 45123},
        {"10000", 10000000}, {"9999.997", 9999997},  {"0", 0},              {"", std::nullopt},
        {"-", std::nullopt}, {"45.", std::nullopt},  {"+45", std::nullopt}, {" 45", std::nullopt},
        {"45.1.2", std::nullopt}, {"4x", std::nullopt}, {"1234567890123", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RunTime t = NoticeTimeOfText(QString::fromLatin1(c.text));
        ASSERT_EQ(t.hasTime(), c.ms.has_value());
        if (c.ms)
            EXPECT_EQ(t.ms(), *c.ms);
    }
}

TEST(RunNoticeTimes, NumbersRoundToTheMillisecondAndWriteBackExactly)
{
    const std::pair<double, const char *> cases[] = {
        {45.123, "45.123"}, {45.5, "45.5"}, {10000, "10000"}, {9999.997, "9999.997"}, {-1, "-1"}, {0, "0"},
        // Sums of times and penalties carry binary noise below the millisecond.
        {45.123 + 2 * 2, "49.123"}, {0.1 + 0.2, "0.3"}, {10000 + 45.123, "10045.123"},
    };
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(NoticeTimeText(NoticeTimeOf(value)), QString::fromLatin1(text)) << value;
        EXPECT_EQ(NoticeTimeOfText(QString::fromLatin1(text)), NoticeTimeOf(value)) << value;
    }
    EXPECT_TRUE(NoticeTimeOf(1e13).isNone());
    EXPECT_TRUE(NoticeTimeOf(std::numeric_limits<double>::quiet_NaN()).isNone());
    EXPECT_EQ(NoticeTimeText(RunTime()), QStringLiteral("0"));
}

TEST(RunTickerRow, CellsByTheRulesOfThePageForm)
{
    struct Case {
        const char *name;
        TickerTimeRules rules;
        int status;
        double time;
        int cones;
        const char *word;
        const char *timeText;
    };
    TickerTimeRules plain, dnfWord, w3, w3Layout2;
    dnfWord.dnfAsWord = true;
    w3.wordWhenVoid = true;
    w3Layout2.wordWhenVoid = w3Layout2.wordOnly = w3Layout2.conesAndGates = true;
    const Case cases[] = {
        {"clean", plain, 1, 45.1, 0, "", "45.100"},
        {"cones", plain, 1, 9.5, 2, "", "09.500 +2"},
        {"word with a time", plain, 2, 47.5, 0, "DNF", "47.500 - DNF"},
        {"word without a time", plain, 2, 0, 0, "DNF", "DNF"},
        {"DNF as its word", dnfWord, 2, 47.5, 0, "DNF", "DNF"},
        {"other words keep the time", dnfWord, 4, 47.5, 0, "RRN", "47.500 - RRN"},
        {"void time", w3, 2, 9000, 0, "DNF", "DNF"},
        {"void time on the plain form", plain, 2, 9000, 0, "DNF", "9000.000 - DNF"},
        {"word only", w3Layout2, 8, 47.5, 0, "DNS", "DNS"},
        {"cones and gates", w3Layout2, 1, 47.5, 203, "", "47.500 +3c2g"},
        {"gates not counted", w3, 1, 47.5, 203, "", "47.500 +203"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunNotice n;
        n.status = c.status;
        n.raw = NoticeTimeOf(c.time);
        n.cones = c.cones;
        n.run = 3;
        n.course = 1;
        const RunTickerRow row = MakeRunTickerRow(n, QString::fromLatin1(c.word), QStringLiteral("Bea"), std::nullopt, c.rules);
        EXPECT_EQ(row.timeText, QString::fromLatin1(c.timeText));
        EXPECT_EQ(row.runText, QStringLiteral("3"));
        EXPECT_FALSE(row.reactionText.has_value());
    }
}

TEST(RunTickerRow, TwoLaneRowsNameTheLaneAndCarryTheReaction)
{
    TickerTimeRules lanes;
    lanes.twoLane = true;
    RunNotice n;
    n.timeStamp = QStringLiteral("10:00");
    n.classDes = QStringLiteral("SS");
    n.number = QStringLiteral("12");
    n.run = 2;
    n.course = 2;
    n.status = 1;
    n.raw = NoticeTimeOf(45.5);
    RunTickerRow row = MakeRunTickerRow(n, QString(), QStringLiteral("Bea"), TickerReaction{0.512, 1.987}, lanes);
    EXPECT_EQ(row.runText, QStringLiteral("2 RIGHT"));
    EXPECT_EQ(row.reactionText, QStringLiteral("0.512/1.987"));
    EXPECT_EQ(row.timeStamp, QStringLiteral("10:00"));
    EXPECT_EQ(row.classDes, QStringLiteral("SS"));
    EXPECT_EQ(row.number, QStringLiteral("12"));
    EXPECT_EQ(row.driverName, QStringLiteral("Bea"));
    n.course = 1;
    row = MakeRunTickerRow(n, QString(), QString(), std::nullopt, lanes);
    EXPECT_EQ(row.runText, QStringLiteral("2 LEFT"));
    EXPECT_EQ(row.reactionText, QString());
}

} // namespace
