// Saving runs, recomputing and ranking on a real event, on both engines.
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "results/bests.h"
#include "results/penalty.h"
#include "results/positions.h"
#include "results/runsave.h"
#include "results/runsgrid.h"

#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace vm;

namespace {

class ScoringDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void driver(const QString &cls, const QString &car, const QString &member)
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_ClassInxDes) VALUES (?, ?, ?, 'N', 'L', ?)",
             {cls, car, member, cls});
    }
    void klass(const QString &cls, int scoring = 0, double index = 1.0)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Scoring, Class_Index) VALUES (?, ?, ?)", {cls, scoring, index});
    }
    void storedRun(const QString &cls, const QString &car, const QString &member, int course, int runNumber,
                   double time, int status = 1, int cone = 0, const QVariant &penalty = QVariant(),
                   const QString &text = QString())
    {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone, CT_Penalty, CT_CorrectedTime, CT_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {cls, car, member, course, runNumber, time, status, cone, penalty, text, runNumber * 10});
    }
    ScoringRules rules(int eventType = 0, int style = 0)
    {
        exec("UPDATE Event SET Event_Type = ?, Event_Style = ?, Event_NumRunsPerCourse = 3", {eventType, style});
        ScoringRules r;
        QString err;
        EXPECT_TRUE(ReadScoringRules(db(), &r, &err)) << err.toStdString();
        return r;
    }
    QVariant driverValue(const QString &cls, const QString &car, const QString &column)
    {
        return ExecuteSql(db(), "SELECT " + column + " FROM Driver WHERE DR_ClassDes = ? AND DR_Number = ?", {cls, car})
            .scalar();
    }
    EntrantFigures stored(const QString &cls, const QString &car)
    {
        return {driverValue(cls, car, "DR_Total").toDouble(), driverValue(cls, car, "DR_BestCourse1").toDouble(),
                driverValue(cls, car, "DR_BestCourse2").toDouble()};
    }
    // Adds a row at `at` the way the window does, then saves the list.
    bool addRun(const ScoringRules &r, RunsGridModel &g, const QString &cls, const QString &car, int course,
                int at, const QString &time, const QString &penalty = QString())
    {
        g.insertRunRow(at);
        g.setCell(at, RunsGridModel::ColTime, time);
        g.setCell(at, RunsGridModel::ColPenalty, penalty);
        g.setCurrentRow(at);
        return SaveCombTimesData(db(), r, cls, car, g, course);
    }
};

TEST_P(ScoringDb, SaveAndRecomputeTotalACourse2WithoutTimeByTheirOwnRules)
{
    const ScoringRules r = rules(0, 1);
    // Neither entrant has a member number: runs and rows go by class and car.
    driver("A", "1", "");
    driver("A", "2", "");
    storedRun("A", "2", "", 1, 1, 40.0);
    RunsGridModel c1, c2;
    ASSERT_TRUE(addRun(r, c1, "A", "1", 1, 0, "45.123", "+2"));
    ASSERT_TRUE(addRun(r, c1, "A", "1", 1, 1, "44.000", "DNF"));
    ASSERT_TRUE(addRun(r, c1, "A", "1", 1, 2, "46.5"));
    EXPECT_EQ(c1.cell(0, RunsGridModel::ColCorrected), "49.123(2)");
    EXPECT_EQ(stored("A", "1").total, 46.5);
    // The other entrant without a member number is untouched.
    EXPECT_TRUE(driverValue("A", "2", "DR_Total").isNull());
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = '2'").scalar().toInt(), 1);

    // Course 2 begun with a void run: course 1 plus 10000, behind every finisher.
    ASSERT_TRUE(addRun(r, c2, "A", "1", 2, 0, "0", "DNF"));
    const EntrantFigures saved = stored("A", "1");
    EXPECT_EQ(saved.course1, 46.5);
    EXPECT_EQ(saved.course2, kNoTime);
    EXPECT_EQ(saved.total, 10046.5);
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Announce WHERE AN_Action = 'Update' AND AN_ClassDes = 'A'")
                  .scalar()
                  .toInt(),
              4);

    // The recomputes leave a course 2 without a time out of the total.
    EntrantFigures recomputed;
    ASSERT_TRUE(RecomputeEntrantTimes(db(), r, "1", "A", &recomputed));
    EXPECT_EQ(recomputed.total, 46.5);
    EXPECT_EQ(recomputed.course1, saved.course1);
    EXPECT_EQ(recomputed.course2, saved.course2);
    ASSERT_TRUE(UpdateAllBestTimes(db(), r, true));
    EXPECT_EQ(stored("A", "1").total, 46.5);
    EXPECT_EQ(stored("A", "2").total, 40.0);
    EXPECT_TRUE(messages_.messages.contains("Updated Best Times Complete"));

    // The desk's update after a time dragged onto the car (course 0) keeps the good best.
    EntrantFigures desk;
    ASSERT_TRUE(RecalcCarBestRuns(db(), r, "A", "1", 0, &desk));
    EXPECT_EQ(desk.course1, 46.5);
    // The desk totals by the save's rule.
    EXPECT_EQ(stored("A", "1").total, saved.total);
}

