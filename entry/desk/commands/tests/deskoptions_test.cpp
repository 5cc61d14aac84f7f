// The options dialog: every profile key survives open + OK + profile
// write-back; Cancel changes nothing; OK reopens ports and keeps the timer
// type it was opened with; the checks refuse bad values.
#include "deskfixture.h"

#include "desk/commands/deskoptions.h"

#include "timerlink/deskprofile.h"

#include "core/datafile.h"
#include "core/textcipher.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vm;

namespace {

struct FakeHooks : DeskOptionsHooks {
    void reopenPorts(const DeskSettings &s) override
    {
        ++reopened;
        ports = s.jacComPort + u'/' + s.barCodeComPort + u'/' + s.treePort + u'/' + s.treeDisplayPort;
    }
    bool saveProfile(const DeskSettings &s) override
    {
        saved = s;
        ++saves;
        return profile ? profile->save(s) : true;
    }
    void timerIntervalChanged(int ms) override { interval = ms; }
    int reopened = 0, saves = 0, interval = -1;
    QString ports;
    DeskSettings saved;
    DeskProfile *profile = nullptr;
};

class DeskOptionsTest : public test::DeskFixture {
protected:
    template <class T> T *child(DlgDeskOptions &d, const char *name)
    {
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    FakeHooks hooks_;
};

DeskSettings unusualSettings()
{
    DeskSettings s;
    s.timerType = 4;
    s.xtraDisplayZdxTime = true;
    s.xtraDisplayHourMinSec = false;
    s.xtraDisplayFormat = QStringLiteral("H:MM.SS");
    s.treeDisplayPort = QStringLiteral("/dev/ttyUSB3");
    s.trackStarts = false;
    s.announceRawTime = false;
    s.announceModeNotify = QStringLiteral("DATABASE");
    s.gridPrintPageLen = 60;
    s.timerInterval = 25;
    s.minRunTime = 12.5;
    s.maxRunTime = 300.25;
    s.dragTimeRow = true;
    s.startBeep = true;
    s.finishBeep = true;
    s.allowOnlyValidCarNum = false;
    s.carNumToolTips = true;
    s.showReRunButton = true;
    s.jacComPort = QStringLiteral("3");
    s.barCodeComPort = QStringLiteral("4");
    s.barCodeBaudRate = 19200;
    s.barCodeScanBeep = false;
    s.printTimeSlip = true;
    s.timeSlipFontSize = 11;
    s.hiliteEnteredCar = true;
    s.showPreRunNum = true;
    s.numSkipFinishes = 2;
    s.baudRate = 38400;
    s.map << QStringLiteral("STR-SS");
    s.bump << QStringLiteral("AS-BS");
    return s;
}

TEST_P(DeskOptionsTest, EveryProfileKeyRoundTripsThroughOkAndTheProfile)
{
    const QString path = folder() + QStringLiteral("/VmEntry.ECF");
    ASSERT_TRUE(WriteWholeFile(EncipherText(QStringLiteral("'desk profile\r\n")), path));
    DeskProfile profile(path);
    DeskSettings defaults;
    ASSERT_TRUE(profile.load(defaults));
    DeskSettings original = unusualSettings();
    ASSERT_TRUE(profile.save(original));
    DeskSettings loaded;
    ASSERT_TRUE(DeskProfile(path).load(loaded));
    ASSERT_EQ(TimerConfigValues(loaded), TimerConfigValues(original));

    hooks_.profile = &profile;
    DlgDeskOptions dlg(loaded, db(), hooks_);
    ASSERT_TRUE(dlg.applyOk());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    DeskProfile again(path);
    DeskSettings reread;
    ASSERT_TRUE(again.load(reread));
    EXPECT_EQ(TimerConfigValues(reread), TimerConfigValues(original));
    EXPECT_EQ(reread.map, original.map);
    EXPECT_EQ(reread.bump, original.bump);
    EXPECT_EQ(hooks_.interval, 25);
}

// RaceAmerica has no option shown: a RaceAmerica desk opens with
// "JAC/FarmTek" selected and OK stores JAC (the hidden option 1 gives JAC too).
TEST_P(DeskOptionsTest, ARaceAmericaDeskOpensAndStoresAsJac)
{
    DeskSettings s;
    s.timerType = 1;
    DlgDeskOptions dlg(s, db(), hooks_);
    EXPECT_FALSE(child<QRadioButton>(dlg, "opTimerType_1")->isVisibleTo(&dlg));
    EXPECT_TRUE(child<QRadioButton>(dlg, "opTimerType_0")->isChecked());
    ASSERT_TRUE(dlg.applyOk());
    EXPECT_EQ(s.timerType, 0);
    EXPECT_EQ(TimerConfigValues(s).value(0), qMakePair(QStringLiteral("TimerType"), QStringLiteral("JAC")));

    DlgDeskOptions hidden(s, db(), hooks_);
    child<QRadioButton>(hidden, "opTimerType_1")->setChecked(true);
    ASSERT_TRUE(hidden.applyOk());
    EXPECT_EQ(s.timerType, 0);

    DlgDeskOptions again(s, db(), hooks_);
    child<QRadioButton>(again, "opTimerType_2")->setChecked(true);
    ASSERT_TRUE(again.applyOk());
    EXPECT_EQ(s.timerType, 2);
}

// Cancel keeps every setting; only a timer interval below 1, which the
// dialog shows as 10, has become 10 by then.
TEST_P(DeskOptionsTest, CancelChangesNothing)
{
    DeskSettings s;
    s.timerInterval = 0;
    DeskSettings ten = s;
    ten.timerInterval = 10;
    const auto before = TimerConfigValues(ten);
    DlgDeskOptions dlg(s, db(), hooks_);
    EXPECT_EQ(child<QLineEdit>(dlg, "tbTimerInterval")->text(), QStringLiteral("10"));
    child<QCheckBox>(dlg, "ckDragTimeRow")->setChecked(true);
    child<QLineEdit>(dlg, "tbJACComPort")->setText(QStringLiteral("7"));
    child<QPushButton>(dlg, "CancelButton")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(TimerConfigValues(s), before);
    EXPECT_EQ(hooks_.reopened, 0);
    EXPECT_EQ(hooks_.saves, 0);
}

TEST_P(DeskOptionsTest, OkReopensEveryConfiguredPortAndStoresTheDnfFlag)
{
    DeskSettings s;
    DlgDeskOptions dlg(s, db(), hooks_);
    child<QLineEdit>(dlg, "tbJACComPort")->setText(QStringLiteral("2"));
    child<QLineEdit>(dlg, "tbBarCodeComPort")->setText(QStringLiteral("/dev/ttyUSB1"));
    child<QLineEdit>(dlg, "tbTreeComPort")->setText(QStringLiteral("5"));
    child<QLineEdit>(dlg, "tbTreeDisplayPort")->setText(QStringLiteral("6"));
    child<QLineEdit>(dlg, "tbTreeRecTerminator")->setText(QStringLiteral("<cr><lf>"));
    child<QCheckBox>(dlg, "ckShowDNFTime")->setChecked(true);
    ASSERT_TRUE(dlg.applyOk());
    EXPECT_EQ(hooks_.reopened, 1);
    EXPECT_EQ(hooks_.ports, QStringLiteral("2//dev/ttyUSB1/5/6"));
    EXPECT_EQ(s.treeTerminator, QStringLiteral("\r\n"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Event_ShowDNFTimes FROM Event")).toInt(), 1);
}

TEST_P(DeskOptionsTest, ChecksRefuseBadValuesAndApplyNothing)
{
    const struct {
        const char *box, *value, *message;
    } cases[] = {
        {"tbPageLen", "9", "Page length value is too small"},
        {"tbTimerInterval", "-1", "Time Interval value is too small"},
        {"tbMinRunTime", "-0.5", "Minimum Run Time value is too small"},
        {"tbMaxRunTime", "-2", "Maximum Run Time value is too small"},
        {"tbTimeSlipFontSize", "0", "Time Slip Font Size too small"},
        {"tbNumSkipFinishes", "40000", "# Skip Finishes value is too large"},
    };
    for (const auto &c : cases) {
        DeskSettings s;
        s.printTimeSlip = true;
        const auto before = TimerConfigValues(s);
        messages_.messages.clear();
        DlgDeskOptions dlg(s, db(), hooks_);
        child<QLineEdit>(dlg, c.box)->setText(QString::fromLatin1(c.value));
        EXPECT_FALSE(dlg.applyOk()) << c.box;
        EXPECT_EQ(messages_.messages, QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(TimerConfigValues(s), before);
    }
    EXPECT_EQ(hooks_.saves, 0);
}

TEST(TreeTerminator, TextFormsBothWays)
{
    const struct {
        const char *text, *terminator;
    } cases[] = {{"<CR>", "\r"}, {"<lf>", "\n"}, {"<CR><LF>", "\r\n"}, {"<LF><CR>", "\n\r"}, {"<2><13>", "\x02\r"},
                 {"#", "#"}};
    for (const auto &c : cases)
        EXPECT_EQ(TreeTerminatorFromText(QString::fromLatin1(c.text)), QString::fromLatin1(c.terminator)) << c.text;
    EXPECT_EQ(TreeTerminatorText(QStringLiteral("\r\n")), QStringLiteral("<CR><LF>"));
}

VM_INSTANTIATE_ENGINES(DeskOptionsTest);

} // namespace
