// The whole timer link on real pseudo-terminals (socat): bytes written to
// the far end become finished times, audit lines, tree values and display
// messages; a port that vanishes is reported and opened again.
#include "fakes.h"
#include "ptypair.h"
#include "timerlink/deskports.h"
#include "timerlink/timerlink.h"

#include "core/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::test;

namespace {

struct PtyDesk : ::testing::Test {
    QTemporaryDir dir;
    DeskSettings settings;
    FakeHooks hooks;
    FakeAudit audit;
    FakeIntake intake;
    RecordingMessageSink messages;
    ScopedMessageSink guard{&messages};
    std::unique_ptr<TimerLink> desk;

    void startDesk(int eventType = 1)
    {
        desk = std::make_unique<TimerLink>(settings, hooks, audit, intake);
        DeskContext c;
        c.eventType = eventType;
        c.eventPath = dir.filePath("club.tmr");
        c.dropFolder = dir.path();
        desk->setContext(c);
        desk->startUp(QString());
    }
    // Writes the chunks with event-loop turns in between (so ticks fall
    // between them) and waits for `count` times.
    bool feed(PtyPair &pty, const QList<QByteArray> &chunks, int count)
    {
        for (const QByteArray &c : chunks) {
            if (!pty.write(c))
                return false;
            pump(40);
        }
        return waitFor([&] { return intake.times.size() >= count; }, 3000);
    }
};

struct ProtocolCase {
    const char *name;
    int timerType;
    QList<QByteArray> chunks;
    QStringList times;
    QStringList audit;
};

TEST_F(PtyDesk, EachProtocolGivesItsTimesAndAuditLines)
{
    const QList<ProtocolCase> cases = {
        {"jac", 0, {"\x80" "321540\r\n"}, {"45.123"}, {"JAC TMR  - 45.123"}},
        {"jac split line", 0, {"\x80" "3215", "40\r\n"}, {"45.123"}, {"JAC TMR  - 45.123"}},
        {"jac null then time", 0, {"\x80" "000000\r\n\x80" "000010\r\n"}, {"10"}, {"JAC TMR  - 10"}},
        {"ra", 1, {"ZB89000007\rA000010000\r", "B000055123\r"}, {"45.123"}, {}},
        {"ra split", 1, {"A000010000\rB0000", "55123\r"}, {"45.123"}, {}},
        {"chrono crlf", 2, {"A990000\r\nB035000\r\n"}, {"45"}, {}},
        {"chrono two cars", 2, {"A1000\r\nA2000\r\n", "B50000\r\n", "B40000\r\n"}, {"49", "38"}, {}},
        {"onestart", 3, {"A1000\rB2000\rB3", "000\r"}, {"1", "2"}, {}},
        {"onestart hd", 4, {"A1000000000\r", "B2000360000\r"}, {"45"}, {}},
    };
    for (const ProtocolCase &c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        settings = DeskSettings();
        settings.timerType = c.timerType;
        settings.jacComPort = pty.deskEnd();
        settings.baudRate = 38400;
        intake.times.clear();
        audit.lines.clear();
        startDesk();
        ASSERT_TRUE(desk->ports().isOpen(DeskPort::Timer));
        EXPECT_EQ(desk->tickInterval(), 10); // no TimerInterval in the profile
        ASSERT_TRUE(feed(pty, c.chunks, int(c.times.size())));
        pump(50);
        EXPECT_EQ(intake.texts(), c.times);
        EXPECT_EQ(audit.lines, c.audit);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        desk.reset();
    }
}

TEST_F(PtyDesk, TriggerLinesGoToTheTreeLog)
{
    PtyPair pty;
    settings.timerType = 2;
    settings.jacComPort = pty.deskEnd();
    startDesk();
    ASSERT_TRUE(feed(pty, {"A1000\rB2000\r"}, 1));
    QFile log(dir.filePath("club.TRE"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(" - A1000\r"));
    EXPECT_EQ(lines[0].size(), int(QByteArray("01/02/25 10:11:12 - A1000\r").size()));
}

TEST_F(PtyDesk, TreeReactionSixtyFeetRedLightAndNotStaged)
{
    PtyPair timer, tree, display;
    settings.jacComPort = timer.deskEnd();
    settings.treePort = tree.deskEnd();
    settings.treeDisplayPort = display.deskEnd();
    hooks.addRow("12", "STS", "", "Ann Lee");
    hooks.addRow("7", "GS", "", "Bob Day");
    hooks.addRow("3", "AS", "", "Cy Fox");
    startDesk(1);
    // The start-up's second opening keeps the configured tree and display ports.
    ASSERT_TRUE(desk->ports().isOpen(DeskPort::Tree));
    ASSERT_TRUE(desk->ports().isOpen(DeskPort::Display));
    tree.write("T1456\rA2");
    pump(60);
    tree.write("350\rT1111111\rT21834\r");
    ASSERT_TRUE(waitFor([&] { return audit.lines.size() >= 4; }));
    EXPECT_EQ(audit.lines, (QStringList{"RT       -  12   STS, Ann Lee, 0.456",
                                        "RT       -   7    GS, Bob Day, 0.350",
                                        "RT       -   3    AS, Cy Fox, 111.111 (Not Staged)",
                                        "60FT     -  12   STS, Ann Lee, 1.834"}));
    EXPECT_EQ(hooks.rows[1][FinishCol::Penalty], "RL");
    EXPECT_EQ(hooks.rows[2][FinishCol::Penalty], "DNF");
    EXPECT_EQ(hooks.rows[0][FinishCol::SixtyFt], "1.834");
    pump(50);
    // Reaction times go to the display (the default), 60-ft times do not.
    const QByteArray shown = display.readAvailable();
    EXPECT_EQ(shown, QByteArray("\x80" "6540\r\n\x80" "0530\r\n\x80" "111111\r\n"));
    // Reset Tree sends "Zz".
    desk->ports().resetTree();
    EXPECT_TRUE(waitFor([&] { return tree.readAvailable() == "Zz"; }, 1000));
}

TEST_F(PtyDesk, LayoutLineThenBareReactionAndChallengePanes)
{
    PtyPair timer, tree;
    settings.jacComPort = timer.deskEnd();
    settings.treePort = tree.deskEnd();
    hooks.addRow("12", "STS", "", "Ann");
    startDesk(1);
    tree.write("A23L7\r512\r");
    ASSERT_TRUE(waitFor([&] { return audit.lines.size() >= 1; }));
    EXPECT_EQ(hooks.rows[0][FinishCol::RT], "0.512");
    audit.lines.clear();
    hooks.chalType = 7;
    hooks.panes[0] = {"", "", "5", "STS", "Dee"};
    hooks.panes[1] = {"", "", "6", "GS", "Eve"};
    tree.write("T1456\rT1300\r");
    ASSERT_TRUE(waitFor([&] { return audit.lines.size() >= 2; }));
    EXPECT_EQ(audit.lines, (QStringList{"RT-CHAL  -   5   STS, Dee, 0.456", "RT-CHAL  -   6    GS, Eve, 0.300"}));
    EXPECT_GT(desk->pairing().board().starts[0], 1);
    EXPECT_GT(desk->pairing().board().starts[1], 1);
}

TEST_F(PtyDesk, VanishedPortIsReportedAndReopenedKeepingEarlierBytes)
{
    PtyPair pty;
    settings.jacComPort = pty.deskEnd();
    startDesk(0);
    ASSERT_TRUE(desk->ports().isOpen(DeskPort::Timer));
    pty.write("\x80" "3215"); // half a line before the adapter goes
    pump(60);
    pty.stop();
    ASSERT_TRUE(waitFor([&] {
        for (const auto &s : hooks.statuses)
            if (s.port == DeskPort::Timer && s.state == PortState::Lost)
                return true;
        return false;
    }));
    EXPECT_FALSE(desk->ports().isOpen(DeskPort::Timer));
    EXPECT_EQ(desk->ports().label(DeskPort::Timer), "?");
    const int before = int(hooks.statuses.size());
    ASSERT_TRUE(pty.start());
    ASSERT_TRUE(waitFor([&] { return desk->ports().isOpen(DeskPort::Timer); }, 2000));
    EXPECT_EQ(hooks.statuses.last().state, PortState::Open);
    EXPECT_GT(hooks.statuses.size(), before);
    ASSERT_TRUE(feed(pty, {"40\r\n"}, 1));
    EXPECT_EQ(intake.texts(), QStringList{"45.123"});
}

TEST_F(PtyDesk, TreePortVanishesAndReturns)
{
    PtyPair timer, tree;
    settings.jacComPort = timer.deskEnd();
    settings.treePort = tree.deskEnd();
    hooks.addRow("12", "STS", "", "Ann");
    startDesk(1);
    tree.stop();
    ASSERT_TRUE(waitFor([&] { return !desk->ports().isOpen(DeskPort::Tree); }));
    ASSERT_TRUE(tree.start());
    ASSERT_TRUE(waitFor([&] { return desk->ports().isOpen(DeskPort::Tree); }, 2000));
    tree.write("T1456\r");
    ASSERT_TRUE(waitFor([&] { return audit.lines.size() >= 1; }));
    EXPECT_EQ(hooks.rows[0][FinishCol::RT], "0.456");
}

TEST_F(PtyDesk, MissingTimerPortIsReportedOnce)
{
    settings.jacComPort = dir.filePath("nothing");
    startDesk(0);
    EXPECT_EQ(messages.messages, QStringList{"Error opening COM Port " + dir.filePath("nothing") + " attached to JAC Timer"});
    EXPECT_EQ(desk->ports().label(DeskPort::Timer), "?");
}

TEST_F(PtyDesk, BarcodeScanArrivesTrimmed)
{
    PtyPair timer, scanner;
    settings.jacComPort = timer.deskEnd();
    settings.barCodeComPort = scanner.deskEnd();
    startDesk(0);
    scanner.write(" 1234\r\n");
    ASSERT_TRUE(waitFor([&] { return hooks.calls.contains("scan 1234"); }));
    EXPECT_EQ(hooks.debug.last(), "CTS BarcodeScan = [1234]");
}

} // namespace
