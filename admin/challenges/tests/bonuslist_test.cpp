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
protected:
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

// Seeding the bonus list: the block of the list's size with a bye in every
// other slot of it, replacing the bracket seeded before.
TEST_P(BonusListTest, SeedingFillsTheBlockWithByes)
{
    struct Case {
        int cars;
        int first, last; // the block
    };
    for (const Case c : {Case{4, 57, 60}, Case{8, 49, 56}, Case{9, 33, 48}, Case{14, 33, 48}, Case{15, 33, 48},
                         Case{17, 1, 32}}) {
        SCOPED_TRACE(c.cars);
        run("DELETE FROM Driver");
        run("DELETE FROM CombTimes");
        BonusList b(db());
        b.load();
        for (int i = 1; i <= c.cars; ++i) {
            car(i, 40 + i);
            b.add(QString::number(i) + "STR");
        }
        ASSERT_TRUE(b.seed());
        const std::map<int, QString> rows = bracket("BONUS");
        int cars = 0, byes = 0;
        for (const auto &[slot, number] : rows) {
            if (slot > c.last)
                continue; // byes moved up
            EXPECT_GE(slot, c.first);
            if (number == "BYE")
                ++byes;
            else
                ++cars;
        }
        EXPECT_EQ(cars, c.cars);
        EXPECT_EQ(cars + byes, c.last - c.first + 1);
        EXPECT_EQ(rows.at(c.first), "1");
    }
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('\n').toStdString();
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
