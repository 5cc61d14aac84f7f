// The match-series shootouts on one event of 30 candidates in 4 run heats:
// index results, the ZDX, DIFF and NUMBER rankings, the lookups, the seeding
// and clearing of the shootout brackets, the qualifier pass and the final
// positions.
#include "challenges/bracket.h"
#include "results/carindex.h"
#include "challenges/finalpositions.h"
#include "challenges/shootout.h"
#include "core/numformat.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <map>

// Texts in failure reports as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace vm;
using namespace vm::challenges;

namespace {

const QString kPairings = QStringLiteral("[PAIRINGS]\r\ncat8=1,8,4,5,2,7,3,6\r\n");

// The four run heats: class, index, number of cars.
struct HeatClass {
    const char *cls;
    double index;
    int cars;
};
const HeatClass kHeats[] = {{"STR", 0.800, 10}, {"SM", 0.850, 8}, {"SS", 0.900, 7}, {"STU", 0.820, 5}};

class Shootouts : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Ozm"); }

    void SetUp() override
    {
        test::EventTest::SetUp();
        exec("DELETE FROM Classes"); // the classes of each test are its own
        ctx_ = std::make_unique<ShootoutContext>(ShootoutContext{db(), {}, LoadPairingTables(kPairings), {}, 0});
    }

    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    QVariant scalar(const QString &sql, const QVariantList &binds = {})
    {
        return ExecuteSql(db(), sql, binds).scalar();
    }
    void klass(const QString &cls, int heat, double index, int scoring = 0)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Run_Heat, Class_Index, Class_Scoring) VALUES (?, ?, ?, ?)",
             {cls, heat, index, scoring});
    }
    void driver(const QString &cls, const QString &car, const QString &member, int skip = 0, const QString &inx = " ")
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, Dr_Skip_Challenge,"
             " DR_ClassInxDes, Dr_Car_Owner, Dr_Win_Margin, DR_Grid_Posn, Dr_Tire_Dia, Dr_Clinic)"
             " VALUES (?, ?, ?, 'First', ?, ?, ?, 'Owner', 1.5, 7, 15.5, 1)",
             {cls, car, member, "Last" + car, skip, inx});
    }
    void run(const QString &member, const QString &cls, const QString &car, int course, int runNo, int stat, double time,
             const QString &corrected)
    {
        exec("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Stat, CT_Time,"
             " CT_CorrectedTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {member, cls, car, course, runNo, stat, time, corrected});
    }
    void method(int type, const QString &m) { exec("UPDATE OzmCompTypeData SET Method = ? WHERE CompType = ?", {m, type}); }

    // Car k (from 0) of heat h (from 1): member "M<h>-<k>", car number
    // h * 100 + k, best clean course-1 time 50 + k / 2 + h / 10, a DNF run
    // besides, and a slower clean run on course 2.
    static QString member(int h, int k) { return QStringLiteral("M%1-%2").arg(h).arg(k); }
    static QString car(int h, int k) { return QString::number(h * 100 + k); }
    static double best(int h, int k) { return 50 + k * 0.5 + h * 0.1; }
    void thirtyCars()
    {
        for (int h = 1; h <= 4; ++h) {
            const HeatClass &c = kHeats[h - 1];
            klass(c.cls, h, c.index);
            for (int k = 0; k < c.cars; ++k) {
                driver(c.cls, car(h, k), member(h, k));
                run(member(h, k), c.cls, car(h, k), 1, 1, 1, best(h, k) + 1, QString::number(best(h, k) + 1, 'f', 3));
                run(member(h, k), c.cls, car(h, k), 1, 2, 1, best(h, k), QString::number(best(h, k), 'f', 3));
                run(member(h, k), c.cls, car(h, k), 1, 3, 2, 0, "9999.997");
                run(member(h, k), c.cls, car(h, k), 2, 5, 1, best(h, k) + 2, QString::number(best(h, k) + 2, 'f', 3));
            }
        }
    }
    // The members in order of index time over every heat.
    std::vector<QString> byIndexTime()
    {
        std::vector<std::pair<double, QString>> all;
        for (int h = 1; h <= 4; ++h)
            for (int k = 0; k < kHeats[h - 1].cars; ++k)
                all.push_back({best(h, k) * kHeats[h - 1].index, member(h, k)});
        std::stable_sort(all.begin(), all.end());
        std::vector<QString> out;
        for (const auto &p : all)
            out.push_back(p.second);
        return out;
    }
    std::map<QString, db::DriverShootoutFields> fields()
    {
        std::vector<db::DriverShootoutFields> f;
        EXPECT_TRUE(db::ChallengeStore(db()).driverFields(&f));
        std::map<QString, db::DriverShootoutFields> m;
        for (const auto &d : f)
            m[d.memberId] = d;
        return m;
    }
    std::map<int, db::ChallengeEntry> bracket(const QString &type)
    {
        std::vector<db::ChallengeEntry> rows;
        EXPECT_TRUE(db::ChallengeStore(db()).entries(type, &rows));
        std::map<int, db::ChallengeEntry> m;
        for (const auto &e : rows)
            m.emplace(e.position, e);
        return m;
    }
    // The entrant's own columns that challenge work must leave alone.
    void expectOwnColumnsUntouched()
    {
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Driver WHERE Dr_Car_Owner <> 'Owner' OR Dr_Win_Margin <> 1.5"
                         " OR DR_Grid_Posn <> 7 OR Dr_Tire_Dia <> 15.5 OR Dr_Clinic <> 1")
                      .toInt(),
                  0);
    }

    std::unique_ptr<ShootoutContext> ctx_;
};

