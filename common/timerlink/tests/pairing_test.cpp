// Pairing of starts and finishes, counter wrap, skips and the resets.
#include "timerlink/pairing.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

struct Fixture {
    qint64 clock = 5000;
    StartFinishPairing p{[this] { return clock; }};
    explicit Fixture(TimerType t, int skip = 0)
    {
        p.setTimerType(t);
        p.setSkipFinishes(skip);
    }
    QString fin(const QString &c)
    {
        const auto r = p.finish(c);
        p.afterHandOver(r);
        return r.outcome == StartFinishPairing::Outcome::Time ? r.time : QStringLiteral("-");
    }
};

} // namespace

TEST(Pairing, Times)
{
    struct Case { const char *name; TimerType type; QStringList starts; QStringList finishes; QStringList times; };
    const QList<Case> cases = {
        {"ra difference", TimerType::RaceAmerica, {"000010000"}, {"000055123"}, {"45.123"}},
        {"wrap", TimerType::Chrono, {"990000"}, {"035000"}, {"45"}},
        {"hd eighths", TimerType::OneStartHd, {"000000"}, {"360000"}, {"45"}},
        {"hd fraction", TimerType::OneStartHd, {"0"}, {"1"}, {"0.000125"}},
        {"chrono arrival order", TimerType::Chrono, {"1000", "2000"}, {"50000", "40000"}, {"49", "38"}},
        {"onestart all from first", TimerType::OneStart, {"1000"}, {"2000", "3000", "4000"}, {"1", "2", "3"}},
        {"finish without start", TimerType::Chrono, {}, {"5000"}, {"-"}},
        {"every start used", TimerType::RaceAmerica, {"1000"}, {"2000", "3000"}, {"1", "-"}},
        {"start not a number", TimerType::Chrono, {"abc"}, {"045123"}, {"45.123"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.type);
        for (const QString &s : c.starts)
            f.p.start(s);
        QStringList got;
        for (const QString &x : c.finishes)
            got << f.fin(x);
        EXPECT_EQ(got, c.times);
    }
}

TEST(Pairing, MarksAndUnpairedFinishNotListed)
{
    Fixture f(TimerType::OneStart);
    f.p.start("1000");
    f.fin("2000");
    f.fin("3000");
    f.fin("4000");
    EXPECT_EQ(f.p.starts().first(), "1000xxx");
    Fixture r(TimerType::RaceAmerica);
    r.p.start("1000");
    r.fin("2000");
    r.fin("3000");
    EXPECT_EQ(r.p.finishes(), QStringList{"2000x"});
}

TEST(Pairing, SkippedFinishes)
{
    Fixture f(TimerType::Chrono, 1);
    for (const char *s : {"0", "0", "0", "0"})
        f.p.start(s);
    EXPECT_EQ((QStringList{f.fin("1000"), f.fin("2000"), f.fin("3000"), f.fin("4000")}),
              (QStringList{"-", "2", "-", "4"}));
}

TEST(Pairing, EndIndexError)
{
    Fixture f(TimerType::Chrono);
    f.p.start("1000");
    EXPECT_EQ(f.p.finish("2000x").outcome, StartFinishPairing::Outcome::EndIndexError);
}

TEST(Pairing, ResetStartAndFinish)
{
    Fixture f(TimerType::RaceAmerica);
    f.p.resetStart(); // empty: nothing
    f.p.start("1000");
    f.p.start("2000");
    EXPECT_EQ(f.fin("11000"), "10");
    // Reset FINISH: the finish goes, its start is free again.
    EXPECT_EQ(f.p.resetFinish(3), 2);
    EXPECT_TRUE(f.p.finishes().isEmpty());
    EXPECT_EQ(f.fin("12000"), "11");
    f.p.resetStart();
    EXPECT_EQ(f.p.starts(), QStringList{"1000x"});
    // Nothing to clear when the first row is the first without a time, or
    // when every row has one.
    EXPECT_EQ(f.p.resetFinish(1), 0);
}

TEST(Pairing, ResetNeverLeavesNegativeSlotIndex)
{
    for (const char *label3 : {"0.000", "12.5"}) {
        Fixture f(TimerType::RaceAmerica);
        f.p.start("1000");
        f.p.aLine();
        f.fin("2000");
        f.p.board().raNextIdx = 0;
        f.p.board().raLabel[3] = label3;
        f.p.resetFinish(0);
        EXPECT_EQ(f.p.board().raNextIdx, QString(label3) == "0.000" ? 0 : 3);
        f.p.start("5000"); // uses a real slot
        for (int i = 0; i < 4; ++i)
            EXPECT_GE(f.p.board().raNextIdx, 0);
    }
}

TEST(Pairing, RaClocksAndCarsOnCourse)
{
    Fixture f(TimerType::RaceAmerica);
    f.p.aLine();
    f.p.start("000001000");
    f.p.aLine();
    f.p.start("000002000");
    EXPECT_EQ(f.p.board().carsOnCourse, 2);
    EXPECT_EQ(f.p.board().starts[0], 5000);
    EXPECT_EQ(f.p.board().starts[1], 5000);
    f.fin("000046123");
    EXPECT_EQ(f.p.board().raLabel[0], "45.123");
    EXPECT_EQ(f.p.board().floatingText[0], "45.123");
    EXPECT_EQ(f.p.board().starts[0], 0);
    EXPECT_EQ(f.p.board().carsOnCourse, 1);
    f.p.initClear();
    EXPECT_EQ(f.p.board().carsOnCourse, 0);
    EXPECT_TRUE(f.p.starts().isEmpty());
}

TEST(Pairing, ChronoAndTrackedClocks)
{
    Fixture f(TimerType::Chrono);
    f.p.start("0");
    f.clock = 6000;
    f.p.start("0");
    EXPECT_EQ(f.p.board().starts[1], 6000);
    f.fin("1000");
    EXPECT_EQ(f.p.board().starts[0], 0); // lowest running slot stops
    EXPECT_EQ(f.p.board().starts[1], 6000);
    Fixture j(TimerType::Jac);
    for (int i = 0; i < 5; ++i)
        j.p.trackStart(); // fifth start: slot 0 when all four run
    j.p.trackStop();
    EXPECT_EQ(j.p.board().starts[0], 0);
    EXPECT_EQ(j.p.board().runningSlot(), 1);
}

TEST(Pairing, OneStartHdIgnoresStartWhileRunning)
{
    Fixture f(TimerType::OneStartHd);
    f.p.start("0");
    f.p.start("8000");
    EXPECT_EQ(f.p.starts(), QStringList{"0"});
    f.p.resetTimer();
    EXPECT_EQ(f.p.board().starts[0], 0);
    EXPECT_TRUE(f.p.starts().isEmpty());
}