// Flat track: "Compute Best Times" (and the event opening, the CSV export
// and season points through it) stores the smallest clean time of course 1,
// "Recalculate ALL Times" the last run's.
TEST_P(ScoringDb, FlatTrackBestsTakeTheSmallestTimeAndRecomputeTheLastRun)
{
    const ScoringRules r = rules(6, 0);
    driver("A", "7", "M7");
    storedRun("A", "7", "M7", 1, 1, 40.0, 1, 0, QVariant(), "40.000");
    storedRun("A", "7", "M7", 1, 2, 42.0, 1, 0, QVariant(), "42.000");
    storedRun("A", "7", "M7", 1, 3, 44.0, 1, 0, QVariant(), "44.000");
    ASSERT_TRUE(UpdateAllBestTimes(db(), r, false));
    EXPECT_EQ(stored("A", "7").course1, 40.0);
    EXPECT_EQ(stored("A", "7").total, 40.0);
    ASSERT_TRUE(UpdateEntrantTotals(db(), r, "A", "7"));
    EXPECT_EQ(stored("A", "7").course1, 40.0);
    EntrantFigures recomputed;
    ASSERT_TRUE(RecomputeEntrantTimes(db(), r, "7", "A", &recomputed));
    EXPECT_EQ(recomputed.course1, 44.0);
    EXPECT_EQ(recomputed.total, 44.0);
}

TEST_P(ScoringDb, SlowestCleanTimeOfARunNumberAndHighestRunNumber)
{
    // A member without runs starts at run 1.
    EXPECT_EQ(GetHighestRunNumber(db(), "M9"), 0);
    // Run 1: class A has 52.1 and a 999.99 marker; a clean-looking status 17 does not count.
    storedRun("A", "1", "M1", 1, 1, 52.1);
    storedRun("A", "2", "M2", 1, 1, 999.99);
    storedRun("A", "3", "M3", 1, 1, 70.0, 17);
    storedRun("A", "4", "M4", 1, 1, 80.0, 2);
    // Run 2: only class B has clean times.
    storedRun("A", "1", "M1", 2, 2, 60.0, 2);
    storedRun("B", "7", "M7", 1, 2, 48.0);
    storedRun("B", "8", "M8", 1, 2, 50.5);
    EXPECT_DOUBLE_EQ(SlowestCleanRunTime(db(), "A", 1), 52.1);
    EXPECT_DOUBLE_EQ(SlowestCleanRunTime(db(), "A", 2), 50.5);
    EXPECT_EQ(SlowestCleanRunTime(db(), "A", 3), 0.0);
    // The highest run number over all courses and classes of the member.
    storedRun("B", "1", "M1", 1, 4, 55.0);
    EXPECT_EQ(GetHighestRunNumber(db(), "M1"), 4);
}

TEST_P(ScoringDb, InsertKeepsListOrderAndDeleteRemovesTheRun)
{
    const ScoringRules r = rules();
    driver("B", "5", "M5");
    RunsGridModel g;
    ASSERT_TRUE(addRun(r, g, "B", "5", 1, 0, "50"));
    ASSERT_TRUE(addRun(r, g, "B", "5", 1, 1, "49"));
    ASSERT_TRUE(addRun(r, g, "B", "5", 1, 2, "48"));
    const QString first = g.cell(0, RunsGridModel::ColOrder), second = g.cell(1, RunsGridModel::ColOrder),
                  third = g.cell(2, RunsGridModel::ColOrder);
    ASSERT_TRUE(addRun(r, g, "B", "5", 1, 1, "47.5")); // between the first and the second
    EXPECT_EQ(g.cell(0, RunsGridModel::ColOrder), first);
    EXPECT_EQ(g.cell(1, RunsGridModel::ColOrder), second);
    EXPECT_EQ(g.cell(2, RunsGridModel::ColOrder), third);
    EXPECT_EQ(g.cell(3, RunsGridModel::ColOrder), g.cell(1, RunsGridModel::ColId));
    EXPECT_EQ(ExecuteSql(db(), "SELECT MAX(CT_RunNumber) FROM CombTimes").scalar().toInt(), 4);

    // The runs come back in list order.
    RunsGridModel c1, c2;
    ASSERT_TRUE(FillRunsGrid(db(), r, "B", "5", {nullptr, &c1, &c2}, true));
    ASSERT_EQ(c1.runCount(), 4);
    EXPECT_EQ(c1.cell(1, RunsGridModel::ColTime), "47.500");
    EXPECT_EQ(c2.runCount(), 0);

    g.removeRunRow(1);
    ASSERT_TRUE(SaveCombTimesData(db(), r, "B", "5", g, 1));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM CombTimes").scalar().toInt(), 3);
    EXPECT_EQ(stored("B", "5").total, 48.0);
}