TEST(ShootoutNumbers, RoundUpAndConedResults)
{
    struct Up { double in; int out; };
    for (const Up &c : {Up{10.56, 11}, Up{16, 16}, Up{16.5, 17}, Up{16.01, 17}, Up{0, 0}})
        EXPECT_EQ(RoundUp(c.in), c.out) << c.in;
    struct Cones { const char *in; double out; };
    for (const Cones &c : {Cones{"45.123+2", 49.123}, Cones{"45.123", 45.123}, Cones{"DNF", 0}, Cones{"RL", 0},
                           Cones{"", 0}, Cones{"50.000+2", 54.0}})
        EXPECT_NEAR(ParseTimeWithCones(c.in), c.out, 1e-9) << c.in;
}

TEST_P(Shootouts, IndexFactorsOfCarsAndClasses)
{
    klass("STR", 1, 0.8);
    klass("PAX", 1, 0, 1); // indexed: the entrant names its index class
    klass("XP", 1, 0.9);
    driver("PAX", "1", "A", 0, "XP");
    driver("PAX", "2", "B", 0, QString());
    driver("STR", "3", "C", 0, "XP");
    struct Case { const char *car, *cls; double factor; int messages; };
    const Case cases[] = {
        {"3", "STR", 0.8, 0},   // own class index, its index class ignored
        {"3", " STR ", 0.8, 0}, // blanks around the designation
        {"3", "str", 1, 0},     // letter case counts: no class
        {"1", "PAX", 0.9, 0},   // the entrant's index class
        {"2", "PAX", -1, 0},    // no index class
        {"9", "PAX", 1, 1},     // no Driver row
        {"1", "NONE", 1, 0},
    };
    for (const Case &c : cases) {
        messages_.messages.clear();
        EXPECT_DOUBLE_EQ(FindRealClassIndex(db(), c.car, c.cls), c.factor) << c.car << c.cls;
        EXPECT_EQ(messages_.messages.size(), c.messages) << c.car << c.cls;
        if (c.messages) {
            EXPECT_EQ(messages_.messages.value(0), "ERROR in FindRealClassIndex");
        }
    }
    EXPECT_DOUBLE_EQ(GetClassIndexOfDesignation(db(), " XP"), 0.9);
    EXPECT_DOUBLE_EQ(GetClassIndexOfDesignation(db(), "NONE"), -1);
}

TEST_P(Shootouts, TheBestTimeIsTheNumericMinimumOfCleanRunsOncePerMember)
{
    klass("STR", 1, 1.0);
    klass("STRL", 1, 1.0);
    driver("STR", "1", "A");
    driver("STRL", "1", "A"); // the same member in two classes
    run("A", "STR", "1", 1, 1, 1, 101.2, "101.200");
    run("A", "STR", "1", 1, 2, 1, 98.5, "98.500"); // a smaller number, a larger text
    driver("STR", "2", "B");
    run("B", "STR", "2", 1, 1, 2, 0, "9999.997"); // unclean runs only
    run("B", "STR", "2", 1, 2, 8, 0, "9999.998");
    driver("STR", "3", "C");
    run("C", "STR", "3", 1, 1, 1, 99.0, "99.000");
    run("C", "STR", "3", 1, 2, 3, 90.0, "90.000+DSQ"); // disqualified run: not clean

    const RankedSet set = BuildIndexResultsQuery(db(), 1, "");
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].memberId, "A");
    EXPECT_EQ(set[0].classDes, "STR"); // the entry that ran the best
    ASSERT_TRUE(set[0].bestCorrectedTime && set[1].bestCorrectedTime);
    EXPECT_DOUBLE_EQ(*set[0].bestCorrectedTime, 98.5);
    EXPECT_DOUBLE_EQ(set[0].zdxDiff, -0.5);
    EXPECT_EQ(set[1].memberId, "C");
    EXPECT_DOUBLE_EQ(*set[1].bestCorrectedTime, 99.0);
    EXPECT_DOUBLE_EQ(set[1].zdxDiff, 0.5);
    EXPECT_EQ(set[2].memberId, "B");
    EXPECT_EQ(set[2].bestCorrectedTime, std::nullopt);
    EXPECT_EQ(set[2].zdxTime, std::nullopt);
    // Without a time the gap to the leader counts the no-time figure 999.
    EXPECT_DOUBLE_EQ(set[2].zdxDiff, 999 - 98.5);

    // A lone leader's gap is taken to 999.
    exec("DELETE FROM CombTimes WHERE CT_MemberID <> 'A'");
    const RankedSet alone = BuildIndexResultsQuery(db(), 1, "");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_DOUBLE_EQ(alone[0].zdxDiff, 98.5 - 999);
}

