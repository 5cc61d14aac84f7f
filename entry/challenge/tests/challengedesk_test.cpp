// The desk's challenge mode without its window: slot arithmetic and the
// heat label, the challenge buttons, captions and byes, the stage lookup,
// the standing and the decision as tables of pairings, cones, DNF and red
// light; then on both engines the board sizes, the stored Challenge rows,
// the notice of a decision, the slot edit, advancing and the runoff.
#include "challenge/challengedesk.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace vm {
namespace {

class FakeHooks : public ChallengeDeskHooks {
public:
    void message(const QString &t) override { messages << t; }
    bool confirm(const QString &t) override
    {
        questions << t;
        return yes;
    }
    void restoreRound() override { ++restores; }
    void saveRound() override { ++saves; }
    void takeTime(const QString &t) override { times << t; }
    void setTickInterval(int ms) override { ticks << ms; }
    bool carOnCourse(int side) const override { return onCourse[std::size_t(side)]; }
    QString timeStamp() const override { return QStringLiteral("12/18/2026 01:00:00"); }
    QStringList messages, questions, times;
    QList<int> ticks;
    int restores = 0, saves = 0;
    bool yes = true;
    std::array<bool, 2> onCourse{false, false};
};

int BracketSlotNext(int first)
{
    return ChallengeDesk::NextSlotOfPair(first);
}

QString Three(double v, const char *mask = "0.000")
{
    return FormatNumber(v, QString::fromLatin1(mask));
}

TEST(ChallengeSlots, PartnersAndNextSlots)
{
    const std::pair<int, int> partners[] = {{1, 2}, {2, 1}, {49, 50}, {65, 66}, {66, 65}, {69, 70}};
    for (auto [slot, partner] : partners)
        EXPECT_EQ(ChallengeDesk::GetMatchChalIdx(slot), partner) << slot;
    // The winner's slot of a pair; 63 and 67 have none.
    const std::pair<int, int> next[] = {{1, 33}, {2, 33}, {33, 49}, {34, 49}, {49, 57}, {57, 61},
                                        {61, 63}, {62, 63}, {65, 67}, {66, 67}, {69, 71}, {63, 0}, {67, 0}};
    for (auto [slot, to] : next)
        EXPECT_EQ(ChallengeDesk::NextSlotOfPair(slot), to) << slot;
    // Int(partner / 2) + 33, as the slot menu computes it.
    const std::pair<int, int> seed[] = {{2, 33}, {48, 56}, {62, 63}, {1, 34}, {47, 57}};
    for (auto [slot, to] : seed)
        EXPECT_EQ(ChallengeDesk::GetNextSeedBracketIdx(slot), to) << slot;
}

TEST(ChallengeTexts, RawTimeConesAndManualKeys)
{
    struct Case {
        const char *text;
        qint64 raw;
        int cones;
    };
    const Case cases[] = {{"43.123", 43123, 0}, {"47.123+2", 43123, 2}, {"45.123+1", 43123, 1},
                          {"78.5+2", 74500, 2}, {"", 0, 0},           {"DNF", 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(ChallengeDesk::GetChalRawTime(QString::fromLatin1(c.text), 2.0), c.raw) << c.text;
        EXPECT_EQ(ChallengeDesk::GetChalConeCount(QString::fromLatin1(c.text)), c.cones) << c.text;
    }
    struct Key {
        const char *box;
        char key;
        bool allowed;
    };
    const Key keys[] = {{"", '1', true},  {"12", '.', true},  {"12.3", '.', false}, {"", 'a', false},
                        {"", 'Z', false}, {"", '/', false},   {"", '[', false},     {"", ']', false},
                        {"", '-', true},  {"", '+', true},    {"", ' ', true},      {"", ';', false}};
    for (const Key &k : keys)
        EXPECT_EQ(ChallengeDesk::tbChalManualKeyAllowed(QString::fromLatin1(k.box), QLatin1Char(k.key)), k.allowed)
            << k.box << " " << k.key;
}

// ---- On the screen (no event) -------------------------------------------

class ChallengeScreen : public ::testing::Test {
protected:
    void start(int button, int eventType = 0, bool mirb = false, const QString &heat = QStringLiteral("Heat:1"))
    {
        ChalDeskSettings s;
        s.eventType = eventType;
        s.mirb = mirb;
        s.conePenalty = 2;
        desk.setEvent(nullptr, s, QString());
        desk.setHeatLabel(heat);
        desk.cmdChallenge(button);
    }
    void seat(int slot, const QString &car, const QString &cls, const QString &name, double dial)
    {
        QString n = name;
        desk.PopulateChalEntry(slot, car, cls, n, dial);
    }
    // A pairing of slots `first` and `first` + 1 in the panes.
    void pair(int first, double dialA, double dialB)
    {
        seat(first, QStringLiteral("12"), QStringLiteral("STR"), QStringLiteral("Ann Lee"), dialA);
        seat(first + 1, QStringLiteral("7"), QStringLiteral("SS"), QStringLiteral("Bob Roe"), dialB);
        desk.ChalEntry_DblClick(first);
    }
    // A finished time as the intake gives it: to the stage the stage label
    // names, which then moves on by the lookup.
    void post(const QString &time)
    {
        int stage = std::max(1, int(Val(desk.lbChalRound())));
        desk.PostChalPaneTime(stage, time);
        desk.setChalRound(QString::number(std::max(1, desk.GetOzmChalRoundLookup() == 0 ? 1 : desk.GetOzmChalRoundLookup())));
    }
    FakeHooks hooks;
    ChallengeDesk desk{&hooks};
};

TEST_F(ChallengeScreen, ChallengeButtonsNameTypeAndTitle)
{
    struct Case {
        int button;
        const char *heat;
        const char *name;
        int type;
        const char *msg;
    };
    const Case cases[] = {
        {1, "Heat:1", "LADIES", 7, ""},
        {2, "Heat:1", "BONUS", 2, "LUCKY DOG"},
        {2, "Heat:3", "BONUS3", 2, "LUCKY DOG 3"},
        {3, "Heat:2", "SUPER1", 4, ""},
        {4, "Heat:3", "SUPER3", 4, "TOP DOG Challenge Heat 3"},
        // Two-digit heats are read whole.
        {4, "Heat:12", "SUPER12", 4, "TOP DOG Challenge Heat 12"},
        {5, "Heat:1", "SUPER2", 5, "SUPER SHOOTOUT"},
        {6, "Heat:2", "CLUB2", 6, "UNDER DOG Challenge Heat 2"},
        {7, "Heat:1", "Ladies", 7, "LADIES SHOOTOUT"},
    };
    for (const Case &c : cases) {
        ChallengeDesk fresh(&hooks);
        ChalDeskSettings s;
        fresh.setEvent(nullptr, s, QString());
        fresh.setHeatLabel(QString::fromLatin1(c.heat));
        fresh.cmdChallenge(c.button);
        EXPECT_EQ(fresh.ChallengeName(), QString::fromLatin1(c.name)) << c.button << c.heat;
        EXPECT_EQ(fresh.ChallengeTypeText(), fresh.ChallengeName());
        EXPECT_EQ(fresh.ChallengeType(), c.type) << c.button;
        EXPECT_EQ(fresh.lbChalMsg(), QString::fromLatin1(c.msg)) << c.button;
        EXPECT_EQ(fresh.ChalWinnerSlot(), 33);
        EXPECT_EQ(fresh.bracketSize(), 8);
        EXPECT_EQ(fresh.runoffShown(), c.type != 2);
        EXPECT_EQ(fresh.slotExists(65), c.type != 2);
    }
    EXPECT_EQ(hooks.ticks.value(0), 3);
    // "Final 4" right after start-up: the frame, no challenge.
    ChallengeDesk fresh(&hooks);
    fresh.cmdChallenge(8);
    EXPECT_EQ(fresh.ChallengeType(), 0);
    EXPECT_TRUE(fresh.ChallengeName().isEmpty());
    fresh.cmdExitChallenge();
    EXPECT_FALSE(fresh.slotExists(1));
}

TEST_F(ChallengeScreen, HeatLabelIsReadWhole)
{
    const std::pair<const char *, int> labels[] = {{"Heat:1", 1}, {"Heat:9", 9}, {"Heat:10", 10}, {"Heat:12", 12},
                                                    {"Heat:", 0}};
    for (auto [label, heat] : labels) {
        desk.setHeatLabel(QString::fromLatin1(label));
        EXPECT_EQ(desk.heatNumber(), heat) << label;
    }
    desk.setHeatLabel(QStringLiteral("Heat:1"));
    desk.UpDownSuperChalHeat(-1); // not below 1
    EXPECT_EQ(desk.lbSuperChalHeat(), QStringLiteral("Heat:1"));
    desk.setHeatLabel(QStringLiteral("Heat:12"));
    desk.UpDownSuperChalHeat(-1);
    EXPECT_EQ(desk.lbSuperChalHeat(), QStringLiteral("Heat:11"));
}

TEST_F(ChallengeScreen, CaptionsAndByes)
{
    start(3);
    seat(5, QStringLiteral("12"), QStringLiteral("STR"), QStringLiteral("Pat Driver"), 45.6);
    EXPECT_EQ(desk.slotCaption(5), QStringLiteral("12STR Pat Driver 45.600"));
    seat(7, QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("Abcdefghijklmnopqrst"), 5.2);
    EXPECT_EQ(desk.slotCaption(7), QStringLiteral("3A Abcdefghijklmno 05.200"));
    seat(9, QStringLiteral("4"), QStringLiteral("A"), QStringLiteral("N"), 123.456);
    EXPECT_EQ(desk.slotCaption(9), QStringLiteral("4A N 123.456"));

    // A bye carries its opponent to the next slot, whichever comes first.
    seat(1, QStringLiteral("BYE"), QString(), QString(), 0);
    seat(2, QStringLiteral("8"), QStringLiteral("B"), QStringLiteral("Cy"), 40);
    EXPECT_EQ(desk.slotCaption(1), QStringLiteral("BYE"));
    EXPECT_EQ(desk.slotCaption(33), QStringLiteral("8B Cy 40.000"));
    seat(4, QStringLiteral("9"), QStringLiteral("B"), QStringLiteral("Di"), 41);
    seat(3, QStringLiteral("bye"), QString(), QString(), 0);
    EXPECT_EQ(desk.slotCaption(34), QStringLiteral("9B Di 41.000"));
    seat(65, QStringLiteral("BYE"), QString(), QString(), 0);
    seat(66, QStringLiteral("5"), QStringLiteral("C"), QStringLiteral("Ed"), 42);
    EXPECT_EQ(desk.slotCaption(67), QStringLiteral("5C Ed 42.000"));
    // A name holding the letters BYE is a car, not a bye: nobody is carried.
    seat(11, QStringLiteral("6"), QStringLiteral("D"), QStringLiteral("ABBY EBYERS"), 43);
    seat(12, QStringLiteral("2"), QStringLiteral("D"), QStringLiteral("Fay"), 44);
    EXPECT_TRUE(desk.slotCaption(38).isEmpty());

    ChallengeDesk mirb(&hooks);
    ChalDeskSettings s;
    s.mirb = true;
    mirb.setEvent(nullptr, s, QString());
    mirb.cmdChallenge(3);
    QString n = QStringLiteral("Pat Driver");
    mirb.PopulateChalEntry(5, QStringLiteral("12"), QStringLiteral("STR"), n, 45.6);
    EXPECT_EQ(mirb.slotCaption(5), QStringLiteral("12STR Pat Driver"));
}

TEST_F(ChallengeScreen, ChoosingAPairing)
{
    start(3);
    seat(3, QStringLiteral("12"), QStringLiteral("STR"), QStringLiteral("Ann"), 45);
    desk.ChalEntry_DblClick(3); // facing an empty slot: panes cleared, nothing loaded
    EXPECT_TRUE(desk.pane(0).lbCarNo.isEmpty());
    EXPECT_EQ(desk.CurrentChalSlot(), 1);
    EXPECT_EQ(hooks.restores, 0);
    desk.ChalEntry_DblClick(20); // an empty slot: nothing
    seat(4, QStringLiteral("7"), QStringLiteral("SS"), QStringLiteral("Bob"), 44.5);
    desk.ChalEntry_DblClick(4); // either slot loads the odd one left
    EXPECT_EQ(desk.pane(0).lbCarNo, QStringLiteral("12"));
    EXPECT_EQ(desk.pane(0).lbClass, QStringLiteral("STR"));
    EXPECT_EQ(desk.pane(0).lbChalDialin, QStringLiteral("45.000"));
    EXPECT_EQ(desk.pane(1).lbCarNo, QStringLiteral("7"));
    EXPECT_EQ(desk.pane(1).lbDialIn, QStringLiteral("DialIn"));
    EXPECT_EQ(desk.CurrentChalSlot(), 3);
    EXPECT_EQ(desk.ChalWinnerSlot(), 34);
    EXPECT_EQ(desk.lbChalRound(), QStringLiteral("1"));
    EXPECT_EQ(hooks.restores, 1);
    seat(65, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("X"), 40);
    seat(66, QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("Y"), 41);
    desk.ChalEntry_DblClick(66);
    EXPECT_EQ(desk.ChalWinnerSlot(), 67);
}

TEST_F(ChallengeScreen, StageLookup)
{
    start(3);
    pair(1, 45, 44.5);
    struct Case {
        bool oneCar;
        const char *t0, *t1, *rt0;
        int stage;
    };
    const Case cases[] = {{false, "", "", "", 0},         {false, "45.000", "", "", 2},
                          {false, "45.000", "44.000", "", 3}, {false, "45.000", "44.000", "46.000", 4},
                          {true, "", "", "", 0},           {true, "45.000", "", "", 3},
                          {true, "45.000", "", "46.000", 4}};
    for (const Case &c : cases) {
        if ((desk.pane(0).resultsFrame == ChalColor::kSingleCar) != c.oneCar)
            desk.cmdOneCarAtATime();
        desk.setPaneTime(0, QString::fromLatin1(c.t0));
        desk.setPaneTime(1, QString::fromLatin1(c.t1));
        desk.setPaneRT(0, QString::fromLatin1(c.rt0));
        EXPECT_EQ(desk.GetOzmChalRoundLookup(), c.stage) << c.oneCar << c.t0 << "/" << c.t1 << "/" << c.rt0;
    }
}

// One-run pairings decided by the margins, in and outside match series.
TEST_F(ChallengeScreen, DecisionTable)
{
    struct Case {
        const char *what;
        int eventType;
        double dialA, timeA, dialB, timeB;
        int winner; // 0, 1, or -1 a tie
        const char *margin;
        const char *newDial; // "" when none
    };
    const Case cases[] = {
        {"right by 0.100", 5, 45.0, 45.5, 44.5, 44.9, 1, "0.100", ""},
        {"right breaks out, series: its time", 5, 45.0, 45.5, 44.5, 44.2, 1, "0.800", "44.200"},
        {"right breaks out, tour: 1.5 x breakout", 0, 45.0, 45.5, 44.5, 44.2, 1, "0.800", "44.050"},
        {"left by 0.250", 0, 45.0, 45.1, 44.5, 44.85, 0, "0.250", ""},
        {"equal margins", 5, 45.0, 45.5, 44.5, 45.0, -1, "", ""},
        {"equal margins, tour", 0, 45.0, 45.2, 44.0, 44.2, -1, "", ""},
        {"over a hundred seconds", 5, 99.0, 100.123, 99.0, 100.2, 0, "0.077", ""},
    };
    for (const Case &c : cases) {
        start(3, c.eventType);
        pair(1, c.dialA, c.dialB);
        post(Three(c.timeA));
        EXPECT_TRUE(desk.slotCaption(33).isEmpty()) << c.what;
        post(Three(c.timeB));
        if (c.winner < 0) {
            EXPECT_EQ(desk.pane(0).lbRT, QStringLiteral("TIE")) << c.what;
            EXPECT_EQ(desk.pane(1).lbRT, QStringLiteral("TIE")) << c.what;
            EXPECT_EQ(desk.lbTimeStamp2(), QStringLiteral("Rerun Round")) << c.what;
            EXPECT_EQ(desk.pane(0).resultsFrame, ChalColor::kYellow) << c.what;
            EXPECT_TRUE(desk.slotCaption(33).isEmpty()) << c.what;
            continue;
        }
        const ChalPane &w = desk.pane(c.winner), &l = desk.pane(1 - c.winner);
        EXPECT_EQ(w.resultsFrame, ChalColor::kGreen) << c.what;
        EXPECT_EQ(w.lbTimeStamp, QStringLiteral("Won by ")) << c.what;
        EXPECT_EQ(w.lbTimeToRun, QString::fromLatin1(c.margin)) << c.what;
        EXPECT_EQ(l.lbTimeStamp, QStringLiteral("Diff Dialin:")) << c.what;
        const double dial = QString::fromLatin1(c.newDial).isEmpty() ? (c.winner ? c.dialB : c.dialA)
                                                                      : Val(QString::fromLatin1(c.newDial));
        EXPECT_TRUE(desk.slotCaption(33).endsWith(Three(dial, "00.000"))) << c.what << desk.slotCaption(33).toStdString();
        EXPECT_TRUE(desk.slotCaption(33).startsWith(w.lbCarNo + w.lbClass)) << c.what;
        if (QString::fromLatin1(c.newDial).isEmpty())
            EXPECT_TRUE(desk.lbChalMsg().isEmpty()) << c.what;
        else
            EXPECT_EQ(desk.lbChalMsg(), QStringLiteral("New Dialin for ") + w.lbName + QStringLiteral(" is ")
                                            + QString::fromLatin1(c.newDial))
                << c.what;
        if (c.eventType != 5) {
            EXPECT_EQ(w.lbRT, QStringLiteral("WINNER")) << c.what;
        }
    }
}

// Only a semi-final's loser goes to the runoff, and not on a bonus board.
TEST_F(ChallengeScreen, RunoffTakesSemiFinalLosersOnly)
{
    struct Case {
        int button, first;
        bool seated;
    };
    const Case cases[] = {{5, 49, false}, {3, 57, true}, {3, 59, true}, {3, 61, false}, {2, 57, false}};
    for (const Case &c : cases) {
        start(c.button, 0);
        pair(c.first, 45, 44.5);
        post(QStringLiteral("45.5"));
        post(QStringLiteral("44.9"));
        EXPECT_FALSE(desk.slotCaption(BracketSlotNext(c.first)).isEmpty()) << c.first;
        EXPECT_EQ(desk.slotCaption(65).startsWith(QStringLiteral("12STR")), c.seated) << c.button << " " << c.first;
        EXPECT_TRUE(desk.slotCaption(66).isEmpty()) << c.first;
    }
}

TEST_F(ChallengeScreen, DifferenceToTheDialIn)
{
    const std::pair<double, const char *> cases[] = {{44.6, "+0.500"}, {45.6, "-0.500"}, {45.1, "0.000"}};
    for (auto [dial, shown] : cases) {
        start(3, 5);
        pair(1, dial, 44);
        post(QStringLiteral("45.1"));
        EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("45.100"));
        EXPECT_EQ(desk.pane(0).lbTimeStamp, QStringLiteral("Diff Dialin:"));
        EXPECT_EQ(desk.pane(0).lbTimeToRun, QString::fromLatin1(shown)) << dial;
    }
}

// A cone's seconds are in the shown time once: the best time and the lead
// read raw time plus cones, never the shown time plus the cones again.
TEST_F(ChallengeScreen, ConesAreCountedOnce)
{
    start(3, 5);
    pair(1, 45, 44.5);
    post(QStringLiteral("43.123"));
    desk.ApplyChalCone(0, 1);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("45.123+1"));
    desk.ApplyChalCone(0, 1);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("47.123+2"));
    EXPECT_EQ(desk.GetChalBestTime(0), 47123);
    EXPECT_EQ(desk.lstOzmChalRuns(0).value(0), QStringLiteral("002.123|A|002.123|43.123|2"));
    desk.ApplyChalCone(0, 3); // another button changes nothing
    EXPECT_EQ(desk.GetChalBestTime(0), 47123);
    desk.ApplyChalCone(0, 2);
    desk.ApplyChalCone(0, 2);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("43.123"));
    desk.ApplyChalCone(0, 2); // no cone left
    EXPECT_EQ(desk.GetChalBestTime(0), 43123);
    desk.ApplyChalCone(1, 1); // the right car has not run: nothing
    EXPECT_TRUE(desk.pane(1).lbTime.isEmpty());

    // A time handed in with its cones ("47.123+2") keeps its raw time.
    start(3, 5);
    pair(1, 45, 44.5);
    post(QStringLiteral("47.123+2"));
    EXPECT_EQ(desk.GetChalBestTime(0), 47123);
    // Cones called while the car was on course go onto its time.
    start(3, 0);
    pair(1, 45, 44.5);
    hooks.onCourse = {true, false};
    desk.cmdChalCone_MouseUp(0, 1);
    desk.cmdChalCone_MouseUp(0, 1);
    desk.cmdChalCone_MouseUp(0, 1);
    EXPECT_EQ(desk.pane(0).lbBreakout, QStringLiteral("+3"));
    desk.cmdChalCone_MouseUp(0, 2);
    EXPECT_EQ(desk.pane(0).lbBreakout, QStringLiteral("+2"));
    hooks.onCourse = {false, false};
    post(QStringLiteral("40"));
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("44.000+2"));
    EXPECT_EQ(desk.GetChalBestTime(0), 44000);
    // A cone for a car with no time and not on course shows 02.000+1 and
    // goes onto its time when it comes.
    desk.cmdChalCone_MouseUp(1, 1);
    EXPECT_EQ(desk.pane(1).lbTime, QStringLiteral("02.000+1"));
    EXPECT_EQ(desk.GetChalBestTime(1), kChalNoRunMs);
    EXPECT_TRUE(desk.slotCaption(33).isEmpty());
    int stage = 2;
    desk.PostChalPaneTime(stage, QStringLiteral("43"));
    EXPECT_EQ(desk.pane(1).lbTime, QStringLiteral("45.000+1"));
    EXPECT_EQ(desk.GetChalBestTime(1), 45000);
}