TEST_P(ScoringDb, LockedEventAndBadInputWriteNothing)
{
    ScoringRules r = rules();
    driver("C", "1", "M1");
    RunsGridModel g;
    r.readOnly = true;
    EXPECT_FALSE(addRun(r, g, "C", "1", 1, 0, "45")); // refused: the window keeps the edit
    EXPECT_TRUE(messages_.messages.contains("Event is Readonly.  Time changes will not be saved."));
    r.readOnly = false;
    EXPECT_FALSE(SaveCombTimesData(db(), r, "", "1", g, 1));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM CombTimes").scalar().toInt(), 0);
    EXPECT_TRUE(driverValue("C", "1", "DR_Total").isNull());
}

TEST_P(ScoringDb, FailedSaveLeavesTheListAsItWas)
{
    const ScoringRules r = rules(9);
    driver("M", "1", "P1");
    RunsGridModel g(RunsGridModel::Layout::MultiTest);
    auto add = [&](const QString &time, const QString &test) {
        const int row = g.appendRow();
        g.setCell(row, RunsGridModel::ColTime, time);
        g.setCell(row, g.testColumn(), test);
        g.setCurrentRow(row);
        return SaveCombTimesWithPenalty(db(), r, "M", "1", g, test.toInt());
    };
    ASSERT_TRUE(add("45", "1"));
    QList<QStringList> before;
    for (int c = 0; c < g.columnCount(); ++c)
        before.append({g.cell(0, c)});
    // The new run is inserted and its cells filled before the bad test
    // number of the second row fails the save.
    EXPECT_FALSE(add("40", "16"));
    for (int c = 0; c < g.columnCount(); ++c)
        EXPECT_EQ(g.cell(0, c), before.at(c).first()) << "column " << c;
    EXPECT_TRUE(g.cell(1, RunsGridModel::ColId).isEmpty());
    EXPECT_TRUE(g.cell(1, RunsGridModel::ColOrder).isEmpty());
    EXPECT_TRUE(g.cell(1, g.stampColumn()).isEmpty());
    EXPECT_TRUE(g.cell(1, RunsGridModel::ColCorrected).isEmpty());
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM CombTimes").scalar().toInt(), 1);
}

TEST_P(ScoringDb, SaveThatMeetsAnotherDesksLockRunsAgainWholeAndStoresOneRun)
{
    const ScoringRules r = rules();
    driver("H", "1", "");
    ConnectionOptions o;
    o.lockWaitMs = 100;
    DbConnection desk = engine() == DbEngine::Sqlite ? DbConnection::openSqlite(event().name(), o)
                                                     : DbConnection::openMariaDb(eventServer(), event().database(), o);
    ASSERT_TRUE(desk.isOpen());
    // Another desk holds the entrant's row (on SQLite the whole file) while
    // the save runs; it lets go before the save's runs are used up.
    std::promise<void> held;
    const int holdMs = engine() == DbEngine::Sqlite ? 250 : 1500;
    std::thread other([&] {
        OpenResult h = OpenEventConnection(EventLocation::fromName(event().name()));
        SqlTransaction tx(h.conn);
        ExecuteSql(h.conn, "UPDATE Driver SET DR_Name = ? WHERE DR_ClassDes = 'H'", {"held"});
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        tx.commit();
    });
    held.get_future().wait();
    RunsGridModel g;
    g.insertRunRow(0);
    g.setCell(0, RunsGridModel::ColTime, "45.5");
    g.setCurrentRow(0);
    const bool saved = SaveCombTimesData(desk, r, "H", "1", g, 1);
    other.join();
    ASSERT_TRUE(saved) << messages_.messages.join(" | ").toStdString();
    const SqlResult runs = ExecuteSql(db(), "SELECT CT_ID, CT_RunNumber FROM CombTimes WHERE CT_ClassDes = 'H'");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs.value(0, 1).toInt(), 1);
    EXPECT_EQ(g.cell(0, RunsGridModel::ColId), runs.value(0, 0).toString());
    EXPECT_EQ(driverValue("H", "1", "DR_BestCourse1").toDouble(), 45.5);
    EXPECT_EQ(driverValue("H", "1", "DR_Name").toString(), "held");
}