// A member with the fastest clean time but no index (his scored class's
// index class has no row), stored first: no index time, so he ranks behind
// the timed members, and his gap counts the no-time figure 999.
TEST_P(Shootouts, AMemberWithoutAnIndexTimeRanksBehindTheTimedOnes)
{
    klass("STR", 1, 0.9);
    klass("STP", 1, 1.0, 1);
    driver("STP", "4", "D", 0, "NOPE");
    run("D", "STP", "4", 1, 1, 1, 90.0, "90.000");
    driver("STR", "1", "A");
    run("A", "STR", "1", 1, 1, 1, 100.0, "100.000");
    driver("STR", "2", "B");
    run("B", "STR", "2", 1, 1, 1, 110.0, "110.000");

    const RankedSet set = BuildIndexResultsQuery(db(), 1, "");
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].memberId, "A");
    EXPECT_EQ(set[1].memberId, "B");
    EXPECT_EQ(set[2].memberId, "D");
    ASSERT_TRUE(set[0].zdxTime && set[1].zdxTime);
    EXPECT_DOUBLE_EQ(*set[0].zdxTime, 90.0); // 100 x 0.9
    EXPECT_DOUBLE_EQ(*set[1].zdxTime, 99.0); // 110 x 0.9
    EXPECT_EQ(set[2].bestCorrectedTime, std::optional<double>(90.0));
    EXPECT_EQ(set[2].realIndex, std::nullopt);
    EXPECT_EQ(set[2].zdxTime, std::nullopt);
    EXPECT_DOUBLE_EQ(set[0].zdxDiff, 90.0 - 99.0);
    EXPECT_DOUBLE_EQ(set[1].zdxDiff, 99.0 - 90.0);
    EXPECT_DOUBLE_EQ(set[2].zdxDiff, 999 - 90.0);
}

TEST_P(Shootouts, RankingsOfThirtyCandidatesInFourHeats)
{
    thirtyCars();
    const std::vector<QString> order = byIndexTime();
    ASSERT_EQ(order.size(), 30u);

    // ZDX and DIFF: every heat together, by gap to the overall leader.
    for (const char *m : {"ZDX", "DIFF"}) {
        SCOPED_TRACE(m);
        const auto set = QString(m) == "ZDX" ? RankByZdxMethod(*ctx_, 1) : RankByDiffMethod(*ctx_, 1);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->size(), 30u);
        const auto f = fields();
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ((*set)[i].memberId, order[i]) << i;
            EXPECT_EQ(f.at(order[i]).qualRank, int(i) + 1) << order[i].toStdString();
            ASSERT_TRUE(f.at(order[i]).qualMargin);
            EXPECT_NEAR(*f.at(order[i]).qualMargin, (*set)[i].zdxDiff, 1e-9);
        }
        EXPECT_LT((*set)[0].zdxDiff, 0);
    }

    // NUMBER: each heat on its own, its first 8 transfer; Data gets round and heat.
    ctx_->boxes.currentRound = "2";
    ctx_->boxes.currentHeat = "3";
    const auto set = RankByNumberMethod(*ctx_, 1, 8, true, 0);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->size(), 30u);
    const auto f = fields();
    int transfers = 0;
    for (size_t i = 0; i < set->size(); ++i) {
        const IndexResult &r = (*set)[i];
        const db::DriverShootoutFields &d = f.at(r.memberId);
        EXPECT_EQ(d.qualRank, int(i) + 1);
        // Car k of its heat ranks k + 1 there.
        EXPECT_EQ(d.qualHeatRank, r.memberId.section('-', 1).toInt() + 1) << r.memberId.toStdString();
        transfers += d.qualHeatRank <= 8 ? 1 : 0;
        if (i < 28) {
            EXPECT_LE(d.qualHeatRank, 8) << i; // the transfers first
        }
    }
    EXPECT_EQ(transfers, 28); // 8 + 8 + 7 + 5
    EXPECT_EQ((*set)[28].memberId, "M1-8");
    EXPECT_EQ((*set)[29].memberId, "M1-9");
    EXPECT_EQ(scalar("SELECT Data01_Value FROM Data").toString(), "2");
    EXPECT_EQ(scalar("SELECT Data02_Value FROM Data").toString(), "3");

    // One heat alone; heat 1 must have results for any heat to be ranked.
    const auto heat2 = RankByNumberMethod(*ctx_, 1, 8, false, 2);
    ASSERT_TRUE(heat2);
    EXPECT_EQ(heat2->size(), 8u);
    exec("UPDATE Driver SET Dr_Skip_Challenge = 1 WHERE DR_ClassDes = 'STR'");
    EXPECT_FALSE(RankByNumberMethod(*ctx_, 1, 8, false, 2));
    expectOwnColumnsUntouched();
}

