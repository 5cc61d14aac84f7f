// Standings read from and written back to a real event, on both engines:
// positions into DrStatus and into Driver, the overall view over one and two
// days, the knockout qualifiers, rounds and transfer counts.
#include "db/sqlexecutor.h"
#include "db/stores/readmodels/standingsstore.h"
#include "db/stores/event/varname.h"
#include "fixtures.h"
#include "results/bests.h"
#include "results/correctedtime.h"
#include "results/indexstandings.h"
#include "standings/standingsengine.h"
#include "results/texthelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace vm;
using namespace vm::standings;

namespace {

// A lane best as the lanes count it: a lane never computed counts 10000.
double laneValueOf(std::optional<double> best)
{
    return best.value_or(10000);
}

// A time's seconds; not a number (no comparison holds) when there is none.
double valueOf(std::optional<double> time)
{
    return time.value_or(std::numeric_limits<double>::quiet_NaN());
}

class StandingsDb : public test::EventTest {
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void klass(const QString &cls, int scoring = 0, double index = 1.0, int heat = 1)
    {
        exec("INSERT INTO Classes (Class_Designation, Class_Scoring, Class_Index, Class_Run_Heat) VALUES (?, ?, ?, ?)",
             {cls, scoring, index, heat});
    }
    void driver(const QString &cls, const QString &car, const QString &member, const QVariant &total,
                const QString &indexClass = " ", int skip = 0)
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, DR_ClassInxDes, DR_Total,"
             " DR_BestCourse1, Dr_Skip_Challenge) VALUES (?, ?, ?, 'Ann', ?, ?, ?, ?, ?)",
             {cls, car, member, QStringLiteral("L") + car, indexClass, total, total, skip});
    }
    void storedRun(const QString &cls, const QString &car, const QString &member, int course, int runNumber, double time,
                   int status = 1, int cone = 0, const QString &text = QString(), const QString &day = "06/01/2024")
    {
        const QString corrected = text.isEmpty() ? QString::number(time, 'f', 3) : text;
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time,"
             " CT_Stat, CT_Cone, CT_CorrectedTime, CT_ORDER, CT_TimeStamp) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {cls, car, member, course, runNumber, time, status, cone, corrected, runNumber,
              day + QStringLiteral(" 10:00:%1").arg(runNumber, 2, 10, QLatin1Char('0'))});
    }
    QVariant value(const QString &sql, const QVariantList &binds = {})
    {
        return ExecuteSql(db(), sql, binds).scalar();
    }
    StandingsContext context()
    {
        StandingsContext ctx;
        QString err;
        EXPECT_TRUE(LoadStandingsContext(db(), nullptr, QString(), false, &ctx, &err)) << err.toStdString();
        return ctx;
    }
    // A class of three: 45.0, 46.5 and one without a run.
    void smallClass()
    {
        exec("UPDATE Event SET Event_Type = 0, Event_Style = 1, Event_NumRunsPerCourse = 3");
        klass("C1");
        driver("C1", "7", "M7", 45.0);
        driver("C1", "12", "M12", 46.5);
        driver("C1", "3", "M3", QVariant());
        storedRun("C1", "7", "M7", 1, 1, 45.0);
        storedRun("C1", "12", "M12", 1, 1, 46.5);
    }
};

