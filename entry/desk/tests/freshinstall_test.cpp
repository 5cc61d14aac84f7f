// A fresh installation: an empty data folder prepared as run.sh prepares it
// (the default profile and the demo event). The settings typed in the
// Options window are there after the desk is ended and started again.
#include "desktest.h"
#include "guitexts.h"

#include "desk/commands/deskoptions.h"
#include "deskcore/deskdemo.h"

#include "core/datafolder.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vm::test
{
namespace
{

class FreshInstallation : public TempDataFolder
{
protected:
    void TearDown() override
    {
        DataFolder::setShippedOverride(QString());
        TempDataFolder::TearDown();
    }
};

TEST_F(FreshInstallation, SettingsTypedInTheOptionsWindowAreThereAfterARestart)
{
    const QString programs = qEnvironmentVariable("VELMAR_DATA_SOURCE");
    ASSERT_FALSE(programs.isEmpty());
    DataFolder::setShippedOverride(programs);
    ASSERT_TRUE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const DemoPreparation prep = PrepareDeskDemo(folder());
    ASSERT_TRUE(prep.ok) << prep.error.toStdString();

    // Every box the window shows, with a value none of the defaults has.
    const char *boxes[][2] = {{"tbJACComPort", "/dev/ttyUSB7"}, {"tbBarCodeComPort", "/dev/ttyACM2"},
        {"tbBarCodeBaudRate", "19200"}, {"tbTreeDisplayPort", "/dev/ttyS3"}, {"tbXtraDisplayFormat", "M:SS.t"},
        {"tbMinRunTime", "12.5"}, {"tbMaxRunTime", "240"}, {"tbTimeSlipFontSize", "11"}};
    const char *checks[] = {"ckDragTimeRow", "ckPrintTimeSlip", "ckCarNumToolTips", "ckHiLiteEnteredCar",
        "ckXtraDisplayHourMinSec", "ckShowPreRunNum", "ckRerunButton"};
    const char *cleared = "ckAllowOnlyValidCarNum"; // on by default

    struct Shown {
        QStringList boxes, ticked;
        int timerType = -1;
    };
    // Starts the desk on the demo event, opens Options from its button,
    // reads what it shows and, when `type`, types the new values and OKs;
    // then ends the desk as the program does at its end.
    auto run = [&](bool type) {
        Shown shown;
        DeskLaunch l = LaunchDesk({}, dataPath(QStringLiteral("VmEntry.ECF")), [&](QWidget *) { return prep.createdEvent; });
        EXPECT_NE(l.window, nullptr) << messages_.messages.join(u'\n').toStdString();
        if (!l.window)
            return shown;
        l.window->show();
        l.window->findChild<QPushButton *>(QStringLiteral("cmdOptions"))->click();
        DlgDeskOptions *d = l.window->optionsDialog();
        EXPECT_NE(d, nullptr);
        if (!d)
            return shown;
        QCoreApplication::processEvents();
        // The window and its Options read whole on a screen of 1280 x 1024.
        EXPECT_EQ(vm::test::CutCaptions(*l.window).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(vm::test::CutCaptions(*d).join(QLatin1Char('\n')).toStdString(), "");
        // Only what an operator can reach.
        for (const auto &b : boxes) {
            auto *box = d->findChild<QLineEdit *>(QLatin1String(b[0]));
            EXPECT_TRUE(box->isVisible()) << b[0];
            shown.boxes << box->text();
        }
        for (const char *c : checks) {
            auto *box = d->findChild<QCheckBox *>(QLatin1String(c));
            EXPECT_TRUE(box->isVisible()) << c;
            if (box->isChecked())
                shown.ticked << QLatin1String(c);
        }
        if (d->findChild<QCheckBox *>(QLatin1String(cleared))->isChecked())
            shown.ticked << QLatin1String(cleared);
        for (int i = 0; i <= 4; ++i)
            if (d->findChild<QRadioButton *>(QStringLiteral("opTimerType_%1").arg(i))->isChecked())
                shown.timerType = i;
        if (type) {
            for (const auto &b : boxes)
                d->findChild<QLineEdit *>(QLatin1String(b[0]))->setText(QLatin1String(b[1]));
            for (const char *c : checks)
                d->findChild<QCheckBox *>(QLatin1String(c))->setChecked(true);
            d->findChild<QCheckBox *>(QLatin1String(cleared))->setChecked(false);
            d->findChild<QRadioButton *>(QStringLiteral("opTimerType_3"))->setChecked(true);
            d->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
            EXPECT_EQ(l.window->optionsDialog() == nullptr || !l.window->optionsDialog()->isVisible(), true);
        } else {
            d->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        }
        QCoreApplication::processEvents();
        l.window->close();
        l.window.reset();
        return shown;
    };
    const Shown first = run(true);
    EXPECT_EQ(first.timerType, 0); // the defaults of an installation: JAC/FarmTek, port 1
    EXPECT_EQ(first.boxes.value(0), QStringLiteral("1"));
    EXPECT_EQ(first.ticked, QStringList{QLatin1String(cleared)});

    const Shown again = run(false); // the desk ended and started again
    QStringList typed;
    for (const auto &b : boxes)
        typed << QLatin1String(b[1]);
    EXPECT_EQ(again.boxes, typed);
    QStringList ticked;
    for (const char *c : checks)
        ticked << QLatin1String(c);
    EXPECT_EQ(again.ticked, ticked);
    EXPECT_EQ(again.timerType, 3);
}

} // namespace
} // namespace vm::test