// A cone after the decision decides the pairing again, on the same slots.
TEST_F(ChallengeScreen, ConeRedecides)
{
    start(3, 0);
    pair(1, 45, 44.5);
    post(QStringLiteral("45.1"));
    post(QStringLiteral("44.7"));
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("12STR"))); // 0.100 against 0.200
    desk.cmdChalCone_MouseUp(0, 1);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("47.100+1"));
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("7SS")));
    desk.cmdChalCone_MouseUp(0, 2);
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("12STR")));
}

// In a quarter-final the lead reads each car's run of the round being run,
// whichever entry the list shows on top.
TEST_F(ChallengeScreen, QuarterFinalLeadReadsTheRightRound)
{
    start(3, 5);
    pair(49, 45, 44);
    EXPECT_TRUE(desk.IsChalQuarterFinalSlot());
    post(QStringLiteral("45.5")); // A: +0.500
    post(QStringLiteral("44.6")); // B: +0.600
    EXPECT_TRUE(desk.slotCaption(57).isEmpty());
    EXPECT_EQ(desk.lbChalRound(), QStringLiteral("3"));
    post(QStringLiteral("44.8")); // A's second run: -0.200
    EXPECT_EQ(desk.pane(0).lbRT, QStringLiteral("44.800"));
    EXPECT_EQ(desk.lbTimeToRun2(), Three(-0.2, "00.000"));
    EXPECT_TRUE(desk.slotCaption(57).isEmpty());
    post(QStringLiteral("43.9")); // B's second run: -0.100; A's best margin -0.200 wins
    EXPECT_TRUE(desk.slotCaption(57).startsWith(QStringLiteral("12STR")));
    EXPECT_EQ(desk.pane(0).lbTimeToRun, QStringLiteral("0.100"));
    // The MIRB edition and type 5 run one run in the same slots.
    start(3, 5, true);
    pair(49, 45, 44);
    EXPECT_FALSE(desk.IsChalQuarterFinalSlot());
    start(5, 5);
    pair(49, 45, 44);
    EXPECT_FALSE(desk.IsChalQuarterFinalSlot());
}

