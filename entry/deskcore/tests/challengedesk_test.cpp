// The desk's challenge mode from end to end on both engines: pairings of a
// LADIES bracket timed through the desk's timer port (a pseudo-terminal),
// with two runs each, a cone and a red light, down to the stored Challenge
// rows, the saved round and the bracket notices; and a saved round that
// outlives a desk killed with SIGKILL.
#include "deskcore/deskcontroller.h"
#include "deskcore/tests/recordingview.h"

#include "recording/announce.h"
#include "timerlink/deskports.h"

#include "core/announcerecord.h"
#include "core/datafolder.h"
#include "core/profile.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"
#include "ptypair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>

namespace vm::test {
namespace {

bool WaitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A JAC timer line: 0x80, the six digits of the thousandths backwards, CR LF.
QByteArray JacLine(int ms)
{
    QByteArray digits = QByteArray::number(ms).rightJustified(6, '0');
    std::reverse(digits.begin(), digits.end());
    return QByteArray("\x80") + digits + "\r\n";
}

struct Seeded {
    int slot;
    const char *car, *name;
    double dialIn;
};

// The quarter-final slots of the LADIES bracket.
const Seeded kLadies[] = {
    { 49, "11", "Ann Lee", 45.0 }, { 50, "12", "Bea Cole", 46.0 }, { 51, "13", "Cat Dunn", 44.0 },
    { 52, "14", "Dee Fox", 44.5 }, { 53, "15", "Eve Gray", 47.0 }, { 54, "16", "Fay Hill", 47.5 },
    { 55, "17", "Gil Ives", 48.0 }, { 56, "18", "Hal Jude", 48.5 },
};

class ChallengeDeskTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_Type = 0, Event_ConePenality = 2").ok());
        for (const Seeded &s : kLadies) {
            const QStringList name = QString::fromLatin1(s.name).split(u' ');
            ASSERT_TRUE(ExecuteSql(db(),
                                   "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, Dr_DSQ)"
                                   " VALUES ('LS', ?, ?, ?, ?, 0)",
                                   { QString::fromLatin1(s.car), name.at(0), name.at(1),
                                     QStringLiteral("M") + QString::fromLatin1(s.car) })
                            .ok());
            ASSERT_TRUE(ExecuteSql(db(),
                                   "INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName,"
                                   " ChalDialIn) VALUES ('LADIES', ?, ?, 'LS', ?, ?)",
                                   { s.slot, QString::fromLatin1(s.car), QString::fromLatin1(s.name), s.dialIn })
                            .ok());
        }
    }

    // A desk on the event with its timer on `port`, its tick running.
    std::unique_ptr<DeskController> openDesk(const QString &port)
    {
        const QString profile = folder() + QStringLiteral("/VmEntry.ECF");
        QString error;
        EXPECT_TRUE(SaveProfileText(QStringLiteral("TimerType=JAC\r\nJACComPort=") + port
                                        + QStringLiteral("\r\nTimerInterval=10\r\nMinRunTime=20\r\n"),
                                    profile, &error))
            << error.toStdString();
        auto st = std::make_unique<DeskStartup>();
        EXPECT_EQ(st->readProfile(profile), StartupOutcome::Ready);
        EXPECT_EQ(st->openEvent(event().name()), StartupOutcome::Ready);
        EXPECT_EQ(st->readEvent(), StartupOutcome::Ready);
        return std::make_unique<DeskController>(std::move(st), QStringLiteral("A"), view);
    }

    QString challengeCell(int slot, const char *column)
    {
        return ExecuteSql(db(),
                          QStringLiteral("SELECT ") + QString::fromLatin1(column)
                              + QStringLiteral(" FROM Challenge WHERE ChalType = 'LADIES' AND ChalPosition = ?"),
                          { slot })
            .scalar()
            .toString()
            .trimmed();
    }
    int count(const QString &sql) { return ExecuteSql(db(), sql).scalar(-1).toInt(); }