TEST_P(StandingsDb, PositionsWrittenIntoDrStatusAndReadBack)
{
    smallClass();
    driver("C1", "50", "", 60.0); // no member number: its DrStatus row has no key
    int seeded = 0;
    QString err;
    ASSERT_TRUE(db::SeedDrStatus(db(), &seeded, &err)) << err.toStdString();
    EXPECT_EQ(seeded, 4);
    ASSERT_TRUE(db::SeedDrStatus(db(), &seeded, &err));
    EXPECT_EQ(seeded, 0); // a table with rows is left alone

    StandingsContext ctx = context();
    DisplayRequest req;
    req.classText = "C1";
    ClassDisplay out;
    ASSERT_TRUE(ShowClassStandings(db(), ctx, req, &out, &err)) << err.toStdString();
    ASSERT_EQ(out.rows.size(), 4u);
    EXPECT_EQ(out.rows[0].cells[2], "7");
    EXPECT_EQ(out.rows[1].cells[2], "12");
    EXPECT_EQ(out.rows[2].cells[2], "50");
    EXPECT_EQ(out.rows[3].cells[2], "3");
    // The keyless record is skipped; every other record is still written.
    EXPECT_TRUE(value("SELECT DrStatus_CurrPos FROM DrStatus WHERE DrStatus_Dr_Number = '50'").isNull());

    struct Expect {
        const char *car;
        int pos;
        double toFirst, toUp;
        int runs1;
    };
    const Expect expected[] = {{"7", 1, 45, 0, 1}, {"12", 2, 45, 45, 1}, {"3", 4, 45, 60, 0}};
    for (const Expect &e : expected) {
        db::StoredStanding s;
        bool found = false;
        ASSERT_TRUE(db::ReadStoredStanding(db(), e.car, "C1", &s, &found, &err)) << err.toStdString();
        ASSERT_TRUE(found) << e.car;
        EXPECT_EQ(s.currPos, e.pos) << e.car;
        EXPECT_EQ(s.posDay1, e.pos) << e.car;
        EXPECT_DOUBLE_EQ(s.runToFirst, e.toFirst) << e.car;
        EXPECT_DOUBLE_EQ(s.runToUp, e.toUp) << e.car;
        EXPECT_EQ(s.runsCourse1, e.runs1) << e.car;
    }
    // Driver rows are untouched while DrStatus holds the standing.
    EXPECT_TRUE(value("SELECT DR_CurrPos FROM Driver WHERE DR_Number = '7'").isNull());

    // A course-2 run: only the current position moves on.
    storedRun("C1", "12", "M12", 2, 1, 40.0);
    exec("UPDATE Driver SET DR_BestCourse2 = 40, DR_Total = 86.5 WHERE DR_Number = '12'");
    ASSERT_TRUE(ShowClassStandings(db(), ctx, req, &out, &err)) << err.toStdString();
    EXPECT_TRUE(out.ranking.twoCourseView);
    EXPECT_EQ(value("SELECT DrStatus_CurrPos FROM DrStatus WHERE DrStatus_MemberID = 'M12'").toInt(), 1);
    EXPECT_EQ(value("SELECT DrStatus_PosDay1 FROM DrStatus WHERE DrStatus_MemberID = 'M12'").toInt(), 2);
    EXPECT_EQ(value("SELECT DrStatus_RunsCourse2 FROM DrStatus WHERE DrStatus_MemberID = 'M12'").toInt(), 1);
}

// The displays carry the rows they show: every row of a returned ranking or
// two-course view is read after the read it was built from is gone (the
// class: 7 at 45.0, 12 at 46.5, 3 without a run).
TEST_P(StandingsDb, ReturnedDisplaysKeepTheirRows)
{
    smallClass();
    StandingsContext ctx = context();
    ctx.readOnly = true;
    struct Expect {
        const char *car, *member;
        size_t runs;
    };
    const Expect expected[] = {{"7", "M7", 1}, {"12", "M12", 1}, {"3", "M3", 0}};
    QString err;

    ClassDisplay out;
    for (const DisplayKind kind : {DisplayKind::Full, DisplayKind::OneRow}) {
        DisplayRequest req;
        req.kind = kind;
        req.classText = "C1";
        ASSERT_TRUE(ShowClassStandings(db(), ctx, req, &out, &err)) << err.toStdString();
        ASSERT_EQ(out.ranking.drivers.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const db::StandingDriverRow &row = out.ranking.drivers[i].row;
            EXPECT_EQ(row.number, expected[i].car) << i;
            EXPECT_EQ(row.memberNo, expected[i].member) << i;
            EXPECT_EQ(row.classDes, "C1") << i;
            EXPECT_EQ(row.runs.size(), expected[i].runs) << i;
        }
    }

    TwoCourseView view;
    ASSERT_TRUE(ShowTwoCourseStandings(db(), ctx, "C1", false, &view, &err)) << err.toStdString();
    ASSERT_EQ(view.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view.lines[i].row.number, expected[i].car) << i;
        EXPECT_EQ(view.lines[i].row.memberNo, expected[i].member) << i;
        EXPECT_EQ(view.lines[i].row.runs.size(), expected[i].runs) << i;
    }
}