TEST_F(ChallengeScreen, DnfDecisions)
{
    // A is DNF before B ran: B wins with its dial-in.
    start(3, 0);
    pair(1, 45, 44.5);
    desk.ckDNF_Click(0, true);
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("7SS")));
    EXPECT_TRUE(desk.slotCaption(33).endsWith(QStringLiteral("44.500")));
    EXPECT_TRUE(desk.lbChalMsg().isEmpty());
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("DNF"));
    EXPECT_EQ(desk.pane(1).lbRT, QStringLiteral("WINNER"));
    // Both DNF: a bye in the winner's slot; one cleared: the cleared side wins.
    desk.ckDNF_Click(1, true);
    EXPECT_EQ(desk.slotCaption(33), QStringLiteral("BYE"));
    desk.ckDNF_Click(0, false);
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("12STR")));

    // B is DNF while A ran under its dial-in: A goes on with its time.
    start(3, 0);
    pair(1, 45.5, 44.5);
    post(QStringLiteral("44.9"));
    desk.ckDNF_Click(1, true);
    EXPECT_EQ(desk.lbChalMsg(), QStringLiteral("New Dialin for Ann Lee is 44.900"));
    EXPECT_TRUE(desk.slotCaption(33).endsWith(QStringLiteral("44.900")));

    // Match series: a DNF decides through the decision, "Won by DNF".
    start(3, 5);
    pair(1, 45, 44.5);
    post(QStringLiteral("45.5"));
    desk.ckDNF_Click(1, true);
    EXPECT_EQ(desk.pane(0).lbTimeStamp, QStringLiteral("Won by "));
    EXPECT_EQ(desk.pane(0).lbTimeToRun, QStringLiteral("DNF"));
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("12STR")));

    // A quarter-final DNF box marks the selected run; without one it only clears.
    start(1, 5);
    pair(51, 45, 44);
    post(QStringLiteral("45.5"));
    hooks.messages.clear();
    desk.ckDNF_Click(1, true); // B has not run: nothing to mark, and it says so
    EXPECT_FALSE(desk.pane(1).ckDNF);
    EXPECT_EQ(hooks.messages, QStringList{QStringLiteral("This car has not run yet: DNF marks one of its runs.")});
    desk.ckDNF_Click(0, true);
    EXPECT_FALSE(desk.pane(0).ckDNF);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("45.500"));
    EXPECT_EQ(hooks.messages.value(1), QStringLiteral("Click the run to mark first, then DNF."));
    desk.lbTime_Click(0);
    EXPECT_EQ(desk.pane(0).lbTimeBack, ChalColor::kYellow);
    desk.ckDNF_Click(0, true);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("DNF"));
    EXPECT_EQ(desk.GetChalBestTime(0), kChalDnfMs);
    desk.lbTime_Click(0);
    desk.ckDNF_Click(0, true); // unmarked: the run's time again
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("45.500"));
    EXPECT_EQ(desk.GetChalBestTime(0), 45500);
}

