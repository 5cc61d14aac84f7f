// The desk's hand work on the panes. Cones, DNF and red light as a table of
// pane states to stored run rows on both engines; the same marks in a ladder
// (corrected times, the pairing decided again, cars advanced); stopped
// times and the lanes' counts of cars on course (a bye lane only where its
// start counted it); Drop with its head start; End Finish; the car labels,
// which never apply a correction by a click.
#include "engine/tests/panecaptions.h"
#include "qtprint.h"
#include "engine/paneactions.h"
#include "engine/timerloop.h"
#include "laneevent.h"

using namespace vm;
using namespace vm::twolane;

namespace {

const QString kActionStamp = QStringLiteral("06/14/2025  13:05:09");

struct ActionDesk {
    explicit ActionDesk(KasTimerType type = KasTimerType::RaceAmerica)
    {
        settings.timerType = type;
        settings.minRunTime.clear();
        PaneActionHooks h;
        h.logTree = [this](const QString &t) { log << t; };
        h.writeKasScreen = [this] { ++snapshots; };
        h.focusInput = [this](int box) { focus << box; };
        h.highlight = [this](int box) { focus << box; };
        h.ask = [this](const QString &q) {
            questions << q;
            return answer;
        };
        h.feedSimulated = [this](const QString &t) { fed << t; };
        h.serialLog = [this](const QString &t) { serial << t; };
        h.sendTimer = [this](const QByteArray &b) {
            sent << QString::fromLatin1(b);
            return true;
        };
        h.timerPortShown = [this] { return portShown; };
        h.showOverrideBox = [this](int pane) { overrideBoxes << pane; };
        actions = std::make_unique<PaneActions>(panes, settings, loop, h);
    }
    // A car with a finished time on pane n.
    void finished(int n, const char *car, const char *time, const char *rt = "0.612")
    {
        panes.setField(n, PaneField::CarNo, QString::fromLatin1(car));
        panes.setField(n, PaneField::Class, QStringLiteral("STR"));
        panes.setField(n, PaneField::Name, QStringLiteral("Ann Lee"));
        panes.setField(n, PaneField::Time, QString::fromLatin1(time));
        panes.setField(n, PaneField::RT, QString::fromLatin1(rt));
        panes.setField(n, PaneField::TimeStamp, kActionStamp);
    }

    qint64 now = 100000;
    KasSettings settings;
    PaneModel panes{[this] { return now; }};
    LoopHooks noHooks;
    TimerLoop loop{panes, settings, &noHooks};
    std::unique_ptr<PaneActions> actions;
    QStringList log, questions, fed, serial, sent;
    QList<int> focus, overrideBoxes;
    int snapshots = 0;
    bool answer = true, portShown = true;
};

class PaneActionsStoreTest : public LaneEventTest {
protected:
    QString runRow(const char *car)
    {
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat,"
                                                      " CT_CorrectedTime FROM CombTimes WHERE CT_DR_Number = ?"),
                                       {QString::fromLatin1(car)});
        if (r.size() != 1)
            return QStringLiteral("%1 rows").arg(r.size());
        QStringList f;
        for (int c = 0; c < 5; ++c)
            f << QString::number(r.value(0, c).toDouble());
        f << r.value(0, 5).toString();
        return f.join(u'/');
    }
};

