// The scored time: its stored form both ways, its ranking order and the form
// a notice carries.
#include "core/runnotice.h"
#include "core/scoredtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vm;

namespace {

using Mark = ScoredTime::Mark;

ScoredTime ms(qint64 v) { return ScoredTime::ofMs(v); }
ScoredTime marked(Mark m) { return ScoredTime::marked(m); }

} // namespace

TEST(ScoredTime, StoredFormBothWays)
{
    // A value and the stored number it is written as; read back, the number
    // gives the value again.
    struct Case { ScoredTime value; double stored; };
    const Case cases[] = {
        {ms(45123), 45.123},         {ms(1), 0.001},
        {ms(9999996), 9999.996},     // the last real thousandth below the marks
        {marked(Mark::Void), 9999.997}, {marked(Mark::Dns), 9999.998},
        {marked(Mark::Dsq), 9999.999},  {ScoredTime(), 10000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredBest(c.value), c.stored);
        EXPECT_EQ(BestFromStored(c.stored), c.value);
    }
}

TEST(ScoredTime, ReadsStoredNumbersWithoutABest)
{
    // Stored numbers to the nearest millisecond; what is not a best is none.
    struct Case { double stored; ScoredTime value; };
    const Case cases[] = {
        {9999.9964, ms(9999996)},         {9999.9966, marked(Mark::Void)},
        {9999.9984, marked(Mark::Dns)},   {9999.9994, marked(Mark::Dsq)},
        {9999.9996, ScoredTime()},        {10000.001, ScoredTime()},
        {10045.123, ScoredTime()},        // a lane total, never a best
        {0.0, ScoredTime()},              {-1.5, ScoredTime()},
        {0.0004, ScoredTime()},           {0.0006, ms(1)},
        {std::numeric_limits<double>::quiet_NaN(), ScoredTime()},
        {std::numeric_limits<double>::infinity(), ScoredTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(BestFromStored(c.stored), c.value);
    }
}

TEST(ScoredTime, RanksTimesBeforeMarksInTheStoredOrder)
{
    const ScoredTime order[] = {ms(0), ms(45123), ms(9999996), marked(Mark::Void), marked(Mark::Dns),
                                marked(Mark::Dsq), ScoredTime()};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(order[i] < order[i + 1]);
        EXPECT_FALSE(order[i + 1] < order[i]);
    }
    // A time past the marks' numbers ranks as its number says.
    EXPECT_TRUE(ScoredTime() < ms(10000001));
    EXPECT_FALSE(marked(Mark::Void) < marked(Mark::Void));
}

TEST(ScoredTime, TimeOfEachKind)
{
    EXPECT_EQ(ms(45123).time(), RunTime::fromMs(45123));
    EXPECT_TRUE(ms(0).hasTime());
    for (Mark m : {Mark::Void, Mark::Dns, Mark::Dsq, Mark::None}) {
        EXPECT_TRUE(marked(m).time().isNone());
        EXPECT_FALSE(marked(m).hasTime());
    }
    EXPECT_EQ(ScoredTime::of(RunTime()), ScoredTime());
    EXPECT_EQ(ScoredTime::of(RunTime::fromMs(700)), ms(700));
}

TEST(ScoredTime, BestInSecondsAndTheNoticeForm)
{
    EXPECT_EQ(StoredBest(std::optional<double>()), 10000.0);
    EXPECT_EQ(StoredBest(std::optional<double>(45.5)), 45.5);
    // A notice: the stored number as a time; 0 when the desk has none.
    struct Case { std::optional<ScoredTime> value; qint64 noticeMs; const char *text; };
    const Case cases[] = {
        {std::nullopt, 0, "0"},
        {ms(45500), 45500, "45.5"},
        {marked(Mark::Void), 9999997, "9999.997"},
        {marked(Mark::Dns), 9999998, "9999.998"},
        {ScoredTime(), 10000000, "10000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NoticeBest(c.value), RunTime::fromMs(c.noticeMs));
        EXPECT_EQ(NoticeTimeText(NoticeBest(c.value)), QString::fromLatin1(c.text));
    }
}
