// VmKas's start-up and shutdown without the window: the event values, the
// ports each timer type opens (pseudo-terminals from socat stand in for the
// serial devices), the pane restore, Reset All, Find Tree, Send to COM Port
// and the settings written at the end. Both engines.
#include "engine/tests/panecaptions.h"
#include "engine/kasdesk.h"
#include "engine/kasoptions.h"
#include "engine/panesnapshot.h"

#include "core/buildversion.h"
#include "core/datafolder.h"
#include "core/numformat.h"
#include "core/profile.h"
#include "core/textcipher.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "ptypair.h"
#include "results/ladder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace vm;
using namespace vm::twolane;

namespace {

// Pumps events until `done` or two seconds passed.
bool WaitFor(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

} // namespace

class KasDeskTest : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    QString settingsPath() const { return dataPath(QStringLiteral("VmKas.ECF")); }
    void writeSettings(const QString &text) { ASSERT_TRUE(SaveProfileText(text, settingsPath())); }
    std::unique_ptr<KasDesk> start(KasStartOutcome expected = KasStartOutcome::Started)
    {
        auto desk = std::make_unique<KasDesk>(settingsPath());
        desk->readSettings();
        EXPECT_EQ(desk->startUp(event().name()), expected);
        return desk;
    }
};

TEST_P(KasDeskTest, EachTimerTypeOpensItsOwnPorts)
{
    struct Case {
        const char *type;
        // Which of timer 0, timer 1, display 0, display 1, scanner 0, scanner 1 open.
        std::array<bool, 6> open;
        bool findTree;
    };
    const Case cases[] = {
        {"RA", {false, false, true, true, true, true}, true},
        {"JAC", {true, true, false, false, false, false}, false},
        {"RACEBOX", {false, false, true, true, false, false}, true},
        {"DDI", {false, false, false, false, false, false}, true},
    };
    for (const Case &c : cases) {
        std::array<test::PtyPair, 6> pty;
        for (const test::PtyPair &p : pty)
            ASSERT_TRUE(p.ok());
        writeSettings(QStringLiteral("TimerType=%1\r\nTimerPort1=%2\r\nTimerPort2=%3\r\nDisplayPort1=%4\r\n"
                                     "DisplayPort2=%5\r\nBarCodePortLeft=%6\r\nBarCodePortRight=%7\r\n")
                          .arg(QString::fromLatin1(c.type), pty[0].deskEnd(), pty[1].deskEnd(), pty[2].deskEnd(),
                               pty[3].deskEnd(), pty[4].deskEnd(), pty[5].deskEnd()));
        auto desk = start();
        for (int i = 0; i < kKasPortCount; ++i)
            EXPECT_EQ(desk->ports().isOpen(KasPort(i)), c.open[std::size_t(i)]) << c.type << " port " << i;
        EXPECT_EQ(desk->findTreeEnabled(), c.findTree) << c.type;
        EXPECT_TRUE(messages_.messages.isEmpty()) << c.type << ": " << messages_.messages.join('|').toStdString();
        desk->shutdown();
        for (int i = 0; i < kKasPortCount; ++i)
            EXPECT_FALSE(desk->ports().isOpen(KasPort(i))) << c.type << " port " << i << " left open";
    }
}

TEST_P(KasDeskTest, FarmTekLanesReachTheTimerLoopWithTheirLaneLetters)
{
    test::PtyPair left, right;
    writeSettings(QStringLiteral("TimerType=JAC\r\nTimerPort1=%1\r\nTimerPort2=%2\r\n")
                      .arg(left.deskEnd(), right.deskEnd()));
    auto desk = start();
    EXPECT_EQ(desk->portState().lanePortLabels[0], left.deskEnd());
    desk->loop().input(1).text = QStringLiteral("12 STR");
    desk->loop().input(1).name = QStringLiteral("Ann Lee");
    // The right port's start, finish and third beam: the right lane's car
    // starts and finishes; nothing reaches the left lane.
    ASSERT_TRUE(right.write(QByteArray("A\r\n\x80" "543210\r\nB\r\n")));
    ASSERT_TRUE(WaitFor([&] { return desk->panes().pane(1).time == QStringLiteral("12.345"); }));
    EXPECT_EQ(desk->panes().pane(1).carNo, QStringLiteral("12"));
    EXPECT_EQ(desk->loop().carsOn(1), 0);
    EXPECT_EQ(desk->loop().carsOn(0), 0);
    EXPECT_TRUE(desk->serialLog().text().contains(QStringLiteral("A\r\n")));
    ASSERT_TRUE(left.write("A\r\n"));
    ASSERT_TRUE(WaitFor([&] { return desk->loop().carsOn(0) == 1; }));
    EXPECT_EQ(desk->loop().carsOn(1), 0);
}

TEST_P(KasDeskTest, AFarmTekPortThatCannotOpenIsReportedAndMarked)
{
    writeSettings(QStringLiteral("TimerType=JAC\r\nTimerPort1=%1\r\nTimerPort2=NONE\r\n")
                      .arg(folder() + QStringLiteral("/no-such-device")));
    auto desk = start();
    EXPECT_EQ(desk->portState().lanePortLabels[0], QStringLiteral("-1"));
    EXPECT_EQ(desk->portState().lanePortLabels[1], QStringLiteral("-"));
    EXPECT_EQ(desk->portState().portLabel, QStringLiteral("?"));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Error opening COM Port ")));
}

