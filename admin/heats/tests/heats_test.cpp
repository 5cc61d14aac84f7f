// Heats on a real event, both engines: run order per heat with co-drivers,
// class statuses and their notices, the lock, the end-of-heat check and the
// work heat planner's writes; and the planner's fixed tables.
#include "classstatus.h"
#include "db/sqlexecutor.h"
#include "endofheat.h"
#include "eventlock.h"
#include "fixtures.h"
#include "heatinfo.h"
#include "runorder.h"
#include "results/gridorder.h"
#include "results/runsave.h"
#include "results/runsgrid.h"
#include "workheats.h"

#include <gtest/gtest.h>

using namespace vm;
using namespace vm::heats;

namespace {

class HeatsDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void klass(const QString &cls, int runHeat, int position, int workHeat = 0)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Run_Heat, Class_Work_Heat, Cl_Array_Position, "
             "Class_Scoring) VALUES (?, ?, ?, ?, 0)",
             {cls, runHeat, workHeat, position});
    }
    void cars(const QString &cls, const QStringList &numbers)
    {
        for (const QString &n : numbers)
            exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName) VALUES (?, ?, ?, 'F', 'L')",
                 {cls, n, cls + n});
    }
    QStringList gridHeat(const QString &heat)
    {
        const SqlResult r = ExecuteSql(db(),
                                       "SELECT GH_Class, GH_DrNums, GH_ClassRunOrder, GH_NumberCarsClass FROM GridHeat "
                                       "WHERE GH_GridHeat = ? ORDER BY GH_ClassRunOrder",
                                       {heat});
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString())
                       .arg(r.value(i, 2).toInt())
                       .arg(r.value(i, 3).toInt());
        return out;
    }
    int count(const QString &sql, const QVariantList &binds = {}) { return ExecuteSql(db(), sql, binds).scalar().toInt(); }
};

