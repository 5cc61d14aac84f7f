// VmKas's main window offscreen: the program starts, the panes restored from
// the last run are drawn and stay through every activation of the window
// (the options dialog's return among them) until Reset All, the shell
// buttons reach the desk, the logo's hidden switch answers each button and
// modifier, the test mode's log viewer shows a log file and
// its DAT list replays a run file into the timer input.
#include "engine/tests/panecaptions.h"
#include "lanes/xlconnect.h"

#include "engine/lanerunfile.h"
#include "engine/panesnapshot.h"

#include "core/profile.h"
#include "core/registry.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "guitexts.h"
#include "ptypair.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>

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
    QEvent activate(QEvent::WindowActivate); // sent, not posted: the caller keeps it
    QApplication::sendEvent(&window, &activate);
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
    QApplication::sendEvent(&window, &activate);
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

// The Options button: OK writes the profile at once (Cancel nothing), and
// the display typed there is opened on the spot.
TEST_P(XLConnectTest, OptionsOkWritesTheProfileAndOpensTheTypedDisplay)
{
    XLConnect window(*desk_);
    window.show();
    test::PtyPair display;
    ASSERT_TRUE(display.ok());
    const QString profile = dataPath(QStringLiteral("VmKas.ECF"));
    auto answer = [&](const char *button, const QString &timerPort) {
        QTimer::singleShot(0, [&, button, timerPort] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (!d || !d->isVisible())
                    continue;
                d->findChild<QComboBox *>(QStringLiteral("cbTimerPort_0"))->setCurrentText(timerPort);
                d->findChild<QComboBox *>(QStringLiteral("cbDisplayPort_0"))->setCurrentText(display.deskEnd());
                d->findChild<QPushButton *>(QLatin1String(button))->click();
            }
        });
        window.findChild<QPushButton *>(QStringLiteral("cmdOptions"))->click();
    };
    answer("cmdCancel", QStringLiteral("/dev/ttyUSB7"));
    EXPECT_FALSE(LoadProfileText(profile).contains(QStringLiteral("/dev/ttyUSB7")));
    EXPECT_FALSE(desk_->ports().isOpen(KasPort::Display0));

    answer("cmdOK", QStringLiteral("/dev/ttyUSB7"));
    const QString text = LoadProfileText(profile, nullptr, nullptr, BlankText::Deciphered);
    EXPECT_TRUE(text.contains(QStringLiteral("TimerPort1=/dev/ttyUSB7\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DisplayPort1=") + display.deskEnd() + QStringLiteral("\r\n")))
        << text.toStdString();
    EXPECT_TRUE(desk_->ports().isOpen(KasPort::Display0));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('|').toStdString();
}

// The program itself, killed after Options OK: its settings are written at
// OK, so the restarted desk opens the timer port typed there (a device
// path, here a pseudo-terminal) at its start, as a FarmTek desk opens its
// lane ports, and not the port the profile held before.
TEST_P(XLConnectTest, KilledAfterOptionsOkTheProgramOpensTheTypedPortAtItsRestart)
{
    desk_.reset();
    const QString profile = dataPath(QStringLiteral("VmKas.ECF"));
    {
        KasSettings before;
        KasProfile kept(profile);
        kept.read(before);
        before.timerType = KasTimerType::FarmTek;
        before.timerPort1 = QStringLiteral("NONE");
        before.timerPort2 = QStringLiteral("NONE");
        ASSERT_TRUE(kept.save(before)) << messages_.messages.join(u'\n').toStdString();
    }
    test::PtyPair timer;
    ASSERT_TRUE(timer.ok());
    const QString device = QFileInfo(timer.deskEnd()).canonicalFilePath();
    ASSERT_TRUE(device.startsWith(QLatin1String("/dev/"))) << device.toStdString();
    // Whether the process holds the device open (its open files in /proc).
    auto holds = [&device](const QProcess &p) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(p.processId()));
        const QFileInfoList open = fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        return std::any_of(open.begin(), open.end(), [&](const QFileInfo &fd) { return fd.symLinkTarget() == device; });
    };
    auto start = [&](QProcess &p, const QStringList &more) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_HOME"), folder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMAR_REGISTRY"), registryFilePath());
        // The test's own event server, as the secrets file of a club's PC names it.
        const ServerSettings &server = eventServer();
        env.insert(QStringLiteral("VELMAR_DB_HOST"), server.host);
        env.insert(QStringLiteral("VELMAR_DB_PORT"), QString::number(server.port));
        env.insert(QStringLiteral("VELMAR_DB_USER"), server.user);
        env.insert(QStringLiteral("VELMAR_DB_PASSWORD"), server.password);
        env.insert(QStringLiteral("VELMAR_DB_SOCKET"), server.socket);
        p.setProcessEnvironment(env);
        p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmKas")),
                QStringList{QStringLiteral("--smoke-event"), event().name()} + more);
        return p.waitForStarted(10000);
    };
    auto waitUntil = [](const std::function<bool()> &done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QThread::msleep(20);
        return done();
    };
    auto kill = [](QProcess &p) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
    };

    QProcess first;
    ASSERT_TRUE(start(first, {QStringLiteral("--smoke-options"), timer.deskEnd()}));
    QByteArray said;
    const bool confirmed = waitUntil([&] {
        first.waitForReadyRead(20);
        said += first.readAllStandardOutput();
        return said.contains("options confirmed\n");
    }, 20000);
    if (!confirmed) {
        kill(first);
        FAIL() << "Options OK was not reached: " << said.toStdString() << first.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return holds(first); }, 5000)) << "Options OK did not open the typed port";
    kill(first);
    ASSERT_EQ(first.exitStatus(), QProcess::CrashExit);

    QProcess second;
    ASSERT_TRUE(start(second, {}));
    const bool opened = waitUntil([&] { return holds(second); }, 20000);
    kill(second);
    EXPECT_TRUE(opened) << "the restarted desk did not open " << timer.deskEnd().toStdString() << ": "
                        << second.readAllStandardError().toStdString();
    const QString text = LoadProfileText(profile, nullptr, nullptr, BlankText::Deciphered);
    EXPECT_TRUE(text.contains(QStringLiteral("TimerPort1=") + timer.deskEnd() + QStringLiteral("\r\n"))) << text.toStdString();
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