TEST_P(KasDeskTest, EventValuesAndPathsAreReadAtStartUp)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Name = ?, Event_Date = ?, Event_Score_Method = 1"),
                           {QStringLiteral(" Spring\r\nDrags "), QStringLiteral("06/14/2025")})
                    .ok());
    auto desk = start();
    EXPECT_EQ(desk->event().eventName, QStringLiteral(" Spring Drags "));
    EXPECT_EQ(desk->event().eventDate, QStringLiteral("06/14/2025"));
    EXPECT_TRUE(desk->event().uniqueCarNumbers);
    EXPECT_EQ(desk->caption(), QStringLiteral("VmKas") + BuildCaptionVersion() + QStringLiteral(" - Spring Drags - 06/14/2025"));
    EXPECT_TRUE(desk->event().treeLogPath.endsWith(QStringLiteral(".elg")));
}

TEST_P(KasDeskTest, PanesSavedByTheLastRunComeBackAndSurviveUntilResetAll)
{
    {
        PaneModel panes;
        panes.setField(3, PaneField::Name, QStringLiteral("Jo Dale"));
        panes.setField(3, PaneField::Time, QStringLiteral("10.101"));
        ASSERT_TRUE(WriteKasScreen(db(), panes));
    }
    auto desk = start();
    EXPECT_EQ(desk->panes().pane(3).name, QStringLiteral("Jo Dale"));
    desk->resetAll(true); // with Shift: the panes stay
    EXPECT_EQ(desk->panes().pane(3).name, QStringLiteral("Jo Dale"));
    desk->resetAll(false);
    EXPECT_TRUE(desk->panes().pane(3).name.isEmpty());
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM KasScreen")).scalar(-1).toInt(), 0);
}

// A desk killed in mid-pair: what it wrote as it ran is all a kill leaves
// (it writes nothing at its end but its settings), so the desk object goes
// without its shutdown. Started again on the same event it shows the started
// cars on course, their clocks running, and stores the pair's finish: a
// RaceAmerica pair (both lanes on one line) and DDI lanes timed from the
// counters of their starts.
TEST_P(KasDeskTest, ADeskKilledInMidPairStoresThePairsFinishWhenStartedAgain)
{
    for (const char *car : {"12", "7"})
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                              " VALUES ('STR', ?, ?, 'Ann', 'Lee')"),
                               {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car)})
                        .ok());
    struct Case {
        const char *type;
        QByteArray start, finish;
        const char *leftTime, *rightTime; // the runs' times as stored
    };
    const Case cases[] = {
        {"RA", "7" "0511" "0520" "00\r",
         "3" "31111" "32222" "0000000000" "0511" "0520" "02111" "02222" "000000000000\r", "31.111", "32.222"},
        {"DDI", "A1000\rC1500\r", "D34000\rB33345\r", "32.345", "32.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes")).ok());
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM KasScreen")).ok());
        writeSettings(QStringLiteral("TimerType=%1\r\nVmKasUpdateDB=True\r\n").arg(QString::fromLatin1(c.type)));
        {
            auto desk = start();
            desk->loop().input(0) = {QStringLiteral("12 STR"), QStringLiteral("Ann Lee"), QString()};
            desk->loop().input(1) = {QStringLiteral("7 STR"), QStringLiteral("Ann Lee"), QString()};
            desk->loop().receive(0, c.start);
            ASSERT_TRUE(WaitFor([&] { return desk->loop().carsOn(0) == 1 && desk->loop().carsOn(1) == 1; }));
            ASSERT_EQ(desk->panes().pane(1).carNo, QStringLiteral("7"));
        } // killed

        auto desk = start();
        EXPECT_EQ(desk->loop().carsOn(0), 1);
        EXPECT_EQ(desk->loop().carsOn(1), 1);
        for (int lane = 0; lane < 2; ++lane) {
            EXPECT_EQ(desk->panes().pane(lane).carNo, QString::fromLatin1(lane == 0 ? "12" : "7")) << lane;
            EXPECT_NE(desk->panes().pane(lane).startTime, 0) << lane << ": its clock does not run";
        }
        desk->loop().receive(0, c.finish);
        ASSERT_TRUE(WaitFor([&] {
            return ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes")).scalar(0).toInt() == 2;
        })) << "the pair's finish was not stored: " << PaneClockCaption(desk->panes().pane(0).time).toStdString() << " / "
            << desk->panes().pane(0).info.toStdString() << " / " << desk->panes().pane(1).info.toStdString() << " / "
            << messages_.messages.join(u'|').toStdString();
        const SqlResult runs = ExecuteSql(db(), QStringLiteral("SELECT CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Time"
                                                               " FROM CombTimes ORDER BY CT_CourseNum"));
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs.value(0, 0).toString(), QStringLiteral("12"));
        EXPECT_EQ(runs.value(0, 1).toInt(), 1);
        EXPECT_EQ(QString::number(runs.value(0, 3).toDouble()), QString::fromLatin1(c.leftTime));
        EXPECT_EQ(runs.value(1, 0).toString(), QStringLiteral("7"));
        EXPECT_EQ(runs.value(1, 1).toInt(), 2);
        EXPECT_EQ(QString::number(runs.value(1, 3).toDouble()), QString::fromLatin1(c.rightTime));
        EXPECT_EQ(desk->loop().carsOn(0), 0);
        EXPECT_EQ(desk->loop().carsOn(1), 0);
        desk->shutdown();
    }
}