// The NUMBER ranking writes the knockout round and the heat of the control
// panel's boxes into every Data row, with or without Driver writes: the
// round from the LCQ round box while the LCQ heat box is filled, else from
// the current round; the heat from whichever of the two heat boxes alone is
// filled, from the current heat when neither is, and not at all when both
// are. An empty box gives 0.
TEST_P(Shootouts, NumberRankingWritesTheBoxesRoundAndHeatIntoData)
{
    thirtyCars();
    struct Case {
        const char *ssHeat, *lcqHeat, *lcqRun, *currentRound, *currentHeat;
        const char *round, *heat; // what Data holds afterwards; Data02 starts as "9"
    } const cases[] = {
        {"", "", "5", "2", "3", "2", "3"},
        {"", "2", "4", "1", "3", "4", "2"},
        {"3", "", "5", "2", "1", "2", "3"},
        {"1", "2", "3", "4", "4", "3", "9"},
        {"", "", "", "", "", "0", "0"},
        {"", " ", "6", "1", "2", "1", "2"}, // a blank box is empty
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ssHeat) + "/" + c.lcqHeat + "/" + c.lcqRun + "/" + c.currentRound + "/" + c.currentHeat);
        exec("UPDATE Data SET Data01_Name = 'x', Data01_Value = '7', Data02_Name = 'y', Data02_Value = '9'");
        ctx_->boxes = {c.currentHeat, c.currentRound, c.ssHeat, c.lcqHeat, c.lcqRun};
        ASSERT_TRUE(RankByNumberMethod(*ctx_, 1, 8, false, 0));
        EXPECT_EQ(scalar("SELECT Data01_Name FROM Data").toString(), "KnockOut Round #");
        EXPECT_EQ(scalar("SELECT Data01_Value FROM Data").toString(), c.round);
        EXPECT_EQ(scalar("SELECT Data02_Name FROM Data").toString(),
                  QString(c.heat) == "9" ? QStringLiteral("y") : QStringLiteral("Heat #"));
        EXPECT_EQ(scalar("SELECT Data02_Value FROM Data").toString(), c.heat);
    }
    // Without Driver writes the entrants' ranks stay as they were.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Driver WHERE DR_Qual_Rank IS NOT NULL AND DR_Qual_Rank <> 0").toInt(), 0);

    // A table Data without rows: nothing is written there and the ranking
    // still comes back whole.
    exec("DELETE FROM Data");
    const auto set = RankByNumberMethod(*ctx_, 1, 8, true, 0);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->size(), 30u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Data").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Driver WHERE DR_Qual_Rank > 0").toInt(), 30);
}

TEST_P(Shootouts, SeedingEveryHeatAndClearing)
{
    thirtyCars();
    method(1, "NUMBER");
    ctx_->boxes.currentHeat = "1";
    QStringList statuses;
    for (int heat = 1; heat <= 4; ++heat)
        SeedShootout(*ctx_, 1, [&](const QString &s) { statuses << s; }, heat);
    EXPECT_EQ(messages_.messages,
              (QStringList{"Super Heat 1 Shootout seeded....", "Super Heat 2 Shootout seeded....",
                           "Super Heat 3 Shootout seeded....", "Super Heat 4 Shootout seeded...."}));
    EXPECT_EQ(statuses.front(), "Setting SUPER1 Challenge");
    const int cat8Slot[] = {49, 53, 55, 51, 52, 56, 54, 50}; // slot of seed 1..8
    for (int heat = 1; heat <= 4; ++heat) {
        SCOPED_TRACE(heat);
        const auto b = bracket(QStringLiteral("SUPER%1").arg(heat));
        const int seeded = std::min(8, kHeats[heat - 1].cars);
        for (int seed = 1; seed <= 8; ++seed) {
            if (seed > seeded) {
                EXPECT_EQ(b.count(cat8Slot[seed - 1]), 0u); // no row for a seed nobody takes
                continue;
            }
            ASSERT_EQ(b.count(cat8Slot[seed - 1]), 1u);
            const db::ChallengeEntry &e = b.at(cat8Slot[seed - 1]);
            {
                EXPECT_EQ(e.memberId, member(heat, seed - 1));
                EXPECT_EQ(e.inFrom, "SS");
                EXPECT_EQ(e.name, "First Last" + car(heat, seed - 1));
                EXPECT_DOUBLE_EQ(e.dialIn, QString::number(best(heat, seed - 1), 'f', 3).toDouble());
            }
        }
        EXPECT_EQ(fields().at(member(heat, 0)).seededIn, QStringLiteral("SUPER%1").arg(heat));
    }
    EXPECT_EQ(fields().at(member(1, 8)).seededIn, ""); // the ninth of heat 1 stays out

    // Heat 4's five cars: five rows in their quarter-final slots, nothing moved up.
    const auto b4 = bracket("SUPER4");
    EXPECT_EQ(b4.size(), 5u);
    EXPECT_EQ(b4.count(57) + b4.count(58) + b4.count(59) + b4.count(60), 0u);

    // Seeding again without clearing is refused and writes nothing.
    messages_.messages.clear();
    SeedShootout(*ctx_, 1, {}, 1);
    EXPECT_EQ(messages_.messages, QStringList{"SUPER1 is already seeded; clear it before seeding it again."});
    EXPECT_EQ(bracket("SUPER1").size(), 8u);

    // The last-chance qualifier seeds the cars after the first 8 of a heat.
    messages_.messages.clear();
    SeedShootout(*ctx_, 2, {}, 1);
    SeedShootout(*ctx_, 2, {}, 2);
    EXPECT_EQ(messages_.messages, (QStringList{"Club Heat 1 Shootout seeded....", " Shootout seeded...."}));
    const auto club = bracket("CLUB1");
    EXPECT_EQ(club.at(49).memberId, member(1, 8));
    EXPECT_EQ(club.at(53).memberId, member(1, 9));
    EXPECT_EQ(club.size(), 2u); // the two cars alone, no bye rows
    EXPECT_EQ(club.at(49).inFrom, "LCQ");
    EXPECT_TRUE(bracket("CLUB2").empty());

    // Clearing the Super Shootout: No changes nothing; Yes removes its rows,
    // marks and saved rounds, and leaves the LCQ and rows without a source.
    ASSERT_TRUE(SetVarName(db(), SavedRoundKey("SUPER1", 49), "1|2|3|4"));
    ASSERT_TRUE(SetVarName(db(), SavedRoundKey("CLUB1", 49), "1|2|3|4"));
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn)"
         " VALUES ('SUPER', 1, '7', 'STR', 'N', 0)");
    messages_.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(ClearShootout(db(), 1));
    EXPECT_EQ(bracket("SUPER1").size(), 8u);
    EXPECT_TRUE(ClearShootout(db(), 1));
    EXPECT_EQ(messages_.messages.mid(2), (QStringList{"Clear Super Shootout challenge records?",
                                                      "Clear Super Shootout challenge records?"}));
    for (int heat = 1; heat <= 4; ++heat)
        EXPECT_TRUE(bracket(QStringLiteral("SUPER%1").arg(heat)).empty());
    EXPECT_EQ(bracket("SUPER").size(), 1u);
    EXPECT_EQ(bracket("CLUB1").size(), club.size());
    EXPECT_EQ(fields().at(member(1, 0)).seededIn, "");
    EXPECT_EQ(fields().at(member(1, 8)).seededIn, "CLUB1");
    EXPECT_EQ(GetVarName(db(), SavedRoundKey("SUPER1", 49)), "");
    EXPECT_EQ(GetVarName(db(), SavedRoundKey("CLUB1", 49)), "1|2|3|4");
    expectOwnColumnsUntouched();
}

