// The co-driver swap window's state over the entrant records' one swap:
// classes in table order, the pairs of the chosen class, Swap enabled only
// with a line selected, and the list read again after a swap.
#include "codriverswap.h"

#include "entrants/tests/entranttestutil.h"
#include "fixtures.h"

#include "db/classtable.h"

using namespace vm;
using namespace vm::registration;
using vm::test::addEntrant;
using vm::test::addRun;
using vm::test::rows;

namespace {

class CoDriverSwap : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        addEntrant(db(), "S1", "5", "M5", "Jan", "Doe");
        addEntrant(db(), "S1", "105", "M105", "Ann", "Roe");
        addEntrant(db(), "S1", "9", "M9", "Lone", "Wolf");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '105' WHERE DR_Number = '5'");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '5' WHERE DR_Number = '105'");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '109' WHERE DR_Number = '9'");
        addRun(db(), "S1", "5", "M5", 1, 40.0);
        addRun(db(), "S1", "105", "M105", 1, 45.0);
        LoadClassTable(db(), classes_);
    }
    ClassTable classes_;
};

TEST_P(CoDriverSwap, SwapsTheSelectedPairAndReloads)
{
    CoDriverSwapModel m(db(), classes_);
    ASSERT_FALSE(m.classes().isEmpty());
    EXPECT_EQ(m.chosenClass(), m.classes().first());
    m.chooseClass(QStringLiteral(" S2 "));
    EXPECT_TRUE(m.lines().isEmpty());
    EXPECT_FALSE(m.swapEnabled());
    EXPECT_FALSE(m.swap());

    m.chooseClass(QStringLiteral("S1"));
    ASSERT_EQ(m.lines().size(), 2);
    EXPECT_EQ(m.lines()[0].text, QStringLiteral("5 Jan Doe, 105 Ann Roe"));
    EXPECT_EQ(m.lines()[0].itemData, 105);
    EXPECT_FALSE(m.swapEnabled());
    m.select(0);
    EXPECT_TRUE(m.swapEnabled());
    ASSERT_TRUE(m.swap());
    EXPECT_FALSE(m.swapEnabled());
    EXPECT_EQ(m.selected(), -1);
    EXPECT_EQ(m.lines()[0].text, QStringLiteral("5 Ann Roe, 105 Jan Doe"));
    EXPECT_EQ(rows(db(), "SELECT DR_Name, DR_Number, Dr_Other_Dr_Nbr FROM Driver WHERE DR_Number IN ('5', '105') ORDER BY DR_Name"),
              (QStringList{"Ann | 5 | 105", "Jan | 105 | 5"}));
    EXPECT_EQ(rows(db(), "SELECT CT_MemberID, CT_DR_Number FROM CombTimes ORDER BY CT_MemberID"),
              (QStringList{"M105 | 5", "M5 | 105"}));
}

// A co-driver who is not in the class: the swap says so and changes nothing.
TEST_P(CoDriverSwap, MissingCoDriverChangesNothing)
{
    CoDriverSwapModel m(db(), classes_);
    m.chooseClass(QStringLiteral("S1"));
    ASSERT_EQ(m.lines().size(), 2);
    EXPECT_EQ(m.lines()[1].text, QStringLiteral("9 Lone Wolf"));
    const QStringList before = rows(db(), "SELECT DR_Number, Dr_Other_Dr_Nbr FROM Driver ORDER BY DR_ID");
    m.select(1);
    EXPECT_FALSE(m.swap());
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Unable to locate S1 109 for update."));
    EXPECT_EQ(rows(db(), "SELECT DR_Number, Dr_Other_Dr_Nbr FROM Driver ORDER BY DR_ID"), before);
    m.select(7);
    EXPECT_FALSE(m.swapEnabled());
}

// A pair whose first car number has three characters goes to the swap by
// its whole number (the line's text before its first blank).
TEST_P(CoDriverSwap, ALongFirstNumberIsSwappedWhole)
{
    addEntrant(db(), "S2", "110", "M110", "Cy", "Fox");
    addEntrant(db(), "S2", "210", "M210", "Di", "Hay");
    ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '210' WHERE DR_Number = '110'");
    ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '110' WHERE DR_Number = '210'");
    ClassTable classes;
    LoadClassTable(db(), classes);
    CoDriverSwapModel m(db(), classes);
    m.chooseClass(QStringLiteral("S2"));
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_EQ(m.lines()[0].text, QStringLiteral("110 Cy Fox, 210 Di Hay"));
    m.select(0);
    ASSERT_TRUE(m.swap());
    EXPECT_EQ(rows(db(), "SELECT DR_Name, DR_Number, Dr_Other_Dr_Nbr FROM Driver WHERE DR_ClassDes = 'S2' ORDER BY DR_Name"),
              (QStringList{"Cy | 210 | 110", "Di | 110 | 210"}));
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_EQ(m.lines()[0].text, QStringLiteral("110 Di Hay, 210 Cy Fox"));
}

VM_INSTANTIATE_ENGINES(CoDriverSwap);

} // namespace