TEST_P(KasDeskTest, FindTreeChoosesAndOpensTheTimerPort)
{
    auto desk = start();
    EXPECT_EQ(desk->findTreeCaption(), QStringLiteral("Find Tree"));
    desk->findTree(true);
    EXPECT_EQ(desk->findTreeCaption(), QStringLiteral("Find Tree COM1"));
    for (int i = 0; i < 15; ++i)
        desk->findTree(true);
    EXPECT_EQ(desk->findTreeCaption(), QStringLiteral("Find Tree COM16"));
    desk->findTree(true);
    EXPECT_EQ(desk->findTreeCaption(), QStringLiteral("Find Tree COM1"));

    // The settings' timer port first; one that cannot open is reported.
    desk->settings().timerPort1 = folder() + QStringLiteral("/gone");
    desk->findTree(false);
    EXPECT_EQ(desk->portState().portLabel, QStringLiteral("?"));
    EXPECT_TRUE(desk->findTreeEnabled());
    EXPECT_EQ(messages_.messages.size(), 1);

    test::PtyPair timer;
    desk->settings().timerPort1 = timer.deskEnd();
    desk->findTree(false);
    EXPECT_TRUE(desk->ports().isOpen(KasPort::Timer0));
    EXPECT_FALSE(desk->findTreeEnabled());
    EXPECT_TRUE(desk->treeButtonsEnabled());

    // Send to COM Port: the text as typed, no line end; an empty text nothing.
    EXPECT_FALSE(desk->sendToCom(QString()));
    EXPECT_TRUE(desk->serialLog().text().isEmpty());
    EXPECT_TRUE(desk->sendToCom(QStringLiteral("4")));
    QByteArray sent;
    EXPECT_TRUE(WaitFor([&] { return (sent += timer.readAvailable()) == "4"; }));
    EXPECT_EQ(desk->serialLog().text(), QStringLiteral("4\r\n"));
}

TEST_P(KasDeskTest, SettingsAreWrittenAtShutdownOnly)
{
    writeSettings(QStringLiteral("Map=A-B\r\nMaxRuns=3\r\n"));
    auto desk = start();
    desk->settings().startSeq = QStringLiteral("2112");
    EXPECT_EQ(LoadProfileText(settingsPath()), QStringLiteral("Map=A-B\r\nMaxRuns=3\r\n"));
    desk->shutdown();
    KasSettings back;
    ASSERT_FALSE(LoadSettings(LoadProfileText(settingsPath(), nullptr, nullptr, BlankText::Deciphered), back));
    EXPECT_EQ(back.startSeq, QStringLiteral("2112"));
    EXPECT_EQ(back.maxRuns, 3);
    EXPECT_EQ(back.map, QStringList{QStringLiteral("A-B")});
}

// Options OK as the dialog does it: the form taken into the settings, then
// the desk told.
static void ConfirmOptions(KasDesk &desk, const std::function<void(OptionsForm &)> &edit)
{
    const KasSettings before = desk.settings();
    OptionsForm form = OptionsFromSettings(desk.settings());
    edit(form);
    ASSERT_EQ(ApplyOptions(form, desk.settings()), std::nullopt);
    desk.optionsConfirmed(before);
}

