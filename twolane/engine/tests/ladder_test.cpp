// The challenge ladder without its window: slot arithmetic, captions and
// byes, the pairing decision as a table of rounds, same-car pairings, and
// whole ladders of 8 and 32 cars run pairing by pairing on both engines.
#include "engine/tests/panecaptions.h"
#include "engine/kassettings.h"
#include "engine/ladder.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"
#include "results/bracketslot.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace vm::twolane {
namespace {

// The desk as the ladder sees it: car boxes that find every car as
// "Driver <number>", recorded messages and answers.
class TestHooks : public LadderHooks {
public:
    void logTree(const QString &t) override { log << t; }
    void message(const QString &t) override { messages << t; }
    bool confirm(const QString &t) override
    {
        questions << t;
        return answer;
    }
    void enterCarBox(int box, const QString &text, QString *name, QString *car) override
    {
        boxes[box] = text;
        QString number = text.section(QLatin1Char(' '), 0, 0);
        *name = number.isEmpty() ? QString() : QStringLiteral("Driver ") + number;
        *car = number.isEmpty() ? QString() : QStringLiteral("Car ") + number;
    }
    void nameAndCar(const QString &entry, QString *name, QString *car) override
    {
        *name = QStringLiteral("Found ") + entry;
        *car = QString();
    }
    void sendToDisplay(int lane, const QString &t) override { displays << QString::number(lane) + QLatin1Char('|') + t; }
    void writeRunLine(int lane, const QString &) override { runLines << lane; }
    void notice(const QString &t) override { notices << t; }
    QStringList log, messages, questions, displays, notices;
    QList<int> runLines;
    std::map<int, QString> boxes;
    bool answer = true;
};

TEST(LadderSlots, PartnersAndNextRoundSlots)
{
    const std::pair<int, int> partners[] = {{1, 2}, {2, 1}, {33, 34}, {63, 64}, {65, 66}, {67, 68}, {69, 70}};
    for (auto [slot, partner] : partners)
        EXPECT_EQ(GetMatchChalIdx(slot), partner) << slot;
    const std::pair<int, int> next[] = {{1, 33},  {2, 33},  {63, 64}, {31, 48}, {32, 48}, {33, 49}, {34, 49},
                                        {47, 56}, {48, 56}, {55, 60}, {56, 60}, {57, 61}, {58, 61}, {59, 62},
                                        {60, 62}, {61, 63}, {62, 63}, {65, 67}, {66, 67}, {69, 71}, {70, 71},
                                        {67, 0},  {71, 0},  {68, 0},  {0, 0},   {72, 0}};
    for (auto [slot, to] : next)
        EXPECT_EQ(GetNextSeedBracketIdx(slot), to) << slot;
}

TEST(LadderSlots, SizesAndPlaces)
{
    const std::pair<std::pair<int, int>, int> sizes[] = {
        {{0, 0}, 8}, {{5, 1}, 32}, {{5, 33}, 16}, {{5, 49}, 8}, {{5, 57}, 4}, {{5, 61}, 2}, {{5, 50}, 0}};
    for (auto [in, size] : sizes)
        EXPECT_EQ(LadderSizeOf(in.first, in.second), size) << in.first << " " << in.second;

    const LadderLayout l = DrawChallengeLadder(32, 0, 3);
    const std::pair<int, int> tops[] = {{1, 240}, {32, 7680}, {33, 360}, {49, 600}, {57, 1080},
                                        {61, 2040}, {63, 3960}, {65, 7180}, {66, 7660}, {67, 7420}};
    for (auto [slot, y] : tops)
        EXPECT_EQ(l.places[std::size_t(slot)].y, y) << slot;
    EXPECT_EQ(l.frameHeight, 7805);
    EXPECT_TRUE(l.places[1].vLineShown);
    EXPECT_FALSE(l.places[2].vLineShown);
    EXPECT_FALSE(l.places[69].labelShown);
    EXPECT_EQ(DrawChallengeLadder(32, 240, 3).frameHeight, 7805); // 0 draws as 240

    const LadderLayout eight = DrawChallengeLadder(8, 240, 3);
    EXPECT_FALSE(eight.places[1].labelShown);
    EXPECT_FALSE(eight.places[33].labelShown);
    EXPECT_TRUE(eight.places[49].labelShown);
    EXPECT_TRUE(eight.places[67].hLineShown);
    const LadderLayout four = DrawChallengeLadder(4, 240, 3);
    EXPECT_FALSE(four.places[49].labelShown);
    EXPECT_TRUE(four.places[67].labelShown);
    EXPECT_FALSE(four.places[67].hLineShown);
    const LadderLayout bonus = DrawChallengeLadder(8, 240, 2);
    EXPECT_FALSE(bonus.runoffCaptionShown);
    EXPECT_FALSE(bonus.places[65].labelShown);
    EXPECT_FALSE(bonus.places[67].labelShown);
}

class LadderScreen : public ::testing::Test {
protected:
    LadderScreen() : ladder(panes, settings, &hooks) {}
    QString place(int slot, const QString &car, const QString &cls, const QString &name, double dial)
    {
        QString n = name;
        ladder.PopulateChalEntry(slot, car, cls, n, dial);
        return n;
    }
    PaneModel panes{[] { return qint64(1000); }};
    KasSettings settings;
    TestHooks hooks;
    ChallengeLadder ladder;
};

TEST_F(LadderScreen, CaptionsAndByes)
{
    // A 20-character name shows as its first 15.
    EXPECT_EQ(place(5, QStringLiteral("12"), QStringLiteral("STH"), QStringLiteral("Abcdefghijklmnopqrst"), 12.5),
              QStringLiteral("Abcdefghijklmno"));
    EXPECT_EQ(ladder.caption(5), QStringLiteral("12STH Abcdefghijklmno 12.500"));

    // A bye facing a car, loaded in either order, carries the car on.
    place(1, QStringLiteral("7"), QStringLiteral("STR"), QStringLiteral("A"), 11);
    place(2, QStringLiteral("BYE"), QString(), QString(), 0);
    EXPECT_EQ(ladder.caption(33), QStringLiteral("7STR A 11.000"));
    place(4, QStringLiteral("BYE"), QString(), QString(), 0);
    place(3, QStringLiteral("8"), QStringLiteral("STR"), QStringLiteral("B"), 10);
    EXPECT_EQ(ladder.caption(34), QStringLiteral("8STR B 10.000"));
    // ... and a winner placed next to a bye goes on a round more.
    EXPECT_EQ(ladder.caption(49), QString());
    place(36, QStringLiteral("BYE"), QString(), QString(), 0);
    place(35, QStringLiteral("9"), QStringLiteral("STR"), QStringLiteral("C"), 9);
    EXPECT_EQ(ladder.caption(50), QStringLiteral("9STR C 09.000"));

    // Only a partner that is exactly a bye lets a car through.
    place(11, QStringLiteral("5"), QStringLiteral("X"), QStringLiteral("BYERS"), 1);
    place(12, QStringLiteral("6"), QStringLiteral("X"), QStringLiteral("Y"), 1);
    EXPECT_EQ(ladder.caption(38), QString());
}

// One pairing's panes: dial-ins, times, reaction times, red lights, DNF.
struct Lane {
    const char *dial, *time, *rl = "", *rt = "";
    bool dnf = false;
};

class LadderDecision : public LadderScreen {
protected:
    void SetUp() override
    {
        place(1, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Car One"), 12.0);
        place(2, QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("Car Two"), 11.5);
        ladder.ChalEntryDblClick(1);
    }
    void lanes(const Lane &left, const Lane &right)
    {
        const Lane both[] = {left, right};
        for (int n = 0; n < 2; ++n) {
            PaneRecord p = panes.pane(n);
            p.chalDialIn = QString::fromLatin1(both[n].dial);
            p.time = ReadPaneClock(QString::fromLatin1(both[n].time));
            p.rl = ReadPaneLight(QString::fromLatin1(both[n].rl));
            p.rt = ReadPaneFigure(QString::fromLatin1(both[n].rt));
            p.dnf = both[n].dnf;
            panes.setPane(n, p);
        }
    }
};

TEST_F(LadderDecision, ThePairingLoadsWithItsDialIns)
{
    EXPECT_EQ(ladder.currentPairSlot(), 1);
    EXPECT_EQ(ladder.nextRoundSlot(), 33);
    EXPECT_EQ(panes.pane(0).carNo, QStringLiteral("1"));
    EXPECT_EQ(panes.pane(0).chalDialIn, QStringLiteral("12.000"));
    EXPECT_EQ(panes.pane(1).name, QStringLiteral("Driver 2"));
    EXPECT_EQ(hooks.log.front(), QStringLiteral("ChalEntry DBL-CLICK (1) 1A Car One 12.000"));
}

TEST_F(LadderDecision, RoundsAsATable)
{
    // lanes of round 1 and 2, then the texts of panes 0 and 1, the
    // breakouts shown, the winning pane and the slot 33 caption.
    struct Case {
        const char *name;
        Lane r1l, r1r, r2l, r2r;
        const char *lead0, *lead1, *won0, *won1, *break0, *break1;
        int green; // -1: nobody
        const char *slot33, *msg;
    };
    const Case cases[] = {
        {"worked pairing", {"12.000", "11.950"}, {"11.500", "11.600"}, {"11.500", "11.520"}, {"12.000", "12.030"},
         "Leading by 0.150", "", "", "WON by 0.140", "", "breakout:0.020", 1, "1A Driver 1 11.970",
         "New Dialin for Driver 1 is 11.970"},
        {"equal margins: the right car leads", {"12.000", "12.100"}, {"11.500", "11.600"}, {"11.500", "11.600"},
         {"12.000", "12.100"}, "", "Leading by 0.000", "", "WON by 0.000", "", "", 1, "1A Driver 1 12.000", ""},
        {"margin of exactly 0 in round 2: the right car", {"12.000", "12.100"}, {"11.500", "11.500"},
         {"11.500", "11.600"}, {"12.000", "12.000"}, "", "Leading by 0.100", "", "WON by 0.000", "", "", 1,
         "1A Driver 1 12.000", ""},
        {"half a millisecond goes to the even one", {"12.000", "11.999"}, {"11.500", "11.700"},
         {"11.500", "11.700"}, {"12.000", "12.000"}, "Leading by 0.201", "", "", "WON by 0.401", "",
         "breakout:0.001", 1, "1A Driver 1 11.998", "New Dialin for Driver 1 is 11.998"},
        {"three halves of 3 ms", {"12.000", "11.997"}, {"11.500", "11.700"}, {"11.500", "11.700"},
         {"12.000", "12.000"}, "Leading by 0.203", "", "", "WON by 0.403", "", "breakout:0.003", 1,
         "1A Driver 1 11.996", "New Dialin for Driver 1 is 11.996"},
        {"red light in round 1", {"12.000", "11.950", "YES"}, {"11.500", "11.600"}, {"11.500", "11.520"},
         {"12.000", "12.030"}, "", "WON by REDLIGHT", "WON by 0.010", "", "", "", 0, "2A Driver 2 11.500", ""},
        {"both red in round 2: pane 1 wins", {"12.000", "11.950"}, {"11.500", "11.600"},
         {"11.500", "11.520", "YES"}, {"12.000", "12.030", "YES"}, "Leading by 0.150", "", "", "WON by REDLIGHT",
         "", "breakout:0.050", -1, "", ""},
        {"zero time", {"12.000", "11.950"}, {"11.500", "11.600"}, {"11.500", ""}, {"12.000", "12.030"},
         "Leading by 0.150", "", "Zero Time, No Drivers Advance", "Zero Time, No Drivers Advance", "", "", -1, "",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        lanes(c.r1l, c.r1r);
        ladder.UpdateChallenge(0);
        EXPECT_EQ(panes.pane(0).info, QString::fromLatin1(c.lead0));
        EXPECT_EQ(panes.pane(1).info, QString::fromLatin1(c.lead1));
        ladder.cmdChalSwapSides();
        EXPECT_TRUE(panes.pane(0).time.isEmpty());
        lanes(c.r2l, c.r2r);
        ladder.UpdateChallenge(0);
        EXPECT_EQ(panes.pane(0).info, QString::fromLatin1(c.won0));
        EXPECT_EQ(panes.pane(1).info, QString::fromLatin1(c.won1));
        EXPECT_EQ(panes.pane(0).breakoutShown ? panes.pane(0).breakout : QString(), QString::fromLatin1(c.break0));
        EXPECT_EQ(panes.pane(1).breakoutShown ? panes.pane(1).breakout : QString(), QString::fromLatin1(c.break1));
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(panes.pane(n).backColor == PaneColor::kGreen, n == c.green) << n;
        EXPECT_EQ(ladder.caption(33), QString::fromLatin1(c.slot33));
        EXPECT_EQ(ladder.message(), QString::fromLatin1(c.msg));
        // The next case starts from an empty winner's slot.
        ladder.mnuChalClear(33);
    }
}

// The winner of a red light shows green with "WON by REDLIGHT", in round 1
// and in round 2; the red-lit pane stays red (two red lights: both red).
TEST_F(LadderDecision, TheRedLightWinnerTurnsGreen)
{
    struct Case {
        int round;
        bool leftRed, rightRed;
        int winner;
    };
    for (const Case c : {Case{1, true, false, 1}, Case{1, false, true, 0}, Case{2, true, false, 1},
                         Case{2, false, true, 0}, Case{2, true, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "round " << c.round << " winner " << c.winner);
        SetUp();
        if (c.round == 2) {
            lanes({"12.000", "11.950"}, {"11.500", "11.600"});
            ladder.UpdateChallenge(0);
            ladder.cmdChalSwapSides();
        }
        lanes({"12.000", "11.950", c.leftRed ? "YES" : "NO", c.leftRed ? "0.400" : "0.600"},
              {"11.500", "11.600", c.rightRed ? "YES" : "NO", c.rightRed ? "0.400" : "0.600"});
        ladder.UpdateChallenge(0);
        EXPECT_EQ(panes.pane(c.winner).info, QStringLiteral("WON by REDLIGHT"));
        const bool both = c.leftRed && c.rightRed; // nobody wins: both stay red
        EXPECT_EQ(panes.pane(c.winner).backColor, both ? PaneColor::kRed : PaneColor::kGreen);
        EXPECT_EQ(panes.pane(1 - c.winner).backColor, PaneColor::kRed);
        ladder.mnuChalClear(33);
    }
}

TEST_F(LadderDecision, TheWorkedPairingsFirstRound)
{
    settings.showChalDiff = true;
    settings.displayPort1 = QStringLiteral("COM3");
    settings.displayPort2 = QStringLiteral("NONE");
    lanes({"12.000", "11.950"}, {"11.500", "11.600"});
    ladder.UpdateChallenge(0);
    EXPECT_EQ(panes.pane(0).backColor, PaneColor::kCyan);
    EXPECT_EQ(panes.pane(0).breakout, QStringLiteral("breakout:0.050"));
    EXPECT_TRUE(panes.pane(0).breakoutShown);
    EXPECT_EQ(panes.pane(1).breakout, QStringLiteral("breakout:-0.100"));
    EXPECT_FALSE(panes.pane(1).breakoutShown);
    EXPECT_EQ(panes.pane(6).info, QStringLiteral("Leading by 0.150")); // the round-1 store
    EXPECT_EQ(hooks.displays, QStringList{QStringLiteral("0|d 0.150")});
    // Swap Sides takes the texts along and shows the breakout on its new side.
    ladder.cmdChalSwapSides();
    EXPECT_EQ(panes.pane(1).info, QStringLiteral("Leading by 0.150"));
    EXPECT_TRUE(panes.pane(1).breakoutShown);
    EXPECT_FALSE(panes.pane(0).breakoutShown);
    EXPECT_EQ(panes.pane(0).carNo, QStringLiteral("2"));
    EXPECT_EQ(hooks.boxes[0], QStringLiteral("2 A"));
    ladder.cmdChalSwapSides();
    EXPECT_EQ(panes.pane(0).carNo, QStringLiteral("1"));
}

TEST_F(LadderDecision, SameCarPairingTheLowerTotalWins)
{
    ladder.ckChalSameCarClick(true);
    EXPECT_EQ(panes.pane(0).backColor, PaneColor::kLightBlue);
    ladder.ChalEntryDblClick(1);
    EXPECT_EQ(panes.pane(1).name, QStringLiteral("SAME CAR"));
    // First driver: round 1 on the left, 0.100 under its 12.000.
    lanes({"12.000", "11.900", "", "0.450"}, {"", ""});
    ladder.UpdateChallenge(0);
    EXPECT_EQ(panes.pane(0).info, QStringLiteral("Under Dialin by 0.550"));
    EXPECT_EQ(ladder.sameCarTotal(0), QStringLiteral("-0.1"));
    EXPECT_EQ(panes.pane(2).time, QStringLiteral("11.900"));
    ladder.cmdChalSwapSides();
    lanes({"", ""}, {"12.000", "11.950", "", "0.500"});
    ladder.UpdateChallenge(0);
    // Round 2 done: the second driver lines up on the left.
    EXPECT_EQ(ladder.sameCarTotal(0), QStringLiteral("-0.15"));
    EXPECT_EQ(hooks.messages.back(), QStringLiteral("Line up Driver 2 [2 A] in the same car on the LEFT side"));
    EXPECT_EQ(panes.pane(0).carNo, QStringLiteral("2"));
    EXPECT_EQ(panes.pane(0).chalDialIn, QStringLiteral("11.500"));
    EXPECT_EQ(panes.pane(1).car, QStringLiteral("Running Second Car"));
    EXPECT_EQ(panes.pane(3).time, QStringLiteral("11.950"));
    // Second driver: 0.020 under, then 0.010 over: total -0.010, higher
    // than the first driver's -0.150: the first driver wins.
    lanes({"11.500", "11.480", "", "0.400"}, {"", ""});
    ladder.UpdateChallenge(0);
    EXPECT_EQ(ladder.sameCarTotal(1), QStringLiteral("-0.02"));
    ladder.cmdChalSwapSides();
    lanes({"", ""}, {"11.500", "11.510", "", "0.400"});
    ladder.UpdateChallenge(0);
    EXPECT_EQ(panes.pane(0).carNo, QStringLiteral("1"));
    EXPECT_EQ(panes.pane(0).info, QStringLiteral("WON by 0.140"));
    EXPECT_EQ(panes.pane(0).backColor, PaneColor::kGreen);
    EXPECT_EQ(panes.pane(1).carNo, QStringLiteral("2"));
    EXPECT_EQ(hooks.runLines, (QList<int>{0, 1}));
    EXPECT_EQ(ladder.caption(33).section(QLatin1Char(' '), 0, 0), QStringLiteral("1A"));
    EXPECT_TRUE(ladder.sameCarTotal(0).isEmpty());
}

TEST_F(LadderDecision, SameCarTotalsStartAfreshWithEachPairing)
{
    ladder.ckChalSameCarClick(true);
    ladder.ChalEntryDblClick(1);
    lanes({"12.000", "11.900", "", "0.450"}, {"", ""});
    ladder.UpdateChallenge(0);
    ASSERT_FALSE(ladder.sameCarTotal(0).isEmpty());
    // Abandoned: the pairing loaded again counts its first run as the first
    // driver's.
    ladder.ChalEntryDblClick(2);
    EXPECT_TRUE(ladder.sameCarTotal(0).isEmpty());
    lanes({"12.000", "12.100", "", "0.450"}, {"", ""});
    ladder.UpdateChallenge(0);
    EXPECT_EQ(ladder.sameCarTotal(0), QStringLiteral(" 0.1"));
    EXPECT_TRUE(ladder.sameCarTotal(1).isEmpty());
}

TEST_F(LadderDecision, SameCarTie)
{
    ladder.ckChalSameCarClick(true);
    ladder.ChalEntryDblClick(1);
    const Lane runs[][2] = {{{"12.000", "11.900"}, {"", ""}}, {{"", ""}, {"12.000", "12.000"}},
                            {{"11.500", "11.400"}, {"", ""}}, {{"", ""}, {"11.500", "11.500"}}};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 1)
            ladder.cmdChalSwapSides();
        lanes(runs[i][0], runs[i][1]);
        ladder.UpdateChallenge(0);
    }
    EXPECT_EQ(hooks.messages.back(), QStringLiteral("TIE!  Rerun this pairing"));
    EXPECT_TRUE(ladder.caption(33).isEmpty());
    EXPECT_FALSE(ladder.sameCarTotal(1).isEmpty());
}

TEST_F(LadderDecision, PairingControls)
{
    // A partner that is a bye: the log line, both panes empty, nothing loaded.
    place(3, QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("C"), 10);
    place(4, QStringLiteral("BYE"), QString(), QString(), 0);
    ladder.ChalEntryDblClick(4);
    EXPECT_TRUE(panes.pane(0).carNo.isEmpty());
    EXPECT_EQ(ladder.currentPairSlot(), 1);
    // An empty slot does nothing at all.
    const int lines = int(hooks.log.size());
    ladder.ChalEntryDblClick(20);
    EXPECT_EQ(int(hooks.log.size()), lines);
    // Next Pair moves on even past a pairing it cannot load.
    ladder.cmdChalNextPair();
    EXPECT_EQ(ladder.currentPairSlot(), 3);
    EXPECT_EQ(ladder.nextRoundSlot(), 34);
    // The slot menu's Change gives the dialog the slot's words.
    const SlotEdit e = ladder.mnuChalChange(3);
    EXPECT_EQ(e.carText, QStringLiteral("3A"));
    EXPECT_EQ(e.dialIn, QStringLiteral("10.000"));
    EXPECT_EQ(e.name, QStringLiteral("Found 3A"));
    EXPECT_EQ(ladder.mnuChalChange(4).carText, QStringLiteral("BYE"));
    // Advance from 62 to 63; from 67 nowhere.
    place(62, QStringLiteral("9"), QStringLiteral("B"), QStringLiteral("N"), 9.5);
    ladder.mnuChalAdvance(62);
    EXPECT_EQ(ladder.caption(63), QStringLiteral("9B Found 9 B 09.500"));
    EXPECT_EQ(ladder.caption(62), QStringLiteral("9B N 09.500"));
}

// ---- On the event ----------------------------------------------------------

class LadderEvent : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        hooks_.answer = true;
        settings_.chalAnnounce = false;
        ladder_ = std::make_unique<ChallengeLadder>(panes_, settings_, &hooks_);
        ladder_->setEvent(&db(), 2, dataPath(QStringLiteral("tmp")));
    }
    void TearDown() override
    {
        ladder_.reset();
        EventTest::TearDown();
    }
    void addRow(int slot, const QString &car, double dial)
    {
        db::ChallengeEntry e;
        e.type = QStringLiteral("SUPER");
        e.position = slot;
        e.carNumber = car;
        e.classDes = car == QLatin1String("BYE") ? QStringLiteral("BYE") : QStringLiteral("STR");
        e.name = car == QLatin1String("BYE") ? QStringLiteral("BYE") : QStringLiteral("Driver ") + car;
        e.dialIn = dial;
        ASSERT_TRUE(db::ChallengeStore(db()).insert(e));
    }
    std::map<int, db::ChallengeEntry> rows()
    {
        std::vector<db::ChallengeEntry> all;
        EXPECT_TRUE(db::ChallengeStore(db()).entries(QStringLiteral("SUPER"), &all));
        std::map<int, db::ChallengeEntry> out;
        for (const db::ChallengeEntry &e : all) {
            EXPECT_EQ(out.count(e.position), 0u) << "two rows in slot " << e.position;
            out[e.position] = e;
        }
        return out;
    }
    // The pairing on the panes run: the car of the first slot 0.1 s under
    // its dial-in in both rounds, its opponent 0.1 s over.
    void runPairing()
    {
        auto set = [this](int n, double delta) {
            PaneRecord p = panes_.pane(n);
            p.time = ReadPaneClock(QString::number(Val(p.chalDialIn) + delta, 'f', 3));
            panes_.setPane(n, p);
        };
        set(0, -0.1);
        set(1, 0.1);
        ladder_->UpdateChallenge(0);
        ladder_->cmdChalSwapSides();
        set(1, -0.1);
        set(0, 0.1);
        ladder_->UpdateChallenge(0);
    }
    // From `first` on, every pairing that loads is run, until Next Pair has
    // passed the runoff.
    int runLadder(int first)
    {
        int pairings = 0;
        ladder_->ChalEntryDblClick(first);
        while (ladder_->currentPairSlot() <= 65) {
            if (!panes_.pane(0).carNo.isEmpty()) {
                runPairing();
                ++pairings;
            }
            ladder_->cmdChalNextPair();
        }
        return pairings;
    }