// A seed the pairing list does not name: "Chal pos = 0", and its row is
// written at position 0; the named seeds take their slots.
TEST_P(Shootouts, ASeedThePairingListDoesNotNameIsToldAndKeptAtPositionZero)
{
    thirtyCars();
    method(1, "NUMBER");
    struct Case {
        const char *profile;
        int atZero;            // seeds of heat 1 (8 seeded) at position 0
        std::vector<int> filledSlots;
    };
    for (const Case &c : {Case{"", 8, {}},
                          Case{"[PAIRINGS]\r\ncat8=1,8,4,5,2,7,3,3\r\n", 1, {49, 50, 51, 52, 53, 54, 55}},
                          Case{"[PAIRINGS]\r\ncat8=1,2,3\r\n", 5, {49, 50, 51}}}) {
        SCOPED_TRACE(c.profile);
        exec("DELETE FROM Challenge");
        ctx_->pairings = LoadPairingTables(c.profile);
        messages_.messages.clear();
        SeedShootout(*ctx_, 1, {}, 1);
        QStringList expected;
        for (int i = 0; i < c.atZero; ++i)
            expected << "Chal pos = 0";
        expected << "Super Heat 1 Shootout seeded....";
        EXPECT_EQ(messages_.messages, expected);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Challenge WHERE ChalType = 'SUPER1' AND ChalPosition = 0").toInt(),
                  c.atZero);
        std::vector<int> filled;
        for (const auto &[slot, e] : bracket("SUPER1"))
            if (slot != 0)
                filled.push_back(slot);
        EXPECT_EQ(filled, c.filledSlots);
    }
    ctx_->pairings = LoadPairingTables(kPairings);
    EXPECT_EQ(GetEightCarSeedSlot(ctx_->pairings, 1), 49);
    EXPECT_EQ(GetEightCarSeedSlot(ctx_->pairings, 6), 56);
    EXPECT_EQ(GetEightCarSeedSlot(ctx_->pairings, 9), 0);
}