// One pane, one stored run: each desk action and what the pane and the run
// row show after it.
TEST_P(PaneActionsStoreTest, PaneMarksToStoredRows)
{
    ActionDesk d;
    d.actions->setStorage(storage_.get());
    d.finished(0, "12", "32.345", "0.612");
    d.finished(1, "7", "31.002", "0.412");
    d.actions->MarkRedLight(0);
    d.actions->MarkRedLight(1);
    EXPECT_EQ(d.panes.pane(0).rl, QStringLiteral("NO"));
    EXPECT_EQ(d.panes.pane(1).rl, QStringLiteral("YES"));
    EXPECT_EQ(d.panes.pane(1).backColor, PaneColor::kRed);
    const auto stored = storage_->storePair(LaneRunOf(d.panes.pane(0), 0), LaneRunOf(d.panes.pane(1), 1));
    d.panes.setField(0, PaneField::InDB, stored[0].runMark);
    d.panes.setField(1, PaneField::InDB, stored[1].runMark);
    d.panes.setTimeUndo(0, d.panes.pane(0).time);
    EXPECT_EQ(runRow("12"), QStringLiteral("1/1/32.345/0/1/32.345"));
    EXPECT_EQ(runRow("7"), QStringLiteral("2/1/0/0/4/RL"));

    enum Act { Add, Del, OcAdd, OcDel, DnfOn, DnfOff };
    struct Step {
        int pane;
        Act act;
        const char *paneTime;  // the pane's time text afterwards
        const char *cones;     // lbCones
        qint32 back;           // the pane's back colour
        const char *row;       // course/run/time/cones/status/corrected
    };
    const Step steps[] = {
        {0, Add, "32.345\r\n+1", "1", PaneColor::kButtonFace, "1/1/32.345/1/1/34.345(1)"},
        {0, Add, "32.345\r\n+2", "2", PaneColor::kButtonFace, "1/1/32.345/2/1/36.345(2)"},
        // Add OC: an off-course of 10 s beside the cones, stored as hundreds.
        // (The row's text names cones and the off-course count after the
        // time; the step compares the time and the stored counts.)
        {0, OcAdd, "32.345\r\n+2 +1oc", "2", PaneColor::kButtonFace, "1/1/32.345/102/1/46.345("},
        {0, Add, "32.345\r\n+3 +1oc", "3", PaneColor::kButtonFace, "1/1/32.345/103/1/48.345("},
        {0, OcDel, "32.345\r\n+3", "3", PaneColor::kButtonFace, "1/1/32.345/3/1/38.345(3)"},
        {0, OcDel, "32.345\r\n+3", "3", PaneColor::kButtonFace, "1/1/32.345/3/1/38.345(3)"},
        {0, Del, "32.345\r\n+2", "2", PaneColor::kButtonFace, "1/1/32.345/2/1/36.345(2)"},
        {0, Del, "32.345\r\n+1", "1", PaneColor::kButtonFace, "1/1/32.345/1/1/34.345(1)"},
        {0, DnfOn, "32.345\r\n+1", "1", PaneColor::kBlack, "1/1/0/0/2/DNF"},
        {0, DnfOff, "32.345\r\n+1", "1", PaneColor::kButtonFace, "1/1/32.345/1/1/34.345(1)"},
        {0, Del, "32.345", "0", PaneColor::kButtonFace, "1/1/32.345/0/1/32.345"},
        {0, Del, "32.345", "0", PaneColor::kButtonFace, "1/1/32.345/0/1/32.345"},
        // A red-lit run stays a red light whatever the cones.
        {1, Add, "31.002\r\n+1", "1", PaneColor::kRed, "2/1/0/0/4/RL"},
    };
    int index = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("step %1").arg(index++).toStdString());
        switch (s.act) {
        case Add: d.actions->ChangePaneCones(s.pane, 1); break;
        case Del: d.actions->ChangePaneCones(s.pane, 2); break;
        case OcAdd: d.actions->ChangePaneOC(s.pane, 1); break;
        case OcDel: d.actions->ChangePaneOC(s.pane, 2); break;
        case DnfOn: d.actions->ckDNFClick(s.pane, true); break;
        case DnfOff: d.actions->ckDNFClick(s.pane, false); break;
        }
        const PaneRecord &p = d.panes.pane(s.pane);
        EXPECT_EQ(p.time, QString::fromLatin1(s.paneTime));
        EXPECT_EQ(p.cones, QString::fromLatin1(s.cones));
        EXPECT_EQ(p.backColor, s.back);
        EXPECT_TRUE(p.info.isEmpty()) << p.info.toStdString();
        const QString row = QString::fromLatin1(s.row);
        if (row.endsWith(u'('))
            EXPECT_TRUE(runRow(s.pane == 0 ? "12" : "7").startsWith(row)) << runRow(s.pane == 0 ? "12" : "7").toStdString();
        else
            EXPECT_EQ(runRow(s.pane == 0 ? "12" : "7"), row);
    }
    EXPECT_EQ(d.log.first(), QStringLiteral("cmdCone(0) [ADD] - 12 STR "));
    EXPECT_TRUE(d.log.contains(QStringLiteral("cmdOC(0) [ADD] - 12 STR ")));
    EXPECT_TRUE(d.log.contains(QStringLiteral("cmdOC(0) [DEL] - 12 STR ")));
    EXPECT_TRUE(d.log.contains(QStringLiteral("SET ckDNF(0) - 12 STR ")));
    EXPECT_TRUE(d.log.contains(QStringLiteral("CLEAR ckDNF(0) - 12 STR ")));
    EXPECT_EQ(d.snapshots, int(std::size(steps)));
    EXPECT_EQ(d.focus, QList<int>(int(std::size(steps)), 0));
}