TEST_F(ChallengeScreen, BestTimeSentinels)
{
    start(3, 5);
    pair(1, 45, 44.5);
    EXPECT_EQ(desk.GetChalBestTime(0), kChalNoRunMs);
    post(QStringLiteral("45.5 DNF"));
    EXPECT_EQ(desk.GetChalBestTime(0), kChalDnfMs);
}

TEST_F(ChallengeScreen, SwapPairAndOneCarAtATime)
{
    start(7, 5);
    pair(1, 45, 44.5);
    desk.cmdOneCarAtATime();
    EXPECT_EQ(desk.pane(0).resultsFrame, ChalColor::kSingleCar);
    desk.cmdSwap();
    EXPECT_EQ(desk.pane(0).resultsFrame, ChalColor::kButtonFace);
    EXPECT_EQ(desk.pane(0).lbCarNo, QStringLiteral("7"));
    EXPECT_EQ(desk.pane(1).lbCarNo, QStringLiteral("12"));
    EXPECT_EQ(desk.paneSlot(0), 2);
    EXPECT_EQ(desk.paneSlot(1), 1);
    post(QStringLiteral("45"));
    desk.setChalRound(QStringLiteral("2"));
    desk.cmdSwap(); // after the first time: nothing
    EXPECT_EQ(desk.pane(0).lbCarNo, QStringLiteral("7"));
}