// Page Down starts and Page Up clears the tree only with "PgUp/PgDn Tree
// Cmd" set; either way the key goes on to the control with the focus.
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
    // Every page key reaches the control with the focus, whatever the setting.
    auto *focus = window.findChild<QLineEdit *>(QStringLiteral("tbCarInput_1"));
    ASSERT_TRUE(focus);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focus->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focus);
    struct KeyCounter : QObject {
        int pageKeys = 0, altKeys = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress) {
                const int k = static_cast<QKeyEvent *>(e)->key();
                pageKeys += k == Qt::Key_PageDown || k == Qt::Key_PageUp ? 1 : 0;
                altKeys += k == Qt::Key_Alt ? 1 : 0;
            }
            return false;
        }
    } counter;
    focus->installEventFilter(&counter);
    QTest::keyClick(focus, Qt::Key_PageDown);
    QTest::keyClick(focus, Qt::Key_PageUp);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(counter.pageKeys, 2);
    desk_->settings().treePgUpPgDnCmd = true;
    QTest::keyClick(focus, Qt::Key_PageDown);
    clear->setEnabled(true); // the start redrew the buttons: no timer port is open here
    focus->setFocus();       // Start Tree ends on the first car input box
    QTest::keyClick(focus, Qt::Key_PageUp);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(counter.pageKeys, 4);
    // Alt with Shift alone goes no further; Alt alone and with Ctrl do.
    focus->setFocus(); // Clear Tree too ends on the first car input box
    auto pressAlt = [&](Qt::KeyboardModifiers held) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, held);
        QApplication::sendEvent(focus, &press);
    };
    pressAlt(Qt::ShiftModifier);
    pressAlt(Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(counter.altKeys, 0);
    pressAlt(Qt::NoModifier);
    pressAlt(Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(counter.altKeys, 2);
    focus->removeEventFilter(&counter);
}

VM_INSTANTIATE_ENGINES(XLConnectTest);

// The hidden switch on the logo, button by button and modifier by modifier:
// nothing without Shift, Ctrl or Alt; the left button switches the test mode
// on; any other button shows TEST MODE, colours Options blue and reads the
// drop file while the test mode itself stays off.
TEST_P(XLConnectTest, LogoSwitchByButtonAndModifier)
{
    enum class Outcome { Nothing, TestMode, DropFileOnly };
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        Outcome outcome;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, Outcome::Nothing},
        {Qt::RightButton, Qt::NoModifier, Outcome::Nothing},
        {Qt::MiddleButton, Qt::KeypadModifier, Outcome::Nothing},
        {Qt::LeftButton, Qt::ShiftModifier, Outcome::TestMode},
        {Qt::LeftButton, Qt::ControlModifier, Outcome::TestMode},
        {Qt::LeftButton, Qt::AltModifier, Outcome::TestMode},
        {Qt::RightButton, Qt::ShiftModifier, Outcome::DropFileOnly},
        {Qt::RightButton, Qt::ControlModifier, Outcome::DropFileOnly},
        {Qt::MiddleButton, Qt::AltModifier, Outcome::DropFileOnly},
    };
    const QString drop = dataPath(QStringLiteral("timeSend.xxx"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << int(c.button) << " modifiers " << int(c.modifiers));
        XLConnect window(*desk_);
        window.show();
        auto *logo = window.findChild<QLabel *>(QStringLiteral("picVelmarLogo"));
        auto *shown = window.findChild<QLabel *>(QStringLiteral("lbTestMode"));
        auto *options = window.findChild<QPushButton *>(QStringLiteral("cmdOptions"));
        auto *fake = window.findChild<QWidget *>(QStringLiteral("tbFakeCom"));
        ASSERT_TRUE(logo && shown && options && fake);
        QFile f(drop);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("70511052200\r\n");
        f.close();

        QTest::mouseRelease(logo, c.button, c.modifiers);

        const bool reading = c.outcome != Outcome::Nothing;
        EXPECT_EQ(desk_->testMode(), c.outcome == Outcome::TestMode);
        EXPECT_EQ(fake->isVisible(), c.outcome == Outcome::TestMode);
        if (c.outcome == Outcome::TestMode) {
            EXPECT_EQ(window.size(), QSize(1446, 910));
        }
        EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("tbSerial"))->isVisible(), c.outcome == Outcome::TestMode);
        EXPECT_EQ(shown->text(), reading ? QStringLiteral("TEST MODE") : QString());
        EXPECT_EQ(options->styleSheet().contains(QStringLiteral("rgb(0, 0, 255)")), c.outcome == Outcome::DropFileOnly);
        EXPECT_EQ(desk_->dropFileReaderRunning(), reading);
        if (reading) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(drop); }, 5000));
        } else {
            QTest::qWait(300);
            EXPECT_TRUE(QFile::exists(drop));
        }
        window.setTestMode(false);
        EXPECT_FALSE(desk_->dropFileReaderRunning());
        QFile::remove(drop);
    }
}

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

