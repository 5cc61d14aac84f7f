// The one class ranking: order and places of a table of hand-worked cases.
#include "results/bests.h"
#include "results/classranking.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vm;

namespace {

RankEntry timed(double time, double car = 0)
{
    RankEntry e;
    e.time = time;
    e.car = car;
    return e;
}

RankEntry noTime(double car = 0)
{
    RankEntry e;
    e.timed = false;
    e.car = car;
    return e;
}

RankEntry inGroup(RankEntry e, const char *group, int groupOrder = 0)
{
    e.group = QString::fromLatin1(group);
    e.groupOrder = groupOrder;
    return e;
}

RankEntry withText(RankEntry e, const char *text)
{
    e.tieText = QString::fromLatin1(text);
    return e;
}

RankEntry withLead(RankEntry e, double lead)
{
    e.lead = lead;
    return e;
}

RankOptions unplaced()
{
    RankOptions o;
    o.noTime = NoTimePlace::Unplaced;
    return o;
}

RankOptions textTies(TieOrder ties = TieOrder::CarThenText)
{
    RankOptions o;
    o.ties = ties;
    o.textLess = NoCaseLess;
    return o;
}

struct RankCase {
    const char *what;
    std::vector<RankEntry> entries;
    RankOptions options;
    std::vector<int> order; // entry indices, best first
    std::vector<int> place; // by entry
};

RunRecord laneRun(int lane, int runNumber, double time)
{
    RunRecord r;
    r.id = lane * 10 + runNumber;
    r.course = lane;
    r.runNumber = runNumber;
    r.time = time;
    r.status = 1;
    return r;
}

// A two-lane car ranked by the lane rule's total.
RankEntry laneTotal(const std::vector<RunRecord> &runs, double car)
{
    ScoringRules rules;
    rules.family = 1;
    return timed(LaneBests(rules, runs).total, car);
}

TEST(ClassRanking, OrdersAndPlacesEveryCase)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<RankCase> cases = {
        {"lower time first", {timed(45.2), timed(44.9), timed(46.0)}, {}, {1, 0, 2}, {2, 1, 3}},
        {"equal times by car number", {timed(45.0, 12), timed(45.0, 7), timed(44.0, 30)}, {}, {2, 1, 0}, {3, 2, 1}},
        {"times equal to the thousandth, then the tie text without regard to case",
         {withText(timed(45.123, 5), "b"), withText(timed(45.123, 5), "A"), timed(45.124, 1)},
         textTies(),
         {1, 0, 2},
         {2, 1, 3}},
        {"equal on everything: the given order", {timed(30.5, 3), timed(30.5, 3), timed(30.5, 3)}, {}, {0, 1, 2}, {1, 2, 3}},
        {"no time behind every time, numbered on",
         {noTime(), timed(50.0), noTime(), timed(40.0)},
         {},
         {3, 1, 0, 2},
         {3, 2, 4, 1}},
        {"no time unplaced", {noTime(), timed(50.0), noTime(), timed(40.0)}, unplaced(), {3, 1, 0, 2}, {0, 2, 0, 1}},
        {"no time behind a timed entry whose figure is higher",
         {[] {
              RankEntry e = noTime();
              e.time = 10.0;
              return e;
          }(),
          timed(99.0)},
         {},
         {1, 0},
         {2, 1}},
        {"DNF only: every entry without a time, by car number", {noTime(5), noTime(3), noTime(9)}, {}, {1, 0, 2}, {2, 1, 3}},
        {"DNF only, unplaced", {noTime(5), noTime(3), noTime(9)}, unplaced(), {1, 0, 2}, {0, 0, 0}},
        {"an unknown factor (+infinity) behind the no-time figure 9999",
         {timed(inf, 1), timed(9999, 2), timed(48.0, 3)},
         {},
         {2, 1, 0},
         {3, 2, 1}},
        {"lane bests: both lanes 40.4 and 40.0; one lane only totals 10019.9",
         {laneTotal({laneRun(1, 1, 20.1), laneRun(2, 1, 20.3)}, 1),
          laneTotal({laneRun(1, 1, 19.9)}, 2),
          laneTotal({laneRun(1, 1, 20.5), laneRun(1, 2, 20.0), laneRun(2, 1, 20.0)}, 3)},
         {},
         {2, 0, 1},
         {2, 3, 1}},
        {"places count within each group",
         {inGroup(timed(1.0), "B"), inGroup(timed(2.0), "A"), inGroup(timed(0.5), "B"), inGroup(timed(3.0), "A")},
         {},
         {1, 3, 2, 0},
         {2, 1, 1, 2}},
        {"the group order before the group text",
         {inGroup(timed(1.0), "A", 2), inGroup(timed(9.0), "B", 1), inGroup(timed(5.0), "B", 1)},
         {},
         {2, 1, 0},
         {1, 2, 1}},
        {"group texts compared as given: letter case counts",
         {inGroup(timed(1.0), "a"), inGroup(timed(2.0), "A")},
         {},
         {1, 0},
         {1, 1}},
        {"the lead before the time and before having one",
         {withLead(timed(40.0), -3), withLead(timed(50.0), -4), withLead(noTime(), -5)},
         {},
         {2, 1, 0},
         {3, 2, 1}},
        {"car before text", {withText(timed(30.0, 2), "A"), withText(timed(30.0, 1), "B")}, textTies(), {1, 0}, {2, 1}},
        {"text before car",
         {withText(timed(30.0, 2), "A"), withText(timed(30.0, 1), "B")},
         textTies(TieOrder::TextThenCar),
         {0, 1},
         {1, 2}},
        {"no text order: the tie text is not compared",
         {withText(timed(30.0, 1), "Z"), withText(timed(30.0, 1), "A")},
         {},
         {0, 1},
         {1, 2}},
        {"no entries", {}, {}, {}, {}},
    };
    for (const RankCase &c : cases) {
        SCOPED_TRACE(c.what);
        const ClassOrder r = RankEntries(c.entries, c.options);
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.place, c.place);
    }
}