TEST_P(StandingsDb, PositionsWrittenIntoDriverWithoutDrStatus)
{
    smallClass();
    exec("DROP TABLE DrStatus");
    driver("C1", "99", "", 50.0); // no member number: still placed and written by class and car
    StandingsContext ctx = context();
    DisplayRequest req;
    req.kind = DisplayKind::OneRow;
    req.classText = "C1";
    ClassDisplay out;
    QString err;
    ASSERT_TRUE(ShowClassStandings(db(), ctx, req, &out, &err)) << err.toStdString();
    EXPECT_EQ(value("SELECT DR_CurrPos FROM Driver WHERE DR_Number = '7'").toInt(), 1);
    EXPECT_EQ(value("SELECT DR_PosDay1 FROM Driver WHERE DR_Number = '12'").toInt(), 2);
    EXPECT_DOUBLE_EQ(value("SELECT DR_RunToUp FROM Driver WHERE DR_Number = '12'").toDouble(), 45.0);
    EXPECT_EQ(value("SELECT DR_CurrPos FROM Driver WHERE DR_Number = '99'").toInt(), 3);
    EXPECT_EQ(value("SELECT DR_CurrPos FROM Driver WHERE DR_Number = '3'").toInt(), 4);
    db::StoredStanding s;
    bool found = false;
    ASSERT_TRUE(db::ReadStoredStanding(db(), "12", "C1", &s, &found, &err));
    ASSERT_TRUE(found);
    EXPECT_EQ(s.currPos, 2);
}

TEST_P(StandingsDb, ReadOnlyWritesNothing)
{
    smallClass();
    StandingsContext ctx = context();
    ctx.readOnly = true;
    DisplayRequest req;
    req.classText = "C1";
    ClassDisplay out;
    ASSERT_TRUE(ShowClassStandings(db(), ctx, req, &out));
    EXPECT_EQ(out.rows.size(), 3u);
    EXPECT_TRUE(value("SELECT COUNT(*) FROM DrStatus WHERE DrStatus_CurrPos IS NOT NULL").toInt() == 0);
}

TEST_P(StandingsDb, GroupPatternAndRunCells)
{
    exec("UPDATE Event SET Event_Type = 2, Event_NumRunsPerCourse = 3"); // RallyCross: gates counted
    klass("SA");
    klass("SB");
    driver("SA", "1", "A1", 76.0);
    driver("SB", "2", "B2", 60.0);
    storedRun("SA", "1", "A1", 1, 1, 50.0, 1, 203);
    storedRun("SB", "2", "B2", 1, 1, 60.0, 2, 0);
    exec("UPDATE Driver SET DR_RunsCourse1 = 1");
    StandingsContext ctx = context();
    DisplayRequest req;
    req.classText = "S_";
    ClassDisplay out;
    QString err;
    ASSERT_TRUE(ShowClassStandings(db(), ctx, req, &out, &err)) << err.toStdString();
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_TRUE(out.caption.startsWith("Class standings for S [2 Cars] ("));
    EXPECT_EQ(out.rows[0].cells[2], "2");
    EXPECT_EQ(out.rows[0].cells[6], " DNF  \r\n");
    EXPECT_EQ(out.rows[1].cells[6], "76.000(3c2g)\r\n");
}

TEST_P(StandingsDb, OverallViewForOneAndTwoDays)
{
    exec("UPDATE Event SET Event_Type = 0, Event_Style = 1");
    klass("A", 0, 0.9);
    klass("B", 1, 1.0);
    klass("BX", 0, 0.8);
    driver("A", "10", "M10", 50.0);
    driver("A", "9", "M9", 50.0);
    driver("B", "5", "M5", 52.0, "BX");
    driver("Z", "4", "M4", 40.0); // class without a Classes row
    storedRun("A", "10", "M10", 1, 1, 50.0);
    storedRun("A", "9", "M9", 1, 1, 50.0);
    storedRun("A", "9", "M9", 1, 2, 49.0, 2, 0, "DNF");
    storedRun("A", "10", "M10", 1, 2, 47.1, 1, 1, "49.100(1)"); // the number a suffixed text starts with
    storedRun("B", "5", "M5", 1, 1, 52.0);
    storedRun("Z", "4", "M4", 1, 1, 30.0);
    OverallView v;
    bool shown = false;
    QString err;
    ASSERT_TRUE(ShowOverallStandings(db(), context().event, &v, &shown, &err)) << err.toStdString();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(v.twoDays);
    ASSERT_EQ(v.lines.size(), 4u);
    const char *order[] = {"5", "10", "9", "4"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.lines[size_t(i)].cells[2], order[i]) << i;
    EXPECT_EQ(v.lines[0].cells[7], "41.600");
    EXPECT_EQ(v.lines[1].cells[6], "49.100");
    EXPECT_EQ(v.lines[1].cells[8], "2.590");
    EXPECT_EQ(v.lines[2].cells[6], "50.000");
    EXPECT_EQ(v.lines[2].cells[8], "3.400");
    EXPECT_EQ(v.lines[3].cells[7], "-");

    storedRun("A", "9", "M9", 2, 1, 48.0, 1, 0, QString(), "06/02/2024");
    ASSERT_TRUE(ShowOverallStandings(db(), context().event, &v, &shown, &err)) << err.toStdString();
    EXPECT_TRUE(v.twoDays);
    EXPECT_EQ(v.lines[0].cells[2], "9");
    EXPECT_EQ(v.lines[0].cells[6], "98.000");
    EXPECT_EQ(v.lines[1].cells[6], "-");
}

