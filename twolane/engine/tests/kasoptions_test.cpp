// The options dialog's load and OK without the window.
#include "engine/kasoptions.h"

#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

KasSettings Unusual()
{
    KasSettings s;
    s.timerType = KasTimerType::Ddi;
    s.lineEnd = QStringLiteral("\r");
    s.timerPort1 = QStringLiteral("COM4");
    s.postTimeSlips = true;
    s.chalAnnounce = true;
    s.barCodeDropZeroRT = true;
    s.barCodePortLeft = QStringLiteral("COM5");
    s.barCodePortRight = QString();
    s.vmKasUpdateDB = false;
    s.buttonStartsTree = true;
    s.ddiPort = 1;
    s.maxRuns = 3;
    s.minRunTime = QStringLiteral("12.5");
    s.chalLadderSpacing = 250;
    return s;
}

} // namespace

TEST(KasOptions, OkWithoutAChangeKeepsEverySetting)
{
    KasSettings s = Unusual();
    s.timerPort2 = QStringLiteral("NONE");
    s.displayPort1 = QStringLiteral("COM2");
    s.displayPort2 = QStringLiteral("NONE");
    const KasSettings before = s;
    ASSERT_FALSE(ApplyOptions(OptionsFromSettings(s), s).has_value());
    EXPECT_EQ(s, before);
}

TEST(KasOptions, OkWithoutAChangeKeepsTheHiddenSettingsAndCodes)
{
    KasSettings s;
    s.postTimeSlips = true;
    s.chalAnnounce = true;
    s.barCodeDropZeroRT = true;
    s.barCodePortRight = QStringLiteral("COM5");
    s.buttonStartsTree = true;
    s.vmKasUpdateDB = false;
    s.ddiPort = 2;
    const KasSettings before = s;
    ASSERT_FALSE(ApplyOptions(OptionsFromSettings(s), s).has_value());
    EXPECT_TRUE(s.postTimeSlips);
    EXPECT_TRUE(s.chalAnnounce);
    EXPECT_TRUE(s.barCodeDropZeroRT);
    EXPECT_EQ(s.barCodePortLeft, QString());
    EXPECT_EQ(s.barCodePortRight, QStringLiteral("COM5"));
    EXPECT_TRUE(s.buttonStartsTree);
    EXPECT_FALSE(s.vmKasUpdateDB);
    EXPECT_EQ(s.ddiPort, 2);
    EXPECT_EQ(s.raCodes, before.raCodes);
}

TEST(KasOptions, MaxRunsZeroOrTextBecomesSix)
{
    KasSettings s;
    s.maxRuns = 0;
    OptionsForm f = OptionsFromSettings(s);
    EXPECT_EQ(f.maxRuns, QStringLiteral("0"));
    ASSERT_FALSE(ApplyOptions(f, s).has_value());
    EXPECT_EQ(s.maxRuns, 6);
    f.maxRuns = QStringLiteral("many");
    ASSERT_FALSE(ApplyOptions(f, s).has_value());
    EXPECT_EQ(s.maxRuns, 6);
}

TEST(KasOptions, RaceAmericaCodesShownInSecondsAndStoredInThousandths)
{
    KasSettings s;
    OptionsForm f = OptionsFromSettings(s);
    EXPECT_EQ(f.raCodes[0], QStringLiteral("8.888"));
    EXPECT_EQ(f.raCodes[5], QStringLiteral("-1"));
    f.raCodes[1] = QStringLiteral("0.0005");
    ASSERT_FALSE(ApplyOptions(f, s).has_value());
    EXPECT_EQ(s.raCodes.byeRunRT, QStringLiteral("8888"));
    EXPECT_EQ(s.raCodes.subZeroRT, QStringLiteral("0.5"));
    EXPECT_EQ(s.raCodes.waitTooLongET, QStringLiteral("-1"));
}

TEST(KasOptions, BoxThatIsNoNumberChangesNothing)
{
    struct Case {
        void (*spoil)(OptionsForm &);
        const char *message;
    };
    const Case cases[] = {
        {[](OptionsForm &f) { f.chalLadderSpacing = QStringLiteral("x"); }, "Chal Ladder Space must be a whole number."},
        {[](OptionsForm &f) { f.raCodes[2] = QString(); }, "Wait too long RT must be a number of seconds."},
        {[](OptionsForm &f) { f.maxRuns = QStringLiteral("99999"); },
         "Max Runs/Side must be a whole number up to 32767."},
    };
    for (const Case &c : cases) {
        KasSettings s = Unusual();
        OptionsForm f = OptionsFromSettings(s);
        f.startSeq = QStringLiteral("99");
        c.spoil(f);
        const std::optional<QString> error = ApplyOptions(f, s);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, QString::fromLatin1(c.message));
        EXPECT_EQ(s, Unusual());
    }
}

TEST(KasOptions, TimerTypeLayoutAndLineEnd)
{
    EXPECT_TRUE(LayoutForTimerType(0).raFrame);
    EXPECT_FALSE(LayoutForTimerType(0).timerPort2);
    EXPECT_TRUE(LayoutForTimerType(2).testTree);
    EXPECT_FALSE(LayoutForTimerType(1).treeType);
    EXPECT_FALSE(LayoutForTimerType(1).startSeq);

    // FarmTek stores the full tree whatever the option says.
    KasSettings s;
    s.fullTree = false;
    OptionsForm f = OptionsFromSettings(s);
    f.timerType = 1;
    f.treeType = 1;
    ASSERT_FALSE(ApplyOptions(f, s).has_value());
    EXPECT_TRUE(s.fullTree);
    EXPECT_EQ(s.lineEnd, QStringLiteral("\r\n"));
    // DDI chosen here reads CR LF.
    f.timerType = 2;
    ASSERT_FALSE(ApplyOptions(f, s).has_value());
    EXPECT_EQ(s.lineEnd, QStringLiteral("\r\n"));
}

TEST(KasOptions, PortListsSelectByPortNumber)
{
    KasSettings s;
    s.displayPort1 = QStringLiteral("LPT1");
    s.displayPort2 = QStringLiteral("COM16");
    s.timerPort1 = QStringLiteral("USB");
    const OptionsForm f = OptionsFromSettings(s);
    EXPECT_EQ(f.displayPort[0], 9);
    EXPECT_EQ(f.displayPort[1], 16);
    EXPECT_EQ(f.timerPort[0], -1);
    EXPECT_EQ(f.timerPort[1], 0);
    ASSERT_FALSE(ApplyOptions(f, s).has_value());
    EXPECT_EQ(s.displayPort1, QStringLiteral("COM9"));
    EXPECT_EQ(s.timerPort1, QString());
    EXPECT_EQ(s.timerPort2, QStringLiteral("NONE"));
}