TEST_F(ChallengeScreen, RedLightOnlyInLadiesChallenges)
{
    start(3, 0);
    pair(1, 45, 44.5);
    desk.ckRL_Click(0, true);
    EXPECT_TRUE(desk.pane(0).ckRL);
    EXPECT_TRUE(desk.slotCaption(33).isEmpty());
    start(7, 0);
    desk.ckRL_Click(0, true); // no cars: unchecks itself
    EXPECT_FALSE(desk.pane(0).ckRL);
    pair(1, 45, 44.5);
    desk.ckRL_Click(0, true);
    EXPECT_TRUE(desk.slotCaption(33).startsWith(QStringLiteral("7SS")));
    EXPECT_EQ(desk.pane(1).lbRT, QStringLiteral("WINNER"));
    desk.ckRL_Click(1, true);
    EXPECT_EQ(desk.slotCaption(33), QStringLiteral("BYE"));
}

TEST_F(ChallengeScreen, AdvancingFromTheLastSlotsOverwritesNothing)
{
    start(3);
    seat(63, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Win"), 40);
    seat(65, QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("Run"), 41);
    seat(66, QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("Off"), 42);
    seat(67, QStringLiteral("4"), QStringLiteral("A"), QStringLiteral("Thi"), 43);
    desk.mnuChalAdvance(63);
    desk.mnuChalAdvance(67);
    EXPECT_TRUE(desk.slotCaption(65).startsWith(QStringLiteral("2A")));
    EXPECT_TRUE(desk.slotCaption(66).startsWith(QStringLiteral("3A")));
    EXPECT_TRUE(desk.slotCaption(64).isEmpty());
    seat(61, QStringLiteral("5"), QStringLiteral("A"), QStringLiteral("Fin"), 44);
    desk.mnuChalAdvance(61);
    EXPECT_TRUE(desk.slotCaption(63).startsWith(QStringLiteral("5A")));
    desk.mnuChalAdvance(65);
    EXPECT_TRUE(desk.slotCaption(67).startsWith(QStringLiteral("2A")));
}

TEST_F(ChallengeScreen, ManualTimeBox)
{
    start(3, 5);
    pair(1, 45, 44.5);
    EXPECT_EQ(desk.lbTime_DblClick(0), QStringLiteral("1"));
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QStringLiteral("45.100"));
    EXPECT_EQ(hooks.times, QStringList{QStringLiteral("45.100")}); // a new time goes to the intake
    EXPECT_EQ(desk.lbChalRound(), QStringLiteral("1"));
    int stage = 1;
    desk.PostChalPaneTime(stage, QStringLiteral("45.1"));
    // A correction replaces the run in place; the stage stays.
    desk.setChalRound(QStringLiteral("2"));
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QStringLiteral("44.9"));
    EXPECT_EQ(hooks.times.size(), 1);
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("44.9")); // the box's text as typed
    EXPECT_EQ(desk.GetChalBestTime(0), 44900);
    // The pane's difference stays the difference to the dial-in (45), not
    // the corrected index time.
    EXPECT_EQ(desk.pane(0).lbTimeToRun, QStringLiteral("-0.100"));
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QStringLiteral("4x")); // no time: nothing
    EXPECT_EQ(desk.GetChalBestTime(0), 44900);
    desk.tbChalManual_KeyUp(0, QString(), QStringLiteral("40")); // no Tag: nothing
    EXPECT_EQ(desk.GetChalBestTime(0), 44900);
    desk.setChalRound(QStringLiteral("3"));
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QString()); // blank: the run goes
    EXPECT_EQ(desk.GetChalBestTime(0), kChalNoRunMs);
    EXPECT_EQ(desk.lbChalRound(), QStringLiteral("2"));
    // Outside match series no box opens.
    start(3, 0);
    EXPECT_TRUE(desk.lbTime_DblClick(0).isEmpty());
}

// A corrected time shows as typed ("44.9"); a second correction finds the
// run by that text and replaces it, so the pane keeps one run.
TEST_F(ChallengeScreen, ACorrectionShownAsTypedIsFoundByTheNextCorrection)
{
    start(3, 5);
    pair(1, 45, 44.5);
    int stage = 1;
    desk.PostChalPaneTime(stage, QStringLiteral("45.1"));
    ASSERT_EQ(desk.pane(0).runs.size(), 1u);
    desk.setChalRound(QStringLiteral("2"));
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QStringLiteral("44.9"));
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("44.9"));
    EXPECT_EQ(desk.GetChalBestTime(0), 44900);
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QStringLiteral("46.25"));
    EXPECT_EQ(desk.pane(0).lbTime, QStringLiteral("46.25"));
    ASSERT_EQ(desk.pane(0).runs.size(), 1u);
    EXPECT_EQ(desk.GetChalBestTime(0), 46250);
    // Blank: the run goes.
    desk.tbChalManual_KeyUp(0, QStringLiteral("1"), QString());
    EXPECT_TRUE(desk.pane(0).runs.empty());
    EXPECT_EQ(desk.GetChalBestTime(0), kChalNoRunMs);
}

// ---- On the event ----------------------------------------------------------

class ChallengeEvent : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        desk_ = std::make_unique<ChallengeDesk>(&hooks_);
        settings_.eventType = 0;
        desk_->setEvent(&db(), settings_, dataPath(QStringLiteral("tmp")));
        for (const char *car : {"12", "7", "5", "9"})
            exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                " VALUES ('STR', ?, ?, 'Ann', ?)"),
                 {QString::fromLatin1(car), QStringLiteral("M") + QString::fromLatin1(car),
                  QStringLiteral("Lee") + QString::fromLatin1(car)});
    }
    void TearDown() override
    {
        desk_.reset();
        EventTest::TearDown();
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void useEventType(int type)
    {
        settings_.eventType = type;
        desk_->setEvent(&db(), settings_, dataPath(QStringLiteral("tmp")));
    }
    void addRow(const QString &type, int slot, const QString &car, double dial, const QString &inFrom = QString(),
                const QString &member = QString())
    {
        db::ChallengeEntry e;
        e.type = type;
        e.position = slot;
        e.carNumber = car;
        e.classDes = car == QLatin1String("BYE") ? QStringLiteral("BYE") : QStringLiteral("STR");
        e.name = car == QLatin1String("BYE") ? QStringLiteral("BYE") : QStringLiteral("Ann Lee") + car;
        e.dialIn = dial;
        e.inFrom = inFrom;
        e.memberId = member;
        ASSERT_TRUE(db::ChallengeStore(db()).insert(e));
    }
    std::map<int, db::ChallengeEntry> rows(const QString &type)
    {
        std::vector<db::ChallengeEntry> all;
        EXPECT_TRUE(db::ChallengeStore(db()).entries(type, &all));
        std::map<int, db::ChallengeEntry> out;
        for (const db::ChallengeEntry &e : all) {
            EXPECT_EQ(out.count(e.position), 0u) << "two rows in slot " << e.position;
            out[e.position] = e;
        }
        return out;
    }
    void post(const QString &time)
    {
        int stage = std::max(1, int(Val(desk_->lbChalRound())));
        desk_->PostChalPaneTime(stage, time);
        const int next = desk_->GetOzmChalRoundLookup();
        desk_->setChalRound(QString::number(next == 0 ? 1 : next));
    }
    FakeHooks hooks_;
    ChalDeskSettings settings_;
    std::unique_ptr<ChallengeDesk> desk_;
};