TEST_P(XLConnectTest, DatListReplaysARunFileIntoTheTimerInput)
{
    auto pane = [](const char *carNo, const char *carClass, const char *time, const char *rt, const char *sixtyFt) {
        PaneRecord p;
        p.carNo = QString::fromLatin1(carNo);
        p.carClass = QString::fromLatin1(carClass);
        p.time = ReadPaneClock(QString::fromLatin1(time));
        p.rt = ReadPaneFigure(QString::fromLatin1(rt));
        p.rl = ReadPaneLight(QStringLiteral("NO"));
        p.sixtyFt = ReadPaneFigure(QString::fromLatin1(sixtyFt));
        return p;
    };
    const QString stamp = QStringLiteral("06/14/2025  13:05:09");
    const QString left = LaneRunLine(pane("12", "SS", "32.345", "0.512", "2.101"), 0, stamp, {});
    const QString right = LaneRunLine(pane("7", "AS", "31.002", "0.45", "2"), 1, stamp, {});
    const QString runFile = dataPath(QStringLiteral("RUN.DAT"));
    for (const QString &line : {left, right, left}) // a left line without its right one is left out
        ASSERT_TRUE(AppendRunLine(runFile, line, true));

    XLConnect window(*desk_);
    window.show();
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstDatFile"));
    auto *path = window.findChild<QLineEdit *>(QStringLiteral("tbLoadDatFile"));
    auto *load = window.findChild<QPushButton *>(QStringLiteral("cmdLoadDATFile"));
    auto *rtOnly = window.findChild<QCheckBox *>(QStringLiteral("ckSendRTOnly"));
    auto *fakeCom = window.findChild<QLineEdit *>(QStringLiteral("tbFakeCom"));
    ASSERT_TRUE(list && path && load && rtOnly && fakeCom);
    EXPECT_FALSE(list->isVisible());
    window.setTestMode(true);
    EXPECT_TRUE(list->isVisible() && load->isVisible() && rtOnly->isVisible());
    EXPECT_EQ(load->text(), QStringLiteral("Load DAT File"));

    path->setText(runFile);
    load->click();
    ASSERT_EQ(list->count(), 1);
    const QString row = DatListRow(left, right);
    EXPECT_EQ(list->item(0)->text(), row);

    QStringList sent; // every line put through the simulated input
    QObject::connect(fakeCom, &QLineEdit::textChanged, [&](const QString &text) {
        if (!text.isEmpty())
            sent << text;
    });
    auto doubleClick = [&] {
        list->setCurrentRow(0);
        Q_EMIT list->itemDoubleClicked(list->item(0));
    };
    rtOnly->setChecked(true);
    doubleClick();
    // The cars go in at once, the start line half a second later.
    EXPECT_TRUE(desk_->loop().input(0).text.contains(QStringLiteral("12")));
    EXPECT_TRUE(desk_->loop().input(1).text.contains(QStringLiteral("7")));
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.size() == 1; }, 5000));
    EXPECT_EQ(sent[0], QStringLiteral("70512045000"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().mid(49, 2), QStringLiteral("**"));
    doubleClick();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], ReplayFinishLine(row, false));
    EXPECT_EQ(sent[1].size(), 51);
    EXPECT_TRUE(sent[1].startsWith(QStringLiteral("33234531002")));
    EXPECT_EQ(list->count(), 0);

    // Loading again takes the path box's file without a dialog; F12 writes
    // the rows to kas.log in the data folder, or says why it cannot.
    load->click();
    ASSERT_EQ(list->count(), 1);
    auto pressF12 = [&] {
        QString shown;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    shown = box->text();
                    box->accept();
                }
        });
        QTest::keyRelease(list, Qt::Key_F12);
        return shown;
    };
    const QString log = dataPath(QStringLiteral("kas.log"));
    EXPECT_EQ(pressF12(), QStringLiteral("Converted DAT file saved to ") + log);
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(written.readAll()), row + QStringLiteral("\r\n"));
    written.close();
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("kas.log")));
    EXPECT_TRUE(pressF12().startsWith(QStringLiteral("The converted DAT file could not be saved to ") + log));
    EXPECT_EQ(list->count(), 1);
}

