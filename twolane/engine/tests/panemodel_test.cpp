// The result panes without a window: clearing, moving, the running clock and
// the start of a car.
#include "engine/tests/panecaptions.h"
#include "engine/panemodel.h"

#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

struct FakeClock {
    qint64 now = 100000;
    std::function<qint64()> fn()
    {
        return [this] { return now; };
    }
};

} // namespace

TEST(PaneModel, PaneWithoutClockAndEmptyTimeKeepsItsCaption)
{
    FakeClock clock;
    PaneModel m(clock.fn());
    m.setField(2, PaneField::Time, QStringLiteral("12.345"));
    m.ShowPaneTime(2, QString());
    EXPECT_EQ(m.pane(2).time, QStringLiteral("12.345"));
}

TEST(PaneModel, RunningClockKeepsThePenaltyLine)
{
    struct Case {
        QString caption, shown;
    };
    const Case cases[] = {
        {QStringLiteral("1.000"), QStringLiteral("2.500")},
        {QStringLiteral("1.000\r\n+1"), QStringLiteral("2.500\r\n+1")},
        {QStringLiteral("1.000\r\n+2 +1oc"), QStringLiteral("2.500\r\n+2 +1oc")},
        {QStringLiteral("1.000\r\n+2oc"), QStringLiteral("1.000\r\n+2oc")}, // no blank: unchanged
    };
    for (const Case &c : cases) {
        FakeClock clock;
        PaneModel m(clock.fn());
        m.setStartTime(0, clock.now - 2500);
        m.setField(0, PaneField::Time, c.caption);
        m.ShowPaneTime(0, QString());
        EXPECT_EQ(m.pane(0).time, c.shown) << c.caption.toStdString();
    }
}

TEST(PaneModel, FinishTimeIsShownInSeconds)
{
    PaneModel m;
    m.ShowPaneTime(1, QStringLiteral("9876"));
    EXPECT_EQ(m.pane(1).time, QStringLiteral("9.876"));
}

TEST(PaneModel, ShiftingATickedDnfPaneColoursTheLowerPaneBlack)
{
    PaneModel m;
    m.setField(0, PaneField::Name, QStringLiteral("Ann Lee"));
    m.setControls(0, true, true, true, true, true);
    m.setDnf(0, true);
    m.setStartTime(0, 5000);
    m.ShiftTimePaneDown(0, true);
    const PaneRecord &low = m.pane(2);
    EXPECT_EQ(low.name, QStringLiteral("Ann Lee"));
    EXPECT_TRUE(low.dnf);
    EXPECT_TRUE(low.dnfShown);
    EXPECT_EQ(low.backColor, PaneColor::kBlack);
    EXPECT_EQ(low.foreColor, PaneColor::kWhite);
    EXPECT_EQ(low.startTime, 5000);
    // The source is emptied but keeps its clock and cone button.
    const PaneRecord &top = m.pane(0);
    EXPECT_TRUE(top.name.isEmpty());
    EXPECT_FALSE(top.dnf);
    EXPECT_EQ(top.backColor, PaneColor::kButtonFace);
    EXPECT_EQ(top.startTime, 5000);
    EXPECT_TRUE(top.coneShown);
}

TEST(PaneModel, ClearingStopsTheClockAndShowsChallengeControlsOnTopPanes)
{
    PaneModel m;
    m.setStartTime(0, 777);
    m.setField(0, PaneField::Breakout, QStringLiteral("Breakout"));
    m.setField(2, PaneField::DialIn, QStringLiteral("Index"));
    m.ClearTimePane(0);
    m.ClearTimePane(2);
    EXPECT_EQ(m.pane(0).startTime, 0);
    EXPECT_TRUE(m.pane(0).breakout.isEmpty());
    EXPECT_FALSE(m.pane(0).dnfShown);
    // Below the top row the dial-in is left as it is.
    EXPECT_EQ(m.pane(2).dialIn, QStringLiteral("Index"));

    m.setChallengeLoaded(true);
    m.ClearTimePane(1);
    EXPECT_TRUE(m.pane(1).dnfShown);
    EXPECT_TRUE(m.pane(1).coneShown);
    EXPECT_FALSE(m.pane(1).ocShown);
}