TEST_P(Shootouts, LookupsOfHeatRoundAndTransfers)
{
    thirtyCars();
    std::vector<QString> prompts;
    QString answer;
    ctx_->ask = [&](const QString &p) {
        prompts.push_back(p);
        return answer;
    };
    exec("UPDATE Event SET Event_NumRunsPerCourse = 3");
    struct Round { const char *lcqRun, *stored, *box; QString answer; int round; bool asked; };
    const Round rounds[] = {
        {"2", "3", "", "", 2, false},  // the LCQ round box wins
        {"", "3", "1", "", 3, false},  // then VarName
        {"", "", "-1", "", -1, false}, // then the box, when not 0
        {"", "", "", "", 1, true},     // an empty answer gives round 1
        {"", "", "", "4", 4, true},
    };
    for (const Round &r : rounds) {
        ctx_->boxes.lcqRun = r.lcqRun;
        ctx_->boxes.currentRound = r.box;
        ASSERT_TRUE(SetVarName(db(), kCurrentRoundKey, r.stored));
        answer = r.answer;
        prompts.clear();
        EXPECT_EQ(DetermineKnockOutRound(*ctx_), r.round) << r.lcqRun << r.stored << r.box;
        EXPECT_EQ(!prompts.empty(), r.asked);
    }
    ctx_->boxes = {};
    ASSERT_TRUE(SetVarName(db(), kCurrentRoundKey, "3"));
    EXPECT_EQ(GetLcqRunNumberList(*ctx_), "(7)");
    ASSERT_TRUE(SetVarName(db(), kCurrentRoundKey, "1"));
    EXPECT_EQ(GetLcqRunNumberList(*ctx_), "(5,6)");

    ctx_->boxes.ssHeat = "2";
    ctx_->boxes.lcqHeat = "";
    ctx_->boxes.currentHeat = "4";
    ASSERT_TRUE(SetVarName(db(), kCurrentHeatKey, "3"));
    EXPECT_EQ(DetermineSuperShootoutHeat(*ctx_), 2);
    EXPECT_EQ(DetermineLcqHeat(*ctx_), 3);

    // The first n Super Shootout qualifiers (ZDX: every heat), quoted.
    const std::vector<QString> order = byIndexTime();
    EXPECT_EQ(GetShootoutTransferList(*ctx_, 3, 0),
              "'" + order[0] + "','" + order[1] + "','" + order[2] + "'");
    EXPECT_EQ(GetShootoutTransferList(*ctx_, 0, 0), "");
    method(1, "NUMBER");
    EXPECT_EQ(GetShootoutTransferList(*ctx_, 40, 4).count(','), 4); // heat 4: five cars

    struct Best { int selector; const char *member; double time; };
    for (const Best &b : {Best{1, "M1-0", 50.1}, Best{3, "M1-0", 50.1}, Best{2, "M1-0", 52.1}, Best{4, "M2-1", 52.7},
                          Best{5, "M1-0", 9999.997}, Best{1, "NOBODY", 9999.997}})
        EXPECT_NEAR(GetMemberBestCourseTime(db(), b.selector, b.member), b.time, 1e-9) << b.selector << b.member;
}

TEST_P(Shootouts, TheQualifierPassMarksCandidates)
{
    thirtyCars();
    klass("JRL", 1, 0.7);                           // a junior ladies class
    driver("JRL", "1", "LADY");
    run("LADY", "JRL", "1", 2, 1, 1, 60, "60.000");
    driver("SS", "50", "SKIP", 1);                  // marked to skip challenges
    run("SKIP", "SS", "50", 1, 1, 1, 40, "40.000");

    // Super Shootout of heat 2 only: by the current heat, or by a report of
    // run heat 2 alone.
    for (const bool byReport : {false, true}) {
        ctx_->boxes.currentHeat = byReport ? "" : "2";
        ctx_->selectionRunHeat = byReport ? 2 : 0;
        exec("UPDATE Driver SET DR_Qual_Bracket = 0");
        RunShootoutQualifier(*ctx_, 1);
        const auto marked = fields();
        EXPECT_EQ(marked.at(member(2, 0)).qualTime, "50.2");
        EXPECT_EQ(marked.at(member(2, 0)).qualBracket, 8);
        EXPECT_EQ(marked.at(member(1, 0)).qualTime, "");
        EXPECT_EQ(marked.at(member(1, 0)).qualBracket, 0);
        EXPECT_EQ(marked.at("SKIP").qualTime, "");
    }
    ctx_->selectionRunHeat = 0;
    auto f = fields();
    const std::vector<QString> order = byIndexTime();
    EXPECT_EQ(f.at(member(1, 0)).qualRank, 1 + int(std::find(order.begin(), order.end(), member(1, 0)) - order.begin()))
        << "ZDX ranks every heat";

    // LCQ in knockout round 2 of 3 runs per course: runs numbered 6 on course 2.
    exec("UPDATE Event SET Event_NumRunsPerCourse = 3");
    ctx_->boxes = {};
    ctx_->boxes.lcqHeat = "1";
    ctx_->boxes.lcqRun = "2";
    run(member(1, 3), "STR", car(1, 3), 2, 6, 1, 70, "70.000");
    RunShootoutQualifier(*ctx_, 2);
    f = fields();
    EXPECT_EQ(f.at(member(1, 3)).qualTime, "70");
    EXPECT_EQ(f.at(member(1, 3)).qualBracket, 10);
    EXPECT_EQ(f.at(member(1, 4)).qualTime, ""); // no run of the round
    EXPECT_EQ(f.at(member(2, 0)).qualTime, ""); // cleared at the start
    EXPECT_EQ(f.at(member(2, 0)).qualBracket, 8); // not cleared

    // Ladies: a junior ladies candidate has no time outside junior classes.
    RunShootoutQualifier(*ctx_, 3);
    f = fields();
    EXPECT_EQ(f.at("LADY").qualTime, "No Time");
    EXPECT_EQ(f.at("LADY").qualBracket, 8);
    expectOwnColumnsUntouched();
}