    RecordingView view;
};

// Two quarter-final pairings through the timer port: the first with two
// runs each and a cone, decided by the times; the second decided by a red
// light.
TEST_P(ChallengeDeskTest, PairingsTimedThroughTheTimerPortReachTheBracketAndItsRows)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto desk = openDesk(pty.deskEnd());
    desk->timing().startUp(QString());
    ASSERT_TRUE(WaitUntil([&] { return desk->timing().ports().isOpen(DeskPort::Timer); }));
    ChallengeDesk &chal = desk->challenge();
    ASSERT_EQ(desk->challengeType(), 0);

    chal.cmdChallenge(1); // LADIES
    ASSERT_EQ(desk->challengeType(), 7);
    EXPECT_EQ(chal.ChallengeTypeText(), "LADIES");
    EXPECT_EQ(desk->timing().tickInterval(), 3);
    ASSERT_TRUE(chal.slotCaption(49).startsWith("11")) << chal.slotCaption(49).toStdString();

    chal.ChalEntry_DblClick(49);
    ASSERT_TRUE(chal.IsChalQuarterFinalSlot());
    EXPECT_EQ(chal.pane(0).lbCarNo, "11");
    EXPECT_EQ(chal.pane(1).lbCarNo, "12");
    EXPECT_EQ(chal.lbChalRound(), "1");

    auto timerSends = [&](int ms, const std::function<bool()> &arrived) {
        EXPECT_TRUE(pty.write(JacLine(ms)));
        EXPECT_TRUE(WaitUntil(arrived)) << ms;
    };
    // Left car's first run, then a cone on it.
    timerSends(45500, [&] { return !chal.pane(0).lbTime.isEmpty(); });
    EXPECT_EQ(chal.lbChalRound(), "2");
    chal.cmdChalCone_MouseUp(0, 1);
    EXPECT_EQ(chal.pane(0).lbTime, "47.500+1");
    // A time below the minimum run time never reaches the panes.
    ASSERT_TRUE(pty.write(JacLine(5000)));
    QCoreApplication::processEvents();
    // Right car's first run: the quarter-final round is saved at once.
    timerSends(46200, [&] { return !chal.pane(1).lbTime.isEmpty(); });
    EXPECT_EQ(chal.pane(1).lbTime, "46.200");
    EXPECT_EQ(chal.lbChalRound(), "3");
    EXPECT_EQ(GetDBVarData(db(), "SaveChalRound,LADIES,49"), "47.500+1,46.200,,");
    EXPECT_EQ(chal.slotColor(49), kSavedRoundColour);
    EXPECT_EQ(chal.slotColor(50), kSavedRoundColour);
    EXPECT_EQ(challengeCell(57, "ChalCarNo"), ""); // not decided yet

    // The second runs.
    timerSends(45100, [&] { return !chal.pane(0).lbRT.isEmpty(); });
    EXPECT_EQ(chal.lbChalRound(), "4");
    timerSends(46400, [&] { return !chal.pane(1).lbRT.isEmpty(); });

    // Ann: best 45.100 against 45.000 (+0.100); Bea: best 46.200 against
    // 46.000 (+0.200). Ann moves on to slot 57.
    EXPECT_TRUE(chal.slotCaption(57).startsWith("11")) << chal.slotCaption(57).toStdString();
    EXPECT_EQ(challengeCell(57, "ChalCarNo"), "11");
    EXPECT_EQ(challengeCell(49, "ChalTime1"), chal.pane(0).lbTime.trimmed());
    EXPECT_EQ(challengeCell(49, "ChalTime1"), "47.500+1");
    EXPECT_EQ(challengeCell(49, "ChalTime2"), "45.100");
    EXPECT_EQ(challengeCell(50, "ChalTime1"), "46.200");
    EXPECT_EQ(challengeCell(50, "ChalTime2"), "46.400");
    EXPECT_EQ(chal.pane(0).resultsFrame, ChalColor::kGreen);

    // A third finish while the decided pairing is still on the panes (the
    // next pairing run without loading it): the stored result, the winner's
    // slot and its dial-in stay; the status line says why.
    const QString winnerCaption = chal.slotCaption(57);
    const QString dialIn57 = challengeCell(57, "ChalDialIn");
    view.problems.clear();
    timerSends(44000, [&] { return !view.problems.isEmpty(); });
    EXPECT_TRUE(view.problems.last().contains("already decided")) << view.problems.last().toStdString();
    EXPECT_EQ(challengeCell(49, "ChalTime1"), "47.500+1");
    EXPECT_EQ(challengeCell(49, "ChalTime2"), "45.100");
    EXPECT_EQ(challengeCell(50, "ChalTime1"), "46.200");
    EXPECT_EQ(challengeCell(50, "ChalTime2"), "46.400");
    EXPECT_EQ(challengeCell(57, "ChalCarNo"), "11");
    EXPECT_EQ(challengeCell(57, "ChalDialIn"), dialIn57);
    EXPECT_EQ(chal.slotCaption(57), winnerCaption);
    EXPECT_EQ(chal.pane(1).lbRT, "46.400");

    // The bracket notice: "PrintChallenge" in the Announce row and in its file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_Action = 'PrintChallenge' AND AN_ClassDes = 'LADIES'"
                    " AND AN_Number = '11'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_Action <> 'PrintChallenge'"), 0);
    QFile notice(AnnounceFolder() + u'/' + AnnounceFileName("LADIES", "11", 0));
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly)) << notice.fileName().toStdString();
    const QList<QByteArray> lines = notice.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0).trimmed(), "PrintChallenge");
    EXPECT_EQ(lines.at(1).trimmed(), "LADIES");

    // The next pairing: Cat's first run, then Dee leaves on a red light.
    chal.ChalEntry_DblClick(52);
    EXPECT_EQ(chal.pane(0).lbCarNo, "13");
    EXPECT_EQ(chal.lbChalRound(), "1");
    EXPECT_TRUE(chal.pane(0).lbTime.isEmpty());
    timerSends(44300, [&] { return !chal.pane(0).lbTime.isEmpty(); });
    chal.ckRL_Click(1, true);
    EXPECT_EQ(challengeCell(58, "ChalCarNo"), "13");
    EXPECT_EQ(challengeCell(52, "ChalTime1"), "RL");
    EXPECT_TRUE(chal.slotCaption(58).startsWith("13")) << chal.slotCaption(58).toStdString();

    // A pairing is no run: nothing reached the finish list or CombTimes.
    EXPECT_EQ(desk->finishList().dataRowCount(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Finish"), 0);

    // Leaving the challenge gives the tick its interval back and sends times
    // to the finish list again.
    chal.cmdExitChallenge();
    EXPECT_EQ(desk->challengeType(), 0);
    EXPECT_EQ(desk->timing().tickInterval(), 10);
    desk->shutDown();
}

// A desk process keeps a round and is killed with SIGKILL; a desk started
// afterwards finds the round, and restoring it replays every kept result
// without cutting the stored round short.
TEST_P(ChallengeDeskTest, ASavedRoundOutlivesAKilledDeskAndComesBackWhole)
{
    const QString profile = folder() + QStringLiteral("/VmEntry.ECF");
    QString error;
    ASSERT_TRUE(SaveProfileText(QStringLiteral("JACComPort=/nonexistent/timer\r\nTimerInterval=10\r\n"), profile,
                                &error));
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_challenge_desk"),
                { event().name(), folder() });
    ASSERT_TRUE(child.waitForStarted(5000));
    QByteArray out;
    ASSERT_TRUE(WaitUntil(
        [&] {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
            return out.contains('\n') || child.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_TRUE(out.startsWith("saved ")) << out.toStdString() << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QString kept = "47.500+1,46.200,45.100,";
    EXPECT_EQ(out.trimmed(), "saved " + kept.toLatin1());
    EXPECT_EQ(GetDBVarData(db(), "SaveChalRound,LADIES,49"), kept);

    auto desk = openDesk(QStringLiteral("/nonexistent/timer"));
    desk->timing().stopTick();
    ChallengeDesk &chal = desk->challenge();
    chal.cmdChallenge(1);
    // The round was saved under slot 49; a double-click on its partner
    // loads the pair and puts the round back.
    chal.ChalEntry_DblClick(50);
    EXPECT_EQ(chal.pane(0).lbTime, "47.500+1");
    EXPECT_EQ(chal.pane(1).lbTime, "46.200");
    EXPECT_EQ(chal.pane(0).lbRT, "45.100");
    EXPECT_EQ(chal.pane(1).lbRT, "");
    EXPECT_EQ(chal.lbChalRound(), "4");
    EXPECT_EQ(chal.slotColor(49), kSavedRoundColour);
    // The replay of the right car's time did not store the round again
    // without its second results.
    EXPECT_EQ(GetDBVarData(db(), "SaveChalRound,LADIES,49"), kept);
    EXPECT_EQ(challengeCell(57, "ChalCarNo"), "");

    // The pairing goes on where it stopped: Bea's second run decides it.
    desk->recorder().JACTimer(QStringLiteral("46.4"));
    EXPECT_EQ(chal.pane(1).lbRT, "46.400");
    EXPECT_EQ(challengeCell(57, "ChalCarNo"), "11");
    EXPECT_EQ(challengeCell(49, "ChalTime2"), "45.100");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes"), 0);

    // Reset Round removes the round and its marks.
    chal.setCurrentChalSlot(50);
    desk->savedRounds().mnuResetRound_Click();
    EXPECT_EQ(GetDBVarData(db(), "SaveChalRound,LADIES,49"), "");
    EXPECT_EQ(chal.slotColor(49), kSlotButtonFace);
    desk->shutDown();
}

// What the desk's intake lets through to the panes while a challenge runs:
// the texts a saved round comes back as, but no text that is not a time and
// no time below the minimum run time.
TEST_P(ChallengeDeskTest, TheIntakeTakesTheTextsOfASavedRoundAndRefusesTheRest)
{
    auto desk = openDesk(QStringLiteral("/nonexistent/timer"));
    desk->timing().stopTick();
    ChallengeDesk &chal = desk->challenge();
    chal.cmdChallenge(1);
    const struct {
        const char *text;
        Intake intake;
        const char *shown;
    } cases[] = {
        { "45.5", Intake::Challenge, "45.500" },
        { "47.500+1", Intake::Challenge, "47.500+1" },
        { "46.200+DNF", Intake::Challenge, "DNF" },
        { "DNF", Intake::Challenge, "DNF" },
        { "abc", Intake::NotATime, "" },
        { "5", Intake::TooShort, "" },
        { "5+DNF", Intake::Challenge, "DNF" },
        { "TIMER RESET", Intake::Ignored, "" },
    };
    for (const auto &c : cases) {
        chal.ChalEntry_DblClick(49);
        ASSERT_TRUE(chal.pane(0).lbTime.isEmpty());
        EXPECT_EQ(desk->recorder().JACTimer(QString::fromLatin1(c.text)), c.intake) << c.text;
        EXPECT_EQ(chal.pane(0).lbTime, c.shown) << c.text;
        EXPECT_EQ(chal.lbChalRound(), c.intake == Intake::Challenge ? "2" : "1") << c.text;
    }
    // Outside a challenge such texts are no times.
    chal.cmdExitChallenge();
    EXPECT_EQ(desk->recorder().JACTimer(QStringLiteral("46.200+DNF")), Intake::NotATime);
    EXPECT_EQ(desk->recorder().JACTimer(QStringLiteral("47.500+1")), Intake::NotATime);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes"), 0);
    desk->shutDown();
}

// The start tree in a LADIES challenge: each reaction time goes beside the
// next pane that has none and starts its car's clock; it is never taken for
// a run, and the car's time stops its clock.
TEST_P(ChallengeDeskTest, TreeReactionTimesGoBesideThePanesAndStartTheirClocks)
{
    auto desk = openDesk(QStringLiteral("/nonexistent/timer"));
    desk->timing().stopTick();
    ChallengeDesk &chal = desk->challenge();
    DeskChallenge &side = desk->deskChallenge();
    chal.cmdChallenge(1);
    chal.ChalEntry_DblClick(49);
    const auto &starts = desk->timing().pairing().board().starts;
    desk->timing().feedTreeTestLine2(QStringLiteral("T1456"));
    desk->timing().tick();
    EXPECT_EQ(side.treeReaction(0), "0.456");
    EXPECT_EQ(desk->challengePane(0).rt, "0.456");
    EXPECT_GT(starts[0], 1);
    desk->timing().feedTreeTestLine2(QStringLiteral("T1300"));
    desk->timing().tick();
    EXPECT_EQ(side.treeReaction(1), "0.300");
    EXPECT_GT(starts[1], 1);
    // The pairing's labels and stage are untouched.
    EXPECT_EQ(chal.pane(0).lbRT, "");
    EXPECT_EQ(chal.pane(1).lbRT, "");
    EXPECT_EQ(chal.pane(0).lbTime, "");
    EXPECT_EQ(chal.lbChalRound(), "1");
    // The left car's time stops the left clock only.
    desk->recorder().JACTimer(QStringLiteral("45.5"));
    EXPECT_EQ(chal.pane(0).lbTime, "45.500");
    EXPECT_EQ(starts[0], 0);
    EXPECT_GT(starts[1], 1);
    // The next pairing starts without the last one's reaction times.
    chal.ChalEntry_DblClick(51);
    EXPECT_EQ(side.treeReaction(0), "");
    EXPECT_EQ(side.treeReaction(1), "");
    desk->shutDown();
}

// In a match series a left time holding "DNF" (as a saved round brings it
// back) settles a pairing outside the quarter-finals at once: the right car
// moves on and the left car's row is marked.
TEST_P(ChallengeDeskTest, AMatchSeriesLeftDnfSettlesThePairing)
{
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Event SET Event_Type = 5").ok());
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Challenge SET ChalType = 'SUPER2'").ok());
    // A four-car board: the semi-finals 57/58 and 59/60.
    ASSERT_TRUE(ExecuteSql(db(), "UPDATE Challenge SET ChalPosition = ChalPosition + 8 WHERE ChalPosition <= 52").ok());
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Challenge WHERE ChalPosition > 60").ok());
    auto desk = openDesk(QStringLiteral("/nonexistent/timer"));
    desk->timing().stopTick();
    ChallengeDesk &chal = desk->challenge();
    chal.cmdChallenge(5);
    ASSERT_EQ(chal.ChallengeTypeText(), "SUPER2");
    chal.ChalEntry_DblClick(57);
    ASSERT_FALSE(chal.IsChalQuarterFinalSlot());
    ASSERT_EQ(chal.pane(0).lbCarNo, "11");
    EXPECT_EQ(desk->recorder().JACTimer(QStringLiteral("46.200+DNF")), Intake::Challenge);
    EXPECT_EQ(chal.pane(0).lbTime, "DNF");
    EXPECT_EQ(ExecuteSql(db(), "SELECT ChalCarNo FROM Challenge WHERE ChalType = 'SUPER2' AND ChalPosition = 61")
                  .scalar()
                  .toString()
                  .trimmed(),
              "12");
    EXPECT_EQ(ExecuteSql(db(), "SELECT ChalTime1 FROM Challenge WHERE ChalType = 'SUPER2' AND ChalPosition = 57")
                  .scalar()
                  .toString()
                  .trimmed(),
              "DNF");
    desk->shutDown();
}

VM_INSTANTIATE_ENGINES(ChallengeDeskTest);

} // namespace
} // namespace vm::test
