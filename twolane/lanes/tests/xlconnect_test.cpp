// VmKas's main window offscreen: the program starts, the panes restored from
// the last run are drawn and stay through every activation of the window
// (the options dialog's return among them) until Reset All, the shell
// buttons reach the desk, and the test mode's log viewer shows a log file.
#include "lanes/xlconnect.h"

#include "engine/panesnapshot.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::twolane;

TEST(VmKasProgram, StartsAndEndsWithItsSmokeSwitch)
{
    QProcess p;
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmKas")),
            {QStringLiteral("--smoke")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

class XLConnectTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        EventTest::SetUp();
        PaneModel saved;
        saved.setField(2, PaneField::Name, QStringLiteral("Lee O'Hara"));
        saved.setField(2, PaneField::Time, QStringLiteral("11.111"));
        saved.setField(2, PaneField::InDB, QStringLiteral("2L"));
        saved.setDnf(2, true);
        saved.ChangeFrameBackColor(2, PaneColor::kBlack, PaneColor::kWhite);
        saved.setField(1, PaneField::Name, QStringLiteral("Undecided"));
        saved.setField(1, PaneField::Info, QStringLiteral("Time < Min Time. Not Entered in DB"));
        ASSERT_TRUE(WriteKasScreen(db(), saved));
        desk_ = std::make_unique<KasDesk>(dataPath(QStringLiteral("VmKas.ECF")));
        desk_->readSettings();
        ASSERT_EQ(desk_->startUp(event().name()), KasStartOutcome::Started);
    }
    QString label(QWidget &w, int pane, const char *name)
    {
        QWidget *frame = w.findChild<QWidget *>(QStringLiteral("resultsFrame_%1").arg(pane));
        EXPECT_NE(frame, nullptr);
        if (!frame)
            return {};
        auto *l = frame->findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    std::unique_ptr<KasDesk> desk_;
};

TEST_P(XLConnectTest, RestoredPanesStayThroughActivationsUntilResetAll)
{
    XLConnect window(*desk_);
    window.show();
    window.activateWindow();
    QApplication::sendEvent(&window, new QEvent(QEvent::WindowActivate));
    QApplication::processEvents();
    EXPECT_EQ(label(window, 2, "lbName"), QStringLiteral("Lee O'Hara"));
    EXPECT_EQ(label(window, 1, "lbInfo"), QStringLiteral("Time < Min Time. Not Entered in DB"));
    auto *dnf = window.findChild<QWidget *>(QStringLiteral("resultsFrame_2"))->findChild<QCheckBox *>(
        QStringLiteral("ckDNF"));
    ASSERT_NE(dnf, nullptr);
    EXPECT_TRUE(dnf->isChecked());

    // The options dialog closed: the window is activated again.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
    });
    window.showOptions();
    window.activateWindow();
    QApplication::sendEvent(&window, new QEvent(QEvent::WindowActivate));
    QApplication::processEvents();
    EXPECT_EQ(desk_->panes().pane(2).name, QStringLiteral("Lee O'Hara"));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM KasScreen")).scalar(-1).toInt(), 6);

    // Reset All with Shift held leaves the panes; without it they go.
    auto *reset = window.findChild<QPushButton *>(QStringLiteral("cmdResetAll"));
    ASSERT_NE(reset, nullptr);
    QTest::mousePress(reset, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseRelease(reset, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(label(window, 2, "lbName"), QStringLiteral("Lee O'Hara"));
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(label(window, 2, "lbName"), QString());
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM KasScreen")).scalar(-1).toInt(), 0);
}

TEST_P(XLConnectTest, FindTreeButtonShowsThePortItWillTry)
{
    XLConnect window(*desk_);
    window.show();
    auto *find = window.findChild<QPushButton *>(QStringLiteral("cmdOpenPort"));
    ASSERT_NE(find, nullptr);
    Q_EMIT find->customContextMenuRequested({});
    EXPECT_EQ(find->text(), QStringLiteral("Find Tree COM1"));
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("VmKas v")));
}