TEST_P(XLConnectTest, EndFinishTakesAnAbortedPairOffCourseAndTheNextPairGetsItsOwnTimes)
{
    for (const char *car : {"12", "7", "5", "9"})
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                              " VALUES ('STR', ?, ?, 'Ann', ?)"),
                               {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car),
                                QStringLiteral("Lee") + QString::fromLatin1(car)})
                        .ok());
    desk_->settings().vmKasUpdateDB = true;
    test::PtyPair timer;
    desk_->settings().timerPort1 = timer.deskEnd();
    desk_->findTree(false);
    ASSERT_TRUE(desk_->ports().isOpen(KasPort::Timer0));
    XLConnect window(*desk_);
    window.show();
    QApplication::processEvents();
    auto *left = window.findChild<QLabel *>(QStringLiteral("lbCarsOn_0"));
    auto *right = window.findChild<QLabel *>(QStringLiteral("lbCarsOn_1"));
    ASSERT_TRUE(left && right);
    auto onCourse = [&] { return left->text() + u'/' + right->text(); };
    auto pair = [&](const char *l, const char *r) {
        desk_->loop().input(0) = {QString::fromLatin1(l) + QStringLiteral(" STR"), QString(), QString()};
        desk_->loop().input(1) = {QString::fromLatin1(r) + QStringLiteral(" STR"), QString(), QString()};
        desk_->loop().receive(0, QByteArray("7" "0511" "0520" "00\r"));
    };

    // Cars 12 and 7 start; the timer is told to end the pair and sends no finish.
    pair("12", "7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return onCourse() == QLatin1String("1/1"); }, 5000)) << onCourse().toStdString();
    window.findChild<QPushButton *>(QStringLiteral("cmdStop"))->click();
    QByteArray sent;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (sent += timer.readAvailable()).contains("C\r"); }, 5000));
    EXPECT_EQ(onCourse(), QStringLiteral("0/0"));
    EXPECT_EQ(desk_->loop().carsOn(0), 0);
    EXPECT_EQ(desk_->loop().carsOn(1), 0);

    // The next pair's finish is its own.
    pair("5", "9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return onCourse() == QLatin1String("1/1"); }, 5000)) << onCourse().toStdString();
    desk_->loop().receive(
        0, QByteArray("3" "31111" "32222" "0000000000" "0511" "0520" "02111" "02222" "000000000000\r"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes")).scalar(0).toInt() == 2; }, 5000));
    const SqlResult runs =
        ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes ORDER BY CT_CourseNum"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.value(0, 0).toString(), QStringLiteral("5"));
    EXPECT_EQ(QString::number(runs.value(0, 1).toDouble()), QStringLiteral("31.111"));
    EXPECT_EQ(runs.value(1, 0).toString(), QStringLiteral("9"));
    EXPECT_EQ(QString::number(runs.value(1, 1).toDouble()), QStringLiteral("32.222"));
    EXPECT_EQ(onCourse(), QStringLiteral("0/0"));

    // Two pairs on course: a third start is refused with a word on the status line.
    pair("12", "7");
    pair("5", "9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return onCourse() == QLatin1String("2/2"); }, 5000)) << onCourse().toStdString();
    desk_->loop().receive(0, QByteArray("7" "0611" "0620" "00\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.statusBar()->currentMessage().isEmpty(); }, 5000));
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Start ignored: 2 cars on course LEFT, 2 RIGHT (at most 2 a lane). End Finish or the "
                             "Time buttons take cars off course."));
    EXPECT_EQ(onCourse(), QStringLiteral("2/2"));
}

// A timer port named by a long device path (a serial adapter's by-id name,
// here a pseudo-terminal's link in a deep folder): the window still opens
// within a screen of 1280 x 1024 with every caption whole; the port's label
// gives the path shortened in its middle and whole in its tool tip.
TEST_P(XLConnectTest, ALongTimerPortPathKeepsTheWindowOnAScreenOf1280By1024)
{
    test::PtyPair timer;
    ASSERT_TRUE(timer.ok());
    QTemporaryDir deep;
    const QString folder = deep.filePath(QStringLiteral("serial/by-id"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    ASSERT_TRUE(QFile::link(timer.deskEnd(), path));
    desk_->settings().timerPort1 = path;
    desk_->findTree(false);
    ASSERT_TRUE(desk_->ports().isOpen(KasPort::Timer0));
    XLConnect window(*desk_);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(test::CutCaptions(window).join(u'\n').toStdString(), "");
    auto *port = window.findChild<QLabel *>(QStringLiteral("lbPortNum"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->toolTip(), path);
    EXPECT_TRUE(port->text().startsWith(path.left(8))) << port->text().toStdString();
    EXPECT_TRUE(port->text().endsWith(QStringLiteral("port0"))) << port->text().toStdString();

    // A short name reads whole.
    const QString shortPath = QStringLiteral("/tmp/vmk%1").arg(QCoreApplication::applicationPid());
    QFile::remove(shortPath);
    ASSERT_TRUE(QFile::link(timer.deskEnd(), shortPath));
    desk_->settings().timerPort1 = shortPath;
    desk_->findTree(false);
    QApplication::processEvents();
    EXPECT_EQ(port->text(), shortPath);
    QFile::remove(shortPath);
}

TEST_P(XLConnectTest, ASixteenCarLadderShowsWholeUnderTheTopPanesAt1280x1024)
{
    for (int k = 1; k <= 16; ++k)
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass,"
                                              " ChalName, ChalDialIn) VALUES ('SUPER', ?, ?, 'STR', ?, ?)"),
                               {32 + k, QString::number(k), QStringLiteral("Driver Number%1").arg(k), 30.0 + k / 8.0})
                        .ok());
    XLConnect window(*desk_);
    window.resize(1280, 1024);
    window.show();
    QApplication::processEvents();
    window.findChild<QPushButton *>(QStringLiteral("cmdLoadChallenge_3"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(desk_->ladder().loaded());
    EXPECT_EQ(desk_->ladder().size(), 16);
    window.resize(1280, 1024);
    QApplication::processEvents();

    // Nothing to scroll: the whole canvas stands in the ladder's view, every
    // first-round slot inside it.
    auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("ladderScroll"));
    auto *canvas = window.findChild<QWidget *>(QStringLiteral("ladderCanvas"));
    ASSERT_TRUE(scroll && canvas);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
        << "view " << scroll->viewport()->height() << " px for a ladder of " << canvas->height() << " px";
    for (int slot = 33; slot <= 48; ++slot) {
        auto *label = window.findChild<QLabel *>(QStringLiteral("ChalEntry_%1").arg(slot));
        ASSERT_NE(label, nullptr) << slot;
        EXPECT_TRUE(label->isVisible()) << slot;
        const QRect inView(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << slot;
    }
    // The top pair stays on screen above the ladder; the lower rows give way.
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("resultsFrame_0"))->isVisible());
    EXPECT_FALSE(window.findChild<QWidget *>(QStringLiteral("resultsFrame_2"))->isVisible());

    // The picture of the desk in challenge mode, beside the test programs.
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../screenshots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_TRUE(window.grab().save(QDir(shots).filePath(QStringLiteral("VmKas-challenge-16-cars-1280x1024.png"))));

    // Leaving the ladder brings the lower panes back.
    desk_->ladder().cmdExitChallenge();
    QApplication::processEvents();
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("resultsFrame_2"))->isVisible());
}