    PaneModel panes_{[] { return qint64(1000); }};
    KasSettings settings_;
    TestHooks hooks_;
    std::unique_ptr<ChallengeLadder> ladder_;
};

TEST_P(LadderEvent, EightCarsWithAByeAndTheRunoff)
{
    for (int i = 0; i < 7; ++i)
        addRow(49 + i, QString::number(i + 1), 10 + i);
    addRow(56, QStringLiteral("BYE"), 0);
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    EXPECT_EQ(ladder_->size(), 8);
    EXPECT_EQ(ladder_->caption(60), QStringLiteral("7STR Driver 7 16.000")); // over the bye
    EXPECT_EQ(runLadder(49), 3 + 2 + 1 + 1);
    const std::map<int, db::ChallengeEntry> r = rows();
    // First cars win: 1 beats 2, 3 beats 4, 5 beats 6; 1 beats 3, 5 beats 7.
    auto car = [&](int slot) { return r.count(slot) ? r.at(slot).carNumber : QString(); };
    EXPECT_EQ(car(57), QStringLiteral("1"));
    EXPECT_EQ(car(58), QStringLiteral("3"));
    EXPECT_EQ(car(59), QStringLiteral("5"));
    EXPECT_EQ(r.count(60), 0u); // carried over the bye on screen only
    EXPECT_EQ(car(61), QStringLiteral("1"));
    EXPECT_EQ(car(62), QStringLiteral("5"));
    EXPECT_EQ(car(63), QStringLiteral("1"));
    EXPECT_EQ(car(65), QStringLiteral("3"));
    EXPECT_EQ(car(66), QStringLiteral("7"));
    EXPECT_EQ(car(67), QStringLiteral("3"));
    // Each win takes 0.300 off the dial-in (1.5 x 0.200 under).
    EXPECT_NEAR(r.at(57).dialIn, 9.7, 1e-9);
    EXPECT_NEAR(r.at(63).dialIn, 9.1, 1e-9);
    // Both rounds of a pairing recorded against its slots.
    EXPECT_EQ(r.at(49).time1, QStringLiteral("9.900"));
    EXPECT_EQ(r.at(49).time2, QStringLiteral("9.900"));
    EXPECT_EQ(r.at(50).time1, QStringLiteral("11.100"));
    EXPECT_EQ(r.at(50).time2, QStringLiteral("11.100"));
    EXPECT_TRUE(hooks_.messages.isEmpty()) << hooks_.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(LadderEvent, ThirtyTwoCarsWithByes)
{
    for (int i = 1; i <= 32; ++i)
        addRow(i, i % 8 == 0 ? QStringLiteral("BYE") : QString::number(i), 20 + i / 10.0);
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    EXPECT_EQ(ladder_->size(), 32);
    // 12 pairings of the first round run (4 byes), then 8 + 4 + 2 + 1 and the runoff.
    EXPECT_EQ(runLadder(1), 12 + 8 + 4 + 2 + 1 + 1);
    const std::map<int, db::ChallengeEntry> r = rows();
    ASSERT_TRUE(r.count(63));
    EXPECT_EQ(r.at(63).carNumber, QStringLiteral("1"));
    ASSERT_TRUE(r.count(67));
    EXPECT_EQ(r.at(67).carNumber, r.at(65).carNumber);
    // The car that went over a bye (7 facing 8) shows, unstored, in 36 and
    // meets car 5 there.
    EXPECT_EQ(r.count(36), 0u);
    EXPECT_EQ(r.at(50).carNumber, QStringLiteral("5"));
    EXPECT_TRUE(hooks_.messages.isEmpty()) << hooks_.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(LadderEvent, ADecisionRepeatedAfterAConeLeavesOneRunoffEntry)
{
    for (int i = 0; i < 4; ++i)
        addRow(57 + i, QString::number(i + 1), 10 + i);
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    ladder_->ChalEntryDblClick(57);
    runPairing();
    ASSERT_EQ(ladder_->caption(61).section(QLatin1Char(' '), 0, 0), QStringLiteral("1STR"));
    ASSERT_EQ(ladder_->caption(65).section(QLatin1Char(' '), 0, 0), QStringLiteral("2STR"));
    // A cone on the winner's second run: the same pairing decided again,
    // now the other way.
    panes_.setField(1, PaneField::Time, QStringLiteral("15.900+2"));
    ladder_->UpdateChallenge(2);
    ladder_->UpdateChallenge(2); // and once more, unchanged
    EXPECT_EQ(ladder_->caption(61).section(QLatin1Char(' '), 0, 0), QStringLiteral("2STR"));
    EXPECT_EQ(ladder_->caption(65).section(QLatin1Char(' '), 0, 0), QStringLiteral("1STR"));
    EXPECT_TRUE(ladder_->caption(66).isEmpty());
    std::map<int, db::ChallengeEntry> r = rows();
    EXPECT_EQ(r.at(61).carNumber, QStringLiteral("2"));
    EXPECT_EQ(r.at(65).carNumber, QStringLiteral("1"));
    EXPECT_EQ(r.count(66), 0u);
    // The other semi-final's loser takes the second runoff slot.
    ladder_->cmdChalNextPair();
    runPairing();
    r = rows();
    EXPECT_EQ(r.at(66).carNumber, QStringLiteral("4"));
}

// A pairing with its winner takes no further finish: a third finish (the
// next pairing run while this one was left on the panes) changes neither
// the stored times, nor the winner's slot and dial-in; the operator is told
// and the next pairing loads and runs as usual.
TEST_P(LadderEvent, ADecidedPairingTakesNoFurtherFinish)
{
    for (int i = 0; i < 4; ++i)
        addRow(57 + i, QString::number(i + 1), 10 + i);
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    ladder_->ChalEntryDblClick(57);
    runPairing();
    const std::map<int, db::ChallengeEntry> before = rows();
    ASSERT_EQ(before.at(61).carNumber, QStringLiteral("1"));
    const QString winner = ladder_->caption(61);
    // Car 1 ran 9.900 twice: 0.100 under in each run, 1.5 x 0.200 off 10.000.
    EXPECT_NEAR(before.at(61).dialIn, 9.7, 1e-9);
    for (int n = 0; n < 2; ++n)
        panes_.setField(n, PaneField::Time, QStringLiteral("13.%1").arg(n + 1));
    ladder_->UpdateChallenge(0); // the third finish
    const std::map<int, db::ChallengeEntry> after = rows();
    for (int slot : {57, 58, 61}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(after.at(slot).time1, before.at(slot).time1);
        EXPECT_EQ(after.at(slot).time2, before.at(slot).time2);
        EXPECT_EQ(after.at(slot).carNumber, before.at(slot).carNumber);
        EXPECT_DOUBLE_EQ(after.at(slot).dialIn, before.at(slot).dialIn);
    }
    EXPECT_EQ(after.at(57).time2, QStringLiteral("9.900"));
    EXPECT_EQ(ladder_->caption(61), winner);
    ASSERT_FALSE(hooks_.notices.isEmpty());
    EXPECT_TRUE(hooks_.notices.back().contains(QStringLiteral("already decided")));
    // A double-click on a pairing that cannot load (its partner empty)
    // leaves the decided one running: still no finish taken.
    ladder_->mnuChalClear(60);
    ladder_->ChalEntryDblClick(59);
    EXPECT_TRUE(panes_.pane(0).carNo.isEmpty());
    panes_.setField(0, PaneField::Time, QStringLiteral("12.5"));
    panes_.setField(1, PaneField::Time, QStringLiteral("12.6"));
    ladder_->UpdateChallenge(0);
    EXPECT_EQ(rows().at(57).time1, before.at(57).time1);
    EXPECT_EQ(rows().at(58).time1, before.at(58).time1);
    addRow(60, QStringLiteral("4"), 13);
    ladder_->cmdLoadChallenge(3);
    ladder_->ChalEntryDblClick(57);
    ladder_->cmdChalNextPair();
    // The next pairing is judged as usual.
    runPairing();
    EXPECT_EQ(rows().at(62).carNumber, QStringLiteral("3"));
}

// The challenge cone rule: with DNF the cone buttons of panes 0 to 3 stay
// hidden while the ladder is loaded, through a pairing's load, its finish
// and a cleared pane; with 2SEC they are shown.
TEST_P(LadderEvent, TheChallengeConeRuleHidesOrShowsTheConeButtons)
{
    for (int i = 0; i < 4; ++i)
        addRow(57 + i, QString::number(i + 1), 10 + i);
    for (const bool dnf : {true, false}) {
        SCOPED_TRACE(dnf ? "DNF" : "2SEC");
        settings_.chalConeDnf = dnf;
        ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
        auto expectCones = [&](const char *when) {
            for (int n = 0; n <= 3; ++n)
                EXPECT_EQ(panes_.pane(n).coneShown, !dnf) << when << " pane " << n;
        };
        expectCones("loaded");
        ladder_->ChalEntryDblClick(57);
        expectCones("pairing loaded");
        runPairing();
        panes_.ClearTimePane(0);
        panes_.ClearTimePane(1);
        expectCones("panes cleared");
        ladder_->cmdExitChallenge();
        db::ChallengeStore(db()).removeSlot(QStringLiteral("SUPER"), 61);
        db::ChallengeStore(db()).removeSlot(QStringLiteral("SUPER"), 65);
    }
}

TEST_P(LadderEvent, SlotStoreKeepsTimesAndAnnounces)
{
    settings_.chalAnnounce = true;
    addRow(33, QStringLiteral("5"), 10);
    ASSERT_TRUE(db::ChallengeStore(db()).setTimes(QStringLiteral("SUPER"), 33, QStringLiteral("10.1"),
                                                 QStringLiteral("10.2")));
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    QString car = QStringLiteral("6"), cls = QStringLiteral("STR"), name = QStringLiteral("O'Neil"), none;
    double dial = 9.5;
    EXPECT_TRUE(ladder_->AddChalWinSeed(3, 33, car, cls, name, dial));
    std::map<int, db::ChallengeEntry> r = rows();
    EXPECT_EQ(r.at(33).carNumber, QStringLiteral("6"));
    EXPECT_EQ(r.at(33).name, QStringLiteral("O'Neil"));
    EXPECT_EQ(r.at(33).time1, QStringLiteral("10.1"));
    QFile notice(dataPath(QStringLiteral("tmp/SUPER.0")));
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    EXPECT_TRUE(notice.readAll().startsWith("PrintChallenge\r\nSUPER\r\n"));
    const SqlResult a = ExecuteSql(db(), QStringLiteral("SELECT AN_Action, AN_ClassDes FROM Announce"));
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a.rows[0].value(0).toString(), QStringLiteral("PrintChal")); // the row's word for the ladder
    EXPECT_EQ(a.rows[0].value(1).toString(), QStringLiteral("SUPER"));
    // An empty class: the message, nothing stored.
    QString c2 = QStringLiteral("7"), cls2, n2;
    EXPECT_FALSE(ladder_->AddChalWinSeed(3, 34, c2, cls2, n2, dial));
    EXPECT_EQ(hooks_.messages.back(), QStringLiteral("ERROR updating Challenge Data.  Manually advance winning car"));
    EXPECT_EQ(rows().count(34), 0u);
    // A bye stores "BYE" with dial-in 0.
    QString bye = QStringLiteral("BYE");
    EXPECT_TRUE(ladder_->AddChalWinSeed(3, 34, bye, none, none, dial));
    EXPECT_EQ(rows().at(34).classDes, QStringLiteral("BYE"));
    EXPECT_EQ(rows().at(34).dialIn, 0);
    // The LADIES ladder keeps its own rows.
    QString l = QStringLiteral("8"), lc = QStringLiteral("STR"), ln = QStringLiteral("L");
    double ld = 1;
    EXPECT_TRUE(ladder_->AddChalWinSeed(1, 33, l, lc, ln, ld));
    EXPECT_EQ(rows().at(33).carNumber, QStringLiteral("6"));
}

// The ladder change notice, value by value as the record file holds it: the
// ladder as class, no car, course, run, raw time, status and cones 0, the
// corrected time and course-1 best 999 (no time, as two-lane readers take
// it), course-2 best and total 0, no member; the Announce row alike.
TEST_P(LadderEvent, SlotStoreNoticeValues)
{
    settings_.chalAnnounce = true;
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    QString car = QStringLiteral("6"), cls = QStringLiteral("STR"), name = QStringLiteral("Ann Lee");
    double dial = 9.5;
    ASSERT_TRUE(ladder_->AddChalWinSeed(3, 33, car, cls, name, dial));
    QFile notice(dataPath(QStringLiteral("tmp/SUPER.0")));
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = notice.readAll().split('\n');
    ASSERT_GE(lines.size(), 14);
    const QList<QByteArray> values = {"PrintChallenge\r", "SUPER\r", "\r", "0\r", "0\r", "0\r", "0\r",
                                      "0\r", "999\r", "999\r", "0\r", "0\r"};
    EXPECT_EQ(lines.mid(0, 12), values);
    EXPECT_EQ(lines[13], "\r");
    const SqlResult a = ExecuteSql(db(), QStringLiteral("SELECT AN_Number, AN_CourseNum, AN_RunNum, AN_Time,"
                                                        " AN_CorrectedTime, AN_C1Best, AN_C2Best, AN_Total,"
                                                        " AN_MemberID FROM Announce"));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a.value(0, 0).toString().trimmed(), QString());
    EXPECT_EQ(a.value(0, 1).toInt(), 0);
    EXPECT_EQ(a.value(0, 2).toInt(), 0);
    EXPECT_EQ(a.value(0, 3).toDouble(), 0.0);
    EXPECT_EQ(a.value(0, 4).toString(), QStringLiteral("999"));
    EXPECT_EQ(a.value(0, 5).toString(), QStringLiteral("999"));
    EXPECT_EQ(a.value(0, 6).toDouble(), 0.0);
    EXPECT_EQ(a.value(0, 7).toDouble(), 0.0);
}

