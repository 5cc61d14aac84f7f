// Brackets in table Challenge: seeding into a block with byes, running every
// pairing up to the winner and third place, and the store's reads and
// clearing by bracket, source and member.
#include "challenges/bracket.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace vm;
using namespace vm::challenges;
using db::ChallengeEntry;

namespace {

std::vector<ChallengeEntry> cars(int n, const QString &member = QStringLiteral("M"))
{
    std::vector<ChallengeEntry> out;
    for (int i = 0; i < n; ++i) {
        ChallengeEntry e;
        e.carNumber = QString::number(i + 1);
        e.classDes = QStringLiteral("STR");
        e.name = QStringLiteral("Driver %1").arg(i + 1);
        e.dialIn = 40 + i;
        e.memberId = member + QString::number(i + 1);
        out.push_back(e);
    }
    return out;
}

class Brackets : public test::EventTest {
protected:
    std::map<int, ChallengeEntry> slotsOf(const QString &bracket)
    {
        std::vector<ChallengeEntry> rows;
        QString error;
        EXPECT_TRUE(db::ChallengeStore(db()).entries(bracket, &rows, &error)) << error.toStdString();
        std::map<int, ChallengeEntry> m;
        for (const ChallengeEntry &e : rows) {
            EXPECT_EQ(m.count(e.position), 0u) << "two rows in slot " << e.position;
            m.emplace(e.position, e);
        }
        return m;
    }
    // Decides every pairing that has two cars and no winner yet, the car in
    // the pairing's first slot winning, until none is left. Returns the
    // number of pairings run.
    int runAll(const QString &bracket, const DecideOptions &options)
    {
        BracketRunner runner(db());
        int runs = 0;
        for (;;) {
            const auto m = slotsOf(bracket);
            int next = 0;
            for (const auto &[slot, e] : m) {
                const int to = BracketSlot::winnerSlot(slot);
                if (slot % 2 == 1 && to && m.count(slot + 1) && !m.count(to) && !e.bye() && !m.at(slot + 1).bye()) {
                    next = slot;
                    break;
                }
            }
            if (next == 0)
                return runs;
            QString error;
            EXPECT_TRUE(runner.decide(bracket, next, options, &error)) << error.toStdString();
            if (++runs > 64)
                return runs;
        }
    }
};

TEST_P(Brackets, FilledBracketsRunToTheWinnerAndThirdPlace)
{
    struct Case {
        int cars;
        int pairingsRun;   // pairings with two cars, the runoff included
        QString winner;    // car number in 63
        QString third;     // car number in 67
        int byes;          // bye rows written at seeding and on the way
    };
    const Case cases[] = {
        {4, 4, "1", "2", 0},
        {8, 8, "1", "3", 0},
        {32, 32, "1", "9", 0},
        {5, 4, "1", "3", 5},  // 3 byes, a bye moving up, and one in the runoff
        {3, 2, "1", "2", 2},  // a bye, and one in the runoff
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cars);
        const QString bracket = QStringLiteral("BONUS%1").arg(c.cars);
        QString error;
        ASSERT_TRUE(BracketRunner(db()).seed(bracket, BracketRows(bracket, cars(c.cars), QString()), {}, &error))
            << error.toStdString();
        EXPECT_EQ(runAll(bracket, {}), c.pairingsRun);
        const auto m = slotsOf(bracket);
        ASSERT_EQ(m.count(63), 1u);
        EXPECT_EQ(m.at(63).carNumber, c.winner);
        ASSERT_EQ(m.count(67), 1u);
        EXPECT_EQ(m.at(67).carNumber, c.third);
        int byes = 0;
        for (const auto &[slot, e] : m) {
            byes += e.bye() ? 1 : 0;
            EXPECT_TRUE(BracketSlot::isValid(slot)) << slot;
            EXPECT_TRUE(e.time1.isNull()); // moved rows start without results
        }
        EXPECT_EQ(byes, c.byes);
    }
}