// A fresh installation (no profile): ports typed in Options as device paths
// are written at OK, so a desk ended without its shutdown (killed) opens
// them at the next start; a changed port is opened again at once.
TEST_P(KasDeskTest, OptionsOkKeepsTypedPortsForTheRestartOfAKilledDesk)
{
    ASSERT_FALSE(QFileInfo::exists(settingsPath()));
    test::PtyPair timer, display, otherTimer, otherDisplay;
    {
        auto desk = start();
        ConfirmOptions(*desk, [&](OptionsForm &f) {
            f.timerPort[0] = timer.deskEnd();
            f.displayPort[0] = display.deskEnd();
        });
        EXPECT_TRUE(desk->ports().isOpen(KasPort::Display0)); // RaceAmerica opens its displays
        EXPECT_FALSE(desk->ports().isOpen(KasPort::Timer0));  // its timer is Find Tree's
        EXPECT_TRUE(QFileInfo::exists(settingsPath()));
        // Killed: no shutdown, nothing written after the OK.
    }
    auto desk = start();
    EXPECT_EQ(desk->settings().timerPort1, timer.deskEnd());
    EXPECT_TRUE(desk->ports().isOpen(KasPort::Display0));
    desk->findTree(false);
    ASSERT_TRUE(desk->ports().isOpen(KasPort::Timer0));
    EXPECT_EQ(desk->portState().portLabel, timer.deskEnd());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('|').toStdString();
    // What goes out on the timer port reaches the typed device.
    ASSERT_TRUE(desk->sendToCom(QStringLiteral("4")));
    QByteArray sent;
    EXPECT_TRUE(WaitFor([&] { return (sent += timer.readAvailable()) == "4"; }));

    // Changed while open: closed and opened on the new port at OK.
    ConfirmOptions(*desk, [&](OptionsForm &f) {
        f.timerPort[0] = otherTimer.deskEnd();
        f.displayPort[0] = otherDisplay.deskEnd();
    });
    EXPECT_EQ(desk->portState().portLabel, otherTimer.deskEnd());
    ASSERT_TRUE(desk->sendToCom(QStringLiteral("5")));
    sent.clear();
    EXPECT_TRUE(WaitFor([&] { return (sent += otherTimer.readAvailable()) == "5"; }));
    EXPECT_TRUE(timer.readAvailable().isEmpty());
    EXPECT_TRUE(desk->ports().isOpen(KasPort::Display0));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('|').toStdString();

    // A port that cannot open says which one was tried.
    const QString gone = folder() + QStringLiteral("/ttyGone");
    ConfirmOptions(*desk, [&](OptionsForm &f) { f.timerPort[0] = gone; });
    EXPECT_FALSE(desk->ports().isOpen(KasPort::Timer0));
    EXPECT_EQ(desk->portState().portLabel, QStringLiteral("?"));
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Error opening COM Port ") + gone});
}

// FarmTek's lane ports open at start-up, so a lane port changed in Options
// is opened again at OK, and the lane label follows.
TEST_P(KasDeskTest, OptionsOkReopensAChangedFarmTekLane)
{
    test::PtyPair left, right, newRight;
    writeSettings(QStringLiteral("TimerType=JAC\r\nTimerPort1=%1\r\nTimerPort2=%2\r\n").arg(left.deskEnd(), right.deskEnd()));
    auto desk = start();
    ConfirmOptions(*desk, [&](OptionsForm &f) { f.timerPort[1] = newRight.deskEnd(); });
    EXPECT_EQ(desk->portState().lanePortLabels[1], newRight.deskEnd());
    EXPECT_TRUE(desk->ports().isOpen(KasPort::Timer0));
    desk->loop().input(1).text = QStringLiteral("12 STR");
    ASSERT_TRUE(newRight.write(QByteArray("A\r\n")));
    EXPECT_TRUE(WaitFor([&] { return desk->loop().carsOn(1) == 1; }));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('|').toStdString();
    // And the next start takes it, the desk never shut down.
    desk.reset();
    EXPECT_EQ(start()->portState().lanePortLabels[1], newRight.deskEnd());
}

TEST_P(KasDeskTest, ResetAllEmptiesTheInputBufferAndLogsToTheTreeLog)
{
    auto desk = start();
    desk->sendSimulated(QStringLiteral("70511052200"));
    EXPECT_EQ(desk->input().buffer(), QByteArray("70511052200\r"));
    desk->resetAll(true);
    EXPECT_TRUE(desk->input().buffer().isEmpty());
    QFile log(desk->event().treeLogPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray all = log.readAll();
    // The last entry: a time stamp of 22 characters, a blank and the text.
    const int length = 22 + 1 + 11;
    ASSERT_GE(all.size(), length + 2);
    EXPECT_TRUE(all.endsWith("\r\n"));
    EXPECT_TRUE(DecipherBytes(all.mid(all.size() - 2 - length, length)).endsWith(" cmdResetAll"));
}

VM_INSTANTIATE_ENGINES(KasDeskTest);

class KasDeskStartTest : public test::TempDataFolder {};

TEST_F(KasDeskStartTest, NoEventEndsQuietlyAndABadFileIsRefused)
{
    KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
    desk.readSettings();
    EXPECT_EQ(desk.startUp(QString()), KasStartOutcome::NoEvent);
    EXPECT_EQ(desk.startUp(dataPath(QStringLiteral("missing.TMR"))), KasStartOutcome::NoEvent);
    EXPECT_TRUE(messages_.messages.isEmpty());
    QFile junk(dataPath(QStringLiteral("junk.TMR")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all");
    junk.close();
    EXPECT_EQ(desk.startUp(junk.fileName()), KasStartOutcome::CannotConnect);
    // One message that names the file and why.
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Cannot open event ") + junk.fileName()
                                              + QStringLiteral(": Not an event file: it is not a database.")});
    EXPECT_FALSE(QFile::exists(junk.fileName() + QStringLiteral(".BCK")));
    // Ended before it started: the settings file is not written.
    desk.shutdown();
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("VmKas.ECF"))));
}

