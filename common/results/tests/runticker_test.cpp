// The run-ticker row both display programs put into their pages: its cells
// by the rules of each page form.
#include "results/runticker.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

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