// Entrants without a best among timed ones, stored before them: their bests
// are none; the overall view, the two-course view and the commentary's
// class rank them after the timed ones (one with a course-1 best only
// between: 45 + 9999), they show "-" and "No Time", and the time to move up
// behind a missing best (a total above 9000) is none.
TEST_P(StandingsDb, EntrantsWithoutABestRankBehindTheTimedOnes)
{
    exec("UPDATE Event SET Event_Type = 0, Event_Style = 1, Event_NumRunsPerCourse = 3");
    klass("A");
    driver("A", "4", "M4", QVariant()); // no run
    driver("A", "3", "M3", QVariant()); // a DNF only
    driver("A", "2", "M2", 45.0);       // course 1 only
    driver("A", "1", "M1", 102.0);      // both courses
    storedRun("A", "3", "M3", 1, 1, 44.0, 2, 0, "DNF");
    storedRun("A", "2", "M2", 1, 1, 45.0);
    storedRun("A", "1", "M1", 1, 1, 50.0);
    storedRun("A", "1", "M1", 2, 2, 52.0, 1, 0, QString(), "06/02/2024");
    constexpr std::optional<double> none;
    struct Expect {
        const char *car;
        std::optional<double> best1, best2;
        const char *best, *total;
    };
    const Expect expected[] = {{"1", 50.0, 52.0, "102.000", "102.000"},
                               {"2", 45.0, none, "-", "No Time"},
                               {"3", none, none, "-", "No Time"},
                               {"4", none, none, "-", "No Time"}};
    const StandingsContext ctx = context();
    OverallView overall;
    bool shown = false;
    QString err;
    ASSERT_TRUE(ShowOverallStandings(db(), ctx.event, &overall, &shown, &err)) << err.toStdString();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(overall.twoDays);
    TwoCourseView courses;
    ASSERT_TRUE(ShowTwoCourseStandings(db(), ctx, "A", false, &courses, &err)) << err.toStdString();
    ASSERT_EQ(overall.lines.size(), std::size(expected));
    ASSERT_EQ(courses.lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expect &e = expected[i];
        SCOPED_TRACE(e.car);
        EXPECT_EQ(overall.lines[i].cells[2], e.car);
        EXPECT_EQ(overall.lines[i].row.bestDay1, e.best1);
        EXPECT_EQ(overall.lines[i].row.bestDay2, e.best2);
        EXPECT_EQ(overall.lines[i].cells[6], e.best);
        EXPECT_EQ(overall.lines[i].cells[7], e.best);
        EXPECT_EQ(courses.lines[i].row.number, e.car);
        EXPECT_EQ(courses.lines[i].best1, e.best1);
        EXPECT_EQ(courses.lines[i].best2, e.best2);
        EXPECT_EQ(courses.lines[i].first.back(), e.total);
    }

    // Car 2 needs 102 - 45 on course 2 to reach first (second place has no
    // time to move up); car 3 has none to pass car 2, whose total lacks a
    // best (10044, where 10044 - 9999 would be 45).
    double first = 0, up = 0;
    ASSERT_TRUE(ClassTimesNeeded(db(), ctx.event, "A", "M2", &first, &up, &err)) << err.toStdString();
    EXPECT_NEAR(first, 57.0, 1e-9);
    EXPECT_EQ(up, 0);
    ASSERT_TRUE(ClassTimesNeeded(db(), ctx.event, "A", "M3", &first, &up, &err)) << err.toStdString();
    EXPECT_EQ(up, 0);
}

