// Co-driver list and swap, also interrupted, on both engines.
#include "entranttestutil.h"
#include "entrants/codriverpairs.h"
#include "fixtures.h"

using namespace vm;
using vm::test::addEntrant;
using vm::test::addRun;
using vm::test::printTable;
using vm::test::rows;

namespace {

class CoDrivers : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        addEntrant(db(), "S1", "12", "M12", "Jan", "Doe");
        addEntrant(db(), "S1", "112", "M112", "Ann", "Roe");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '112' WHERE DR_Number = '12'");
        ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '12' WHERE DR_Number = '112'");
        addRun(db(), "S1", "12", "M12", 1, 40.0);
        addRun(db(), "S1", "12", "M12", 2, 39.0);
        addRun(db(), "S1", "112", "M112", 1, 45.0);
    }
    QStringList state()
    {
        QStringList s = rows(db(), "SELECT DR_Number, DR_Number_Int, Dr_Other_Dr_Nbr, DR_Name FROM Driver ORDER BY DR_Name");
        s += rows(db(), "SELECT CT_DR_Number, CT_MemberID, CT_RunNumber FROM CombTimes ORDER BY CT_MemberID, CT_RunNumber");
        return s;
    }
};

TEST_P(CoDrivers, ListShowsEachPairOnce)
{
    addEntrant(db(), "S1", "7", "M7", "Lone", "Wolf");
    ExecuteSql(db(), "UPDATE Driver SET Dr_Other_Dr_Nbr = '112' WHERE DR_Number = '7'");
    addEntrant(db(), "S1", "8", "M8", "No", "Partner");
    const QVector<CoDriverLine> lines = LoadCoDriverList(db(), "S1");
    QStringList shown;
    for (const CoDriverLine &l : lines)
        shown << l.text + " / " + QString::number(l.itemData);
    // 7 and 12 both name 112: 112 joins both lines.
    EXPECT_EQ(shown, QStringList({"7 Lone Wolf, 112 Ann Roe / 112", "12 Jan Doe, 112 Ann Roe / 112"}));
    EXPECT_TRUE(LoadCoDriverList(db(), "  ").isEmpty());
    EXPECT_TRUE(LoadCoDriverList(db(), "S2").isEmpty());
}

TEST_P(CoDrivers, SwapMovesNumbersAndRunsTogether)
{
    const QStringList before = state();
    printTable("before swap (number | int | co-driver | name) and runs (number | member | run)", before);
    const SwapResult r = SwapCoDriverNumbers(db(), "S1", "12", "112");
    ASSERT_TRUE(r.ok) << messages_.messages.join("; ").toStdString();
    EXPECT_EQ(r.nameAtFirst, "Ann Roe");
    EXPECT_EQ(r.nameAtSecond, "Jan Doe");
    const QStringList after = state();
    printTable("after swap", after);
    EXPECT_EQ(after, QStringList({"12 | 12 | 112 | Ann", "112 | 112 | 12 | Jan", "12 | M112 | 1", "112 | M12 | 1",
                                  "112 | M12 | 2"}));
    EXPECT_EQ(rows(db(), "SELECT COUNT(*) FROM Driver WHERE DR_Number = '999'"), QStringList({"0"}));
}

// A failure at any step leaves both entries and their runs as they were and
// no car 999 behind.
TEST_P(CoDrivers, InterruptedSwapLeavesBothEntriesAsTheyWere)
{
    const QStringList before = state();
    for (const char *step : {"first parked", "second renumbered", "first runs moved"}) {
        messages_.messages.clear();
        const SwapResult r =
            SwapCoDriverNumbers(db(), "S1", "12", "112", [&](const QString &s) { return s == QLatin1String(step); });
        EXPECT_FALSE(r.ok) << step;
        EXPECT_EQ(messages_.messages.size(), 1) << step;
        printTable(QStringLiteral("after a failure at \"%1\": %2").arg(step, messages_.messages.value(0)), state());
        EXPECT_EQ(state(), before) << step;
    }
    messages_.messages.clear();
    EXPECT_FALSE(SwapCoDriverNumbers(db(), "S1", "12", "0").ok);
    EXPECT_EQ(messages_.messages, QStringList({"Unable to locate S1 0 for update."}));
    EXPECT_EQ(state(), before);
    // A class that holds car 999 already: refused before anything changes.
    addEntrant(db(), "S1", "999", "M999", "Zed");
    messages_.messages.clear();
    EXPECT_FALSE(SwapCoDriverNumbers(db(), "S1", "12", "112").ok);
    EXPECT_EQ(messages_.messages, QStringList({"Error updating first driver, car 999 is in use in this class"}));
}

VM_INSTANTIATE_ENGINES(CoDrivers);

} // namespace
