// The Event flags and the run count the desk's windows read and write, on
// both engines.
#include "db/sqlexecutor.h"
#include "db/stores/event/deskeventstore.h"
#include "fixtures.h"

using namespace vm;

namespace {

class DeskEventStoreTest : public test::EventTest {};

TEST_P(DeskEventStoreTest, ReadsAndSetsTheShowDnfTimesFlag)
{
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Event").ok());
    db::DeskEventStore store(db());
    db::DeskEventFlags flags;
    EXPECT_FALSE(store.readFlags(&flags)) << "no Event row";

    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Event (Event_Client, Event_ShowDNFTimes) VALUES (?, ?)", {" MIRB ", 0}).ok());
    ASSERT_TRUE(store.readFlags(&flags));
    EXPECT_EQ(flags.client, "MIRB");
    EXPECT_FALSE(flags.showDnfTimes);

    for (const bool on : {true, false, true}) {
        ASSERT_TRUE(store.setShowDnfTimes(on));
        ASSERT_TRUE(store.readFlags(&flags));
        EXPECT_EQ(flags.showDnfTimes, on);
        EXPECT_EQ(ExecuteSql(db(), "SELECT Event_ShowDNFTimes FROM Event").scalar().toInt(), on ? 1 : 0);
    }
}

TEST_P(DeskEventStoreTest, CountsTheStoredRuns)
{
    db::DeskEventStore store(db());
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM CombTimes").ok());
    EXPECT_EQ(store.storedRunCount(), 0);
    for (int run = 1; run <= 3; ++run)
        ASSERT_TRUE(ExecuteSql(db(),
                               "INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber)"
                               " VALUES (?, ?, ?, ?, ?)",
                               {"STR", "12", "M12", 1, run})
                        .ok());
    QString error;
    EXPECT_EQ(store.storedRunCount(&error), 3);
    EXPECT_TRUE(error.isEmpty());
}

TEST_P(DeskEventStoreTest, ReportsAFailedRead)
{
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE CombTimes").ok());
    QString error;
    EXPECT_EQ(db::DeskEventStore(db()).storedRunCount(&error), 0);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

VM_INSTANTIATE_ENGINES(DeskEventStoreTest);