// Two-lane cars rank in the overall view, the two-course view and the
// commentary's class by the lane rule the stored bests come from: a lane
// whose runs are all DNF, red light, DSQ or DNS counts its sentinel
// (9999.997, 9999.997, 9999.999, 9999.998), a lane without runs 10000.
TEST_P(StandingsDb, TwoLaneViewsRankByTheStoredLaneBests)
{
    exec("UPDATE Event SET Event_Type = 1, Event_Style = 1, Event_NumRunsPerCourse = 3, Event_ConePenality = 2,"
         " Event_GatePenality = 10");
    klass("K");
    struct LaneRun {
        const char *car;
        int lane, run;
        double time;
        int status, cone;
        const char *text;
    };
    const LaneRun runs[] = {
        {"1", 1, 1, 30.1, 1, 0, "30.100"},      {"1", 2, 2, 29.0, 2, 0, "DNF"},
        {"2", 1, 1, 28.0, 3, 0, "DSQ"},         {"2", 2, 2, 27.0, 8, 0, "DNS"},
        {"3", 1, 1, 16.145, 1, 0, "16.145"},    {"3", 2, 2, 15.78, 1, 0, "15.780"},
        {"3", 1, 3, 15.94, 1, 0, "15.940"},     {"3", 2, 4, 15.9, 1, 0, "15.900"},
        {"4", 1, 1, 31.0, 1, 1, "33.000(1)"},   {"4", 2, 2, 0.4, 4, 0, "RL"},
    };
    for (const char *car : {"1", "2", "3", "4", "5"})
        driver("K", car, QStringLiteral("M") + car, QVariant());
    for (const LaneRun &r : runs)
        storedRun("K", r.car, QStringLiteral("M") + r.car, r.lane, r.run, r.time, r.status, r.cone, r.text);
    ScoringRules rules;
    QString err;
    ASSERT_TRUE(ReadScoringRules(db(), &rules, &err)) << err.toStdString();
    ASSERT_TRUE(UpdateAllBestTimes(db(), rules, false, &err)) << err.toStdString();

    // By hand: left best, right best, their sum; in that order.
    struct Expect {
        const char *car;
        double left, right;
    };
    const Expect expected[] = {{"3", 15.94, 15.78},
                               {"1", 30.1, 9999.997},
                               {"4", 31.0 + 2.0, 9999.997},
                               {"2", 9999.999, 9999.998},
                               {"5", 10000, 10000}};
    const StandingsContext ctx = context();
    ASSERT_TRUE(ctx.event.twoLane());
    OverallView overall;
    bool shown = false;
    ASSERT_TRUE(ShowOverallStandings(db(), ctx.event, &overall, &shown, &err)) << err.toStdString();
    ASSERT_TRUE(shown);
    TwoCourseView lanes;
    ASSERT_TRUE(ShowTwoCourseStandings(db(), ctx, "K", false, &lanes, &err)) << err.toStdString();
    ASSERT_EQ(overall.lines.size(), std::size(expected));
    ASSERT_EQ(lanes.lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expect &e = expected[i];
        SCOPED_TRACE(e.car);
        EXPECT_EQ(overall.lines[i].cells[2], e.car);
        EXPECT_NEAR(overall.lines[i].best, e.left + e.right, 0.0005);
        EXPECT_EQ(lanes.lines[i].row.number, e.car);
        EXPECT_NEAR(laneValueOf(lanes.lines[i].best1), e.left, 0.0005);
        EXPECT_NEAR(laneValueOf(lanes.lines[i].best2), e.right, 0.0005);
        EXPECT_NEAR(lanes.lines[i].actualClassTime, e.left + e.right, 0.0005);
    }
    EXPECT_EQ(overall.lines[0].cells[6], "31.720");
    EXPECT_EQ(overall.lines[1].cells[6], "-"); // one lane only: no best of the day

    // The commentary: car 1 needs a right-lane time that, with its left
    // best, ties the leader's total of both lanes.
    double first = 0, up = 0;
    ASSERT_TRUE(ClassTimesNeeded(db(), ctx.event, "K", "M1", &first, &up, &err)) << err.toStdString();
    EXPECT_NEAR(first, 15.94 + 15.78 - 30.1, 0.0005);
}

TEST_P(StandingsDb, OverallViewLeftAloneWithoutRuns)
{
    driver("A", "1", "M1", QVariant());
    OverallView v;
    v.caption = "unchanged";
    bool shown = true;
    ASSERT_TRUE(ShowOverallStandings(db(), context().event, &v, &shown));
    EXPECT_FALSE(shown);
    EXPECT_EQ(v.caption, "unchanged");
}