TEST_P(ScoringDb, PositionsMarginsAndPointsPerEntry)
{
    const ScoringRules r = rules();
    klass("A");
    klass("B");
    // Member M1 runs in both classes: each entry keeps its own class's result.
    driver("A", "1", "M1");
    driver("A", "2", "M2");
    driver("A", "3", "M3");
    driver("A", "4", "M4");
    driver("B", "1", "M1");
    driver("B", "9", "M9");
    storedRun("A", "1", "M1", 1, 1, 50.0);
    storedRun("A", "2", "M2", 1, 1, 51.25);
    storedRun("A", "3", "M3", 1, 1, 0, 2);
    storedRun("A", "3", "M3", 1, 2, 0, 2);
    storedRun("A", "3", "M3", 1, 3, 0, 2);
    storedRun("B", "1", "M1", 1, 2, 60.0);
    storedRun("B", "9", "M9", 1, 1, 58.5);
    ASSERT_TRUE(UpdateAllBestTimes(db(), r, false));
    ASSERT_TRUE(ComputeFinishPositions(db(), r));

    struct Expect { const char *cls, *car; int pos; double margin; int points; };
    const Expect expected[] = {
        {"A", "1", 1, 1.25, 20}, {"A", "2", 2, -1.25, 16},
        {"A", "3", 3, 0, 13},     // all runs void: placed last, no margin, points by place
        {"A", "4", 4, 0, 11},     // no runs: 10000, still behind the timed entrants
        {"B", "9", 1, 1.5, 20}, {"B", "1", 2, -1.5, 16},
    };
    auto check = [&] {
        for (const Expect &x : expected) {
            SCOPED_TRACE(std::string(x.cls) + "/" + x.car);
            EXPECT_EQ(driverValue(x.cls, x.car, "Dr_Fin_Pos").toInt(), x.pos);
            EXPECT_DOUBLE_EQ(driverValue(x.cls, x.car, "Dr_Win_Margin").toDouble(), x.margin);
            EXPECT_EQ(driverValue(x.cls, x.car, "DR_Points").toInt(), x.points);
        }
    };
    check();
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), "SELECT Class_Best_Combined FROM Classes WHERE Class_Designation = 'A'")
                         .scalar()
                         .toDouble(),
                     50.0 + 10000.0);

    // The one-pass scoring gives the same results.
    exec("UPDATE Driver SET Dr_Fin_Pos = NULL, Dr_Win_Margin = NULL, DR_Points = NULL, DR_Total = NULL");
    ASSERT_TRUE(ScoreEvent(db(), r));
    check();
    EXPECT_EQ(stored("A", "3").total, kVoidTime);
}

