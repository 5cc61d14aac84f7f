// Two desks on one event: rows one desk adds appear at the other after one
// sync tick, matched by FN_Order.
#include "deskfixture.h"

#include "deskcore/finishsync.h"

using namespace vm;
using namespace vm::FinishColumn;

namespace {

class FinishSyncTest : public test::DeskFixture {};

TEST_P(FinishSyncTest, ACarAddedAtOneDeskAppearsAtTheOtherAfterOneTick)
{
    // Desk B: its own connection, list and sync.
    DbConnection other = event().open();
    ASSERT_TRUE(other.isOpen());
    FinishListModel listB;
    FinishListSync syncB(other, listB);
    EXPECT_FALSE(syncB.tick(QStringLiteral("Finish"))); // empty table, count 0 as seen

    addCar("12", "45.1");
    const int row = addCar("7");
    ASSERT_EQ(row, 2);
    list_.setCell(1, Penalty, QStringLiteral("+1"));
    ASSERT_TRUE(recorder_->writeBackRow(1));

    EXPECT_TRUE(syncB.tick(QStringLiteral("Finish")));
    ASSERT_EQ(listB.dataRowCount(), 2);
    EXPECT_EQ(listB.cell(1, Num), QStringLiteral("12"));
    EXPECT_EQ(listB.cell(1, Penalty), QStringLiteral("+1"));
    EXPECT_EQ(listB.cell(1, RunNum), QStringLiteral("1"));
    EXPECT_EQ(listB.cell(2, Num), QStringLiteral("7"));
    EXPECT_EQ(listB.cell(2, Class), QStringLiteral("STR"));
    EXPECT_EQ(listB.cell(2, Order), QStringLiteral("2"));
    EXPECT_TRUE(listB.row(2).waiting());
    EXPECT_TRUE(listB.cell(2, RunNum).isEmpty());

    // Nothing new: the next tick changes nothing.
    EXPECT_FALSE(syncB.tick(QStringLiteral("Finish")));
    EXPECT_EQ(listB.dataRowCount(), 2);
}

TEST_P(FinishSyncTest, RowsBeyondTheListsLastOrderAreAppendedWhateverTheCount)
{
    addCar("12");
    addCar("7");
    FinishListModel listB;
    FinishListSync syncB(db(), listB);
    ASSERT_TRUE(syncB.tick(QStringLiteral("Finish")));
    // Another desk removes row 1 and adds a car: one row fewer than before
    // plus one, so the count is unchanged in between but order 3 is new.
    ExecuteSql(db(), QStringLiteral("DELETE FROM Finish WHERE FN_Order = 1"));
    ExecuteSql(db(), QStringLiteral("INSERT INTO Finish (FN_Order, FN_DrNum, FN_ClassDes) VALUES (3, '0012', 'STR')"));
    EXPECT_EQ(syncB.appendNewRows(QStringLiteral("Finish")), 1);
    ASSERT_EQ(listB.dataRowCount(), 3);
    EXPECT_EQ(listB.cell(3, Order), QStringLiteral("3"));
    EXPECT_EQ(listB.cell(3, Num), QStringLiteral("12"));
}

TEST_P(FinishSyncTest, ANameThatIsNoFinishTableIsRefused)
{
    FinishListSync sync(db(), list_);
    EXPECT_FALSE(sync.tick(QStringLiteral("Driver; DROP TABLE Finish")));
    EXPECT_EQ(sync.appendNewRows(QStringLiteral("Driver")), -1);
}

VM_INSTANTIATE_ENGINES(FinishSyncTest);

TEST(FinishSyncCarNumber, NumbersAreNeverCut)
{
    const struct {
        const char *stored, *shown;
    } cases[] = {{"", "?"}, {"?", "?"}, {"  ", "?"}, {"007", "7"}, {"0", "0"},
                 {"1234", "1234"}, {"12A", "12A"}, {" 45 ", "45"}};
    for (const auto &c : cases)
        EXPECT_EQ(FinishListSync::carNumberCell(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown))
            << c.stored;
}

} // namespace