TEST(KasEventPaths, RunFileAndTreeLogBesideTheEvent)
{
    struct Case {
        QString event;
        bool plain;
        QString runFile, treeLog;
    };
    const Case cases[] = {
        {QStringLiteral("/ev/Spring.TMR"), false, QStringLiteral("/ev/Spring.edt"), QStringLiteral("/ev/Spring.elg")},
        {QStringLiteral("/ev/Spring.tmr"), true, QStringLiteral("/ev/Spring.DAT"), QStringLiteral("/ev/Spring.elg")},
        {QStringLiteral("/ev/Spring.db"), false, QStringLiteral("/ev/Spring.db.DAT"),
         QStringLiteral("/ev/Spring.db.elg")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RunFilePathFor(c.event, c.plain), c.runFile);
        EXPECT_EQ(TreeLogPathFor(c.event), c.treeLog);
    }
}

class KasTreeLogTest : public test::TempDataFolder {};

TEST_F(KasTreeLogTest, EntriesAreEncipheredLinesInOrder)
{
    const QDateTime at(QDate(2025, 6, 14), QTime(13, 5, 9, 374));
    EXPECT_EQ(GetTimeStamp(at), QStringLiteral("06/14/2025 13:05:09.37"));
    TreeLog log(dataPath(QStringLiteral("Spring.elg")), [&] { return at; });
    ASSERT_TRUE(log.LogTree(QStringLiteral("first")));
    ASSERT_TRUE(log.LogTree(QStringLiteral("second")));
    QFile f(log.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_FALSE(all.contains("first"));
    // Each entry is as long as its text, so an enciphered CR LF inside one
    // cannot be told from the line end by looking: read them by length.
    const QByteArray one = "06/14/2025 13:05:09.37 first";
    const QByteArray two = "06/14/2025 13:05:09.37 second";
    ASSERT_EQ(all.size(), one.size() + 2 + two.size() + 2);
    EXPECT_EQ(DecipherBytes(all.left(one.size())), one);
    EXPECT_EQ(all.mid(one.size(), 2), QByteArray("\r\n"));
    EXPECT_EQ(DecipherBytes(all.mid(one.size() + 2, two.size())), two);

    TreeLog nowhere;
    EXPECT_FALSE(nowhere.LogTree(QStringLiteral("dropped")));
}

TEST_F(KasTreeLogTest, TheLogViewerShowsAFilesLinesEndedByCrLf)
{
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(dataPath(QStringLiteral("TIMER.LOG")), "first\r\nsecond\nthird");
    write(dataPath(QStringLiteral("ENDED.LOG")), "one\r\n\r\ntwo\r\n");
    QDir(folder()).mkdir(QStringLiteral("logs"));
    write(dataPath(QStringLiteral("logs/DEEP.LOG")), "caf\xe9\r\n");
    struct Case {
        QString name;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {QStringLiteral("TIMER.LOG"), QStringLiteral("first\r\nsecond\r\nthird\r\n")},
        {QStringLiteral(" ENDED.LOG "), QStringLiteral("one\r\n\r\ntwo\r\n")},
        {dataPath(QStringLiteral("logs/DEEP.LOG")), QStringLiteral("caf\u00e9\r\n")},
        {QString(), std::nullopt},
        {QStringLiteral("MISSING.LOG"), std::nullopt},
        {QStringLiteral("logs"), std::nullopt}, // a folder is no file
    };
    for (const Case &c : cases)
        EXPECT_EQ(LogFileLines(c.name), c.shown) << c.name.toStdString();
}

TEST(KasTimerInput, FarmTekLaneLetters)
{
    EXPECT_EQ(ReplaceFarmTekLaneLetters("AB\x80", 0), QByteArray("XZY"));
    EXPECT_EQ(ReplaceFarmTekLaneLetters("AB\x80", 1), QByteArray("UWV"));
}

TEST_P(KasDeskTest, TestModeReadsTheDropFile)
{
    auto desk = start();
    QStringList cars;
    QObject::connect(desk.get(), &KasDesk::dropCars,
                     [&](const QString &l, const QString &r) { cars = QStringList{l, r}; });
    const QString drop = dataPath(QStringLiteral("timeSend.xxx"));
    auto put = [&](const QByteArray &text) {
        QFile f(drop);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Outside the test mode the file stays unread.
    put("70511052200\r\n");
    desk->readDropFile();
    EXPECT_TRUE(QFile::exists(drop));
    EXPECT_TRUE(desk->input().buffer().isEmpty());

    desk->setTestMode(true);
    desk->readDropFile();
    EXPECT_FALSE(QFile::exists(drop));
    EXPECT_EQ(desk->input().buffer(), QByteArray("70511052200\r"));

    // The next drop file is read once the loop has acted on that line.
    ASSERT_TRUE(WaitFor([&] { return desk->loop().carsOn(0) == 1; }));
    const QByteArray finish = "3" "11111" "22222" "0000000000" "0511" "0522" "02111" "02222" "000000000000";
    put("12 SS, 7 A|" + finish + "\r\nlost line\r\n");
    desk->readDropFile();
    EXPECT_EQ(cars, (QStringList{QStringLiteral("12 SS"), QStringLiteral("7 A")}));
    EXPECT_TRUE(desk->input().buffer().isEmpty()); // not yet
    // Half a second later the timer loop takes the finish line.
    ASSERT_TRUE(WaitFor([&] { return desk->panes().pane(0).time == QStringLiteral("11.111"); }));
    EXPECT_EQ(desk->loop().carsOn(0), 0);
}

TEST_P(KasDeskTest, DisplayTestTextGoesOutWithTheSettingsInForce)
{
    test::PtyPair left;
    writeSettings(QStringLiteral("TimerType=RA\r\nDisplayPort1=%1\r\nDisplayPrefix=<\r\nDisplayTerminator=<CR>\r\n")
                      .arg(left.deskEnd()));
    auto desk = start();
    desk->SendToTimerDisplay(0, QStringLiteral("12.345"));
    desk->SendToTimerDisplay(1, QStringLiteral("closed")); // no right display: nothing
    QByteArray got;
    EXPECT_TRUE(WaitFor([&] { return (got += left.readAvailable()) == "<12.345\r"; })) << got.toStdString();
}

TEST_P(KasDeskTest, StartButtonStartsTheTreeOncePerLockout)
{
    auto desk = start();
    int starts = 0;
    QObject::connect(desk.get(), &KasDesk::startTreeRequested, [&] { ++starts; });
    test::PtyPair button;
    EXPECT_FALSE(desk->openStartButton(QStringLiteral("Start Button")));
    EXPECT_EQ(messages_.messages.size(), 1);
    ASSERT_TRUE(desk->openStartButton(QStringLiteral("Start Button COM ") + button.deskEnd()));
    EXPECT_TRUE(desk->startButtonOpen());
    EXPECT_EQ(desk->startButtonCaption(), QStringLiteral("SB->") + button.deskEnd());
    desk->startButtonLine(true);
    EXPECT_EQ(starts, 1);
    desk->startButtonLine(false); // released within the lockout
    desk->startButtonLine(true);
    EXPECT_EQ(starts, 1);
    desk->startButtonTick();
    desk->startButtonLine(true); // no change of the line: no press
    EXPECT_EQ(starts, 1);
    desk->startButtonLine(false);
    EXPECT_EQ(starts, 2);
}

TEST_P(KasDeskTest, TheFirstWaitingCarGoesToItsLanesInputBox)
{
    ASSERT_TRUE(ExecuteSql(db(),
                           QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                          " VALUES (?, ?, ?, ?, ?)"),
                           {QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M12"), QStringLiteral("Ann"),
                            QStringLiteral("Lee")})
                    .ok());
    auto desk = start();
    EXPECT_EQ(desk->TakeCarFromGridList(1), CarInput());
    desk->waitingCars(1).add({QStringLiteral("12 SS"), QStringLiteral("Ann Lee"), QString()});
    const CarInput box = desk->TakeCarFromGridList(1);
    EXPECT_EQ(box.text, QStringLiteral("12 SS"));
    EXPECT_EQ(box.name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(desk->waitingCars(1).rowCount(), 0);
}

TEST_P(KasDeskTest, HighlightOfACarInputBoxWaitsWhileALadderIsLoaded)
{
    auto desk = start();
    QList<int> shown;
    QObject::connect(desk.get(), &KasDesk::carInputHighlighted, [&](int box) { shown << box; });
    desk->HighlightCarInput(2);
    EXPECT_EQ(desk->highlightedCarInput(), 2);
    desk->panes().setChallengeLoaded(true);
    desk->HighlightCarInput(3);
    EXPECT_EQ(desk->highlightedCarInput(), 2);
    desk->panes().setChallengeLoaded(false);
    desk->resetAll(false);
    EXPECT_EQ(desk->highlightedCarInput(), 0);
    EXPECT_EQ(shown, (QList<int>{2, 0}));
}

TEST_P(KasDeskTest, TheNextCarInputBoxIsHighlightedInTurn)
{
    auto desk = start();
    struct Case {
        int from, highlighted;
    };
    for (const Case &c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 0}, Case{-1, 0}, Case{4, 0}}) {
        desk->HighlightCarInput(0);
        desk->HighlightNextInput(c.from);
        EXPECT_EQ(desk->highlightedCarInput(), c.highlighted) << c.from;
    }
    // Enter in the last box goes round to the first.
    desk->setCarInputText(3, QStringLiteral("b"));
    desk->HighlightCarInput(3);
    desk->acceptCarEntry(3);
    EXPECT_EQ(desk->highlightedCarInput(), 0);
}