// The class's combined best comes from the leader's best raw times: course 1
// alone in a two-lane event of style 0 (course 2 with Tour Challenge), the
// sum of both otherwise. Tour Challenge marks the leaders and the listed
// national winners, a list line counting only when it has exactly two fields.
TEST_P(ScoringDb, ClassCombinedBestAndTourChallengeMarks)
{
    klass("A");
    driver("A", "1", "M1");
    driver("A", "2", "M2");
    driver("A", "3", "M3");
    driver("A", "4", "M4");
    driver("A", "5", "M2"); // M2 entered twice
    exec("UPDATE Driver SET DR_Total = CAST(DR_Number AS INTEGER) + 40, DR_Tour_Chal = 0");
    storedRun("A", "1", "M1", 1, 1, 41.5);
    storedRun("A", "1", "M1", 2, 2, 43.25);
    {
        QFile f(dataPath("TourChallenge.lst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("M2|Nat 1\n\nM3\nM4|x|y\n");
    }
    struct Case { int eventType, style; bool tour, only1st; double combined; const char *marked; };
    const Case cases[] = {
        {1, 0, false, false, 41.5, ""},
        {1, 0, true, false, 43.25, ""},
        {1, 1, false, false, 84.75, ""},
        {0, 0, true, false, 84.75, ""},
        {0, 0, true, true, 84.75, "1,2,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.eventType << "/" << c.style << "/" << c.tour << c.only1st);
        exec("UPDATE Driver SET DR_Tour_Chal = 0");
        exec("UPDATE Event SET Event_Type = ?, Event_Style = ?", {c.eventType, c.style});
        ScoringRules r;
        ASSERT_TRUE(ReadScoringRules(db(), &r, nullptr));
        FinishOptions o;
        o.tourChallenge = c.tour;
        o.onlyInclude1st = c.only1st;
        o.tourChallengeList = dataPath("TourChallenge.lst");
        ASSERT_TRUE(ComputeFinishPositions(db(), r, o));
        EXPECT_DOUBLE_EQ(ExecuteSql(db(), "SELECT Class_Best_Combined FROM Classes WHERE Class_Designation = 'A'")
                             .scalar()
                             .toDouble(),
                         c.combined);
        QStringList marked;
        const SqlResult m = ExecuteSql(db(), "SELECT DR_Number FROM Driver WHERE DR_Tour_Chal = 1 ORDER BY DR_Number");
        for (const QSqlRecord &row : m.rows)
            marked << row.value(0).toString().trimmed();
        EXPECT_EQ(marked.join(','), QString::fromLatin1(c.marked));
        EXPECT_EQ(driverValue("A", "1", "Dr_Fin_Pos").toInt(), 1);
        EXPECT_EQ(driverValue("A", "5", "Dr_Fin_Pos").toInt(), 5);
    }
}

// The one-pass scoring takes each class's combined best from its leader's
// own runs: his fastest raw time of each course, a run of status 2, 3, 4 or
// 8 or one with missed gates (100 and more in the cone field) left out,
// course 0 counted as course 1, the leader's runs matched whatever the case
// and blanks of their class and car number. Style 1 adds the two courses.
TEST_P(ScoringDb, ScoreEventCombinedBestFromTheLeadersOwnRuns)
{
    klass("A");
    klass("B");
    driver("A", "1", "M1");
    driver("A", "2", "M2");
    driver("B", "7", "M7");
    const ScoringRules r = rules(0, 1);
    storedRun("A", "1", "M1", 0, 1, 41.5);          // course 0: course 1
    storedRun("A", "1", "M1", 1, 2, 39.0, 2);       // left out (status 2)
    storedRun("A", "1", "M1", 2, 3, 43.25);
    storedRun("a", " 1", "M1", 2, 4, 42.75);        // the same entrant
    storedRun("A", "1", "M1", 2, 5, 40.5, 1, 100);  // missed gate: left out
    storedRun("A", "2", "M2", 1, 1, 45.0);
    storedRun("A", "2", "M2", 2, 2, 46.0);
    storedRun("A", "2", "M2", 1, 3, 30.0, 8);       // left out (status 8)
    storedRun("B", "7", "M7", 1, 1, 50.0);
    ASSERT_TRUE(ScoreEvent(db(), r));
    ASSERT_EQ(driverValue("A", "1", "Dr_Fin_Pos").toInt(), 1);
    auto combined = [&](const char *cls) {
        return ExecuteSql(db(), "SELECT Class_Best_Combined FROM Classes WHERE Class_Designation = ?", {cls})
            .scalar()
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(combined("A"), 41.5 + 42.75);
    // B's leader never ran course 2: his course 1 plus the no-time mark, as
    // the two-pass scoring stores it.
    EXPECT_DOUBLE_EQ(combined("B"), 50.0 + 10000.0);
}

// The one-pass scoring's figures of a standard event of style 1 (three runs
// a course), each entrant's runs standing among the others': a course's best
// clean time, course 0 counting as course 1; a placeholder row (status 5)
// and a red light (status 4) neither clean nor a run used up; a course whose
// three runs are all DNF is void (9999.997) and so is the total; a course
// with runs left and no clean one has no time (10000), and a course 1 without
// time is the whole total; an entrant without runs has no time anywhere.
TEST_P(ScoringDb, ScoreEventFiguresFromRunsWhereverTheyStand)
{
    klass("A");
    for (const char *car : {"1", "2", "3", "4"})
        driver("A", car, QStringLiteral("M") + car);
    const ScoringRules r = rules(0, 1);
    storedRun("A", "1", "M1", 0, 1, 45.0);
    storedRun("A", "2", "M2", 1, 1, 41.0, 2);
    storedRun("A", "3", "M3", 1, 1, 42.0, 2);
    storedRun("A", "1", "M1", 1, 2, 44.5, 2);
    storedRun("A", "2", "M2", 1, 2, 41.0, 2);
    storedRun("A", "3", "M3", 1, 2, 30.0, 5);
    storedRun("A", "1", "M1", 2, 3, 46.0);
    storedRun("A", "2", "M2", 1, 3, 41.0, 2);
    storedRun("A", "3", "M3", 2, 3, 47.0);
    storedRun("A", "1", "M1", 2, 4, 40.0, 4);
    ASSERT_TRUE(ScoreEvent(db(), r));
    struct Expect { const char *car; double total, course1, course2; int pos; };
    const Expect expected[] = {
        {"1", 91.0, 45.0, 46.0, 1},
        {"2", 9999.997, 9999.997, 10000.0, 2},
        {"3", 10000.0, 10000.0, 47.0, 3},
        {"4", 10000.0, 10000.0, 10000.0, 4},
    };
    for (const Expect &x : expected) {
        SCOPED_TRACE(x.car);
        const EntrantFigures f = stored("A", x.car);
        EXPECT_NEAR(f.total, x.total, 1e-9);
        EXPECT_NEAR(f.course1, x.course1, 1e-9);
        EXPECT_NEAR(f.course2, x.course2, 1e-9);
        EXPECT_EQ(driverValue("A", x.car, "Dr_Fin_Pos").toInt(), x.pos);
    }
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), "SELECT Class_Best_Combined FROM Classes WHERE Class_Designation = 'A'")
                         .scalar()
                         .toDouble(),
                     45.0 + 46.0);
}

// A pass leaves every class record as it ends up: a ranked class its
// combined best with its best car number blanked ("    "), bests and size 0;
// every other class (the event's own, one without entrants, one without a
// designation) cleared, whatever it held before. The runs of an entrant count wherever they stand among
// the others' rows.
TEST_P(ScoringDb, ScoreEventLeavesEachClassRecordAsItEndsUp)
{
    klass("A");
    klass("C");
    exec("INSERT INTO Classes (Class_Scoring, Class_Index) VALUES (0, 1.0)");
    exec("UPDATE Classes SET Class_Best_Course_1 = 5, Class_Best_Course_2 = 6, Class_Best_Course_3 = 7,"
         " Class_Best_Combined = 8, Class_Best_Car_Number = '12', Class_Size = 3");
    driver("A", "1", "M1");
    driver("A", "2", "M2");
    const ScoringRules r = rules(0, 1);
    storedRun("A", "2", "M2", 1, 1, 45.0);
    storedRun("A", "1", "M1", 1, 1, 44.0);
    storedRun("A", "2", "M2", 2, 2, 46.0);
    storedRun("A", "1", "M1", 2, 2, 43.0);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(ScoreEvent(db(), r));
        EXPECT_EQ(driverValue("A", "1", "Dr_Fin_Pos").toInt(), 1);
        EXPECT_DOUBLE_EQ(driverValue("A", "1", "DR_Total").toDouble(), 44.0 + 43.0);
        EXPECT_DOUBLE_EQ(driverValue("A", "2", "Dr_Win_Margin").toDouble(), 87.0 - 91.0);
        const SqlResult rows = ExecuteSql(
            db(), "SELECT Class_Designation, Class_Best_Course_1, Class_Best_Course_2, Class_Best_Course_3,"
                  " Class_Best_Combined, Class_Best_Car_Number, Class_Size FROM Classes");
        int unnamed = 0, named = 0;
        for (const QSqlRecord &row : rows.rows) {
            const QString cls = row.value(0).toString();
            unnamed += row.value(0).isNull() ? 1 : 0;
            named += cls == "A" || cls == "C" ? 1 : 0;
            SCOPED_TRACE(cls.toStdString());
            for (int column : {1, 2, 3, 6})
                EXPECT_DOUBLE_EQ(row.value(column).toDouble(), 0.0) << column;
            EXPECT_DOUBLE_EQ(row.value(4).toDouble(), cls == "A" ? 44.0 + 43.0 : 0.0);
            EXPECT_EQ(row.value(5).toString(), cls == "A" ? QStringLiteral("    ") : QStringLiteral(" "));
        }
        EXPECT_EQ(unnamed, 1);
        EXPECT_EQ(named, 2);
    }
}

