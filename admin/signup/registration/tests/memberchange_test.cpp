// A new member number for one entry: runs, Driver row, challenge rows
// (two-lane events) and work assignments change together or not at all;
// refusals write nothing; two PCs cannot hand out one number twice.
#include "memberchange.h"

#include "entrants/tests/entranttestutil.h"
#include "fixtures.h"

#include <atomic>
#include <thread>

using namespace vm;
using namespace vm::registration;
using vm::test::addEntrant;
using vm::test::addRun;
using vm::test::rows;

namespace {

class MemberChange : public test::EventTest {
protected:
    QString kind() const override { return QStringLiteral("Tour"); }
    void SetUp() override
    {
        test::EventTest::SetUp();
        addEntrant(db(), QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"), QStringLiteral("Ann"),
                   QStringLiteral("Lee"));
        addEntrant(db(), QStringLiteral("SS"), QStringLiteral("7"), QStringLiteral("M2"), QStringLiteral("Bo"),
                   QStringLiteral("Kim"));
        for (int run = 1; run <= 2; ++run) {
            addRun(db(), QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"), run, 50.0 + run);
            addRun(db(), QStringLiteral("SS"), QStringLiteral("7"), QStringLiteral("M2"), run, 60.0 + run);
        }
        addWork(QStringLiteral("M1"), QStringLiteral("Timing"));
        addWork(QStringLiteral("M2"), QStringLiteral("Grid"));
        addChallenge(QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"));
    }
    void addWork(const QString &member, const QString &position)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO WorkDriver (Work_MemberID, Work_Position) VALUES (?, ?)"),
                               {member, position})
                        .ok());
    }
    void addChallenge(const QString &cls, const QString &car, const QString &member)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalMemberID)"
                                                    " VALUES ('TD', 1, ?, ?, ?)"),
                               {car, cls, member})
                        .ok());
    }
    // Every member number the event holds, table by table.
    QStringList snapshot()
    {
        QStringList all;
        all << rows(db(), QStringLiteral("SELECT DR_ClassDes, DR_Number, DR_ZOVA_No FROM Driver ORDER BY DR_ID"))
            << rows(db(), QStringLiteral("SELECT CT_DR_Number, CT_RunNumber, CT_MemberID FROM CombTimes ORDER BY CT_ID"))
            << rows(db(), QStringLiteral("SELECT ChalCarNo, ChalMemberID FROM Challenge ORDER BY ChalPosition"))
            << rows(db(), QStringLiteral("SELECT Work_MemberID, Work_Position FROM WorkDriver ORDER BY Work_Position"));
        return all;
    }
};

class MemberChangeTwoLane : public MemberChange {
protected:
    QString kind() const override { return QStringLiteral("Kas"); }
    void SetUp() override
    {
        test::EventTest::SetUp();
        addEntrant(db(), QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"), QStringLiteral("Ann"));
        addRun(db(), QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"), 1, 11.5);
        addChallenge(QStringLiteral("SS"), QStringLiteral("12"), QStringLiteral("M1"));
        addChallenge(QStringLiteral("SS"), QStringLiteral("9"), QStringLiteral("M9"));
    }
};

// The entry's runs, row and work assignment take the new number; the other
// entry and (outside two-lane events) the challenge rows keep theirs.
TEST_P(MemberChange, RewritesRunsDriverAndWorkTogether)
{
    const MemberChangeResult r = ChangeMemberNumber(db(), QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("N9"));
    ASSERT_EQ(r.outcome, MemberChangeOutcome::Changed) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("12 SS Membership Number updated to N9"));
    EXPECT_EQ(r.info, QStringLiteral("Ann Lee\r\n  \r\nM1"));
    EXPECT_EQ(snapshot(), (QStringList{"SS | 12 | N9", "SS | 7 | M2", "12 | 1 | N9", "7 | 1 | M2", "12 | 2 | N9",
                                       "7 | 2 | M2", "12 | M1", "M2 | Grid", "N9 | Timing"}));
    EXPECT_EQ(r.runs, 2);
    EXPECT_EQ(r.work, 1);
}

// Refusals show their message (or none for a blank box) and write nothing.
TEST_P(MemberChange, RefusalsChangeNothing)
{
    struct Case {
        const char *car, *cls, *member;
        MemberChangeOutcome outcome;
        const char *message;
    } cases[] = {
        {"12", "SS", "   ", MemberChangeOutcome::Incomplete, ""},
        {" ", "SS", "N1", MemberChangeOutcome::Incomplete, ""},
        {"12", "", "N1", MemberChangeOutcome::Incomplete, ""},
        {"99", "SS", "N1", MemberChangeOutcome::NotFound, "No driver found for 99 SS"},
        {"12", "SS", "M1", MemberChangeOutcome::InUse, "Member ID is already used, please specify a new Membership ID"},
        {"12", "SS", "m2", MemberChangeOutcome::InUse, "Member ID is already used, please specify a new Membership ID"},
    };
    const QStringList before = snapshot();
    for (const Case &c : cases) {
        const MemberChangeResult r = ChangeMemberNumber(db(), QString::fromUtf8(c.car), QString::fromUtf8(c.cls),
                                                        QString::fromUtf8(c.member));
        EXPECT_EQ(r.outcome, c.outcome) << c.car << " " << c.member;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(snapshot(), before);
}

// A failure after any table was written leaves every table as it was and
// is reported as a failure, never as the success message.
TEST_P(MemberChange, AFailureMidWayChangesNothing)
{
    const QStringList before = snapshot();
    for (const char *step : {"CombTimes", "Driver", "WorkDriver"}) {
        const MemberChangeResult r = ChangeMemberNumber(db(), QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("N9"),
                                                        [&](const QString &at) { return at == QLatin1String(step); });
        EXPECT_EQ(r.outcome, MemberChangeOutcome::Failed) << step;
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("The member number was not changed: "))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QLatin1String(step))) << r.message.toStdString();
        EXPECT_EQ(snapshot(), before) << step;
    }
    const MemberChangeResult done = ChangeMemberNumber(db(), QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("N9"));
    EXPECT_EQ(done.outcome, MemberChangeOutcome::Changed);
}