// The qualifier pass's best time is the smallest corrected time above 0 on
// the course, whatever the run's status: a car whose only run is a DNF
// carries its sentinel 9999.997, one whose runs read as 0 (a status word)
// "No Time". With no heat box above 0 every heat qualifies; the LCQ's third
// knockout round counts only run 7 (of 3 runs per course) and gives the code
// 4; a Ladies candidate standing in the club shootout keeps no time but gets
// 8; a second pass gives the same marks.
TEST_P(Shootouts, TheQualifierPassTakesTheBestTimeAboveZeroOfEveryStatus)
{
    thirtyCars();
    driver("SS", "60", "DNFER");
    run("DNFER", "SS", "60", 1, 1, 2, 0, "9999.997");
    driver("SS", "61", "WORDS");
    run("WORDS", "SS", "61", 1, 1, 2, 0, "DNF");
    run("WORDS", "SS", "61", 1, 2, 1, 0, "0");

    ctx_->boxes = {"0", "", "", "", ""};
    RunShootoutQualifier(*ctx_, 1);
    auto f = fields();
    for (int h = 1; h <= 4; ++h) {
        EXPECT_EQ(f.at(member(h, 0)).qualTime, QString::number(best(h, 0), 'g', 15)) << h;
        EXPECT_EQ(f.at(member(h, 0)).qualBracket, 8) << h;
    }
    EXPECT_EQ(f.at("DNFER").qualTime, "9999.997");
    EXPECT_EQ(f.at("WORDS").qualTime, "No Time");
    EXPECT_EQ(f.at("WORDS").qualBracket, 8);

    // The same pass again: the same marks.
    RunShootoutQualifier(*ctx_, 1);
    const auto again = fields();
    for (const auto &[memberId, d] : f) {
        EXPECT_EQ(again.at(memberId).qualTime, d.qualTime) << memberId.toStdString();
        EXPECT_EQ(again.at(memberId).qualBracket, d.qualBracket) << memberId.toStdString();
        EXPECT_EQ(again.at(memberId).qualRank, d.qualRank) << memberId.toStdString();
    }

    // LCQ, knockout round 3 of 3 runs per course: run 7 on course 2 alone.
    exec("UPDATE Event SET Event_NumRunsPerCourse = 3");
    ctx_->boxes = {};
    ctx_->boxes.lcqHeat = "1";
    ctx_->boxes.lcqRun = "3";
    run(member(1, 2), "STR", car(1, 2), 2, 7, 1, 71, "71.000");
    run(member(1, 2), "STR", car(1, 2), 2, 6, 1, 60, "60.000"); // another round's run
    RunShootoutQualifier(*ctx_, 2);
    f = fields();
    EXPECT_EQ(f.at(member(1, 2)).qualTime, "71");
    EXPECT_EQ(f.at(member(1, 2)).qualBracket, 4);
    EXPECT_EQ(f.at(member(1, 3)).qualTime, "");     // no run 7
    EXPECT_EQ(f.at(member(1, 3)).qualBracket, 8);   // kept from the Super Shootout pass

    // Ladies: the one in the club shootout keeps no time, the other has hers.
    klass("SL", 1, 0.75);
    driver("SL", "5", "LCLUB");
    run("LCLUB", "SL", "5", 2, 1, 1, 61, "61.000");
    driver("SL", "6", "LOTHER");
    run("LOTHER", "SL", "6", 2, 1, 1, 62, "62.000");
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn, ChalInFrom,"
         " ChalMemberID) VALUES ('CLUB1', 49, '5', 'SL', 'First Last5', 0, 'LCQ', 'LCLUB')");
    RunShootoutQualifier(*ctx_, 3);
    f = fields();
    EXPECT_EQ(f.at("LCLUB").qualTime, "");
    EXPECT_EQ(f.at("LCLUB").qualBracket, 8);
    EXPECT_EQ(f.at("LOTHER").qualTime, "62");
    EXPECT_EQ(f.at("LOTHER").qualBracket, 8);
    expectOwnColumnsUntouched();
}