TEST(PaneModel, StartingACar)
{
    FakeClock clock;
    PaneModel m(clock.fn());
    m.StartCarOnPane(0, QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("Ann Lee"),
                     QStringLiteral("2001 Mazda Miata Red"), 2.5);
    EXPECT_EQ(m.pane(0).startTime, clock.now - 2500);
    EXPECT_EQ(m.pane(0).carClass, QStringLiteral("SS"));

    // A bye: RT one blank, controls disabled, clock untouched.
    m.StartCarOnPane(1, QString(), QStringLiteral("BYE"), QStringLiteral("BYE"), QString(), 0);
    EXPECT_EQ(m.pane(1).startTime, 0);
    EXPECT_EQ(m.pane(1).rt, QStringLiteral(" "));
    EXPECT_TRUE(m.pane(1).carClass.isEmpty());
    EXPECT_FALSE(m.pane(1).coneEnabled);
    EXPECT_FALSE(m.pane(1).dnfEnabled);
}

TEST(PaneModel, LaneWithoutCarBecomesAByeOnlyAboveThreeSeconds)
{
    struct Case {
        QString rt;
        bool bye;
    };
    for (const Case &c : {Case{QStringLiteral("8.888"), true}, Case{QStringLiteral("3.000"), false}}) {
        FakeClock clock;
        PaneModel m(clock.fn());
        m.setField(0, PaneField::RT, c.rt);
        m.StartCarOnPane(0, QString(), QString(), QString(), QString(), 0);
        EXPECT_EQ(m.pane(0).name == QStringLiteral("BYE"), c.bye) << c.rt.toStdString();
        // The clock set before keeps running either way.
        EXPECT_EQ(m.pane(0).startTime, clock.now);
    }
}

TEST(PaneModel, CopyingTakesTextsAndBackColourButNotTheClock)
{
    PaneModel m;
    m.setField(0, PaneField::Name, QStringLiteral("O'Neil"));
    m.setStartTime(0, 1234);
    m.ChangeFrameBackColor(0, PaneColor::kGreen, PaneColor::kBlack);
    m.CopyTimePane(0, 6);
    EXPECT_EQ(m.pane(6).name, QStringLiteral("O'Neil"));
    EXPECT_EQ(m.pane(6).backColor, PaneColor::kGreen);
    EXPECT_EQ(m.pane(6).startTime, 0);
}

TEST(PaneModel, RunningClockIsZeroWithoutAStart)
{
    EXPECT_EQ(runningClock(0, 5000), 0);
    EXPECT_EQ(runningClock(1000, 5000), 4000);
}

TEST(PaneModel, OverrideCarNumbersAreAlignedButNeverCut)
{
    struct Case {
        QString typed, shown;
    };
    const Case cases[] = {
        {QStringLiteral("7"), QStringLiteral("  7")},
        {QStringLiteral("42"), QStringLiteral(" 42")},
        {QStringLiteral("123"), QStringLiteral("123")},
        {QStringLiteral("1234"), QStringLiteral("1234")},
        {QStringLiteral("A1234X"), QStringLiteral("A1234X")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RightAlignCarNumber(c.typed), c.shown);
        PaneModel m;
        m.showOverrideCar(3, QLatin1Char(' ') + c.typed, QStringLiteral("SS"), QStringLiteral("Al Bo"),
                          QStringLiteral("2001 Ford"));
        EXPECT_EQ(m.pane(3).carNo, c.shown);
    }
}

TEST(PaneModel, OverrideToAByeStopsTheClock)
{
    FakeClock clock;
    PaneModel m(clock.fn());
    m.StartCarOnPane(1, QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("Ann Lee"), QStringLiteral("Miata"),
                     0);
    m.overrideToBye(1);
    const PaneRecord &p = m.pane(1);
    EXPECT_EQ(p.carClass, QStringLiteral("BYE"));
    EXPECT_TRUE(p.name.isEmpty() && p.car.isEmpty() && p.carNo.isEmpty() && p.time.isEmpty() && p.rl.isEmpty());
    EXPECT_EQ(p.rt, QStringLiteral(" "));
    EXPECT_EQ(p.startTime, 0);
}