TEST_P(ScoringDb, MotorkhanaPenaltiesAgainstTheField)
{
    const ScoringRules r = rules(9);
    driver("M", "1", "P1");
    driver("M", "2", "P2");
    storedRun("M", "2", "P2", 1, 1, 40.0, 1, 0, QVariant(), "40");
    storedRun("M", "2", "P2", 1, 2, 60.0, 1, 0, "+G", "65");
    RunsGridModel g(RunsGridModel::Layout::MultiTest);
    auto add = [&](const QString &time, const QString &pen, const QString &test) {
        const int row = g.appendRow();
        g.setCell(row, RunsGridModel::ColTime, time);
        g.setCell(row, RunsGridModel::ColPenalty, pen);
        g.setCell(row, g.testColumn(), test);
        g.setCurrentRow(row);
        return SaveCombTimesWithPenalty(db(), r, "M", "1", g, test.toInt());
    };
    ASSERT_TRUE(add("45", "+WD", "1")); // slowest other 60 + 5 = 65, below twice 40
    EXPECT_EQ(g.cell(0, RunsGridModel::ColCorrected), "65");
    ASSERT_TRUE(add("50.2", "", "2"));
    EXPECT_DOUBLE_EQ(stored("M", "1").total, 115.2);
    EXPECT_TRUE(driverValue("M", "1", "DR_BestCourse1").isNull());
    EXPECT_FALSE(add("40", "+2", "16"));
    EXPECT_TRUE(messages_.messages.last().startsWith("Error saving combined time record, "));
    EXPECT_DOUBLE_EQ(stored("M", "1").total, 115.2);

    // The desk re-rates the test after a slower clean run of another car.
    storedRun("M", "2", "P2", 1, 3, 70.0, 1, 0, QVariant(), "70");
    ASSERT_TRUE(UpdateMultiCourseCalcPenalties(db(), r, 1));
    EXPECT_EQ(ExecuteSql(db(), "SELECT CT_CorrectedTime FROM CombTimes WHERE CT_DR_Number = '1' AND CT_CourseNum = 1")
                  .scalar()
                  .toString(),
              "75.000");
    EXPECT_DOUBLE_EQ(stored("M", "1").total, 125.2);
}