TEST_P(ChallengeEvent, BoardSizes)
{
    struct Case {
        std::vector<int> filled;
        int size;
    };
    const Case cases[] = {{{}, 8},       {{49, 50, 51, 52, 53, 54, 55, 56}, 8}, {{33, 34, 40, 48, 49}, 16},
                          {{1, 2, 57}, 32}, {{61, 62, 63}, 2},                  {{57, 58}, 4}};
    int heat = 1;
    for (const Case &c : cases) {
        const QString type = QStringLiteral("SUPER") + QString::number(heat);
        for (int s : c.filled)
            addRow(type, s, QString::number(s), 40 + s / 10.0);
        desk_->setHeatLabel(QStringLiteral("Heat:") + QString::number(heat));
        desk_->cmdChallenge(4);
        EXPECT_EQ(desk_->ChallengeName(), type);
        EXPECT_EQ(desk_->bracketSize(), c.size) << type.toStdString();
        for (int s : c.filled)
            EXPECT_TRUE(desk_->slotCaption(s).startsWith(QString::number(s) + QStringLiteral("STR"))) << s;
        ++heat;
    }
    // A row in lower case is the same bracket ("Ladies" and "LADIES").
    addRow(QStringLiteral("LADIES"), 49, QStringLiteral("12"), 45);
    desk_->cmdChallenge(7);
    EXPECT_TRUE(desk_->slotCaption(49).startsWith(QStringLiteral("12STR")));
}

TEST_P(ChallengeEvent, DecisionStoresTimesAndAnnounces)
{
    addRow(QStringLiteral("SUPER1"), 57, QStringLiteral("12"), 45);
    addRow(QStringLiteral("SUPER1"), 58, QStringLiteral("7"), 44.5);
    addRow(QStringLiteral("SUPER1"), 59, QStringLiteral("5"), 43);
    addRow(QStringLiteral("SUPER1"), 60, QStringLiteral("9"), 42);
    desk_->cmdChallenge(3);
    desk_->ChalEntry_DblClick(57);
    post(QStringLiteral("45.5"));
    post(QStringLiteral("44.9"));
    auto r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r[57].time1, QStringLiteral("45.500"));
    EXPECT_EQ(r[58].time1, QStringLiteral("44.900"));
    EXPECT_EQ(r[61].carNumber, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(r[61].dialIn, 44.5);
    EXPECT_EQ(r[65].carNumber, QStringLiteral("12")); // the semi-final's loser
    // The notice: "PrintChallenge" in the record file and the row alike.
    QFile file(dataPath(QStringLiteral("tmp")) + QStringLiteral("/SUPER17.0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("PrintChallenge\r\nSUPER1\r\n7\r\n4\r\n0\r\n"));
    const SqlResult an = ExecuteSql(db(), QStringLiteral("SELECT AN_Action, AN_ClassDes, AN_Number FROM Announce"));
    ASSERT_TRUE(an.ok());
    ASSERT_EQ(an.rows.size(), 1u);
    EXPECT_EQ(an.rows[0].value(0).toString(), QStringLiteral("PrintChallenge"));
    EXPECT_EQ(an.rows[0].value(1).toString(), QStringLiteral("SUPER1"));

    // A cone turns the result: the same slots are written again, the
    // runoff holds the new loser once.
    desk_->cmdChalCone_MouseUp(1, 1);
    r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r[61].carNumber, QStringLiteral("12"));
    EXPECT_EQ(r[65].carNumber, QStringLiteral("7"));
    EXPECT_EQ(r.count(66), 0u);
    EXPECT_EQ(r[58].time1, QStringLiteral("46.900+1"));
    // Loaded again, the pairing decided again keeps its runoff slot.
    desk_->cmdChallenge(3);
    desk_->ChalEntry_DblClick(57);
    post(QStringLiteral("45.5"));
    post(QStringLiteral("44.9"));
    r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r[61].carNumber, QStringLiteral("7"));
    EXPECT_EQ(r[65].carNumber, QStringLiteral("12"));
    EXPECT_EQ(r.count(66), 0u);
    // The second semi-final's loser takes the other runoff slot.
    desk_->ChalEntry_DblClick(59);
    post(QStringLiteral("43.5"));
    post(QStringLiteral("42.1"));
    r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r[66].carNumber, QStringLiteral("5"));
    EXPECT_EQ(r[62].carNumber, QStringLiteral("9"));
}

// Taking a DNF or a red light back restores the winner stored before it,
// in the slot's row as on the board.
TEST_P(ChallengeEvent, WithdrawnMarksRestoreTheStoredWinner)
{
    for (const int button : {3, 1}) {
        const QString type = button == 3 ? QStringLiteral("SUPER1") : QStringLiteral("LADIES");
        addRow(type, 1, QStringLiteral("12"), 45);
        addRow(type, 2, QStringLiteral("7"), 44.5);
        desk_->cmdChallenge(button);
        desk_->ChalEntry_DblClick(1);
        post(QStringLiteral("45.5"));
        post(QStringLiteral("44.9")); // the right car wins
        EXPECT_EQ(rows(type)[33].carNumber, QStringLiteral("7"));
        if (button == 3) {
            desk_->ckDNF_Click(1, true);
            EXPECT_EQ(rows(type)[33].carNumber, QStringLiteral("12"));
            EXPECT_EQ(rows(type)[2].time1, QStringLiteral("DNF"));
            desk_->ckDNF_Click(1, false);
        } else {
            desk_->ckRL_Click(1, true);
            EXPECT_EQ(rows(type)[33].carNumber, QStringLiteral("12"));
            EXPECT_EQ(rows(type)[2].time1, QStringLiteral("RL"));
            desk_->ckRL_Click(1, false);
        }
        const auto r = rows(type);
        EXPECT_EQ(r.at(33).carNumber, QStringLiteral("7")) << type.toStdString();
        EXPECT_TRUE(desk_->slotCaption(33).startsWith(QStringLiteral("7STR"))) << type.toStdString();
        EXPECT_EQ(r.at(2).time1, QStringLiteral("44.900")) << type.toStdString();
        EXPECT_EQ(desk_->pane(1).lbRT, QStringLiteral("WINNER"));
        EXPECT_EQ(desk_->pane(1).resultsFrame, ChalColor::kGreen);
    }
}