TEST_P(Shootouts, FinalPositionsReadTheBracketsSeedingWrites)
{
    thirtyCars();
    method(1, "NUMBER");
    for (int heat = 1; heat <= 4; ++heat)
        SeedShootout(*ctx_, 1, {}, heat);
    // Every pairing: the car in the first slot wins; the loser's run is 55 s
    // plus its car's heat hundreds, so losers of heat 1 come first in a group.
    BracketRunner runner(db());
    db::ChallengeStore store(db());
    std::vector<QString> winners;
    for (int heat = 1; heat <= 4; ++heat) {
        const QString name = QStringLiteral("SUPER%1").arg(heat);
        for (;;) {
            const auto b = bracket(name);
            // The next pairing to run: a car in either slot and none moved
            // up yet; a car whose partner slot is empty runs alone and wins.
            int next = 0;
            bool alone = false;
            for (int slot = 49; slot < 63 && !next; slot += 2)
                if ((b.count(slot) || b.count(slot + 1)) && !b.count(BracketSlot::winnerSlot(slot))) {
                    alone = !b.count(slot) || !b.count(slot + 1);
                    next = b.count(slot) ? slot : slot + 1;
                }
            if (!next)
                break;
            if (!alone) {
                const QString loserTime =
                    QString::number(55 + heat + (next % 8) * 0.01, 'f', 3) + (heat == 4 ? "+1" : "");
                ASSERT_TRUE(store.setTimes(name, next + 1, loserTime, QString()));
            }
            QString error;
            ASSERT_TRUE(runner.decide(name, next, {true, false}, &error)) << error.toStdString();
        }
        winners.push_back(bracket(name).at(63).memberId);
    }
    // The final four, as the desk would have run them.
    const int finalSlots[] = {63, 61, 67, 65};
    for (int i = 0; i < 4; ++i) {
        const auto w = bracket(QStringLiteral("SUPER%1").arg(i + 1)).at(63);
        exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn)"
             " VALUES ('FINAL4', ?, ?, ?, ?, 0)",
             {finalSlots[i], w.carNumber, w.classDes, w.name});
    }
    FinalPositions positions(db());
    QString error;
    ASSERT_TRUE(positions.compute(&error)) << error.toStdString();
    const auto &p = positions.places();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].memberId, winners[i]);
        EXPECT_EQ(p[i].time, "0");
    }
    // Places 5 to 8: the other finalist of each heat (its run 55 + heat
    // + 0.05 s, a cone more in heat 4) by index time: heats 1, 2, 4, 3.
    const int finalOrder[] = {1, 2, 4, 3};
    for (int i = 4; i < 8; ++i) {
        const int heat = finalOrder[i - 4];
        const double t = 55 + heat + 0.05 + (heat == 4 ? 2 : 0);
        EXPECT_EQ(p[i].memberId.left(2), QStringLiteral("M%1").arg(heat)) << i;
        EXPECT_EQ(p[i].time, FormatNumber(t * kHeats[heat - 1].index, "000.000")) << i;
    }
    int filled = 0;
    for (const FinalPlace &place : p)
        filled += place.memberId.isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 28); // 8 + 8 + 7 + 5 cars
    for (int i = 5; i < filled; ++i)
        if (p[i].classDes == p[i - 1].classDes && p[i].time != "999.999") {
            EXPECT_LE(p[i - 1].time, p[i].time);
        }

    ASSERT_TRUE(positions.write(&error)) << error.toStdString();
    const SqlResult rows = ExecuteSql(db(), "SELECT CR_MemberID, col48, col49, col50 FROM crRuns ORDER BY col50");
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows.value(0, 1).toString(), "   -   ");
    EXPECT_EQ(rows.value(0, 3).toString(), "01");
    EXPECT_EQ(rows.value(4, 1).toString(), FormatNumber(Val(p[4].time), "00.000"));
    EXPECT_EQ(rows.value(31, 0).toString(), "");
    EXPECT_EQ(rows.value(31, 1).toString(), "   -   ");
    EXPECT_EQ(rows.value(31, 2).toString(), "1");
    EXPECT_EQ(rows.value(31, 3).toString(), "32");
}

TEST_P(Shootouts, ALadiesCarInAnotherShootoutLeavesTheLadies)
{
    klass("STL", 1, 0.8);
    klass("SML", 1, 0.85);
    for (const char *c : {"1", "2", "3"}) {
        driver("STL", c, QString("L") + c);
        run(QString("L") + c, "STL", c, 1, 1, 1, 50 + QString(c).toInt(), QString::number(50 + QString(c).toInt()) + ".000");
    }
    ASSERT_TRUE(db::ChallengeStore(db()).setQualRank("L2", 4, 0.5));
    exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn, ChalInFrom)"
         " VALUES ('SUPER1', 49, '2', 'STL', 'N', 0, 'SS'), ('LADIES', 49, '1', 'STL', 'N', 0, 'LADIES'),"
         " ('BONUS', 49, '3', 'STL', 'N', 0, NULL)");
    const RankedSet set = BuildIndexResultsQuery(db(), 3, "");
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].memberId, "L1"); // only in the Ladies bracket: stays
    EXPECT_EQ(set[1].memberId, "L3"); // a row without a source: stays
    EXPECT_NEAR(set[0].zdxDiff, -1.6, 1e-9); // 40.8 - 42.4
    const auto f = fields();
    EXPECT_TRUE(f.at("L2").qualTime.isNull());
    EXPECT_EQ(f.at("L2").qualRank, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Driver WHERE DR_ZOVA_No = 'L2' AND DR_Qual_Rank IS NULL").toInt(), 1);
}

// An event written before the work fields had columns of their own gets them
// when it is opened, and keeps its rows.
TEST_P(Shootouts, AnOlderEventGetsTheWorkFieldColumns)
{
    driver("STR", "1", "A");
    const QStringList columns{"DR_Chal_Seeded", "DR_Chal_ListPlace", "DR_Chal_TourList", "DR_Chal_RegGroup",
                              "DR_Qual_Time", "DR_Qual_Bracket", "DR_Qual_Rank", "DR_Qual_Margin", "DR_Qual_HeatRank"};
    for (const QString &c : columns)
        exec("ALTER TABLE Driver DROP COLUMN " + c);
    exec("UPDATE Event SET Event_DB_Version = '1'");
    std::vector<db::DriverShootoutFields> f;
    EXPECT_FALSE(db::ChallengeStore(db()).driverFields(&f));

    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name())) << messages_.messages.join('\n').toStdString();
    EventDatabase::current().CloseEventDatabase();
    ASSERT_TRUE(db::ChallengeStore(db()).setSeededIn("A", "SUPER2"));
    ASSERT_TRUE(db::ChallengeStore(db()).driverFields(&f));
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].seededIn, "SUPER2");
    EXPECT_EQ(f[0].qualRank, 0);
}

} // namespace

VM_INSTANTIATE_ENGINES(Shootouts);