TEST_P(PaneActionsStoreTest, UnstoredAndDnfPanesStoreNothing)
{
    ActionDesk d;
    d.actions->setStorage(storage_.get());
    // No stored run ("."): the pane changes, nothing is stored.
    d.finished(0, "12", "45.123");
    d.panes.setField(0, PaneField::InDB, QStringLiteral("."));
    d.panes.setField(0, PaneField::TimeUndo, QStringLiteral("44.000"));
    d.actions->ChangePaneCones(0, 1);
    EXPECT_EQ(d.panes.pane(0).time, QStringLiteral("45.123\r\n+1"));
    d.actions->ckDNFClick(0, true);
    EXPECT_EQ(d.panes.pane(0).timeUndo, QStringLiteral("44.000")); // not copied
    d.actions->ckDNFClick(0, false);
    EXPECT_EQ(d.panes.pane(0).time, QStringLiteral("44.000")); // still restored from it
    EXPECT_EQ(runRow("12"), QStringLiteral("0 rows"));
    EXPECT_EQ(d.snapshots, 3);

    // A pane showing "DNF" takes no cones: the log line and the focus only.
    d.finished(1, "7", " DNF ");
    d.log.clear();
    d.focus.clear();
    d.actions->ChangePaneCones(1, 1);
    EXPECT_EQ(d.panes.pane(1).time, QStringLiteral(" DNF "));
    EXPECT_EQ(d.log, QStringList{QStringLiteral("cmdCone(1) [ADD] - 7 STR ")});
    EXPECT_EQ(d.focus, QList<int>{0});
}

VM_INSTANTIATE_ENGINES(PaneActionsStoreTest);

TEST(PaneActions, ConeCountsOutsideALadder)
{
    ActionDesk d;
    struct Case {
        const char *before;
        int button;
        const char *after, *cones;
    };
    const Case cases[] = {
        {"", 1, "\r\n+1", "1"},
        {"45.123", 3, "45.123", "0"}, // a middle button takes a cone too
        {"45.123\r\n+3", 2, "45.123\r\n+2", "2"},
        {"45.123\r\n+99", 1, "45.123\r\n+99", "99"}, // held at 99
    };
    for (const Case &c : cases) {
        d.panes.setField(2, PaneField::Time, QString::fromLatin1(c.before));
        d.actions->ChangePaneCones(2, c.button);
        EXPECT_EQ(d.panes.pane(2).time, QString::fromLatin1(c.after)) << c.before;
        EXPECT_EQ(d.panes.pane(2).cones, QString::fromLatin1(c.cones)) << c.before;
    }
}

// What the ladder is asked.
struct PaneLadderCalls : PaneLadder {
    QStringList calls;
    void updateChallenge(int round) override { calls << QStringLiteral("decide %1").arg(round); }
    void advanceCar(int pane, bool clear) override { calls << QStringLiteral("advance %1 %2").arg(pane).arg(clear); }
    void advanceBye(bool stored) override { calls << QStringLiteral("bye %1").arg(stored); }
    void restoreDecision() override { calls << QStringLiteral("restore"); }
    void recordDnf(int slot, int round) override { calls << QStringLiteral("dnf slot %1 time%2").arg(slot).arg(round); }
    int currentPairSlot() const override { return 5; }
    // The round as the ladder judges it without a red light at the start.
    int runningRound() const override
    {
        return !panes || (panes->pane(0).info.isEmpty() && panes->pane(1).info.isEmpty()) ? 1 : 2;
    }
    void noteRedLightAtStart() override { ++redLightNotes; }
    const PaneModel *panes = nullptr;
    int redLightNotes = 0;
};