TEST_P(HeatsDb, RunOrderPerHeatWithCoDrivers)
{
    klass("A", 1, 1);
    klass("B", 1, 2);
    klass("C", 1, 3);
    klass("E", 1, 4); // no entrants: not in the heat
    klass("D", 2, 5);
    cars("A", {"1", "2", "3", "4", "5", "101", "102", "103"});
    cars("B", {"1", "2", "3", "4", "5", "6", "7", "101", "102", "103"});
    cars("C", {"1", "100", "101", "102", "199"}); // car 100: neither a first nor a second driver
    QStringList many;
    for (int i = 1; i <= 120; ++i)
        many << QString::number(i < 100 ? i : i + 100);
    cars("D", many);

    RunOrderModel m(db());
    ASSERT_TRUE(m.load(1));
    ASSERT_EQ(m.remaining().size(), 3u);
    // Car 100 is counted neither below nor above 100, only in the whole class.
    EXPECT_EQ(m.remaining()[2].text(), "     C [ 1][ 3]");
    EXPECT_EQ(m.add("c", DriverGroup::All), RunOrderModel::AddResult::Added);
    EXPECT_EQ(m.order().back().text(), "C     (ALL)  [ 5]");
    EXPECT_EQ(m.remove(0), -1);

    // Automate: by second drivers, then first, largest first, then the
    // designation descending: all three have 3 second drivers, so B (7
    // first drivers), A (5), C (1).
    m.automate();
    QStringList texts;
    for (const RunOrderEntry &e : m.order())
        texts << e.text();
    EXPECT_EQ(texts, (QStringList{"B     (-100) [ 7]", "A     (-100) [ 5]", "C     (-100) [ 1]", "B     (100+) [ 3]",
                                  "A     (100+) [ 3]", "C     (100+) [ 3]"}));
    EXPECT_TRUE(m.remaining().empty());

    // Duplicates are refused; a class no longer remaining too.
    EXPECT_EQ(m.add("a", DriverGroup::First), RunOrderModel::AddResult::Duplicate);
    EXPECT_EQ(m.remove(2), 2);
    EXPECT_EQ(m.add("b", DriverGroup::All), RunOrderModel::AddResult::Duplicate);
    EXPECT_EQ(m.add("x", DriverGroup::All), RunOrderModel::AddResult::NotRemaining);
    EXPECT_EQ(m.add(" c ", DriverGroup::First), RunOrderModel::AddResult::Added);
    EXPECT_EQ(m.order().back().text(), "C     (-100) [ 1]");
    // C's second drivers one up, before A's: B-, A-, B+, C+, A+, C-.
    EXPECT_EQ(m.moveUp(4), 3);

    // ">" stores heat 1 and shows heat 2; "<" at heat 1 does nothing.
    ASSERT_TRUE(m.nextHeat());
    EXPECT_EQ(m.heat(), 2);
    EXPECT_EQ(gridHeat("1").size(), 6);
    EXPECT_EQ(gridHeat("1").first(), "B -100 0 7");
    // A class of 120 cars keeps its whole counts.
    EXPECT_EQ(m.add("D", DriverGroup::All), RunOrderModel::AddResult::Added);
    EXPECT_EQ(m.order().back().text(), "D     (ALL)  [120]");
    ASSERT_TRUE(m.accept());
    EXPECT_EQ(gridHeat("2"), QStringList{"D ALL 0 120"});
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_CurHeat FROM Event").scalar().toInt(), 2);
    ASSERT_TRUE(m.load(1));
    EXPECT_FALSE(m.previousHeat());
    EXPECT_EQ(m.order().size(), 6u);

    // The running order of heat 1 follows the stored order: C's second
    // drivers (car 100 among them) are placed before its first driver.
    ASSERT_TRUE(SetAuditGridOrder(db(), "1", 0));
    const SqlResult grid = ExecuteSql(db(), "SELECT DR_ClassDes, DR_Number FROM Driver WHERE DR_Grid_Posn > 0 AND "
                                            "DR_ClassDes = 'C' ORDER BY DR_Grid_Posn");
    QStringList cCars;
    for (size_t i = 0; i < grid.size(); ++i)
        cCars << grid.value(i, 1).toString();
    EXPECT_EQ(cCars, (QStringList{"100", "101", "102", "199", "1"}));
}

