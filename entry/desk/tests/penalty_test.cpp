// Penalty and status words on a finish-list row: the cell text, the audit
// line, and the run stored from it.
#include "desktest.h"

#include "deskcore/penaltyword.h"

#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/desksettings.h"

#include "db/sqlexecutor.h"

namespace vm::test
{
namespace
{

struct WordCase {
    const char *cell;
    const char *word;
    bool gates;
    const char *after;
    const char *audit; // empty: none
};

TEST(PenaltyWord, CellTextAndAuditByWord)
{
    const WordCase cases[] = {
        { "", "+", false, "+1", "ADD CONE - 12 STR [+1 Cone]" },
        { "+1", "+", false, "+2", "ADD CONE - 12 STR [+2 Cones]" },
        { "+1", "-", false, "", "RMV CONE - 12 STR [0 Cones]" },
        { "+3", "-", false, "+2", "RMV CONE - 12 STR [+2 Cones]" },
        { "+0", "-", false, "", "RMV CONE - 12 STR [0 Cones]" },
        { "", "-", false, "", "" },
        { "DNF", "-", false, "DNF", "" },
        { "DNF", "+", false, "DNF", "" },
        { "DNS", "+", true, "DNS", "" },
        { "DSQ", "ADDGATE", true, "DSQ", "" },
        { "RRN", "+", false, "RRN", "" },
        { "RL", "+", false, "+1", "ADD CONE - 12 STR [+1 Cone]" },
        { "NST", "+", false, "+1", "ADD CONE - 12 STR [+1 Cone]" },
        { "", "ADDGATE", true, "+0c +1g", "ADD GATE - 12 STR [+1 Gate]" },
        { "+0c +1g", "+", true, "+1c +1g", "ADD CONE - 12 STR [+1 Cones]" },
        { "+1c +1g", "-", true, "+0c +1g", "RMV CONE - 12 STR [0 Cones]" },
        { "+0c +1g", "-", true, "+0c +1g", "RMV CONE - 12 STR [0 Cones]" },
        { "+0c +1g", "SUBGATE", true, "+0", "RMV GATE - 12 STR [0 Gates]" },
        { "+2c +3g", "SUBGATE", true, "+2c +2g", "RMV GATE - 12 STR [+2 Gates]" },
        { "+2", "ADDGATE", true, "+2c +1g", "ADD GATE - 12 STR [+1 Gates]" },
        { "+2c +1g", "ADDGATE", true, "+2c +2g", "ADD GATE - 12 STR [+2 Gates]" },
        { "+2", "SUBGATE", true, "+2", "RMV GATE - 12 STR [+0 Gates]" },
        { "+2", "+", true, "+3", "ADD CONE - 12 STR [+3 Cones]" },
        { "+1+1+1", "+", true, "+1+1+1", "ADD CONE - 12 STR [+0 Cones]" },
        // Gate counting off: a gate form left over reads its cones only.
        { "+2c +1g", "+", false, "+3", "ADD CONE - 12 STR [+3 Cones]" },
        { "", "NST", false, "NST", "" },
        { "+2", "RRN", false, "RRN", "" },
        { "+2", "DSQ", false, "DSQ", "PENALTY  - 12 STR [DSQ]" },
        { "+2", "", false, "", "PENALTY  - 12 STR []" },
        { "", "WD", false, "WD", "PENALTY  - 12 STR [WD]" },
    };
    for (const WordCase &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " " + c.word);
        const PenaltyChange ch = ApplyPenaltyWord(QString::fromLatin1(c.cell), QString::fromLatin1(c.word),
            c.gates, QStringLiteral("12"), QStringLiteral("STR"));
        EXPECT_EQ(ch.text, QString::fromLatin1(c.after));
        EXPECT_EQ(ch.audit, QString::fromLatin1(c.audit));
    }
}

// The same words on a timed row of the list: the finish table and the run.
class DeskPenaltyTest : public EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        for (const Entrant &e : ThreeEntrants())
            AddEntrant(db(), e);
    }
    void open(bool gates)
    {
        SetEventColumns(db(),
            { { QStringLiteral("Event_ShowMissedGates"), gates ? 1 : 0 },
                { QStringLiteral("Event_NumRunsPerCourse"), 3 } });
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_));
        recorder_ = std::make_unique<RunRecorder>(db(), ev_, settings_, list_, &audit_);
        desk_ = std::make_unique<FinishListEditor>(db(), ev_, settings_, list_, *recorder_, audit_, feedback_);
    }
    DeskEvent ev_;
    DeskSettings settings_;
    FinishListModel list_;
    RecordingAudit audit_;
    CountingFeedback feedback_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<FinishListEditor> desk_;
};

struct RowCase {
    const char *label;
    bool gates;
    QStringList words;
    const char *cell;
    int stat;
    int cone;
    double best; // DR_BestCourse1 afterwards
};

