// Two-lane desks as separate processes storing lane runs, on both engines:
// a desk killed at random points never loses a run it confirmed nor leaves
// a notice whose run is not stored, and two desks storing the same cars at
// once lose, double and renumber nothing.
#include "qtprint.h"

#include "deskprocess.h"

#include <QDir>

using namespace vm;

namespace {

class LaneDesksTest : public test::DeskProcessTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Event SET Event_Type = 1, Event_Style = 0,"
                                                    " Event_NumRunsPerCourse = 100000, Event_NumCourses = 2"))
                        .ok());
        for (int car = 1; car <= 20; ++car)
            ASSERT_TRUE(ExecuteSql(db(),
                                   QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No)"
                                                  " VALUES ('A', ?, ?)"),
                                   {QString::number(car), QString::number(car)})
                            .ok());
    }
    QStringList args(int runs) { return {event().name(), folder(), QStringLiteral("A"), QStringLiteral("20"), QString::number(runs)}; }
    static QString program() { return deskProgram(QStringLiteral("velmar_twolane_desk")); }
};

TEST_P(LaneDesksTest, KilledDeskLosesNoConfirmedRunAndLeavesNoNoticeWithoutItsRun)
{
    std::vector<Confirmed> confirmed;
    killDesks(program(), args(0), 100, confirmed);
    // Started again: what the killed desks left half done is finished.
    EXPECT_EQ(runDesks(program(), args(1), 1, confirmed, 30000), std::vector<int>{0});
    ASSERT_FALSE(confirmed.empty()) << "no desk ever confirmed a run";
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    // Every stored run has its notice file and its Announce row; no staged
    // file stays behind.
    expectEveryRunAnnounced();
    expectTablesIntact(QStringLiteral("CombTimes, Announce, Driver"));
}

TEST_P(LaneDesksTest, TwoDesksStoringTheSameCarsLoseDoubleAndRenumberNothing)
{
    std::vector<Confirmed> confirmed;
    EXPECT_EQ(runDesks(program(), args(300), 2, confirmed), (std::vector<int>{0, 0}));
    EXPECT_EQ(confirmed.size(), 600u);
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 600);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 600);
}

VM_INSTANTIATE_ENGINES(LaneDesksTest);

} // namespace