TEST_P(StandingsDb, KnockoutQualifiersRoundsAndTransfers)
{
    exec("UPDATE Event SET Event_Type = 5, Event_NumRunsPerCourse = 4");
    klass("SS", 0, 0.9, 1);
    klass("JR", 0, 1.0, 1);
    klass("LA", 0, 0.8, 2);
    driver("SS", "1", "M1", QVariant());
    driver("LA", "2", "M1", QVariant()); // the same member with a second entry
    driver("SS", "3", "M3", QVariant());
    driver("SS", "4", "M4", QVariant(), " ", 1); // skips challenges
    driver("JR", "5", "M5", QVariant());
    storedRun("SS", "1", "M1", 1, 1, 99.5);
    storedRun("SS", "1", "M1", 1, 2, 100.2);
    storedRun("SS", "3", "M3", 1, 1, 60.0, 2, 0, "DNF");
    storedRun("SS", "4", "M4", 1, 1, 40.0);
    storedRun("JR", "5", "M5", 1, 1, 30.0);
    storedRun("SS", "3", "M3", 2, 5, 50.0);
    storedRun("SS", "3", "M3", 2, 7, 45.0);

    QString err;
    const std::vector<IndexResult> ss = BuildHeatIndexList(db(), 1, 4, &err);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    ASSERT_EQ(ss.size(), 3u); // one row per entry of M1, and M3
    EXPECT_EQ(ss[0].number, "2");
    EXPECT_DOUBLE_EQ(valueOf(ss[0].bestCorrectedTime), 99.5); // the numeric minimum, not "100.2"
    EXPECT_NEAR(valueOf(ss[0].zdxTime), 79.6, 1e-9);
    EXPECT_EQ(ss[1].number, "1");
    EXPECT_EQ(ss[2].number, "3");
    EXPECT_EQ(ss[2].bestCorrectedTime, std::nullopt);
    const QString list = BuildIndexListText(ss);
    const QStringList lines = list.split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QLatin1String(kIndexListHeading));
    EXPECT_EQ(lines[1].size(), 71);
    EXPECT_EQ(lines[3], "  3.   3 SS    Ann L3          No Time  0.900  No Time " + PadLeft("919.400", 7) + "  1     2");

    // Knockout rounds: the recorded value is a round or a run number.
    SetVarName(db(), "CurrentKnockOutRound", "5");
    EXPECT_EQ(GetCurrentKnockOutRound(db(), 4), "1");
    EXPECT_EQ(GetRoundRunNumbers(db(), 0, 4), "(5,6)");
    std::vector<IndexResult> lcq = BuildHeatIndexList(db(), 2, 4, &err);
    ASSERT_EQ(lcq.size(), 1u);
    EXPECT_DOUBLE_EQ(valueOf(lcq[0].bestCorrectedTime), 50.0);
    SetVarName(db(), "CurrentKnockOutRound", "2");
    lcq = BuildHeatIndexList(db(), 2, 4, &err);
    ASSERT_EQ(lcq.size(), 1u);
    EXPECT_DOUBLE_EQ(valueOf(lcq[0].bestCorrectedTime), 45.0);
    EXPECT_EQ(GetCurrentHeat(db()), "0");

    exec("DELETE FROM OzmCompTypeData");
    exec("INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer) VALUES (1, 'ZDX', 8), (2, 'NUMBER', 8), (3, 'number', 8)");
    EXPECT_EQ(GetTransferCount(db(), 1, 0), 1);
    EXPECT_EQ(GetTransferCount(db(), 2, 0), 10); // round 2 recorded
    EXPECT_EQ(GetTransferCount(db(), 2, 4), 0);
    EXPECT_EQ(GetTransferCount(db(), 3, 0), 0);  // a method in lower case
    EXPECT_EQ(GetTransferCount(db(), 4, 0), 0);  // no row
}