// The runoff seats compare a car's number and class apart: run together,
// car 1 of class 2SS, car 12 of class SS and car 12S of class S read alike,
// yet each semi-final loser takes a runoff seat of its own.
TEST_P(Brackets, SemiFinalLosersWhoseNumberAndClassReadAlikeEachTakeARunoffSeat)
{
    std::vector<ChallengeEntry> field = cars(4);
    const std::pair<QString, QString> alike[] = {{"1", "2SS"}, {"12", "SS"}, {"12S", "S"}};
    for (int i = 0; i < 3; ++i) {
        field[size_t(i + 1)].carNumber = alike[i].first;
        field[size_t(i + 1)].classDes = alike[i].second;
    }
    const QString bracket = QStringLiteral("BONUS");
    QString error;
    ASSERT_TRUE(BracketRunner(db()).seed(bracket, BracketRows(bracket, field, QString()), {}, &error))
        << error.toStdString();
    EXPECT_EQ(runAll(bracket, {}), 4); // both semi-finals, the final and the runoff
    const auto m = slotsOf(bracket);
    ASSERT_EQ(m.count(65), 1u);
    ASSERT_EQ(m.count(66), 1u);
    EXPECT_NE(m.at(65).carNumber + "/" + m.at(65).classDes, m.at(66).carNumber + "/" + m.at(66).classDes);
    for (int seat : {65, 66}) {
        const QString key = m.at(seat).carNumber + m.at(seat).classDes;
        EXPECT_EQ(key, "12SS") << seat;
    }
    ASSERT_EQ(m.count(67), 1u);
    EXPECT_EQ(m.at(67).carNumber, m.at(65).carNumber); // the runoff's first slot wins it
    EXPECT_EQ(m.at(67).classDes, m.at(65).classDes);
}

TEST_P(Brackets, ABracketIsNotSeededTwiceOverItself)
{
    const QString bracket = QStringLiteral("SUPER1");
    QString error;
    ASSERT_TRUE(BracketRunner(db()).seed(bracket, BracketRows(bracket, cars(8), "SS"), {true, true}, &error));
    const auto before = slotsOf("super1"); // letter case is not compared
    EXPECT_FALSE(BracketRunner(db()).seed(bracket, BracketRows(bracket, cars(6, "X"), "SS"), {true, true}, &error));
    EXPECT_TRUE(error.contains("SUPER1 is already seeded")) << error.toStdString();
    const auto after = slotsOf(bracket);
    ASSERT_EQ(after.size(), before.size());
    for (const auto &[slot, e] : after)
        EXPECT_EQ(e.memberId, before.at(slot).memberId);
}

TEST_P(Brackets, AMovedCarKeepsItsSourceOnlyInAMatchSeries)
{
    QString error;
    for (bool matchSeries : {true, false}) {
        const QString bracket = matchSeries ? QStringLiteral("LADIES") : QStringLiteral("BONUS");
        ASSERT_TRUE(BracketRunner(db()).seed(bracket, BracketRows(bracket, cars(4), "LADIES"), {matchSeries, true}, &error));
        ASSERT_TRUE(BracketRunner(db()).decide(bracket, 58, {matchSeries, true}, &error)) << error.toStdString();
        const auto m = slotsOf(bracket);
        EXPECT_EQ(m.at(61).carNumber, "2");
        EXPECT_EQ(m.at(65).carNumber, "1"); // the semi-final loser
        EXPECT_EQ(m.at(61).inFrom, matchSeries ? QString("LADIES") : QString());
        EXPECT_EQ(m.at(61).memberId, matchSeries ? QString("M2") : QString());
    }
    // Deciding a slot with no car, or a slot without a pairing, changes nothing.
    const auto before = slotsOf("BONUS");
    EXPECT_FALSE(BracketRunner(db()).decide("BONUS", 63, {}, &error));
    EXPECT_FALSE(BracketRunner(db()).decide("BONUS", 49, {}, &error));
    EXPECT_EQ(slotsOf("BONUS").size(), before.size());
}

class ChallengeRows : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void driver(const QString &cls, const QString &car, const QString &member)
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName) VALUES (?, ?, ?, 'N', 'L')",
             {cls, car, member});
    }
    void row(const QString &type, int pos, const QString &car, const QVariant &inFrom, const QVariant &member)
    {
        exec("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn, ChalInFrom,"
             " ChalMemberID) VALUES (?, ?, ?, 'STR', 'N L', 45.5, ?, ?)",
             {type, pos, car, inFrom, member});
    }
    std::map<QString, QString> seeded()
    {
        std::vector<db::DriverShootoutFields> f;
        EXPECT_TRUE(db::ChallengeStore(db()).driverFields(&f));
        std::map<QString, QString> m;
        for (const auto &d : f)
            m[d.carNumber] = d.seededIn;
        return m;
    }
};

