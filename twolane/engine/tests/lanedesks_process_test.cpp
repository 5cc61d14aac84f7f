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
    QProcess desk;
    desk.setProgram(program());
    desk.setArguments(args(1));
    desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desk.start();
    ASSERT_TRUE(desk.waitForFinished(30000));
    EXPECT_EQ(desk.exitCode(), 0);
    readConfirmed(desk.readAllStandardOutput(), confirmed);
    ASSERT_FALSE(confirmed.empty()) << "no desk ever confirmed a run";
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    // Every stored run has its notice file and its Announce row; no staged
    // file stays behind.
    const SqlResult runs = ExecuteSql(db(), QStringLiteral("SELECT CT_ClassDes, CT_DR_Number, CT_RunNumber FROM CombTimes"));
    for (size_t i = 0; i < runs.size(); ++i) {
        const QString name = runs.value(i, 0).toString() + runs.value(i, 1).toString() + u'.' + runs.value(i, 2).toString();
        EXPECT_TRUE(QFile::exists(DataFolder::path() + QStringLiteral("/tmp/") + name)) << name.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes c WHERE NOT EXISTS (SELECT 1 FROM Announce a"
                                   " WHERE a.AN_ClassDes = c.CT_ClassDes AND a.AN_Number = c.CT_DR_Number"
                                   " AND a.AN_RunNum = c.CT_RunNumber)")),
              0);
    const QStringList left = QDir(DataFolder::path() + QStringLiteral("/tmp"))
                                 .entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    expectTablesIntact(QStringLiteral("CombTimes, Announce, Driver"));
}

TEST_P(LaneDesksTest, TwoDesksStoringTheSameCarsLoseDoubleAndRenumberNothing)
{
    QProcess a, b;
    for (QProcess *p : {&a, &b}) {
        p->setProgram(program());
        p->setArguments(args(300));
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start();
    }
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    std::vector<Confirmed> confirmed;
    readConfirmed(a.readAllStandardOutput(), confirmed);
    readConfirmed(b.readAllStandardOutput(), confirmed);
    EXPECT_EQ(confirmed.size(), 600u);
    expectStored(confirmed);
    expectRunsNumberedWithoutGaps();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 600);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(CT_RunNumber) FROM CombTimes")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 600);
}

VM_INSTANTIATE_ENGINES(LaneDesksTest);

} // namespace