TEST(PaneActions, ConesInALadderShowTheCorrectedTimeAndDecideAgain)
{
    ActionDesk d;
    PaneLadderCalls ladder;
    d.actions->setLadder(&ladder);
    d.actions->setConePenalty(2);
    d.panes.setChallengeLoaded(true);
    d.finished(0, "12", "10.234");
    d.panes.setField(1, PaneField::Info, QStringLiteral("leading by 0.100"));
    struct Step {
        int button;
        const char *time, *tag;
    };
    const Step steps[] = {
        {1, "12.234\r\n+1", "1"}, {1, "14.234\r\n+2", "2"}, {2, "12.234\r\n+1", "1"},
        {2, "10.234", "0"},       {2, "10.234", "0"},
    };
    for (const Step &s : steps) {
        d.actions->ChangePaneCones(0, s.button);
        EXPECT_EQ(d.panes.pane(0).time, QString::fromLatin1(s.time));
        EXPECT_EQ(d.panes.pane(0).coneTag, QString::fromLatin1(s.tag));
    }
    EXPECT_EQ(ladder.calls, QStringList(5, QStringLiteral("decide 1")));
    d.panes.setField(1, PaneField::Info, QStringLiteral("WON by 0.100"));
    ladder.calls.clear();
    d.actions->ChangePaneCones(0, 1);
    EXPECT_EQ(ladder.calls, QStringList{QStringLiteral("decide 2")});
    // An empty time: the log line only.
    ladder.calls.clear();
    d.panes.setField(1, PaneField::Time, QString());
    d.actions->ChangePaneCones(1, 1);
    EXPECT_TRUE(ladder.calls.isEmpty());
    EXPECT_EQ(d.snapshots, 0);
}

TEST(PaneActions, DnfAndRedLightInALadder)
{
    ActionDesk d;
    PaneLadderCalls ladder;
    ladder.panes = &d.panes;
    d.actions->setLadder(&ladder);
    d.panes.setChallengeLoaded(true);
    d.finished(0, "12", "");
    d.finished(1, "7", "");
    // Round 1, DNF on the right: the left car goes on, ChalTime1 of slot 6.
    d.actions->ckDNFClick(1, true);
    EXPECT_EQ(ladder.calls, (QStringList{"advance 0 1", "dnf slot 6 time1"}));
    EXPECT_EQ(d.panes.pane(1).backColor, PaneColor::kBlack);
    // Both set: a stored bye.
    ladder.calls.clear();
    d.actions->ckDNFClick(0, true);
    EXPECT_EQ(ladder.calls, (QStringList{"bye 1", "dnf slot 5 time1"}));
    // Both cleared again: the last decision back; a leading pane cyan.
    d.panes.setField(0, PaneField::Info, QStringLiteral("Leading by 0.1"));
    ladder.calls.clear();
    d.actions->ckDNFClick(0, false); // the right car's DNF stands: the left car goes on
    EXPECT_EQ(ladder.calls, QStringList{QStringLiteral("advance 0 1")});
    d.actions->ckDNFClick(1, false);
    EXPECT_EQ(ladder.calls.last(), QStringLiteral("restore"));
    EXPECT_EQ(d.panes.pane(0).backColor, PaneColor::kCyan);
    EXPECT_EQ(d.panes.pane(1).backColor, PaneColor::kButtonFace);
    // Round 2 (a result text present): a DNF on the left writes ChalTime2 of slot 6.
    ladder.calls.clear();
    d.actions->ckDNFClick(0, true);
    EXPECT_EQ(ladder.calls, (QStringList{"advance 1 1", "dnf slot 6 time2"}));
    EXPECT_EQ(d.snapshots, 0);

    // No cars on the top panes: the tick is undone, nothing asked.
    ActionDesk e;
    PaneLadderCalls none;
    e.actions->setLadder(&none);
    e.panes.setChallengeLoaded(true);
    e.actions->ckDNFClick(0, true);
    EXPECT_FALSE(e.panes.pane(0).dnf);
    EXPECT_TRUE(none.calls.isEmpty());
    EXPECT_EQ(e.log, (QStringList{"SET ckDNF(0) -   ", "CLEAR ckDNF(0) -   "}));

    // Red lights: RT 0.5 is none, 0.499 and 0 are; a bye keeps its mark.
    struct RtCase {
        const char *rt;
        const char *rl;
    };
    for (const RtCase &r : {RtCase{"0.500", "NO"}, RtCase{"0.499", "YES"}, RtCase{"0.000", "YES"}, RtCase{"9.999", "NO"}}) {
        ActionDesk f;
        f.finished(0, "12", "", r.rt);
        f.actions->MarkRedLight(0);
        EXPECT_EQ(f.panes.pane(0).rl, QString::fromLatin1(r.rl)) << r.rt;
    }
    {
        ActionDesk f;
        f.finished(0, "12", "", "0.100");
        f.panes.setField(0, PaneField::Name, QStringLiteral("BYE"));
        f.actions->MarkRedLight(0);
        EXPECT_TRUE(f.panes.pane(0).rl.isEmpty());
    }
    // In a ladder: the other car wins by the red light; both red-lit: a bye shown.
    ActionDesk g;
    PaneLadderCalls rl;
    g.actions->setLadder(&rl);
    g.panes.setChallengeLoaded(true);
    g.finished(0, "12", "", "0.300");
    g.finished(1, "7", "", "0.412");
    g.panes.setField(1, PaneField::Breakout, QStringLiteral("Breakout: 0.1"));
    {
        PaneRecord shown = g.panes.pane(1);
        shown.breakoutShown = true;
        g.panes.setPane(1, shown);
    }
    g.actions->MarkRedLight(0);
    g.actions->MarkRedLight(1);
    EXPECT_EQ(rl.calls, (QStringList{"bye 0", "bye 0"}));
    g.finished(1, "7", "", "0.612");
    rl.calls.clear();
    g.actions->MarkRedLight(0);
    g.actions->MarkRedLight(1);
    EXPECT_EQ(rl.calls, QStringList{QStringLiteral("advance 1 0")});
    EXPECT_EQ(rl.redLightNotes, 3); // each red-lit start told the ladder before its texts
    EXPECT_EQ(g.panes.pane(1).info, QStringLiteral("WON by REDLIGHT"));
    EXPECT_EQ(g.panes.pane(1).backColor, PaneColor::kGreen);
    EXPECT_EQ(g.panes.pane(1).rl, QStringLiteral("NO"));
    EXPECT_EQ(g.panes.pane(0).backColor, PaneColor::kRed);
    EXPECT_TRUE(g.panes.pane(1).breakout.isEmpty());
    EXPECT_FALSE(g.panes.pane(1).breakoutShown); // emptied and hidden
}