TEST_P(LadderEvent, EditClearAndClearChallenge)
{
    ASSERT_TRUE(ladder_->cmdLoadChallenge(3));
    EXPECT_EQ(ladder_->size(), 8); // no rows
    // The edit dialog's OK inserts, then updates the one row.
    EXPECT_TRUE(ladder_->applySlotEdit({50, QStringLiteral("12 STR"), QStringLiteral("Ann Lee"), QStringLiteral("12.5")}));
    EXPECT_TRUE(ladder_->applySlotEdit({50, QStringLiteral("12STR"), QStringLiteral("Ann Lee"), QStringLiteral("12.25")}));
    EXPECT_EQ(ladder_->caption(50), QStringLiteral("12STR Ann Lee 12.250"));
    EXPECT_NEAR(rows().at(50).dialIn, 12.25, 1e-9);
    EXPECT_EQ(ladder_->dialInOf(QStringLiteral("12"), QStringLiteral("STR")).value_or(0), 12.25);
    EXPECT_TRUE(ladder_->applySlotEdit({51, QStringLiteral("bye"), QString(), QString()}));
    EXPECT_EQ(rows().at(51).name, QStringLiteral("BYE"));
    // The car taken out: blanks in the row, the name kept on screen.
    EXPECT_TRUE(ladder_->applySlotEdit({50, QString(), QStringLiteral("Ann Lee"), QStringLiteral("12.25")}));
    EXPECT_EQ(rows().at(50).carNumber, QStringLiteral(" "));
    EXPECT_EQ(ladder_->caption(50), QStringLiteral(" Ann Lee 12.250"));
    EXPECT_FALSE(ladder_->applySlotEdit({72, QStringLiteral("1A"), QString(), QStringLiteral("1")}));
    // Clear... on a slot without a row says so.
    ladder_->mnuChalClear(52);
    EXPECT_EQ(hooks_.messages.back(), QStringLiteral("Error, No Record present in Challenge Table"));
    ladder_->mnuChalClear(51);
    EXPECT_EQ(rows().count(51), 0u);
    // Clear Challenge answered No keeps the rows; Yes removes them.
    hooks_.answer = false;
    ladder_->cmdClearChallenge();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(hooks_.questions.back(), QStringLiteral("Clear SUPER Challenge?"));
    hooks_.answer = true;
    ladder_->cmdClearChallenge();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(ladder_->caption(50).isEmpty()); // the screen keeps its captions
}

VM_INSTANTIATE_ENGINES(LadderEvent);

} // namespace
} // namespace vm::twolane