// A ladder run through the desk as the timer drives it: RaceAmerica start
// and finish lines on the timer port's input, the decisions stored in table
// Challenge.
class KasLadderTest : public KasDeskTest {
protected:
    void SetUp() override
    {
        KasDeskTest::SetUp();
        writeSettings(QStringLiteral("TimerType=RA\r\nVmKasUpdateDB=True\r\n"));
    }
    void entrant(const QString &car)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                              " VALUES ('A', ?, ?, 'Dri', ?)"),
                               {car, QStringLiteral("M") + car, QStringLiteral("Ver") + car})
                        .ok());
    }
    void slot(int position, const QString &car, double dialIn)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName,"
                                              " ChalDialIn) VALUES ('SUPER', ?, ?, ?, ?, ?)"),
                               {position, car, car == QLatin1String("BYE") ? QStringLiteral("BYE") : QStringLiteral("A"),
                                car == QLatin1String("BYE") ? QStringLiteral("BYE") : QStringLiteral("Dri Ver") + car,
                                dialIn})
                        .ok());
    }
    // "car|time1|time2" of a slot's row; empty when there is none.
    QString row(int position)
    {
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT ChalCarNo, ChalTime1, ChalTime2 FROM Challenge"
                                                            " WHERE ChalType = 'SUPER' AND ChalPosition = ?"),
                                       {position});
        if (r.size() != 1)
            return r.size() == 0 ? QString() : QStringLiteral("%1 rows").arg(r.size());
        return r.value(0, 0).toString().trimmed() + u'|' + r.value(0, 1).toString().trimmed() + u'|'
               + r.value(0, 2).toString().trimmed();
    }
    // A RaceAmerica start line with the two reaction times (thousandths).
    static QByteArray startLine(const char *rtLeft, const char *rtRight)
    {
        return QByteArray("7") + rtLeft + rtRight + "00\r";
    }
    // A RaceAmerica finish line: the two times (5 digits, thousandths) and
    // reaction times.
    static QByteArray finishLine(const char *left, const char *right, const char *rtLeft, const char *rtRight)
    {
        return QByteArray("3") + left + right + "0000000000" + rtLeft + rtRight + "0211102222" + "000000000000\r";
    }
};