TEST_P(StandingsDb, LiveNumberListWithoutHeatsDividesByOne)
{
    exec("UPDATE Event SET Event_Type = 5, Event_NumRunsPerCourse = 4");
    klass("SS", 0, 1.0, 0);
    for (int i = 1; i <= 3; ++i) {
        driver("SS", QString::number(i), "M" + QString::number(i), QVariant());
        storedRun("SS", QString::number(i), "M" + QString::number(i), 1, 1, 50.0 - i);
    }
    exec("DELETE FROM OzmCompTypeData");
    exec("INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer) VALUES (1, 'NUMBER', 2)");
    SetVarName(db(), "CurrentHeat", "0");
    int round = 0, heat = 0;
    QString err;
    const std::vector<IndexResult> list = LiveHeatIndexList(db(), 1, &round, &heat, 4, &err);
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].number, "3");
    EXPECT_EQ(list[1].number, "2");
    EXPECT_EQ(list[2].number, "1");
}

// VmLive's knockout lists by competition and method: who is in each list,
// the margins (each index time rounded to 3 decimals first), and the round
// the LCQ list reads back into the caller's variable.
TEST_P(StandingsDb, LiveKnockoutListsByCompetitionAndMethod)
{
    exec("UPDATE Event SET Event_Type = 5, Event_NumRunsPerCourse = 4");
    klass("SS", 0, 1.0, 1);
    klass("SL", 0, 1.0, 1); // ends in "L": not in the Super Shootout
    klass("LA", 0, 1.0, 1); // begins with "L": the ladies' list
    klass("JR", 0, 1.0, 1); // begins with "J": in no list
    driver("SS", "1", "M1", QVariant());
    driver("SS", "2", "M2", QVariant());
    driver("SL", "3", "M3", QVariant());
    driver("LA", "4", "M4", QVariant());
    driver("JR", "5", "M5", QVariant());
    driver("SS", "6", "M6", QVariant()); // no run on course 1: in no course-1 list
    storedRun("SS", "1", "M1", 1, 1, 50.1234);
    storedRun("SS", "2", "M2", 1, 1, 50.6);
    storedRun("SL", "3", "M3", 1, 1, 49.0);
    storedRun("LA", "4", "M4", 1, 1, 51.0);
    storedRun("JR", "5", "M5", 1, 1, 40.0);
    storedRun("SS", "6", "M6", 2, 6, 48.0);
    exec("DELETE FROM OzmCompTypeData");
    exec("INSERT INTO OzmCompTypeData (CompType, Method, NumTransfer) VALUES (1, 'ZDX', 8), (2, 'NUMBER', 8),"
         " (3, 'DIFF', 8)");
    SetVarName(db(), "CurrentKnockOutRound", "1");
    SetVarName(db(), "CurrentHeat", "1");

    struct Case {
        int compType;
        QStringList cars; // in list order
        QList<double> margins;
    };
    const Case cases[] = {
        {1, {"1", "2", "4"}, {50.123 - 50.600, 50.600 - 50.123, 51.000 - 50.123}},
        {2, {"6"}, {0.0}},
        {3, {"4"}, {0.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compType);
        int round = 0, heat = 0;
        QString err;
        const std::vector<IndexResult> list = LiveHeatIndexList(db(), c.compType, &round, &heat, 4, &err);
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
        QStringList cars;
        for (const IndexResult &r : list)
            cars << r.number;
        EXPECT_EQ(cars, c.cars);
        for (qsizetype i = 0; i < c.margins.size() && i < qsizetype(list.size()); ++i)
            EXPECT_NEAR(list[size_t(i)].zdxDiff, c.margins[i], 1e-9) << i;
        EXPECT_EQ(round, c.compType == 2 ? 1 : 0);
    }

    // "NUMBER" with the heat 0 and no current heat recorded: the heat query
    // finds nothing, so the list is empty.
    exec("DELETE FROM VarName WHERE FieldName = 'CurrentHeat'");
    exec("UPDATE OzmCompTypeData SET Method = 'NUMBER' WHERE CompType = 1");
    int round = 0, heat = 0;
    EXPECT_TRUE(LiveHeatIndexList(db(), 1, &round, &heat, 4, nullptr).empty());
    // No row for the competition, or a method this program does not know: nothing.
    exec("UPDATE OzmCompTypeData SET Method = 'zdx' WHERE CompType = 1");
    EXPECT_TRUE(LiveHeatIndexList(db(), 1, &round, &heat, 4, nullptr).empty());
    EXPECT_TRUE(LiveHeatIndexList(db(), 4, &round, &heat, 4, nullptr).empty());
}

TEST_P(StandingsDb, GroupBestsAreNumeric)
{
    storedRun("STSR", "1", "A", 1, 1, 99.512);
    storedRun("STSX", "2", "B", 1, 1, 100.204);
    storedRun("STSR", "3", "C", 1, 1, 40.0, 2, 0, "DNF");
    storedRun("SM", "4", "D", 1, 1, 30.0);
    std::vector<db::GroupBestRow> g;
    QString err;
    ASSERT_TRUE(ReadRankedGroupBests(db(), "sts", &g, &err)) << err.toStdString();
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].memberId, "A");
    EXPECT_EQ(g[1].memberId, "B");
    EXPECT_EQ(g[2].memberId, "C");
    EXPECT_EQ(g[2].best, 0);

    driver("STSR", "1", "A", 99.512);
    driver("STSX", "9", "A", 99.512);
    ASSERT_TRUE(db::StoreGroupPlace(db(), "A", 1, &err)) << err.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM Driver WHERE DR_CurrPos = 1").toInt(), 2);
}

