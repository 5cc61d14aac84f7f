// The tick's mapping of parsed timer events to desk actions, without ports.
#include "fakes.h"
#include "timerlink/timerlink.h"

#include "core/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vm;
using namespace vm::test;

namespace {

// The desk's link with fakes around it, one per case.
struct DeskParts {
    QTemporaryDir dir;
    DeskSettings settings;
    FakeHooks hooks;
    FakeAudit audit;
    FakeIntake intake;
    RecordingMessageSink messages;
    ScopedMessageSink guard{&messages};
    TimerLink desk{settings, hooks, audit, intake};
    DeskParts()
    {
        DeskContext c;
        c.eventPath = dir.filePath("club.TMR");
        desk.setContext(c);
    }
};

struct Desk : ::testing::Test, DeskParts {};

// The pane's car number right-aligned in 3 characters, a longer one whole
// (car 1000 is never audited as 000).
TEST(DeskAudit, JacTimeInChallengeModeAuditsThePane)
{
    const struct {
        const char *car, *line;
    } cases[] = {{"5", "JAC-CHAL -   5   STS, Dee, 45.123"},
                 {"123", "JAC-CHAL - 123   STS, Dee, 45.123"},
                 {"1000", "JAC-CHAL - 1000   STS, Dee, 45.123"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.car);
        DeskParts d;
        d.hooks.chalType = 7;
        d.hooks.panes[0] = {"", "", c.car, "STS", "Dee"};
        d.desk.pairing().board().starts[0] = 1234;
        d.desk.timerBuffer().serial = "\x80" "321540\r\n";
        d.desk.tick();
        EXPECT_EQ(d.audit.lines, (QStringList{"JAC TMR  - 45.123", QString::fromLatin1(c.line)}));
        EXPECT_EQ(d.desk.pairing().board().starts[0], 0);
        EXPECT_EQ(d.intake.texts(), QStringList{"45.123"});
    }
}

TEST_F(Desk, FixedWidthEditionWhateverTheTimerType)
{
    settings.timerType = 1;
    DeskContext c = desk.context();
    c.eventChair = "FELLMARK";
    desk.setContext(c);
    desk.timerBuffer().serial = "1234045.123xyz";
    desk.tick();
    EXPECT_EQ(intake.texts(), QStringList{"045.123"});
    EXPECT_TRUE(audit.lines.isEmpty());
}

TEST_F(Desk, DamagedTriggerLineIsAuditedAndDropped)
{
    settings.timerType = 2;
    desk.timerBuffer().serial = "A1000\rB2000x\rB3000\r";
    desk.tick();
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(intake.texts(), QStringList{"2"});
    EXPECT_EQ(audit.lines, QStringList{"TMR BAD  - B2000x"});
    EXPECT_TRUE(desk.timerBuffer().isEmpty());
}

TEST_F(Desk, TestStartFeedAndLogReplay)
{
    settings.timerType = 2;
    desk.timerBuffer().serial = "A1000\rB45"; // a half line from the port
    desk.feedTestStartLine("B46123");
    desk.tick();
    EXPECT_EQ(intake.texts(), QStringList{"45.123"});
    EXPECT_EQ(desk.timerBuffer().serial, "B45");
    QFile f(dir.filePath("club.TRE"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("10/04/25 14:03:27 - B046123\r\n10/04/25 14:03:28 - b1\r\nno dash\r\n10/04/25 14:03:29 - A1\r\n");
    f.close();
    EXPECT_EQ(TimerLink::timerLinesOfLog(f.fileName()), (QStringList{"B046123", "A1"}));
    EXPECT_TRUE(TimerLink::timerLinesOfLog(dir.filePath("none")).isEmpty());
}

TEST_F(Desk, TreeTestButtons)
{
    hooks.addRow("1", "A");
    hooks.addRow("2", "B");
    desk.treeBuffer() = "T1";
    desk.feedTreeTestLines("T1456\r\nT1500");
    desk.tick();
    EXPECT_EQ(hooks.rows[0][FinishCol::RT], "0.456");
    EXPECT_EQ(hooks.rows[1][FinishCol::RT], "0.500");
    hooks.addRow("3", "C");
    desk.feedTreeTestLine2("T1600");
    desk.tick();
    EXPECT_EQ(hooks.rows[2][FinishCol::RT], "0.600");
    desk.treeBuffer() += "T1700\r";
    desk.tick(); // the LF left by the CR LF does not spoil the next line
    EXPECT_EQ(audit.lines.size(), 3);
    QFile log(dir.filePath("club.TRE"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 4);
}

TEST_F(Desk, ResetFinishClearsTheRowAboveTheFirstWaitingRow)
{
    settings.timerType = 1;
    hooks.addRow("1", "A", "40.1");
    hooks.addRow("2", "B", "41.2");
    hooks.addRow("3", "C");
    desk.timerBuffer().serial = "A000001000\rB000046123\r";
    desk.tick();
    desk.resetFinish();
    EXPECT_TRUE(hooks.calls.contains("clearTime 2"));
    EXPECT_EQ(desk.pairing().starts(), QStringList{"000001000"});
}

TEST_F(Desk, TickIntervalAndReentryGuard)
{
    settings.timerInterval = 0;
    desk.startTick();
    EXPECT_EQ(desk.tickInterval(), 10);
    desk.setTickInterval(3);
    EXPECT_EQ(desk.tickInterval(), 3);
    // A time handed over inside a tick that triggers another tick is stored once.
    desk.timerBuffer().serial = "\x80" "321540\r\n";
    intake.also = [&](const FinishedTime &) { desk.tick(); };
    desk.tick();
    EXPECT_EQ(intake.times.size(), 1);
}

TEST_F(Desk, RunningClocksAreDrawn)
{
    settings.timerType = 2;
    desk.timerBuffer().serial = "A1000\r";
    desk.tick();
    desk.tick();
    EXPECT_TRUE(hooks.calls.contains("clock 0"));
}

// Every way a time reaches the intake carries it as milliseconds, read once
// where it came in; the text is only what the audit log shows.
TEST_F(Desk, EveryTimeReachesTheIntakeAsMilliseconds)
{
    struct Case { const char *name; int type; const char *chair; QByteArray serial; qint64 ms; };
    const QList<Case> cases = {
        {"jac", 0, "", "\x80" "321540\r\n", 45123},
        {"race america pair", 1, "", "A000010000\rB000055123\r", 45123},
        {"chrono wrap", 2, "", "A990000\rB035000\r", 45000},
        {"hd eighths", 4, "", "A1000000000\rA2000360004\r", 45001},
        {"fixed width", 1, "FELLMARK", "1234045.123xyz", 45123},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        intake.times.clear();
        desk.timerBuffer().clear();
        desk.pairing().initClear();
        settings.timerType = c.type;
        DeskContext ctx = desk.context();
        ctx.eventChair = QString::fromLatin1(c.chair);
        desk.setContext(ctx);
        desk.timerBuffer().serial = c.serial;
        desk.tick();
        ASSERT_EQ(intake.times.size(), 1);
        EXPECT_EQ(intake.times[0].time, RunTime::fromMs(c.ms));
    }
    intake.times.clear();
    desk.processTimeSend("46.5");
    desk.takeTypedTime("47.25");
    desk.takeTypedTime("4x");
    ASSERT_EQ(intake.times.size(), 3);
    EXPECT_EQ(intake.times[0].time, RunTime::fromMs(46500));
    EXPECT_EQ(intake.times[1].time, RunTime::fromMs(47250));
    EXPECT_TRUE(intake.times[2].time.isNone());
    EXPECT_EQ(intake.times[2].text, "4x");
}

} // namespace
