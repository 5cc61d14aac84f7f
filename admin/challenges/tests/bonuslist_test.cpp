// The bonus challenge list and the random pick lists of a match series:
// editing the list (places stored at once) and seeding it into a bracket.

#include "challenges/bonuslist.h"

#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "fixtures.h"

#include <map>

namespace vm::test {
namespace {

using challenges::BonusList;
using challenges::BonusRow;

class BonusListTest : public EventTest {
public:
    using EventTest::db;
    using TempDataFolder::messages_;
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        run("DELETE FROM Classes");
        run("DELETE FROM Driver");
        run("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Index) VALUES (0, 'STR', 0.8)");
    }
    void run(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    // A car of class STR with a run (course 2 corrected time and total).
    void car(int number, double time, bool withRun = true)
    {
        const QString n = QString::number(number);
        run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_Total, DR_Car_Year,"
            " DR_Car_Make, DR_Car_Color) VALUES ('STR', ?, 'Al', ?, ?, ?, '2001', 'Opel', 'Blue')",
            {n, "L" + n, "M" + n, time});
        if (withRun)
            run("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Stat,"
                " CT_CorrectedTime, CT_Total) VALUES ('STR', ?, ?, 2, 1, 1, ?, ?)",
                {n, "M" + n, QString::number(time, 'f', 3), time});
    }
    int place(int number)
    {
        return ExecuteSql(db(), "SELECT DR_Chal_ListPlace FROM Driver WHERE DR_Number = ?", {QString::number(number)})
            .scalar()
            .toInt();
    }
    static QStringList seeds(const BonusList &b)
    {
        QStringList out;
        for (const BonusRow &r : b.rows())
            out << QString::number(r.seed) + ":" + r.number;
        return out;
    }
    std::map<int, QString> bracket(const QString &type)
    {
        std::vector<db::ChallengeEntry> rows;
        db::ChallengeStore(db()).entries(type, &rows);
        std::map<int, QString> out;
        for (const auto &e : rows)
            out[e.position] = e.carNumber;
        return out;
    }
};

class PickListTest : public BonusListTest {
protected:
    QString kind() const override { return QStringLiteral("Ozm"); }
};

// The bonus list: entries typed in any form, a car without runs not taken,
// Delete closing the gap, the moves, Clear List; places stored at once.
TEST_P(BonusListTest, EditingTheList)
{
    for (int i = 1; i <= 5; ++i)
        car(i, 40 + i);
    car(9, 50, false);
    BonusList b(db());
    b.load();
    EXPECT_EQ(b.windowCaption(), "Bonus Challenge");
    EXPECT_FALSE(b.arrowsVisible());
    for (const QString entry : {"1STR", "STR2", "STR 3", "4 str", "STR5", "9STR", ""})
        b.add(entry);
    EXPECT_EQ(seeds(b), QStringList({"1:1", "2:2", "3:3", "4:4", "5:5"}));
    EXPECT_EQ(challenges::BonusDialInText(b.rows().front().dialIn), "41.000");
    EXPECT_EQ(b.rows().front().car, "2001 Opel Blue");

    b.moveUp(); // nothing selected
    b.selected = 0;
    b.moveUp(); // the first row
    b.selected = 3;
    b.removeSelected(); // the next-to-last
    EXPECT_EQ(seeds(b), QStringList({"1:1", "2:2", "3:3", "4:5"}));
    EXPECT_EQ(place(4), 0);
    EXPECT_EQ(place(5), 4);
    b.selected = 3;
    b.moveDown(); // the last row
    b.selected = 1;
    b.moveDown();
    EXPECT_EQ(seeds(b), QStringList({"1:1", "2:3", "3:2", "4:5"}));
    EXPECT_EQ(b.selected, 2);
    EXPECT_EQ(QList<int>({place(1), place(2), place(3), place(5)}), QList<int>({1, 3, 2, 4}));

    // A new opening reads the list back from the places.
    BonusList again(db());
    again.load();
    EXPECT_EQ(seeds(again), seeds(b));

    messages_.answers = {Answer::Yes};
    b.clearList();
    EXPECT_EQ(messages_.messages.last(), "Do you want to clear the Bonus Challenge List?");
    EXPECT_TRUE(b.rows().empty());
    EXPECT_EQ(place(1), 0);
}

// Seeding a list: one row per listed car from the first slot of the block
// its length takes, no other row; car i takes first + i - 1.
void SeedsFromFirstSlot(BonusListTest &t, const std::vector<std::pair<int, int>> &cases)
{
    for (const auto &[cars, first] : cases) {
        SCOPED_TRACE(cars);
        t.run("DELETE FROM Driver");
        t.run("DELETE FROM CombTimes");
        t.run("DELETE FROM Challenge");
        BonusList b(t.db());
        b.load();
        for (int i = 1; i <= cars; ++i) {
            t.car(i, 40 + i);
            b.add(QString::number(i) + "STR");
        }
        ASSERT_TRUE(b.seed());
        std::map<int, QString> expected;
        for (int i = 1; i <= cars; ++i)
            expected[first + i - 1] = QString::number(i);
        EXPECT_EQ(t.bracket("BONUS"), expected);
    }
    EXPECT_TRUE(t.messages_.messages.isEmpty()) << t.messages_.messages.join('\n').toStdString();
}

// Bonus list: up to 8 cars from 49, 9 to 14 from 33, 15 or more from 1.
TEST_P(BonusListTest, SeedingPlacesTheListFromTheFirstSlotOfItsBlock)
{
    SeedsFromFirstSlot(*this, {{1, 49}, {4, 49}, {8, 49}, {9, 33}, {14, 33}, {15, 1}, {16, 1}, {17, 1}});
}

// Random pick list: 1 to 4 cars from 57, 5 to 8 from 49, 9 to 16 from 33, 17
// or more from 1.
TEST_P(PickListTest, SeedingPlacesTheListFromTheFirstSlotOfItsBlock)
{
    SeedsFromFirstSlot(*this, {{1, 57}, {4, 57}, {5, 49}, {8, 49}, {9, 33}, {16, 33}, {17, 1}});
}

// Seeding the bonus list again replaces the rows of the slots it reaches and
// leaves those of a longer list seeded before.
TEST_P(BonusListTest, SeedingAgainReplacesTheSlotsItReaches)
{
    for (int i = 1; i <= 6; ++i)
        car(i, 40 + i);
    BonusList b(db());
    b.load();
    for (int i = 1; i <= 6; ++i)
        b.add(QString::number(i) + "STR");
    ASSERT_TRUE(b.seed());
    b.selected = 0;
    b.moveDown(); // 2 1 3 4 5 6
    for (int i = 0; i < 2; ++i) {
        b.selected = int(b.rows().size()) - 1;
        b.removeSelected(); // 2 1 3 4
    }
    ASSERT_TRUE(b.seed());
    EXPECT_EQ(bracket("BONUS"), (std::map<int, QString>{{49, "2"}, {50, "1"}, {51, "3"}, {52, "4"}, {53, "5"}, {54, "6"}}));
    std::vector<db::ChallengeEntry> rows;
    db::ChallengeStore(db()).entries("BONUS", &rows);
    EXPECT_EQ(rows.size(), 6u); // one row a slot
}

// The random pick lists of a match series: eight lists of places 100 x k + p,
// each edited on its own; seeding writes the source, member number and the
// dial-in times the index factor, and is refused while the bracket has rows.
TEST_P(PickListTest, ListsOfTheMatchSeries)
{
    for (int i = 1; i <= 6; ++i)
        car(i, 40 + i);
    BonusList b(db());
    b.load();
    EXPECT_EQ(b.windowCaption(), "Brenmark Random Pick List");
    EXPECT_EQ(b.okCaption(), "OK - Seed Challenge");
    EXPECT_EQ(b.typeText, "BONUS");
    b.add("1STR");
    b.add("2str");
    b.nextList();
    EXPECT_EQ(b.typeText, "BONUS2");
    EXPECT_EQ(b.title(), "Bonus Challenge #2");
    EXPECT_TRUE(b.rows().empty());
    for (int i = 3; i <= 6; ++i)
        b.add(QString::number(i) + "STR");
    EXPECT_EQ(QList<int>({place(1), place(2), place(3), place(4), place(5), place(6)}),
              QList<int>({101, 102, 201, 202, 203, 204}));
    b.selected = 1;
    b.removeSelected();
    EXPECT_EQ(QList<int>({place(1), place(2), place(4), place(5), place(6)}), QList<int>({101, 102, 0, 202, 203}));
    b.selected = 0;
    b.moveDown();
    EXPECT_EQ(QList<int>({place(3), place(5)}), QList<int>({202, 201}));
    b.add("4STR"); // back: three cars in list 2
    ASSERT_TRUE(b.seed());
    std::vector<db::ChallengeEntry> rows;
    db::ChallengeStore(db()).entries("BONUS2", &rows);
    ASSERT_FALSE(rows.empty());
    const db::ChallengeEntry &first = rows.front();
    EXPECT_EQ(first.position, 57);
    EXPECT_EQ(first.carNumber, "5");
    EXPECT_EQ(first.inFrom, "RANDOM");
    EXPECT_EQ(first.memberId, "M5");
    EXPECT_DOUBLE_EQ(first.dialIn, 36.0); // 45 x 0.8

    EXPECT_FALSE(b.seed());
    EXPECT_EQ(messages_.messages.last(), "BONUS2 is already seeded (or started), please CLEAR CHAL before seeding the"
                                         " BONUS2 challenge");
    // A car already in a challenge is not added to a list.
    b.previousList();
    b.add("5STR");
    EXPECT_EQ(messages_.messages.last(), "5 STR is already in the Challenge");
    messages_.answers = {Answer::Yes};
    b.nextList();
    b.clearChallenge(true);
    EXPECT_EQ(messages_.messages.last(), "Clear BONUS2 Challenge?");
    EXPECT_TRUE(bracket("BONUS2").empty());
}

VM_INSTANTIATE_ENGINES(BonusListTest);
VM_INSTANTIATE_ENGINES(PickListTest);

} // namespace
} // namespace vm::test
