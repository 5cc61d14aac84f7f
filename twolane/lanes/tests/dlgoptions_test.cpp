// The options dialog window: what it shows, what OK and Cancel do.
#include "lanes/dlgoptions.h"

#include "core/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

template <class T> T *Find(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

KasSettings WithHiddenValues()
{
    KasSettings s;
    s.postTimeSlips = true;
    s.chalAnnounce = true;
    s.barCodeDropZeroRT = true;
    s.barCodePortLeft = QStringLiteral("COM3");
    s.barCodePortRight = QStringLiteral("COM4");
    s.buttonStartsTree = true;
    s.vmKasUpdateDB = false;
    s.ddiPort = 1;
    s.timerPort1 = QStringLiteral("COM1");
    s.timerPort2 = QStringLiteral("NONE");
    s.displayPort1 = QStringLiteral("NONE");
    s.displayPort2 = QStringLiteral("COM2");
    return s;
}

} // namespace

TEST(DlgOptionsWindow, OkWithoutAChangeKeepsTheValuesItDoesNotShow)
{
    KasSettings settings = WithHiddenValues();
    const KasSettings before = settings;
    DlgOptions dlg(settings, {});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
    for (const char *hidden : {"ckPostTimeSlip", "ckChalAnnounce", "ckBarcodeDropZeroRT", "cbBarCodePort_0",
                               "ckVmKasDBUpdate", "ckButtonStartsTree", "opDDIPort_1"}) {
        QWidget *w = Find<QWidget>(dlg, hidden);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isHidden()) << hidden;
    }
    Find<QPushButton>(dlg, "cmdOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settings, before);
}

TEST(DlgOptionsWindow, ShowsTheSettingsAndTheTimerTypesControls)
{
    KasSettings settings;
    settings.timerType = KasTimerType::FarmTek;
    settings.maxRuns = 0;
    settings.displayPort1 = QStringLiteral("LPT1");
    DlgOptions dlg(settings, {});
    dlg.show();
    EXPECT_TRUE(Find<QRadioButton>(dlg, "opTimerType_1")->isChecked());
    EXPECT_FALSE(Find<QWidget>(dlg, "tbStartSeq")->isVisible());
    EXPECT_FALSE(Find<QWidget>(dlg, "frameRATree")->isVisible());
    EXPECT_TRUE(Find<QWidget>(dlg, "cbTimerPort_1")->isVisible());
    EXPECT_FALSE(Find<QWidget>(dlg, "cmdTestTree")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(dlg, "tbMaxRuns")->text(), QStringLiteral("0"));
    EXPECT_EQ(Find<QComboBox>(dlg, "cbDisplayPort_0")->currentText(), QStringLiteral("LPT1"));

    Find<QRadioButton>(dlg, "opTimerType_2")->click();
    EXPECT_TRUE(Find<QWidget>(dlg, "cmdTestTree")->isVisible());
    Find<QRadioButton>(dlg, "opTimerType_0")->click();
    EXPECT_TRUE(Find<QWidget>(dlg, "frameRATree")->isVisible());
    EXPECT_FALSE(Find<QWidget>(dlg, "cbTimerPort_1")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(dlg, "tbRAByeRunRT")->text(), QStringLiteral("8.888"));
}

TEST(DlgOptionsWindow, CancelLeavesTheSettingsAndLeftSendsWithTheSettingsInForce)
{
    KasSettings settings = WithHiddenValues();
    const KasSettings before = settings;
    QList<QPair<int, QString>> sent;
    DlgOptions dlg(settings, {[&](int lane, const QString &text) { sent.append({lane, text}); }, {}});
    Find<QLineEdit>(dlg, "lbDisplayPrefix")->setText(QStringLiteral("NEW"));
    Find<QLineEdit>(dlg, "tbMaxRuns")->setText(QStringLiteral("2"));
    Find<QLineEdit>(dlg, "tbOutToDisplay")->setText(QStringLiteral("12.345"));
    Find<QPushButton>(dlg, "cmdSendTextToDisplayRight")->click();
    EXPECT_EQ(sent, (QList<QPair<int, QString>>{{1, QStringLiteral("12.345")}}));
    EXPECT_EQ(settings.displayPrefix, QString()); // not stored before OK
    Find<QPushButton>(dlg, "cmdCancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(settings, before);
}

TEST(DlgOptionsWindow, ABoxThatIsNoNumberKeepsTheDialogOpen)
{
    vm::RecordingMessageSink sink;
    vm::ScopedMessageSink guard(&sink);
    KasSettings settings;
    DlgOptions dlg(settings, {});
    dlg.show();
    Find<QLineEdit>(dlg, "tbChalLadderSpacing")->setText(QStringLiteral("wide"));
    Find<QLineEdit>(dlg, "tbStartSeq")->setText(QStringLiteral("1"));
    Find<QPushButton>(dlg, "cmdOK")->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(sink.messages, QStringList{QStringLiteral("Chal Ladder Space must be a whole number.")});
    EXPECT_EQ(settings, KasSettings());
}

TEST(DlgOptionsWindow, ADevicePathAsTimerPortAndAParallelDisplayPortSurviveOk)
{
    KasSettings settings;
    settings.timerPort1 = QStringLiteral("COM2");
    settings.displayPort1 = QStringLiteral("LPT1");
    {
        DlgOptions dlg(settings, {});
        dlg.show();
        auto *timer = Find<QComboBox>(dlg, "cbTimerPort_0");
        EXPECT_TRUE(timer->isEditable());
        EXPECT_EQ(timer->currentText(), QStringLiteral("COM2"));
        timer->setCurrentText(QStringLiteral("/dev/ttyUSB0"));
        Find<QPushButton>(dlg, "cmdOK")->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(settings.timerPort1, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(settings.displayPort1, QStringLiteral("LPT1"));
    // Opened again, the box shows the path, and OK keeps it.
    DlgOptions again(settings, {});
    EXPECT_EQ(Find<QComboBox>(again, "cbTimerPort_0")->currentText(), QStringLiteral("/dev/ttyUSB0"));
    Find<QPushButton>(again, "cmdOK")->click();
    EXPECT_EQ(settings.timerPort1, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(settings.displayPort1, QStringLiteral("LPT1"));
}

TEST(DlgOptionsWindow, ATypedTextThatNamesNoPortKeepsTheDialogOpen)
{
    vm::RecordingMessageSink sink;
    vm::ScopedMessageSink guard(&sink);
    KasSettings settings;
    settings.timerPort1 = QStringLiteral("COM1");
    DlgOptions dlg(settings, {});
    dlg.show();
    Find<QComboBox>(dlg, "cbTimerPort_0")->setCurrentText(QStringLiteral("ttyUSB0"));
    Find<QPushButton>(dlg, "cmdOK")->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(settings.timerPort1, QStringLiteral("COM1"));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.messages.front(), QStringLiteral("Timer port \"ttyUSB0\" is no port: choose NONE or COM1 to "
                                                    "COM16, or type a device path such as /dev/ttyUSB0."));
}