// The penalties and the two display switches of the Event row: a value
// read when the column has one, the default when it is empty, a switch on
// only for a value above 0; an older event without these columns opens
// with the defaults.
TEST_P(StandingsDb, EventPenaltiesAndSwitchesFromTheEventRow)
{
    struct Case {
        QVariant cone, gate, dnf, gates;
        double conePenalty, gatePenalty;
        bool showDnf, showGates;
    };
    const Case cases[] = {
        {1.5, 5, 1, 2, 1.5, 5, true, true},
        {QVariant(), QVariant(), QVariant(), QVariant(), 2, 10, false, false},
        {0, 0, 0, 0, 0, 0, false, false},
        {3, 12, -1, -2, 3, 12, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dnf.toString().toStdString());
        exec("UPDATE Event SET Event_ConePenality = ?, Event_GatePenality = ?, Event_ShowDNFTimes = ?,"
             " Event_ShowMissedGates = ?",
             {c.cone, c.gate, c.dnf, c.gates});
        db::StandingsEventRow row;
        QString err;
        ASSERT_TRUE(db::ReadStandingsEventRow(db(), &row, &err)) << err.toStdString();
        EXPECT_DOUBLE_EQ(row.conePenalty, c.conePenalty);
        EXPECT_DOUBLE_EQ(row.gatePenalty, c.gatePenalty);
        EXPECT_EQ(row.showDnfTimes, c.showDnf);
        EXPECT_EQ(row.showMissedGates, c.showGates);
    }

    exec("UPDATE Event SET Event_Name = 'Spring Sprint', Event_ConePenality = 1, Event_ShowDNFTimes = 1");
    for (const char *column : {"Event_ConePenality", "Event_GatePenality", "Event_ShowDNFTimes", "Event_ShowMissedGates"})
        exec(QStringLiteral("ALTER TABLE Event DROP COLUMN ") + QLatin1String(column));
    db::StandingsEventRow row;
    QString err;
    ASSERT_TRUE(db::ReadStandingsEventRow(db(), &row, &err)) << err.toStdString();
    EXPECT_EQ(row.name, "Spring Sprint");
    EXPECT_DOUBLE_EQ(row.conePenalty, 2);
    EXPECT_DOUBLE_EQ(row.gatePenalty, 10);
    EXPECT_FALSE(row.showDnfTimes);
    EXPECT_FALSE(row.showMissedGates);
}

// An Event table without rows: the announcer's read says so and goes on;
// the other read keeps failing with the text the live program tells apart.
TEST_P(StandingsDb, AnEventTableWithoutRows)
{
    exec("DELETE FROM Event");
    db::StandingsEventRow row;
    row.name = QStringLiteral("untouched");
    bool found = true;
    QString err;
    ASSERT_TRUE(db::ReadStandingsEventRow(db(), &row, &found, &err)) << err.toStdString();
    EXPECT_FALSE(found);
    EXPECT_EQ(row.name, "untouched");
    EXPECT_FALSE(db::ReadStandingsEventRow(db(), &row, &err));
    EXPECT_EQ(err, "The event has no Event row.");
}

TEST_P(StandingsDb, TimesNeededByTheCommentary)
{
    smallClass();
    double first = 0, up = 0;
    QString err;
    ASSERT_TRUE(ClassTimesNeeded(db(), context().event, "C1", "M12", &first, &up, &err)) << err.toStdString();
    EXPECT_DOUBLE_EQ(first, 45.0);
    EXPECT_DOUBLE_EQ(up, 0.0);
}

VM_INSTANTIATE_ENGINES(StandingsDb);

} // namespace
