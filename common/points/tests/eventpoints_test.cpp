// One event's points by place: ranking, slots, formulas, minimum and the
// rules for entrants without a time, as the passes choose them.

#include "points/eventpoints.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace vm::points {
namespace {

PassEntrant entrant(const char *group, std::optional<double> zdx, double total = 50)
{
    PassEntrant e;
    e.group = QString::fromLatin1(group);
    e.zdxTime = zdx;
    e.total = total;
    e.totalText = QString::number(total);
    e.winnerTime = total;
    return e;
}

PassOptions classOptions()
{
    PassOptions o;
    o.byGroup = true;
    o.classPlaceRules = true;
    o.replaceWinner = true;
    return o;
}

TEST(EventPoints, RanksByGroupAndTimeWithoutATimeLastAndTiesInGivenOrder)
{
    const std::vector<PassEntrant> e = {entrant("B", 40), entrant("A", std::nullopt), entrant("A", 50),
                                        entrant("A", 45), entrant("A", 45), entrant("b", 30)};
    EXPECT_EQ(RankByZdxTime(e, true), (std::vector<int>{3, 4, 2, 1, 5, 0}));
    EXPECT_EQ(RankByZdxTime(e, false), (std::vector<int>{5, 0, 3, 4, 2, 1}));
}

TEST(EventPoints, DefaultTableScoresPlacesWithinEachClass)
{
    std::vector<PassEntrant> e;
    for (int i = 0; i < 105; ++i)
        e.push_back(entrant("A", 40 + i));
    e.push_back(entrant("B", 99));
    const PassResult r = ScorePlaces(e, DefaultClassPointsTable(), classOptions());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const double expected[] = {15, 12, 10, 8, 7, 6, 5, 4, 3, 2, 1};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(r.points[size_t(i)], expected[i]) << i;
    EXPECT_EQ(r.points[24], 1);
    EXPECT_EQ(r.points[25], 0);  // place 26: an empty slot
    EXPECT_EQ(r.points[98], 0);  // place 99
    EXPECT_EQ(r.points[99], 1);  // place 100 and later score 1
    EXPECT_EQ(r.points[104], 1);
    EXPECT_EQ(r.place[105], 1);  // the other class starts again
    EXPECT_EQ(r.points[105], 15);
}

struct RuleCase {
    const char *name;
    QStringList table; // slot 0 first
    NoTimeRule noTime;
    bool divideScoresZero;
    double total;
    bool ok;
    double points;
};

TEST(EventPoints, MinimumFormulasNoTimeRulesAndFormulaErrors)
{
    const RuleCase cases[] = {
        {"formula below the minimum", {"3", "1.5"}, NoTimeRule::None, false, 50, true, 3},
        {"no minimum keeps a negative", {"-9999", "2-5"}, NoTimeRule::None, false, 50, true, -3},
        {"no time: minimum, formula unread", {"3", "1/0"}, NoTimeRule::MinimumOrOneAbove, false, 9999, true, 3},
        {"no time without minimum: 1", {"-9999", "7"}, NoTimeRule::MinimumOrOneAbove, false, 9999, true, 1},
        {"no time: zero after the formula", {"-9999", "7"}, NoTimeRule::ZeroAbove, false, 9999, true, 0},
        {"no time: zero raised to the minimum", {"2", "7"}, NoTimeRule::ZeroAbove, false, 9999, true, 2},
        {"dividing by zero scores zero", {"-9999", "1/0"}, NoTimeRule::None, true, 50, true, 0},
        {"...or the minimum", {"4", "1/0"}, NoTimeRule::None, true, 50, true, 4},
        {"dividing by zero stops the pass", {"-9999", "1/0"}, NoTimeRule::None, false, 50, false, 0},
        {"a syntax error always stops", {"-9999", "1+"}, NoTimeRule::None, true, 50, false, 0},
        {"winner and total", {"-9999", "100*%1/DR_TOTAL"}, NoTimeRule::None, false, 50, true, 100},
        {"small letters are not replaced", {"-9999", "dr_total"}, NoTimeRule::None, true, 50, false, 0},
    };
    for (const RuleCase &c : cases) {
        PointsTable table = EmptyPointsTable(kClassPointsSlots);
        for (int i = 0; i < c.table.size(); ++i)
            table[size_t(i)] = c.table[i];
        PassOptions o = classOptions();
        o.noTime = c.noTime;
        o.noTimeAbove = 8888;
        o.divideOverflowScoresZero = c.divideScoresZero;
        const PassResult r = ScorePlaces({entrant("A", 50, c.total)}, table, o);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_DOUBLE_EQ(r.points[0], c.points) << c.name;
        EXPECT_EQ(r.scored, c.ok ? 1 : 0) << c.name;
    }
}

TEST(EventPoints, BestZdxTimeWordsAndAPlaceWithoutASlot)
{
    PointsTable table = EmptyPointsTable(3);
    table[0] = QStringLiteral("-9999");
    table[1] = QStringLiteral("%TOPZDX%");
    table[2] = QStringLiteral("%TOPZDXRND%+%ZDXTIME%");
    PassOptions o;
    o.top = TopZdx::BestPositive;
    PassResult r = ScorePlaces({entrant("A", 0), entrant("A", 41.23456)}, table, o);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(r.points[0], 41.23456);               // 0 is no time: the best is the other
    EXPECT_DOUBLE_EQ(r.points[1], 41.235 + 41.23456);
    o.top = TopZdx::FirstRanked;
    o.topRounded = true;
    o.zdxTimeRounded = true;
    r = ScorePlaces({entrant("A", 41.23456), entrant("A", 50.0004)}, table, o);
    EXPECT_DOUBLE_EQ(r.points[0], 41.235);
    EXPECT_DOUBLE_EQ(r.points[1], 41.235 + 50.0);
    o.failPastTable = true;
    r = ScorePlaces({entrant("A", 1), entrant("A", 2), entrant("A", 3)}, table, o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.scored, 2);
}

} // namespace
} // namespace vm::points