// A DNF taken back before any timed decision leaves the pairing undecided,
// in its rows too, in and outside match series.
TEST_P(ChallengeEvent, WithdrawnDnfBeforeADecisionLeavesNoWinner)
{
    for (const int eventType : {0, 5}) {
        useEventType(eventType);
        const QString type = QStringLiteral("SUPER1");
        exec(QStringLiteral("DELETE FROM Challenge"));
        addRow(type, 1, QStringLiteral("12"), 45);
        addRow(type, 2, QStringLiteral("7"), 44.5);
        desk_->cmdChallenge(3);
        desk_->ChalEntry_DblClick(1);
        post(QStringLiteral("45.5"));
        desk_->ckDNF_Click(1, true);
        EXPECT_EQ(rows(type)[33].carNumber, QStringLiteral("12")) << eventType;
        EXPECT_EQ(rows(type)[2].time1, QStringLiteral("DNF")) << eventType;
        desk_->ckDNF_Click(1, false);
        const auto r = rows(type);
        EXPECT_EQ(r.count(33), 0u) << eventType;
        EXPECT_TRUE(desk_->slotCaption(33).isEmpty()) << eventType;
        EXPECT_TRUE(r.at(2).time1.isEmpty()) << eventType;
        EXPECT_EQ(r.at(1).time1, QStringLiteral("45.500")) << eventType;
        // The right car's time then decides as usual.
        post(QStringLiteral("44.9"));
        EXPECT_EQ(rows(type)[33].carNumber, QStringLiteral("7")) << eventType;
    }
}

// After Swap Pair the red light goes to the row of the car it was given to.
TEST_P(ChallengeEvent, SwappedPairMarksTheRightCar)
{
    addRow(QStringLiteral("LADIES"), 1, QStringLiteral("12"), 45);
    addRow(QStringLiteral("LADIES"), 2, QStringLiteral("7"), 44.5);
    desk_->cmdChallenge(1);
    desk_->ChalEntry_DblClick(1);
    desk_->cmdSwap(); // the left pane now shows car 7 of slot 2
    desk_->ckRL_Click(0, true);
    const auto r = rows(QStringLiteral("LADIES"));
    EXPECT_EQ(r.at(2).time1, QStringLiteral("RL"));
    EXPECT_TRUE(r.at(1).time1.isEmpty());
    EXPECT_EQ(r.at(33).carNumber, QStringLiteral("12"));
    // Both red lights: a bye goes on, both rows marked.
    desk_->ckRL_Click(1, true);
    const auto b = rows(QStringLiteral("LADIES"));
    EXPECT_EQ(b.at(33).carNumber, QStringLiteral("BYE"));
    EXPECT_EQ(b.at(1).time1, QStringLiteral("RL"));
}

TEST_P(ChallengeEvent, SeedingCarriesSourceByMemberNumber)
{
    useEventType(5);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                         " VALUES ('STR', '44', '', 'No', 'Member')"));
    addRow(QStringLiteral("SS"), 5, QStringLiteral("12"), 45, QStringLiteral("SS"), QStringLiteral("M12"));
    addRow(QStringLiteral("SS"), 6, QStringLiteral("77"), 45, QStringLiteral("LADIES"), QString());
    // A row whose member number is an empty text, as other programs write it.
    exec(QStringLiteral("UPDATE Challenge SET ChalMemberID = '' WHERE ChalCarNo = '77'"));
    desk_->cmdChallenge(3);
    QString cls = QStringLiteral("STR"), name = QStringLiteral("Ann Lee12");
    double dial = 45;
    EXPECT_TRUE(desk_->AddChalWinSeed(4, 33, QStringLiteral("12"), cls, name, dial));
    // A car without a member number matches no row without one either.
    cls = QStringLiteral("STR");
    name = QStringLiteral("No Member");
    EXPECT_TRUE(desk_->AddChalWinSeed(4, 34, QStringLiteral("44"), cls, name, dial));
    auto r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r.at(33).inFrom, QStringLiteral("SS"));
    EXPECT_EQ(r.at(33).memberId, QStringLiteral("M12"));
    EXPECT_TRUE(r.at(34).inFrom.isEmpty());
    EXPECT_TRUE(r.at(34).memberId.isEmpty());
    // A row already there keeps its own source.
    cls = QStringLiteral("STR");
    EXPECT_TRUE(desk_->AddChalWinSeed(4, 33, QStringLiteral("44"), cls, name, dial));
    r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r.at(33).carNumber, QStringLiteral("44"));
    EXPECT_EQ(r.at(33).inFrom, QStringLiteral("SS"));
}

// A pairing counts as decided from its winner's seating until another
// pairing loads; a double-click on a pairing that cannot load (a partner
// slot empty) leaves the decided one running.
TEST_P(ChallengeEvent, APairingStaysDecidedUntilAnotherLoads)
{
    addRow(QStringLiteral("SUPER1"), 57, QStringLiteral("12"), 45);
    addRow(QStringLiteral("SUPER1"), 58, QStringLiteral("7"), 44.5);
    addRow(QStringLiteral("SUPER1"), 59, QStringLiteral("5"), 43);
    addRow(QStringLiteral("SUPER1"), 60, QStringLiteral("9"), 42);
    desk_->cmdChallenge(3);
    desk_->ChalEntry_DblClick(57);
    EXPECT_FALSE(desk_->pairingDecided());
    post(QStringLiteral("45.5"));
    EXPECT_FALSE(desk_->pairingDecided());
    post(QStringLiteral("44.9"));
    EXPECT_TRUE(desk_->pairingDecided());
    desk_->ChalEntry_DblClick(61); // 61 holds the winner, 62 is empty
    EXPECT_TRUE(desk_->pairingDecided());
    desk_->ChalEntry_DblClick(59);
    EXPECT_FALSE(desk_->pairingDecided());
}

// A board loaded after a decided pairing starts with empty panes: no index,
// source or stage of the cars before.
TEST_P(ChallengeEvent, ANewBoardLeavesNothingOfTheLastPairingOnThePanes)
{
    useEventType(5);
    addRow(QStringLiteral("SUPER1"), 57, QStringLiteral("12"), 45, QStringLiteral("SS"), QStringLiteral("M12"));
    addRow(QStringLiteral("SUPER1"), 58, QStringLiteral("7"), 44.5, QStringLiteral("SS"), QStringLiteral("M7"));
    desk_->setHeatLabel(QStringLiteral("Heat:1"));
    desk_->cmdChallenge(4); // TopDog heat 1
    desk_->ChalEntry_DblClick(57);
    post(QStringLiteral("45.5"));
    post(QStringLiteral("44.9"));
    ASSERT_TRUE(desk_->pane(0).lbZdxIndex.startsWith(QStringLiteral("Idx:")));
    ASSERT_EQ(desk_->pane(0).lbOzmChalInFrom, QStringLiteral("SuperShootout"));
    ASSERT_NE(desk_->lbChalRound(), QStringLiteral("0"));
    desk_->cmdChallenge(6); // UnderDog heat 1: no rows
    EXPECT_EQ(desk_->ChallengeName(), QStringLiteral("CLUB1"));
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const ChalPane &q = desk_->pane(side);
        EXPECT_TRUE(q.lbZdxIndex.isEmpty());
        EXPECT_TRUE(q.lbOzmChalInFrom.isEmpty());
        EXPECT_TRUE(q.lbCarNo.isEmpty());
        EXPECT_TRUE(q.lbTime.isEmpty());
        EXPECT_TRUE(desk_->lstOzmChalRuns(side).isEmpty());
    }
    EXPECT_EQ(desk_->lbChalRound(), QStringLiteral("0"));
}

