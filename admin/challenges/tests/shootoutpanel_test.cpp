// The shootout control panel's own steps: the heat and round boxes kept in
// VarName, the announcer's view, Clear All Shootouts and the checks before
// seeding and printing.

#include "challenges/shootoutpanel.h"

#include "db/sqlexecutor.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"

namespace vm::test {
namespace {

using challenges::ShootoutPanel;

class ShootoutPanelTest : public EventTest {
protected:
    QString kind() const override { return QStringLiteral("Ozm"); }
    void run(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    QString key(const QString &name) { return GetVarName(db(), name); }
};

TEST_P(ShootoutPanelTest, LoadingReadsTheAnnouncerViewAndTheBoxes)
{
    struct Case {
        const char *view; // nullptr: no key
        int option;
        bool roundShown;
    };
    for (const Case c : {Case{"LCQ", 1, true}, Case{"SS", 0, false}, Case{nullptr, -1, true}}) {
        SCOPED_TRACE(c.view ? c.view : "none");
        run("DELETE FROM VarName");
        if (c.view)
            SetVarName(db(), "VmAnnounceType", c.view);
        SetVarName(db(), "CurrentHeat", "3");
        ShootoutPanel p(db(), {});
        p.load();
        EXPECT_EQ(p.announcerView(), c.option);
        EXPECT_EQ(p.roundVisible(), c.roundShown);
        EXPECT_EQ(p.boxes.currentHeat, "3");
        EXPECT_EQ(key("CurrentHeat"), "3");
        EXPECT_EQ(p.caption(), "Brenmark Control Panel");
    }
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(ShootoutPanelTest, HeatAndRoundBoxesAndTheAnnouncerView)
{
    run("UPDATE Event SET Event_NumRunsPerCourse = 4");
    ShootoutPanel p(db(), {});
    p.load();
    p.setCurrentHeat("");
    EXPECT_EQ(key("CurrentHeat"), "0");
    p.setCurrentHeat("2");
    EXPECT_EQ(key("CurrentHeat"), "2");
    struct Round {
        const char *typed;
        const char *stored;
    };
    for (const Round r : {Round{"5", ""}, Round{"2", "2"}, Round{"2.5", "2"}, Round{"0", "2"}, Round{"4", "4"}}) {
        p.setCurrentRound(r.typed);
        EXPECT_EQ(key("CurrentKnockOutRound"), r.stored) << r.typed;
    }
    messages_.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(p.chooseAnnouncerView(1));
    EXPECT_EQ(key("VmAnnounceType"), "");
    EXPECT_TRUE(p.chooseAnnouncerView(0));
    EXPECT_EQ(key("VmAnnounceType"), "SS");
    EXPECT_FALSE(p.roundVisible());
    EXPECT_EQ(messages_.messages, QStringList({"Confirm Change VmAnnnounce to LCQ",
                                               "Confirm Change VmAnnnounce to SuperShootout"}));

    // The LCQ's knockout run number must lie within the runs per course;
    // the reports go to the report printer with the panel's boxes.
    QStringList printed;
    p.printReport = [&printed](int number, const challenges::ShootoutBoxes &boxes) {
        printed << QString::number(number) + u'/' + boxes.lcqRun;
    };
    p.boxes.lcqRun = "";
    EXPECT_TRUE(p.PrintIndexResults(2));
    p.boxes.lcqRun = "5";
    EXPECT_FALSE(p.PrintIndexResults(2));
    EXPECT_EQ(messages_.messages.last(), "Please Specify the Knockout Run Number (1 to 4)");
    p.boxes.lcqRun = "3";
    EXPECT_TRUE(p.PrintIndexResults(1));
    EXPECT_TRUE(p.PrintIndexResults(3));
    p.PrintPanelReport(123); // the Ladies class results: no report
    p.PrintPanelReport(120);
    p.PrintPanelReport(119);
    EXPECT_EQ(printed, QStringList({"121/", "122/3", "124/3", "120/3", "119/3"}));
    EXPECT_FALSE(messages_.messages.join(u'|').contains("not available")) << messages_.messages.join(u'|').toStdString();
}

TEST_P(ShootoutPanelTest, ClearAllAndADeclinedReseed)
{
    run("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn, ChalInFrom)"
        " VALUES ('SUPER1', 49, '1', 'STR', 'A B', 40, 'SS')");
    run("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Chal_Seeded) VALUES ('STR', '1', 'M1', 'SUPER1')");
    SetVarName(db(), "SaveChalRound,SUPER1,49", "1|2|3|4");
    SetVarName(db(), "CurrentHeat", "1");
    ShootoutPanel p(db(), {});
    // Seeded already: declining the question leaves it all.
    messages_.answers = {Answer::No};
    p.seedShootout(1);
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Challenge").scalar().toInt(), 1);
    EXPECT_EQ(messages_.messages.last(),
              "Challenge is already seeded, do you want to clear ALL challenge seeds and re-seed?");

    messages_.answers = {Answer::No, Answer::Yes};
    p.clearAll();
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Challenge").scalar().toInt(), 1);
    p.clearAll();
    EXPECT_EQ(messages_.messages.last(), "Clear ALL challenge records?");
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Challenge").scalar().toInt(), 0);
    EXPECT_TRUE(ExecuteSql(db(), "SELECT DR_Chal_Seeded FROM Driver").scalar().isNull());
    EXPECT_EQ(key("ChalSeedBracket"), "1,1");
    EXPECT_EQ(key("SaveChalRound,SUPER1,49"), "");
    EXPECT_EQ(key("CurrentHeat"), "1");
}

VM_INSTANTIATE_ENGINES(ShootoutPanelTest);

} // namespace
} // namespace vm::test