TEST_P(DeskPenaltyTest, WordsOnATimedRowStoreTheRun)
{
    const RowCase cases[] = {
        { "one cone", false, { "+" }, "+1", 1, 1, 47.123 },
        { "cone added and taken", false, { "+", "+", "-" }, "+1", 1, 1, 47.123 },
        { "dnf", false, { "DNF" }, "DNF", 2, 0, 10000 },
        { "dns keeps its status", false, { "DNS" }, "DNS", 8, 0, 10000 },
        { "dsq keeps its status", false, { "DSQ" }, "DSQ", 3, 0, 10000 },
        { "rerun", false, { "RRN" }, "RRN", 4, 0, 10000 },
        { "nine cones", false, { "NST" }, "NST", 1, 9, 63.123 },
        { "cleared", false, { "DNF", "" }, "", 1, 0, 45.123 },
        { "gate and cone", true, { "ADDGATE", "+" }, "+1c +1g", 1, 101, 57.123 },
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.label);
        ExecuteSql(db(), QStringLiteral("DELETE FROM Finish"));
        ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes"));
        open(c.gates);
        list_.clear();
        int pos = 1;
        ASSERT_EQ(desk_->addCarToFinishListBox(QStringLiteral("12STR"), pos), AddCarResult::Added);
        ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.123")), Intake::Stored);
        for (const QString &w : c.words)
            ASSERT_EQ(desk_->updateFinishCar(w, 1), PenaltyResult::Applied);
        EXPECT_EQ(list_.cell(1, FinishColumn::Penalty), QString::fromLatin1(c.cell));
        EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT FN_Penalty FROM Finish WHERE FN_Order = 1")).toString(),
            QString::fromLatin1(c.cell));
        const SqlResult run = ExecuteSql(db(), QStringLiteral("SELECT CT_Stat, CT_Cone FROM CombTimes"));
        ASSERT_EQ(run.size(), 1u);
        EXPECT_EQ(run.value(0, 0).toInt(), c.stat);
        EXPECT_EQ(run.value(0, 1).toInt(), c.cone);
        EXPECT_NEAR(Scalar(db(), QStringLiteral("SELECT DR_BestCourse1 FROM Driver WHERE DR_Number = '12'"))
                        .toDouble(),
            c.best, 0.0005);
    }
}

// A cone, a gate or a status word stored at the desk posts the member's
// update notice, so the announcer does not keep showing the time without it.
TEST_P(DeskPenaltyTest, StoredChangePostsTheMemberUpdateNotice)
{
    struct Case {
        const char *label;
        bool gates;
        const char *word;
    };
    const Case cases[] = { { "cone", false, "+" }, { "gate", true, "ADDGATE" }, { "status", false, "DNF" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ExecuteSql(db(), QStringLiteral("DELETE FROM Finish"));
        ExecuteSql(db(), QStringLiteral("DELETE FROM CombTimes"));
        ExecuteSql(db(), QStringLiteral("DELETE FROM Announce"));
        open(c.gates);
        list_.clear();
        int pos = 1;
        ASSERT_EQ(desk_->addCarToFinishListBox(QStringLiteral("12STR"), pos), AddCarResult::Added);
        ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.123")), Intake::Stored);
        const int before = Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).toInt();
        ASSERT_EQ(desk_->updateFinishCar(QString::fromLatin1(c.word), 1), PenaltyResult::Applied);
        const SqlResult an = ExecuteSql(
            db(), QStringLiteral("SELECT AN_Action, AN_ClassDes, AN_MemberID FROM Announce ORDER BY AN_ID"));
        ASSERT_EQ(an.size(), size_t(before + 1));
        EXPECT_EQ(an.value(before, 0).toString(), QStringLiteral("Update"));
        EXPECT_EQ(an.value(before, 1).toString(), QStringLiteral("STR"));
        EXPECT_EQ(an.value(before, 2).toString(), QStringLiteral("1001"));
        // The notice follows the stored change: the run already carries it.
        EXPECT_NE(Scalar(db(), QStringLiteral("SELECT FN_Penalty FROM Finish WHERE FN_Order = 1")).toString(),
            QString());
    }
    // A word that changes nothing posts nothing.
    const int before = Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).toInt();
    ASSERT_EQ(desk_->updateFinishCar(QStringLiteral("+"), 1), PenaltyResult::Applied); // DNF is closed
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Announce")).toInt(), before);
}

TEST_P(DeskPenaltyTest, AWaitingRowKeepsItsPenaltyForTheComingTime)
{
    open(false);
    int pos = 1;
    ASSERT_EQ(desk_->addCarToFinishListBox(QStringLiteral("12STR"), pos), AddCarResult::Added);
    ASSERT_EQ(desk_->updateFinishCar(QStringLiteral("+"), 1), PenaltyResult::Applied);
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM CombTimes")).toInt(), 0);
    ASSERT_EQ(recorder_->JACTimer(QStringLiteral("45.123")), Intake::Stored);
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CT_Cone FROM CombTimes")).toInt(), 1);
}

TEST_P(DeskPenaltyTest, EmptyListOnlyTakesTheFocus)
{
    open(false);
    EXPECT_EQ(desk_->updateFinishCar(QStringLiteral("+"), 0), PenaltyResult::NoRows);
    EXPECT_EQ(feedback_.focus, 1);
    EXPECT_TRUE(audit_.lines.isEmpty());
}

VM_INSTANTIATE_ENGINES(DeskPenaltyTest);

} // namespace
} // namespace vm::test
