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

TEST(KasOptions, PortBoxesShowAndKeepPortNamesDevicePathsAndParallelPorts)
{
    // setting -> what the box shows -> what OK stores, for a timer and a
    // display box.
    struct Case {
        const char *setting;
        bool display;
        const char *shown;
        const char *stored;
    };
    const Case cases[] = {
        {"", false, "NONE", "NONE"},
        {"NONE", false, "NONE", "NONE"},
        {"COM16", false, "COM16", "COM16"},
        {"COM0", false, "NONE", "NONE"},
        {"/dev/ttyUSB0", false, "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", false, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
        {"USB", false, "", ""}, // no port named: an empty box, stored empty
        {"LPT1", true, "LPT1", "LPT1"},
        {"COM2", true, "COM2", "COM2"},
        {"/dev/ttyACM1", true, "/dev/ttyACM1", "/dev/ttyACM1"},
    };
    for (const Case &c : cases) {
        KasSettings s;
        (c.display ? s.displayPort1 : s.timerPort1) = QString::fromLatin1(c.setting);
        const OptionsForm f = OptionsFromSettings(s);
        EXPECT_EQ(c.display ? f.displayPort[0] : f.timerPort[0], QString::fromLatin1(c.shown)) << c.setting;
        ASSERT_FALSE(ApplyOptions(f, s).has_value()) << c.setting;
        EXPECT_EQ(c.display ? s.displayPort1 : s.timerPort1, QString::fromLatin1(c.stored)) << c.setting;
    }
}

TEST(KasOptions, TypedPortTextsBecomePortSettingsOrAreRefused)
{
    struct Case {
        const char *typed;
        bool display;
        const char *stored; // nullptr: refused with a message, nothing changed
    };
    const Case cases[] = {
        {"com3", false, "COM3"},
        {"4", false, "COM4"},
        {" /dev/ttyUSB1 ", false, "/dev/ttyUSB1"},
        {"none", false, "NONE"},
        {"", false, ""},
        {"lpt2", true, "LPT2"},
        {"LPT1", false, nullptr}, // a timer is no parallel-port device
        {"ttyUSB0", false, nullptr},
        {"COM3; rm", true, nullptr},
    };
    for (const Case &c : cases) {
        KasSettings s;
        s.timerPort1 = QStringLiteral("COM1");
        s.displayPort1 = QStringLiteral("COM2");
        const KasSettings before = s;
        OptionsForm f = OptionsFromSettings(s);
        (c.display ? f.displayPort[0] : f.timerPort[0]) = QString::fromLatin1(c.typed);
        const std::optional<QString> error = ApplyOptions(f, s);
        if (!c.stored) {
            ASSERT_TRUE(error.has_value()) << c.typed;
            EXPECT_TRUE(error->contains(QStringLiteral("is no port"))) << c.typed;
            EXPECT_EQ(s, before) << c.typed;
            continue;
        }
        ASSERT_FALSE(error.has_value()) << c.typed;
        EXPECT_EQ(c.display ? s.displayPort1 : s.timerPort1, QString::fromLatin1(c.stored)) << c.typed;
    }
}