TEST_P(HeatsDb, ClassStatusesAndTheirNotices)
{
    klass("A", 1, 1);
    klass("B'S", 1, 2);
    klass("C", 3, 3);
    klass("Z", 0, 4);
    exec("UPDATE Classes SET Class_Status = 'Provisional' WHERE Class_Designation = 'C'");
    ClassStatusModel m(db());
    ASSERT_TRUE(m.load(false));
    ASSERT_EQ(m.classes().size(), 3u);
    EXPECT_EQ(m.defaultStatus(), "Unofficial");
    EXPECT_EQ(m.classes()[0].statusShown, "Unofficial");
    EXPECT_FALSE(m.classes()[0].bold);
    EXPECT_EQ(m.classes()[2].colour, 255 + 128 * 256);
    EXPECT_TRUE(m.classes()[2].bold);
    ASSERT_EQ(m.heats().size(), 3u); // heats 1, 2 and 3
    EXPECT_EQ(m.statuses(), (QStringList{"Unofficial", "Provisional", "Final"}));

    // Ticked heats decide over ticked classes.
    m.heats()[0].ticked = true;
    m.classes()[2].ticked = true;
    QStringList announced;
    ASSERT_TRUE(m.apply("Final", &announced));
    EXPECT_EQ(announced, (QStringList{"A", "B'S"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Status = 'Final'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_Action = 'Update' AND AN_ClassDes = ?", {"B'S"}), 1);
    // Then by class; afterwards nothing is ticked.
    EXPECT_FALSE(m.classes()[2].ticked);
    m.classes()[2].ticked = true;
    ASSERT_TRUE(m.apply("Final", &announced));
    EXPECT_EQ(announced, QStringList{"C"});
    // A ticked heat no class runs in changes nothing.
    m.heats()[1].ticked = true;
    ASSERT_TRUE(m.apply("Unofficial", &announced));
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce"), 3);

    // Reset All: every class, also one without a heat, and no notice.
    EXPECT_EQ(m.resetQuestion(), "Confirm resetting all classes to Unofficial");
    const int all = count("SELECT COUNT(*) FROM Classes"); // with the base file's classes
    ASSERT_TRUE(m.resetAll());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Status = 'Unofficial'"), all);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_ClassDes = 'Z'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce"), 3);
}

TEST_P(HeatsDb, LockAndUnlock)
{
    struct {
        const char *password;
        const char *confirm;
        LockOutcome outcome;
    } locks[] = {
        {"  ab  ", "  ab  ", LockOutcome::TooShort},
        {"Secret1", "secret1", LockOutcome::Mismatch},
        {"Secret1", "Secret1", LockOutcome::Done},
        {"Other22", "Other22", LockOutcome::Done}, // replaces the first
    };
    for (const auto &l : locks)
        EXPECT_EQ(LockEvent(db(), l.password, l.confirm), l.outcome) << l.password;
    const QString stored = ExecuteSql(db(), "SELECT Event_LicenseCode FROM Event").scalar().toString();
    EXPECT_FALSE(stored.contains("Other22"));
    bool locked = false;
    ASSERT_TRUE(EventIsLocked(db(), &locked));
    EXPECT_TRUE(locked);

    // While locked a run save is refused and writes nothing.
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('A', '1', 'M')");
    ScoringRules rules;
    rules.readOnly = locked;
    RunsGridModel g;
    g.setCell(g.appendRow(), RunsGridModel::ColTime, "45");
    EXPECT_FALSE(SaveCombTimesData(db(), rules, "A", "1", g, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes"), 0);

    for (const auto &[typed, outcome] : {std::pair{"Secret1", LockOutcome::WrongPassword},
                                         std::pair{"other22", LockOutcome::WrongPassword},
                                         std::pair{"Other22", LockOutcome::Done},
                                         std::pair{"", LockOutcome::Done},
                                         std::pair{"x", LockOutcome::WrongPassword}})
        EXPECT_EQ(UnlockEvent(db(), typed), outcome) << typed;
    ASSERT_TRUE(EventIsLocked(db(), &locked));
    EXPECT_FALSE(locked);
    // A value kept in plain text by an older program unlocks with exactly it.
    exec("UPDATE Event SET Event_LicenseCode = 'OldPass'");
    EXPECT_EQ(UnlockEvent(db(), "oldpass"), LockOutcome::WrongPassword);
    EXPECT_EQ(UnlockEvent(db(), "OldPass"), LockOutcome::Done);
    EXPECT_EQ(LockMessage(LockOutcome::WrongPassword), "Unlock password incorrect");
}

TEST_P(HeatsDb, EndOfHeatMarksTheDayThatWasChecked)
{
    klass("A", 1, 1);
    klass("B", 2, 2);
    cars("A", {"1", "2", "3"});
    cars("B", {"9"});
    exec("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder) VALUES ('1', 'A', 'ALL', 0)");
    exec("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_DrNums, GH_ClassRunOrder) VALUES ('2', 'B', 'ALL', 0)");
    auto run = [&](const QString &car, int course, int number, int status) {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, "
             "CT_Stat) VALUES ('A', ?, ?, ?, ?, 50, ?)",
             {car, "A" + car, course, number, status});
    };
    // Car 1: all three runs of day 1; car 2: run 2 is a placeholder; car 3: none.
    for (int n = 1; n <= 3; ++n)
        run("1", 1, n, 1);
    run("2", 1, 1, 1);
    run("2", 1, 2, 5);
    run("2", 1, 3, 2);

    EndOfHeatCheck check(db());
    ASSERT_TRUE(check.check("1", 0));
    EXPECT_EQ(check.lines(), (QStringList{"2 A F L, Run 2 missing", "3 A F L, ALL RUNS missing"}));
    // A second check adds its lines after those listed: every line twice.
    ASSERT_TRUE(check.check("1", 0));
    EXPECT_EQ(check.lines(), (QStringList{"2 A F L, Run 2 missing", "3 A F L, ALL RUNS missing",
                                          "2 A F L, Run 2 missing", "3 A F L, ALL RUNS missing"}));
    // "all" in small letters is a heat number 0: nothing more.
    ASSERT_TRUE(check.check("all", 0));
    EXPECT_EQ(check.lines().size(), 4);

    // The repeated lines mark nothing more and post no second notice.
    ScoringRules rules;
    rules.style = 1;
    rules.numCourses = 2;
    QString message;
    ASSERT_TRUE(check.markDns(rules, &message));
    EXPECT_EQ(message, "All Missing Runs for Day 1 Marked as DNS");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes WHERE CT_Stat = 8 AND CT_CourseNum = 1"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes WHERE CT_CourseNum = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = '3'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Announce WHERE AN_Action = 'Update'"), 2);
    ASSERT_TRUE(check.check("1", 0));
    EXPECT_TRUE(check.lines().isEmpty());

    // Day 2 of heat "ALL" lists every car of the heats on course 2.
    ASSERT_TRUE(check.check("ALL", 1));
    EXPECT_EQ(check.lines().size(), 4);
    EXPECT_EQ(check.lines().last(), "9 B F L, ALL RUNS missing");
}