TEST_P(ChallengeRows, ClearingOneSourceLeavesTheOthers)
{
    db::ChallengeStore store(db());
    driver("STR", "1", "A");
    driver("STRL", "1", "A"); // the same member in a second class
    driver("STR", "2", "B");
    driver("STR", "3", "C");
    // The entrant's own payment authorization is no work field.
    exec("UPDATE Driver SET Dr_Pay_Auth = 'AUTH7' WHERE DR_ZOVA_No = 'A'");
    ASSERT_TRUE(store.setSeededIn("A", "LADIES"));
    ASSERT_TRUE(store.setSeededIn("B", "SUPER1"));
    ASSERT_TRUE(store.setSeededIn("C", "LADIES"));
    EXPECT_EQ(seeded(), (std::map<QString, QString>{{"1", "LADIES"}, {"2", "SUPER1"}, {"3", "LADIES"}}));
    row("LADIES", 49, "1", "LADIES", "A");
    row("Ladies", 57, "1", "LADIES", "A"); // moved up, written in other letter case
    row("SUPER1", 49, "2", "SS", "B");
    row("SUPER", 49, "3", QVariant(), "C"); // a tour list row: no source
    row("BONUS", 49, "BYE", QVariant(), QVariant());

    std::vector<ChallengeEntry> rows;
    ASSERT_TRUE(store.entries("ladies", &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].position, 49);
    EXPECT_EQ(rows[1].position, 57);
    EXPECT_EQ(store.countOfSource("ladies"), 2);
    EXPECT_EQ(store.countOfMemberInTypePrefix("B", "super"), 1);
    EXPECT_EQ(store.countOfMemberInTypePrefix("A", "SUPER"), 0);
    ASSERT_TRUE(store.entriesOfCar("str", "1", &rows));
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_TRUE(store.entriesAt("LADIES", {57, 63}, &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].position, 57);

    ASSERT_TRUE(store.clearSeededOfSource("LADIES"));
    ASSERT_TRUE(store.removeSource("LADIES"));
    // C stands in no Ladies row, so its mark stays.
    EXPECT_EQ(seeded(), (std::map<QString, QString>{{"1", ""}, {"2", "SUPER1"}, {"3", "LADIES"}}));
    EXPECT_EQ(store.countOfSource("LADIES"), 0);
    EXPECT_EQ(store.countOfType("SUPER1"), 1);
    EXPECT_EQ(store.countOfType("SUPER"), 1);
    EXPECT_EQ(store.countOfType("BONUS"), 1);

    ASSERT_TRUE(store.removeAll());
    ASSERT_TRUE(store.clearAllSeeded());
    EXPECT_EQ(seeded(), (std::map<QString, QString>{{"1", ""}, {"2", ""}, {"3", ""}}));
    EXPECT_EQ(store.countOfType("SUPER1"), 0);
    const SqlResult auth = ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE Dr_Pay_Auth = 'AUTH7'");
    EXPECT_EQ(auth.scalar().toInt(), 2);
}

TEST_P(ChallengeRows, AWholeRowIsStoredAndReadBack)
{
    db::ChallengeStore store(db());
    ChallengeEntry e;
    e.type = "CLUB2";
    e.position = 53;
    e.carNumber = "12";
    e.classDes = "STR";
    e.name = "O'Neil Smith";
    e.dialIn = 47.125;
    e.inFrom = "LCQ";
    e.memberId = "M12";
    ASSERT_TRUE(store.insert(e));
    ASSERT_TRUE(store.setTimes("CLUB2", 53, "47.301", "DNF"));
    std::vector<ChallengeEntry> rows;
    ASSERT_TRUE(store.entries("CLUB2", &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "O'Neil Smith");
    EXPECT_DOUBLE_EQ(rows[0].dialIn, 47.125);
    EXPECT_EQ(rows[0].memberId, "M12");
    EXPECT_EQ(rows[0].time1, "47.301");
    EXPECT_EQ(rows[0].time2, "DNF");
    e.carNumber = "14";
    e.inFrom = QString();
    ASSERT_TRUE(store.replaceSlot(e));
    ASSERT_TRUE(store.entries("CLUB2", &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].carNumber, "14");
    EXPECT_TRUE(rows[0].inFrom.isNull());
    EXPECT_TRUE(rows[0].time1.isNull());
}

} // namespace

VM_INSTANTIATE_ENGINES(Brackets);
VM_INSTANTIATE_ENGINES(ChallengeRows);