TEST_P(KasLadderTest, ARoundOneRedLightStoresRlOnTheRedLitCarsSlotAndTheWinnersTimeOnItsOwn)
{
    for (const char *car : {"1", "2"})
        entrant(QString::fromLatin1(car));
    slot(57, QStringLiteral("1"), 12.0);
    slot(58, QStringLiteral("2"), 11.5);
    auto desk = start();
    ASSERT_TRUE(desk->ladder().cmdLoadChallenge(3));
    desk->ladder().ChalEntryDblClick(57);
    ASSERT_EQ(desk->panes().pane(0).carNo, QStringLiteral("1"));
    ASSERT_EQ(desk->panes().pane(1).carNo, QStringLiteral("2"));

    // Car 1 (LEFT, slot 57) leaves 0.411 s after the last amber: a red light.
    desk->loop().receive(0, startLine("0411", "0620"));
    ASSERT_TRUE(WaitFor([&] { return desk->panes().pane(1).info == QLatin1String("WON by REDLIGHT"); }));
    EXPECT_EQ(desk->panes().pane(0).rl, QStringLiteral("YES"));
    desk->loop().receive(0, finishLine("12345", "11987", "0411", "0620"));
    ASSERT_TRUE(WaitFor([&] { return row(58) == QLatin1String("2|11.987|"); })) << row(58).toStdString();
    EXPECT_EQ(row(57), QStringLiteral("1|RL|")); // the red-lit car's own slot, round 1
    EXPECT_EQ(row(61), QStringLiteral("2||"));   // the winner goes on
    EXPECT_EQ(desk->panes().pane(1).info, QStringLiteral("WON by REDLIGHT"));
    // The red-lit pane reads: red with white text after the decision too.
    EXPECT_EQ(desk->panes().pane(0).backColor, PaneColor::kRed);
    EXPECT_EQ(desk->panes().pane(0).foreColor, PaneColor::kWhite);
    desk->shutdown();
}

VM_INSTANTIATE_ENGINES(KasLadderTest);

// Ladders of fields between sizes, built from the results with the shipped
// pairing lists, then run pairing by pairing through the desk (each pairing
// typed in by Manual Entry, both rounds, the higher seed winning).
class KasByeLadderTest : public KasLadderTest {
protected:
    // Cars 1 to n of class A: seed k is car k (margins fall with the number).
    void field(int n)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Not_Runnning_Challenge,"
                                                    " Class_Scoring, Class_Index, Class_Best_Combined)"
                                                    " VALUES ('A', 0, 0, 1, 60)"))
                        .ok());
        for (int k = 1; k <= n; ++k)
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName,"
                                                  " Dr_Win_Margin, Dr_Fin_Pos, DR_Total, Dr_DSQ, Dr_Skip_Challenge)"
                                                  " VALUES ('A', ?, ?, 'Dri', ?, ?, ?, 60, 0, 0)"),
                                   {QString::number(k), QStringLiteral("M%1").arg(k), QStringLiteral("Ver%1").arg(k),
                                    100.0 - k, k})
                            .ok());
        // The pairing lists as the build ships them beside the programs.
        const QString shipped = DataFolder::shippedFilePath(QStringLiteral("Pairings.dll"));
        if (!QFile::exists(shipped)) {
            ASSERT_TRUE(QFile::copy(QDir(test::baseFilesFolder()).filePath(QStringLiteral("Pairings.dll")), shipped));
        }
        LadderOptions o;
        o.group = ChallengeGroup::Open;
        o.bracketSize = 32;
        o.minChalCarsPerClass = 1;
        o.pairings = LoadPairingTables(QString(), ShippedPairingsText());
        ASSERT_TRUE(BuildChallengeLadder(db(), o));
    }
    static bool isCar(const QString &caption) { return !caption.isEmpty() && caption != QLatin1String("BYE"); }
    static int carOf(const QString &caption) { return caption.section(u'A', 0, 0).toInt(); }
    // One pairing from slot c: both rounds typed in, the lower car number
    // (the higher seed) 0.5 s closer to its dial-in.
    void runPairing(KasDesk &desk, int c)
    {
        ChallengeLadder &l = desk.ladder();
        l.ChalEntryDblClick(c);
        auto lane = [&](int pane, bool wins) {
            ManualLane m;
            m.dialIn = desk.panes().pane(pane).chalDialIn;
            m.time = QString::number(Val(m.dialIn) + (wins ? 0.1 : 0.6), 'f', 3);
            m.rt = QStringLiteral("0.600");
            return m;
        };
        const bool firstWins = carOf(l.caption(c)) < carOf(l.caption(c + 1));
        l.applyManualEntry({lane(0, firstWins), lane(1, !firstWins)}, 1);
        l.cmdChalSwapSides();
        l.applyManualEntry({lane(0, !firstWins), lane(1, firstWins)}, 2);
    }
};