TEST(ClassRanking, CarNumbersAsTieBreaks)
{
    struct Case {
        const char *what;
        CarNumberForm form;
        std::vector<const char *> numbers;
        std::vector<int> order;
    };
    // Every entry ties on time: the car numbers alone decide.
    const std::vector<Case> cases = {
        {"whole numbers by value before texts, texts without case", CarNumberForm::Whole,
         {"12", " 7 ", "abc", "7A"}, {1, 0, 3, 2}},
        {"a decimal is text to the whole form", CarNumberForm::Whole, {"7.5", "8"}, {1, 0}},
        {"a decimal is a number to the any form", CarNumberForm::AnyNumber, {"8", "7.5", "X"}, {1, 0, 2}},
        {"equal values, then the text", CarNumberForm::Whole, {"07", "7"}, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RankEntry> entries;
        for (const char *n : c.numbers) {
            RankEntry e = timed(41.0);
            SetCarTie(e, QString::fromLatin1(n), c.form);
            entries.push_back(e);
        }
        EXPECT_EQ(RankEntries(entries, textTies()).order, c.order);
    }
}

TEST(ClassRanking, InRankedOrderMovesTheItems)
{
    const std::vector<QString> cars{QStringLiteral("11"), QStringLiteral("4"), QStringLiteral("9")};
    const std::vector<double> times{52.0, 49.5, 49.5};
    std::vector<int> items{0, 1, 2};
    const std::vector<int> ranked = InRankedOrder(std::move(items), [&](int i) {
        RankEntry e = timed(times[size_t(i)]);
        SetCarTie(e, cars[size_t(i)], CarNumberForm::Whole);
        return e;
    });
    EXPECT_EQ(ranked, (std::vector<int>{1, 2, 0}));
}

} // namespace