// The references of a test are the other competitors' clean runs: the
// slowest (voiding codes left out, +G and cone runs counted with their raw
// time) and the fastest without a penalty; the run's own entrant and member,
// runs that are not clean, the no-time values and runs stored without a
// member number never count.
TEST_P(ScoringDb, PenaltyReferencesAreTheOthersCleanRuns)
{
    const ScoringRules r = rules(9);
    const PenaltyOwner owner{"P1", "M", "1"};
    storedRun("M", "1", "P1", 1, 1, 20.0);                         // own entrant
    storedRun("K", "7", "P1", 1, 1, 21.0);                         // own member in another class
    storedRun("M", "2", "P2", 1, 1, 40.0);
    storedRun("M", "2", "P2", 1, 2, 75.0);
    storedRun("M", "2", "P2", 1, 3, 90.0, 1, 0, "+WD");            // voided: neither reference
    storedRun("M", "2", "P2", 1, 4, 99.0, 1, 0, "DNF");            // the desk's form of a code
    storedRun("M", "2", "P2", 1, 5, 30.0, 2);                      // not clean
    storedRun("M", "3", "P3", 1, 1, 80.0, 1, 0, "+G");             // slowest only, raw time
    storedRun("M", "3", "P3", 1, 2, 38.0, 1, 2, "+2");             // slowest only
    storedRun("M", "3", "P3", 1, 3, 999.999);                      // no time
    storedRun("M", "3", "P3", 1, 4, 999.99);
    storedRun("M", "3", "P3", 1, 5, 0.0);
    storedRun("M", "4", QString(), 1, 1, 35.0);                    // stored without a member number
    exec("UPDATE CombTimes SET CT_MemberID = NULL WHERE CT_DR_Number = '4'");
    storedRun("M", "2", "P2", 2, 1, 50.0);
    storedRun("M", "3", "P3", 2, 1, 60.0);
    EXPECT_EQ(SlowestCleanTimeOfOthers(db(), 1, owner), 80.0);
    EXPECT_EQ(FastestCleanTimeOfOthers(db(), 1, owner), 40.0);
    // Nobody else on test 3: 999.999 and 999.
    EXPECT_EQ(SlowestCleanTimeOfOthers(db(), 3, owner), 999.999);
    EXPECT_EQ(FastestCleanTimeOfOthers(db(), 3, owner), 999.0);
    struct Case { const char *penalty; int test; double raw, counts; };
    const Case cases[] = {
        {"+WD", 1, 42.0, 80.0},     // 80 + 5 above twice 40: the cap
        {"+DNS", 2, 42.0, 70.0},    // 60 + 10, below twice 50
        {"+DNF", 2, 42.0, 65.0},
        {"+REV", 3, 42.0, 1004.999}, // 999.999 + 5, below the cap of 1998
        {"+G", 3, 42.31, 47.31},
        {"+3", 1, 40.0, 46.0},      // 3 cones of 2 s
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.penalty);
        bool ok = false;
        EXPECT_EQ(ComputePenaltyTime(db(), r, owner, c.raw, QString::fromLatin1(c.penalty), c.test, &ok), c.counts);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    EXPECT_EQ(ComputePenaltyTime(db(), r, owner, 40.0, "+", 1, &ok), 40.0);
    EXPECT_FALSE(ok);
}