TEST_P(KasByeLadderTest, FieldsOfTenTwelveAndTwentyRunToTheWinnerWithEveryRoundStored)
{
    // The slots from the second round on, worked out by hand: the byes'
    // rows are there from the start, each contested pair sends its higher
    // seed on, the semi-final losers go to the runoff.
    struct Case {
        int cars;
        int first;               // the first-round slot range starts here
        QList<int> contested;    // first-round pairs with two cars (their first slot)
        QStringList later;       // "slot:car" of the slots after the first round once all is run
    };
    const QStringList fromQuarterFinals{"49:1", "50:8", "51:4", "52:5", "53:2", "54:7", "55:3", "56:6", "57:1",
                                        "58:4", "59:2", "60:3", "61:1", "62:2", "63:1", "65:4", "66:3"};
    const Case cases[] = {
        {10, 33, {35, 43}, fromQuarterFinals},
        {12, 33, {35, 39, 43, 47}, fromQuarterFinals},
        {20, 1, {3, 11, 19, 27},
         QStringList{"33:1", "34:16", "35:8", "36:9", "37:4", "38:13", "39:5", "40:12", "41:2", "42:15", "43:7",
                     "44:10", "45:3", "46:14", "47:6", "48:11"}
             + fromQuarterFinals},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cars);
        for (const char *t : {"Challenge", "Driver", "Classes"})
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)).ok());
        field(c.cars);
        auto desk = start();
        ChallengeLadder &l = desk->ladder();
        ASSERT_TRUE(l.cmdLoadChallenge(3));
        EXPECT_EQ(l.size(), c.first == 1 ? 32 : 16); // one ladder of the field's size
        QList<int> played;
        for (int s = c.first; s < 63; s += 2) {
            if (isCar(l.caption(s)) && isCar(l.caption(s + 1))) {
                runPairing(*desk, s);
                played << s;
            }
        }
        // Every contested first-round pair and every later pair was run,
        // and each stored both rounds' times on both slots.
        QList<int> firstRound;
        for (int s : played)
            if (s < (c.first == 1 ? 33 : 49))
                firstRound << s;
        EXPECT_EQ(firstRound, c.contested);
        for (int s : played)
            for (int slot : {s, s + 1}) {
                const QStringList parts = row(slot).split(u'|');
                ASSERT_EQ(parts.size(), 3) << slot;
                EXPECT_FALSE(parts[1].isEmpty() || parts[2].isEmpty()) << slot << ": " << row(slot).toStdString();
            }
        QStringList later;
        for (int slot = c.first == 1 ? 33 : 49; slot <= 66; ++slot) {
            const QString car = row(slot).section(u'|', 0, 0);
            if (!car.isEmpty() && car != QLatin1String("BYE"))
                later << QStringLiteral("%1:%2").arg(slot).arg(car);
        }
        EXPECT_EQ(later, c.later) << later.join(u' ').toStdString();
        desk->shutdown();
    }
}

TEST_P(KasByeLadderTest, ADnfOfACarThatHadAByeIsStoredOnItsSlot)
{
    field(10);
    auto desk = start();
    ChallengeLadder &l = desk->ladder();
    ASSERT_TRUE(l.cmdLoadChallenge(3));
    ASSERT_EQ(row(49), QStringLiteral("1||")); // seed 1 went on by its bye
    runPairing(*desk, 35);                      // 8 beats 9 into slot 50
    ASSERT_EQ(row(50).section(u'|', 0, 0), QStringLiteral("8"));
    l.ChalEntryDblClick(49);
    ASSERT_EQ(desk->panes().pane(0).carNo, QStringLiteral("1"));
    desk->actions().ckDNFClick(0, true); // car 1 does not finish round 1
    EXPECT_EQ(row(49), QStringLiteral("1|DNF|"));
    EXPECT_EQ(row(57), QStringLiteral("8||")); // its opponent goes on
    desk->shutdown();
}

VM_INSTANTIATE_ENGINES(KasByeLadderTest);