TEST(PaneActions, StopTimeAndTheCarsOnCourse)
{
    struct Case {
        KasTimerType type;
        const char *rightName;
        int carsBefore[2];
        int carsAfter[2];
    };
    // A bye lane's count goes down only where its start counted it.
    const Case cases[] = {
        {KasTimerType::RaceAmerica, "Bo Dee", {1, 1}, {0, 0}},
        {KasTimerType::RaceAmerica, "BYE", {1, 1}, {0, 0}},
        {KasTimerType::Ddi, "BYE", {1, 1}, {0, 1}},
        {KasTimerType::RaceBox, "BYE", {2, 1}, {1, 1}},
        {KasTimerType::Ddi, "Bo Dee", {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        ActionDesk d(c.type);
        d.finished(0, "12", "");
        d.finished(1, "7", "");
        d.panes.setField(1, PaneField::Name, QString::fromLatin1(c.rightName));
        d.panes.setStartTime(0, 5000);
        d.panes.setStartTime(1, 5000);
        d.loop.setCarsOn(0, c.carsBefore[0]);
        d.loop.setCarsOn(1, c.carsBefore[1]);
        d.actions->timeLabel(0, true);
        EXPECT_EQ(d.questions, QStringList{QStringLiteral("Stop Both LEFT and RIGHT Times?")});
        EXPECT_EQ(d.loop.carsOn(0), c.carsAfter[0]);
        EXPECT_EQ(d.loop.carsOn(1), c.carsAfter[1]);
        EXPECT_EQ(d.panes.pane(0).time, QStringLiteral("0.000"));
        EXPECT_EQ(d.panes.pane(1).time, QString::fromLatin1(QByteArray(c.rightName) == "BYE" ? "" : "0.000"));
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(d.panes.pane(p).info, QStringLiteral("No Finish Time. Not Entered in DB"));
            EXPECT_EQ(d.panes.pane(p).backColor, PaneColor::kViolet);
        }
        EXPECT_EQ(d.log.last(), QStringLiteral("StopTime DBL-CLICK [BOTH] (0) "));
        EXPECT_EQ(d.focus, QList<int>{0});
    }
    // Both clocks stopped: nothing asked, nothing changed; No leaves all.
    ActionDesk d;
    d.finished(2, "12", "41.000");
    d.actions->StopTime(1, StopMode::Both);
    EXPECT_TRUE(d.questions.isEmpty());
    d.panes.setStartTime(4, 10);
    d.answer = false;
    d.actions->StopTime(2, StopMode::Both);
    EXPECT_EQ(d.questions.size(), 1);
    EXPECT_EQ(d.panes.pane(4).startTime, 10);
    // One pane: the question, the log line, "0.000" even without a clock.
    d.answer = true;
    d.actions->lbTimeDblClick(2);
    EXPECT_EQ(d.panes.pane(2).time, QStringLiteral("0.000"));
    EXPECT_EQ(d.log.mid(d.log.size() - 2),
              (QStringList{"StopTime DBL-CLICK [SINGLE] (2) 12 STR ", "Time DBL-CLICK (2) 12 STR "}));
    // FarmTek: the double click opens the override box.
    ActionDesk f(KasTimerType::FarmTek);
    f.actions->lbTimeDblClick(3);
    EXPECT_EQ(f.overrideBoxes, QList<int>{3});
    EXPECT_TRUE(f.questions.isEmpty());
}

TEST(PaneActions, DropStartsTheCarWithTheOtherLanesTime)
{
    ActionDesk d;
    d.loop.input(1).text = QStringLiteral("7STR");
    d.loop.input(1).name = QStringLiteral("Bo Dee");
    d.actions->cmdDrop(1);
    EXPECT_EQ(d.panes.pane(1).carNo, QStringLiteral("7"));
    EXPECT_EQ(d.panes.pane(1).name, QStringLiteral("Bo Dee"));
    EXPECT_EQ(d.panes.pane(1).startTime, d.now); // the left car still on course
    EXPECT_TRUE(d.loop.input(1).text.isEmpty());
    EXPECT_EQ(d.log.last(), QStringLiteral("cmdDrop(1) 7 STR "));
    d.panes.setField(0, PaneField::Time, QStringLiteral("12.345"));
    d.loop.input(1).text = QStringLiteral("30 STR");
    d.actions->cmdDrop(1);
    EXPECT_EQ(d.panes.pane(1).startTime, d.now - 12345);
    // An empty box and no waiting car: nothing, no log line.
    const int lines = d.log.size();
    d.actions->cmdDrop(0);
    EXPECT_EQ(d.log.size(), lines);

    // Drop Names: every row down one, both cars on the top panes.
    d.panes.setField(0, PaneField::CarNo, QStringLiteral("1"));
    d.panes.setField(3, PaneField::CarNo, QStringLiteral("3"));
    d.loop.input(0).text = QStringLiteral("12 STR");
    d.loop.input(1).text = QStringLiteral("BYE");
    d.actions->cmdDropNames();
    EXPECT_EQ(d.panes.pane(2).carNo, QStringLiteral("1"));
    EXPECT_EQ(d.panes.pane(5).carNo, QStringLiteral("3"));
    EXPECT_EQ(d.panes.pane(0).carNo, QStringLiteral("12"));
    EXPECT_EQ(d.panes.pane(0).startTime, d.now);
    EXPECT_TRUE(d.loop.input(0).text.isEmpty());
}

TEST(PaneActions, EndFinishByTimerType)
{
    {
        ActionDesk d;
        d.actions->cmdStop();
        EXPECT_EQ(d.sent, QStringList{QStringLiteral("C\r")});
        EXPECT_EQ(d.serial, QStringList{QStringLiteral("C")});
        EXPECT_EQ(d.log, QStringList{QStringLiteral("cmdEndFinish")});
    }
    {
        ActionDesk d; // no timer port: the clocks of the older row first
        d.portShown = false;
        d.panes.setStartTime(0, 50);
        d.panes.setStartTime(2, 40);
        d.actions->cmdStop();
        EXPECT_TRUE(d.sent.isEmpty());
        EXPECT_EQ(d.panes.pane(2).startTime, 0);
        EXPECT_EQ(d.panes.pane(0).startTime, 50);
    }
    {
        ActionDesk d(KasTimerType::RaceBox); // both running cars finished through the simulated input
        d.panes.setStartTime(0, 50);
        d.panes.setStartTime(1, 50);
        d.panes.setField(0, PaneField::RT, QStringLiteral("0.612"));
        d.panes.setField(1, PaneField::RT, QStringLiteral("0.700"));
        d.actions->cmdStop();
        EXPECT_EQ(d.fed, (QStringList{"B0.612", "D0.700"}));
    }
    {
        ActionDesk d(KasTimerType::FarmTek);
        d.panes.setStartTime(0, 50);
        d.actions->cmdStop();
        EXPECT_EQ(d.panes.pane(0).startTime, 0);
        EXPECT_EQ(d.focus, QList<int>{0});
    }
}

// FarmTek lanes count their own cars and give each finish to the lane's
// oldest car on course: End Finish takes the cars whose clocks it stops off
// course, so each lane's next car gets its own finish.
TEST(PaneActions, FarmTekEndFinishTakesTheStoppedCarsOffCourse)
{
    ActionDesk d(KasTimerType::FarmTek);
    auto start = [&](int lane, const char *car) {
        d.loop.input(lane).text = QString::fromLatin1(car) + QStringLiteral(" STR");
        d.loop.receive(lane, "A\r\n");
        d.loop.tick();
    };
    // A finish of the lane's timer: 0x80 and the time's six digits in
    // thousandths, lowest first.
    auto finish = [&](int lane, const char *reversedDigits) {
        d.loop.receive(lane, QByteArray("\x80") + reversedDigits + "\r\n");
        d.loop.tick();
    };
    start(0, "12");
    start(1, "7");
    ASSERT_EQ(d.loop.carsOn(0), 1);
    ASSERT_EQ(d.loop.carsOn(1), 1);
    d.actions->cmdStop();
    EXPECT_EQ(d.loop.carsOn(0), 0);
    EXPECT_EQ(d.loop.carsOn(1), 0);
    for (int p : {0, 1}) {
        EXPECT_EQ(d.panes.pane(p).startTime, 0) << p;
        EXPECT_EQ(d.panes.pane(p).info, QStringLiteral("No Finish Time. Not Entered in DB")) << p;
    }

    start(0, "5");
    start(1, "9");
    finish(0, "543210"); // 12.345
    finish(1, "654320"); // 23.456
    EXPECT_EQ(d.panes.pane(0).carNo, QStringLiteral("5"));
    EXPECT_EQ(d.panes.pane(0).time, QStringLiteral("12.345"));
    EXPECT_EQ(d.panes.pane(1).carNo, QStringLiteral("9"));
    EXPECT_EQ(d.panes.pane(1).time, QStringLiteral("23.456"));
    // The ended cars, a row down, took neither time.
    EXPECT_EQ(d.panes.pane(2).carNo, QStringLiteral("12"));
    EXPECT_EQ(d.panes.pane(3).carNo, QStringLiteral("7"));
    EXPECT_NE(d.panes.pane(2).time, QStringLiteral("12.345"));
    EXPECT_NE(d.panes.pane(3).time, QStringLiteral("23.456"));
    EXPECT_EQ(d.loop.carsOn(0), 0);
    EXPECT_EQ(d.loop.carsOn(1), 0);
}

TEST(PaneActions, CarLabelsNeverApplyACorrectionByAClick)
{
    ActionDesk d;
    d.finished(0, "12", "");
    d.panes.setField(0, PaneField::Car, QStringLiteral("2019 Mazda"));
    const PaneRecord before = d.panes.pane(0);
    d.actions->carLabelClick(0, false);
    d.actions->carLabelClick(0, true);
    EXPECT_EQ(d.panes.pane(0), before);
    EXPECT_TRUE(d.overrideBoxes.isEmpty());
    d.actions->carLabelDblClick(0, true);
    d.actions->carLabelDblClick(0, false);
    EXPECT_EQ(d.overrideBoxes, (QList<int>{0, 0}));
    EXPECT_EQ(d.log, (QStringList{"lbCar_Click(0) [Car class override] - 12 STR 2019 Mazda",
                                  "lbCarNo_Click(0) [Car class override] - 12 STR 2019 Mazda",
                                  "Car Number change DBL-CLICK (0) 12 STR 2019 Mazda",
                                  "Class change DBL-CLICK (0) 12 STR 2019 Mazda"}));
    // A pane with a 60-ft time: nothing, no log line.
    d.log.clear();
    d.panes.setField(0, PaneField::SixtyFt, QStringLiteral("2.101"));
    d.actions->carLabelClick(0, false);
    d.actions->carLabelDblClick(0, false);
    EXPECT_TRUE(d.log.isEmpty());
    EXPECT_EQ(d.overrideBoxes.size(), 2);
}

TEST(PaneActions, PauseHoldsTheWaitingCars)
{
    ActionDesk d;
    d.actions->ckPause(true);
    EXPECT_TRUE(d.actions->paused());
    d.actions->ckPause(false);
    EXPECT_FALSE(d.actions->paused());
    EXPECT_EQ(d.log, QStringList(2, QStringLiteral("ckPause")));
}

} // namespace