TEST_P(ChallengeEvent, SlotEditStoresWhatWasTyped)
{
    desk_->cmdChallenge(3);
    ChallengeDesk::SlotEdit e;
    e.slot = 49;
    e.carInput = QStringLiteral("12str");
    e.name = QStringLiteral("Pat O'Brien-Longname");
    e.dialIn = QStringLiteral("45.6");
    EXPECT_TRUE(desk_->applySlotEdit(e));
    auto r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r.at(49).carNumber, QStringLiteral("12"));
    EXPECT_EQ(r.at(49).classDes, QStringLiteral("STR"));
    EXPECT_EQ(r.at(49).name, QStringLiteral("Pat O'Brien-Longname"));
    EXPECT_DOUBLE_EQ(r.at(49).dialIn, 45.6);
    EXPECT_EQ(desk_->slotCaption(49), QStringLiteral("12STR Pat O'Brien-Lon 45.600"));
    e.dialIn.clear(); // a car without a dial-in keeps the dialog open
    EXPECT_FALSE(desk_->applySlotEdit(e));
    e.carInput = QStringLiteral("bye");
    EXPECT_TRUE(desk_->applySlotEdit(e));
    r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r.at(49).carNumber, QStringLiteral("BYE"));
    EXPECT_EQ(r.at(49).classDes, QStringLiteral("BYE"));
    EXPECT_EQ(r.at(49).name, QStringLiteral(" ")); // the editor's name box becomes a single blank
    EXPECT_DOUBLE_EQ(r.at(49).dialIn, 0);
    EXPECT_EQ(desk_->slotCaption(49), QStringLiteral("BYE"));
    EXPECT_EQ(desk_->mnuChalChange(49).carInput, QStringLiteral("BYE"));
    // The dialog opens with the slot's values.
    desk_->applySlotEdit({50, QStringLiteral("7STR"), QStringLiteral("44.500"), QStringLiteral("Ann Lee7"), QString()});
    const ChallengeDesk::SlotEdit open = desk_->mnuChalChange(50);
    EXPECT_EQ(open.carInput, QStringLiteral("7STR"));
    EXPECT_EQ(open.dialIn, QStringLiteral("44.500"));
    EXPECT_EQ(open.name, QStringLiteral("Ann Lee7"));
    // Clear asks first, then removes the row.
    hooks_.yes = false;
    desk_->mnuChalClear(50);
    EXPECT_EQ(rows(QStringLiteral("SUPER1")).count(50), 1u);
    hooks_.yes = true;
    desk_->mnuChalClear(50);
    EXPECT_EQ(rows(QStringLiteral("SUPER1")).count(50), 0u);
    desk_->mnuChalClear(50);
    EXPECT_EQ(hooks_.messages.value(0), QStringLiteral("Error, No Record present in Challenge Table"));
}

TEST_P(ChallengeEvent, AdvanceStoresTheNextSlotOnly)
{
    addRow(QStringLiteral("SUPER1"), 63, QStringLiteral("12"), 45);
    addRow(QStringLiteral("SUPER1"), 65, QStringLiteral("7"), 44);
    addRow(QStringLiteral("SUPER1"), 66, QStringLiteral("5"), 43);
    addRow(QStringLiteral("SUPER1"), 67, QStringLiteral("9"), 42);
    addRow(QStringLiteral("SUPER1"), 61, QStringLiteral("9"), 42);
    desk_->cmdChallenge(3);
    desk_->mnuChalAdvance(63);
    desk_->mnuChalAdvance(67);
    auto r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r.at(65).carNumber, QStringLiteral("7"));
    EXPECT_EQ(r.at(66).carNumber, QStringLiteral("5"));
    EXPECT_EQ(r.at(63).carNumber, QStringLiteral("12"));
    desk_->mnuChalAdvance(61);
    r = rows(QStringLiteral("SUPER1"));
    EXPECT_EQ(r.at(63).carNumber, QStringLiteral("9"));
    EXPECT_EQ(r.at(63).name, QStringLiteral("Ann Lee9"));
}

TEST_P(ChallengeEvent, ShortcutsFollowTheRunHeats)
{
    int position = 1;
    for (auto [cls, heat] : {std::pair{"STR", 1}, std::pair{"CS", 2}, std::pair{"AS", 2}, std::pair{"GS", 3}})
        exec(QStringLiteral("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Category,"
                            " Class_CategoryName, Class_Run_Heat) VALUES (?, ?, ?, 0, 'Street', ?)"),
             {position++, QString::fromLatin1(cls), QString::fromLatin1(cls), heat});
    EXPECT_EQ(desk_->highestRunHeat(), 3);
    EXPECT_EQ(desk_->superShortcutCaptions(),
              (QStringList{QStringLiteral("TopDog Heat 1"), QStringLiteral("TopDog Heat 2"), QStringLiteral("TopDog Heat 3")}));
    EXPECT_EQ(desk_->clubShortcutCaptions().value(1), QStringLiteral("Under Dog Heat 2"));
    desk_->cmdClubChallengeShortcut(2);
    EXPECT_EQ(desk_->ChallengeName(), QStringLiteral("CLUB2"));
    EXPECT_EQ(desk_->lbChalMsg(), QStringLiteral("UNDER DOG Challenge Heat 2"));
    EXPECT_EQ(desk_->lbSuperChalHeat(), QStringLiteral("Heat:2"));
    desk_->UpDownSuperChalHeat(1);
    desk_->UpDownSuperChalHeat(1); // not above the highest run heat
    EXPECT_EQ(desk_->lbSuperChalHeat(), QStringLiteral("Heat:3"));
    EXPECT_EQ(desk_->GetRunHeatOfClass(QStringLiteral("cs")), 2);
    EXPECT_EQ(desk_->GetRunHeatOfClass(QStringLiteral("XX")), 0);
    EXPECT_EQ(desk_->GetFirstClassOfHeat(3), QStringLiteral("GS"));
    EXPECT_TRUE(desk_->GetFirstClassOfHeat(4).isEmpty());
    // The MIRB edition names its shortcuts by the heat's first class.
    settings_.mirb = true;
    desk_->setEvent(&db(), settings_, dataPath(QStringLiteral("tmp")));
    EXPECT_EQ(desk_->superShortcutCaptions().value(2), QStringLiteral("GS"));
    EXPECT_TRUE(desk_->clubShortcutCaptions().isEmpty());
    desk_->cmdSuperChallengeShortcut(3);
    EXPECT_EQ(desk_->ChallengeName(), QStringLiteral("SUPER3"));
    EXPECT_TRUE(desk_->lbChalMsg().endsWith(QStringLiteral("GS")));
}

VM_INSTANTIATE_ENGINES(ChallengeEvent);

} // namespace
} // namespace vm