// A person with two entries keeps the work assignment under the number the
// other entry still holds.
TEST_P(MemberChange, WorkStaysWithTheNumberAnotherEntryHolds)
{
    addEntrant(db(), QStringLiteral("SSL"), QStringLiteral("112"), QStringLiteral("M1"), QStringLiteral("Ann"),
               QStringLiteral("Lee"));
    const MemberChangeResult r = ChangeMemberNumber(db(), QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("N9"));
    ASSERT_EQ(r.outcome, MemberChangeOutcome::Changed);
    EXPECT_EQ(r.work, 0);
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT Work_MemberID FROM WorkDriver ORDER BY Work_Position")),
              (QStringList{"M2", "M1"}));
}

// Two PCs give two entries the same new number at the same moment: exactly
// one of them gets it, the other is told it is in use.
TEST_P(MemberChange, TwoPcsCannotHandOutOneNumberTwice)
{
    for (int round = 0; round < 4; ++round) {
        const QString number = QStringLiteral("R%1").arg(round);
        std::atomic<int> changed{0}, inUse{0}, other{0};
        auto pc = [&](const QString &car) {
            DbConnection c = event().open();
            const MemberChangeResult r = ChangeMemberNumber(c, car, QStringLiteral("SS"), number);
            (r.outcome == MemberChangeOutcome::Changed ? changed : r.outcome == MemberChangeOutcome::InUse ? inUse : other)++;
        };
        std::thread a(pc, QStringLiteral("12")), b(pc, QStringLiteral("7"));
        a.join();
        b.join();
        EXPECT_EQ(changed.load(), 1) << round;
        EXPECT_EQ(inUse.load(), 1) << round;
        EXPECT_EQ(other.load(), 0) << round;
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ZOVA_No = ?"), {number}),
                  QStringList{"1"});
    }
}

// In a two-lane event the challenge rows of that car take the new number.
TEST_P(MemberChangeTwoLane, ChallengeRowsFollowInTwoLaneEvents)
{
    const MemberChangeResult r = ChangeMemberNumber(db(), QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("N1"));
    ASSERT_EQ(r.outcome, MemberChangeOutcome::Changed) << r.message.toStdString();
    EXPECT_EQ(r.challenges, 1);
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT ChalCarNo, ChalMemberID FROM Challenge ORDER BY ChalCarNo")),
              (QStringList{"12 | N1", "9 | M9"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT CT_MemberID FROM CombTimes")), QStringList{"N1"});
    const QStringList before = rows(db(), QStringLiteral("SELECT ChalMemberID FROM Challenge ORDER BY ChalCarNo"));
    const MemberChangeResult failed = ChangeMemberNumber(db(), QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("N2"),
                                                         [](const QString &at) { return at == QLatin1String("Challenge"); });
    EXPECT_EQ(failed.outcome, MemberChangeOutcome::Failed);
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT ChalMemberID FROM Challenge ORDER BY ChalCarNo")), before);
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT DR_ZOVA_No FROM Driver")), QStringList{"N1"});
}

VM_INSTANTIATE_ENGINES(MemberChange);
VM_INSTANTIATE_ENGINES(MemberChangeTwoLane);

} // namespace