TEST_P(XLConnectTest, PanesHideWhatTheSettingsLeaveUnused)
{
    desk_->settings().vmKasUpdateDB = false;
    desk_->settings().timerType = KasTimerType::RaceBox;
    XLConnect window(*desk_);
    window.show();
    auto shown = [&](int pane, const char *name) {
        QWidget *w = window.findChild<QWidget *>(QStringLiteral("resultsFrame_%1").arg(pane))
                         ->findChild<QWidget *>(QString::fromLatin1(name));
        return w && w->isVisible();
    };
    EXPECT_FALSE(shown(2, "lbInDB"));
    EXPECT_FALSE(shown(2, "ckDNF")); // restored ticked, still hidden
    EXPECT_TRUE(shown(4, "lbInDB"));
    EXPECT_FALSE(shown(5, "lbRT"));
    EXPECT_FALSE(shown(0, "lb60"));
    EXPECT_FALSE(window.findChild<QWidget *>(QStringLiteral("cmdStartTree"))->isVisible());
}

TEST_P(XLConnectTest, PageKeysWorkTheTreeOnlyWhenSetTo)
{
    XLConnect window(*desk_);
    window.show();
    auto *start = window.findChild<QPushButton *>(QStringLiteral("cmdStartTree"));
    auto *clear = window.findChild<QPushButton *>(QStringLiteral("cmdClearTree"));
    ASSERT_TRUE(start && clear);
    start->setEnabled(true);
    clear->setEnabled(true);
    int starts = 0, clears = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(clear, &QPushButton::clicked, [&] { ++clears; });
    auto *startKey = window.findChild<QAction *>(QStringLiteral("actStartTreeKey"));
    auto *clearKey = window.findChild<QAction *>(QStringLiteral("actClearTreeKey"));
    ASSERT_TRUE(startKey && clearKey);
    EXPECT_EQ(startKey->shortcut(), QKeySequence(Qt::Key_PageDown));
    startKey->trigger();
    EXPECT_EQ(starts, 0);
    desk_->settings().treePgUpPgDnCmd = true;
    startKey->trigger();
    clear->setEnabled(true); // the start redrew the buttons: no timer port is open here
    clearKey->trigger();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(clears, 1);
}

VM_INSTANTIATE_ENGINES(XLConnectTest);

TEST_P(XLConnectTest, TestModeLogViewerShowsALogFilesLines)
{
    QFile log(dataPath(QStringLiteral("TIMER.LOG")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("L 1 10.123\r\nR 2 10.456\n");
    log.close();
    XLConnect window(*desk_);
    window.show();
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("tbExample"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    window.setTestMode(true);
    EXPECT_TRUE(box->isVisible());
    box->setPlainText(QStringLiteral("kept"));

    // Each right click asks for a name; nothing, a cancel or a missing file
    // leave the box as it was.
    struct Case {
        QString answer; // null: Cancel
        QString shown;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("kept")},
        {QStringLiteral(""), QStringLiteral("kept")},
        {QStringLiteral("MISSING.LOG"), QStringLiteral("kept")},
        {QStringLiteral("TIMER.LOG"), QStringLiteral("L 1 10.123\r\nR 2 10.456\r\n")},
    };
    for (const Case &c : cases) {
        QString asked;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible()) {
                    asked = d->labelText();
                    if (c.answer.isNull()) {
                        d->reject();
                    } else {
                        d->setTextValue(c.answer);
                        d->accept();
                    }
                }
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5));
        QApplication::sendEvent(box->viewport(), &click);
        EXPECT_EQ(asked, QStringLiteral("Enter file name of .LOG file"));
        // The box keeps lines as paragraphs: compare without the CRs.
        EXPECT_EQ(box->toPlainText().remove(u'\r'), QString(c.shown).remove(u'\r')) << c.answer.toStdString();
    }
    window.setTestMode(false);
    EXPECT_FALSE(box->isVisible());
}