TEST_P(HeatsDb, WorkHeatPlannerDealsAndWrites)
{
    const int sizes[] = {5, 9, 2, 7, 1, 3};
    const char *names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) {
        klass(names[i], 0, i + 1);
        QStringList numbers;
        for (int n = 1; n <= sizes[i]; ++n)
            numbers << QString::number(n);
        cars(names[i], numbers);
    }
    klass("Z", 2, 7); // no entrants, already in heat 2
    WorkHeatPlanner p(db(), true, 0, 3);
    ASSERT_TRUE(p.BuildHeatLists());
    EXPECT_EQ(p.heat(2), QStringList{"Z[ 0]"});
    EXPECT_EQ(p.unassigned().size(), 6);
    // The build writes "Heat <n> [<total>]"; a change of the list, without
    // the blank.
    EXPECT_EQ(p.caption(2), "Heat 2 [0]");
    EXPECT_EQ(p.autoGenerate(2), QString());
    // Largest first from heat 2 (B 9, D 7, A 5), then smallest first (E 1,
    // C 2, F 3) going on from heat 2.
    EXPECT_EQ(p.heat(1), (QStringList{"A[  5]", "F[  3]"}));
    EXPECT_EQ(p.heat(2), (QStringList{"B[  9]", "E[  1]"}));
    EXPECT_EQ(p.heat(3), (QStringList{"D[  7]", "C[  2]"}));
    EXPECT_EQ(p.caption(2), "Heat 2[10]");
    EXPECT_EQ(p.caption(3), "Heat 3[9]");
    ASSERT_TRUE(p.write());
    EXPECT_EQ(count("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'F'"), 1);
    EXPECT_EQ(count("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'Z'"), 2); // not listed: kept
    ASSERT_TRUE(p.generateWorkHeats());
    EXPECT_EQ(count("SELECT Class_Work_Heat FROM Classes WHERE Class_Designation = 'D'"), 2);
    // Three heats: run heat 1 works in 3, run 2 in 1, run 3 in 2.
    EXPECT_EQ(count("SELECT Class_Work_Heat FROM Classes WHERE Class_Designation = 'A'"), 3);

    // Two heats: D and C run in heat 3, so the question comes first; No
    // changes nothing.
    int asked = 0;
    EXPECT_FALSE(p.changeHeatCount(2, [&asked] { return ++asked, false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p.heatCount(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Run_Heat > 2 OR Class_Work_Heat > 2"), 4);
    // Yes clears the run heats and the work heats above 2.
    ASSERT_TRUE(p.changeHeatCount(2, [&asked] { return ++asked, true; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(p.heatCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Classes WHERE Class_Run_Heat > 2 OR Class_Work_Heat > 2"), 0);
    EXPECT_EQ(count("SELECT Class_Run_Heat FROM Classes WHERE Class_Designation = 'B'"), 2);

    // One heat, with only a work heat above it: nothing is asked or cleared.
    exec("UPDATE Classes SET Class_Run_Heat = 1");
    exec("UPDATE Classes SET Class_Work_Heat = 2 WHERE Class_Designation = 'A'");
    ASSERT_TRUE(p.changeHeatCount(1, [&asked] { return ++asked, true; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(p.heatCount(), 1);
    EXPECT_EQ(count("SELECT Class_Work_Heat FROM Classes WHERE Class_Designation = 'A'"), 2);

    // A double click sends a class back and sorts the unassigned list by the
    // class table: D, then A, back gives A before D.
    ASSERT_TRUE(p.unassigned().isEmpty());
    ASSERT_TRUE(p.moveToUnassigned(1, int(p.heat(1).indexOf("D[ 7]"))));
    ASSERT_TRUE(p.moveToUnassigned(1, int(p.heat(1).indexOf("A[ 5]"))));
    EXPECT_EQ(p.unassigned(), (QStringList{"A[ 5]", "D[ 7]"}));
}

TEST(HeatTables, LadiesPartnersAndWorkHeats)
{
    EXPECT_EQ(GetLadiesPartnerHeat(6, 1), 3);
    EXPECT_EQ(GetLadiesPartnerHeat(4, 3), 4);
    EXPECT_EQ(GetLadiesPartnerHeat(2, 1), 0);
    EXPECT_EQ(GetWorkHeatForRunHeat(0, 6, 2, "SML"), 4);
    EXPECT_EQ(GetWorkHeatForRunHeat(0, 6, 2, "SM"), 5);
    EXPECT_EQ(GetWorkHeatForRunHeat(0, 4, 2, "SML"), 4);
    EXPECT_EQ(GetWorkHeatForRunHeat(0, 4, 2, "SM"), 4);
    EXPECT_EQ(GetWorkHeatForRunHeat(1, 6, 1, "A"), 3);
    EXPECT_EQ(GetWorkHeatForRunHeat(1, 6, 2, "A"), 3);
    EXPECT_EQ(GetWorkHeatForRunHeat(0, 1, 1, "A"), 0);
    EXPECT_EQ(ItemDesignation("SS[123]"), "SS");
    EXPECT_EQ(ItemCount("SS[123]"), 123);
    EXPECT_EQ(HeatItem("SS", 123), "SS[123]");
}

TEST(HeatInfo, PairsOfHeatsOnTheClassTable)
{
    std::vector<HeatInfoClass> classes{{"A", 2, 1}, {"B", 3, 0}, {"C", 1, 1}, {"", 0, 0}};
    HeatInfoModel m(classes);
    EXPECT_EQ(m.workLabel(), "Work Heat 1");
    EXPECT_FALSE(m.stepWork(-1));
    ASSERT_TRUE(m.stepWork(1));
    EXPECT_EQ(m.workLabel(), "Work Heat  2");
    EXPECT_EQ(m.runLabel(), "Run Heat 1"); // its picker was not stepped
    EXPECT_EQ(m.assigned(), QStringList{"A\t\t000"});
    EXPECT_EQ(m.unassigned(), (QStringList{"B\t\t001", "\t\t003"}));
    EXPECT_EQ(classes[1].workHeat, 0); // lost its work heat when listed
    EXPECT_FALSE(m.assign({}));
    ASSERT_TRUE(m.assign({0}));
    EXPECT_EQ(classes[1].workHeat, 2);
    EXPECT_EQ(classes[1].runHeat, 1);
    ASSERT_TRUE(m.unassign({0}));
    EXPECT_EQ(classes[0].runHeat, 0);
}

VM_INSTANTIATE_ENGINES(HeatsDb);

} // namespace