// The multi-test save sums the best penalised time of each test and writes
// only the total.
TEST_P(ScoringDb, MultiTestSaveSumsTheBestOfEachTest)
{
    const ScoringRules r = rules(9);
    driver("M", "1", "P1");
    driver("M", "3", "P3");
    exec("UPDATE Driver SET DR_BestCourse1 = 11, DR_BestCourse2 = 12");
    // The member's runs under another class number up to 7 over tests 1 and 2.
    for (int run = 1; run <= 7; ++run)
        storedRun("N", "1", "P1", run <= 4 ? 1 : 2, run, 60.0, 1, 0, QVariant(), "60");
    RunsGridModel g(RunsGridModel::Layout::MultiTest);
    auto add = [&](RunsGridModel &grid, const QString &car, const QString &time, const QString &pen, int test) {
        const int row = grid.appendRow();
        grid.setCell(row, RunsGridModel::ColTime, time);
        grid.setCell(row, RunsGridModel::ColPenalty, pen);
        grid.setCell(row, grid.testColumn(), QString::number(test));
        grid.setCurrentRow(row);
        return SaveCombTimesWithPenalty(db(), r, "M", car, grid, test);
    };
    ASSERT_TRUE(add(g, "1", "50.2", "", 2));
    auto firstRow = [&](const QString &sql) {
        QVariantList out;
        const SqlResult res = ExecuteSql(db(), sql);
        if (!res.rows.empty()) {
            for (int i = 0; i < res.rows[0].count(); ++i)
                out << res.rows[0].value(i);
        }
        return out;
    };
    const QVariantList first = firstRow("SELECT CT_CourseNum, CT_RunNumber, CT_TimeStamp FROM CombTimes"
                                        " WHERE CT_ClassDes = 'M' AND CT_DR_Number = '1'");
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].toInt(), 2);
    EXPECT_EQ(first[1].toInt(), 8);
    EXPECT_EQ(g.cell(0, g.stampColumn()), first[2].toString());
    ASSERT_TRUE(add(g, "1", "45.0", "", 1));
    ASSERT_TRUE(add(g, "1", "43.5", "", 1));
    EXPECT_DOUBLE_EQ(stored("M", "1").total, 93.7);
    EXPECT_EQ(driverValue("M", "1", "DR_BestCourse1").toDouble(), 11.0);
    EXPECT_EQ(driverValue("M", "1", "DR_BestCourse2").toDouble(), 12.0);

    // Runs on test 3 only; a typed cone count of 2 at 2 seconds a cone.
    RunsGridModel t3(RunsGridModel::Layout::MultiTest);
    ASSERT_TRUE(add(t3, "3", "40.0", "+2", 3));
    const QVariantList run = firstRow("SELECT CT_Cone, CT_Penalty, CT_CorrectedTime FROM CombTimes"
                                      " WHERE CT_DR_Number = '3'");
    ASSERT_EQ(run.size(), 3);
    EXPECT_EQ(run[0].toInt(), 2);
    EXPECT_EQ(run[1].toString(), "+2");
    EXPECT_EQ(run[2].toString(), "44");
    EXPECT_DOUBLE_EQ(stored("M", "3").total, 44.0);

    // The list emptied: the car keeps no time (10000), so a car without runs
    // never totals 0 and ranks first.
    t3.removeRunRow(0);
    t3.setCurrentRow(-1);
    ASSERT_TRUE(SaveCombTimesWithPenalty(db(), r, "M", "3", t3, 3));
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM CombTimes WHERE CT_DR_Number = '3'").scalar().toInt(), 0);
    EXPECT_EQ(stored("M", "3").total, kNoTime);
}

// A car whose only runs are on test 2 gets its total again when another
// car's slower clean run re-rates its penalised run: the total follows the
// corrected time at once rather than waiting for the car's next run.
TEST_P(ScoringDb, MotorkhanaReRatingRefreshesACarWithoutATest1Run)
{
    const ScoringRules r = rules(9);
    driver("M", "1", "P1");
    driver("M", "2", "P2");
    storedRun("M", "2", "P2", 2, 1, 50.0, 1, 0, QVariant(), "50");
    storedRun("M", "1", "P1", 2, 1, 45.0, 1, 0, "+WD", "55");
    exec("UPDATE Driver SET DR_Total = 55 WHERE DR_Number = '1'");
    storedRun("M", "2", "P2", 2, 2, 58.0, 1, 0, QVariant(), "58");
    ASSERT_TRUE(UpdateMultiCourseCalcPenalties(db(), r, 2));
    // Slowest clean run of the others 58 + 5, below twice their fastest (100).
    EXPECT_EQ(ExecuteSql(db(), "SELECT CT_CorrectedTime FROM CombTimes WHERE CT_DR_Number = '1'").scalar().toString(),
              "63.000");
    EXPECT_DOUBLE_EQ(stored("M", "1").total, 63.0);
}

VM_INSTANTIATE_ENGINES(ScoringDb);

} // namespace
