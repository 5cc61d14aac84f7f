// The reads behind the runs-remaining list, on both engines: entrants with
// their names, runs counted per member number and test, failures reported.
#include "db/sqlexecutor.h"
#include "db/stores/runs/runsremainingstore.h"
#include "fixtures.h"

using namespace vm;

namespace {

class RunsRemainingStoreTest : public test::EventTest {};

TEST_P(RunsRemainingStoreTest, ReadsEntrantsAndCountsRunsPerTest)
{
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Driver").ok());
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM CombTimes").ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                 " VALUES (?, ?, ?, ?, ?)",
                           {"STR", "12", "M12", "Ann", "Lee"})
                    .ok());
    const struct {
        const char *member;
        int test;
    } runs[] = {{"M12", 1}, {"M12", 1}, {"M12", 2}, {"M99", 1}};
    int n = 0;
    for (const auto &r : runs)
        ASSERT_TRUE(ExecuteSql(db(),
                               "INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber)"
                               " VALUES (?, ?, ?, ?, ?)",
                               {"STR", "12", r.member, r.test, ++n})
                        .ok());

    db::RunsRemainingStore store(db());
    std::vector<db::RemainingEntrant> entrants;
    ASSERT_TRUE(store.entrants(&entrants));
    ASSERT_EQ(entrants.size(), 1u);
    EXPECT_EQ(entrants[0].memberId, "M12");
    EXPECT_EQ(entrants[0].number, "12");
    EXPECT_EQ(entrants[0].name, "Ann Lee");
    EXPECT_EQ(store.runsOnTest("M12", 1), 2);
    EXPECT_EQ(store.runsOnTest("M12", 2), 1);
    EXPECT_EQ(store.runsOnTest("M12", 3), 0);
    EXPECT_EQ(store.runsOnTest("M99", 1), 1);
}

TEST_P(RunsRemainingStoreTest, ReportsFailedReads)
{
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE CombTimes").ok());
    db::RunsRemainingStore store(db());
    QString error;
    EXPECT_EQ(store.runsOnTest("M12", 1, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE Driver").ok());
    std::vector<db::RemainingEntrant> entrants;
    error.clear();
    EXPECT_FALSE(store.entrants(&entrants, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

VM_INSTANTIATE_ENGINES(RunsRemainingStoreTest);
