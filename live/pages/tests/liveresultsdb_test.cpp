// The live pages from a real event on both engines: the class results rows
// in page order for every layout (an entrant whose class row is missing
// behind every timed entrant, RallyCross's day-one best from the member's
// latest course-1 row, the Farholt prefix and the whole event), the
// event-wide standings, and publishing a class with its status lines, files
// and event-wide pages.
#include "fixtures.h"
#include "localftpsite.h"
#include "localservers.h"
#include "indexpages.h"
#include "liveload.h"
#include "liverank.h"
#include "publishresults.h"

#include "db/sqlexecutor.h"
#include "db/stores/readmodels/liveresultsstore.h"
#include "results/bests.h"
#include "results/correctedtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>
#include <optional>

namespace {

using namespace vm;
using namespace vm::live;

// A best's seconds; not a number (no comparison holds) when there is none.
double valueOf(std::optional<double> best)
{
    return best.value_or(std::numeric_limits<double>::quiet_NaN());
}

// A lane best as the lanes count it: a lane never computed counts 10000.
double laneValueOf(std::optional<double> best)
{
    return best.value_or(10000);
}

class LiveDb : public vm::test::EventTest
{
protected:
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        const SqlResult r = ExecuteSql(db(), sql, binds);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }
    void cls(int position, const QString &des, double index, int scoring = 0, const QVariant &heat = 1)
    {
        exec("INSERT INTO Classes (Cl_Array_Position, Class_Designation, Class_Name, Class_Scoring, Class_Index,"
             " Class_Run_Heat) VALUES (?, ?, ?, ?, ?, ?)",
             {position, des, des + " class", scoring, index, heat});
    }
    void driver(const QString &cls, const QString &car, const QString &member, const QString &first,
                const QString &indexClass = " ", const QVariant &best1 = 1.0)
    {
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_LName, DR_ClassInxDes,"
             " DR_Car_Year, DR_Car_Make, DR_Car_Model, DR_BestCourse1) VALUES (?, ?, ?, ?, ?, 'Driver', ?, '2019',"
             " 'Mazda', 'MX-5', ?)",
             {cls, car, car.toInt(), member, first, indexClass, best1});
    }
    void run(const QString &cls, const QString &car, const QString &member, int course, int number, int stat,
             const QString &corrected, const QVariant &c1Best = QVariant(), const QVariant &total = QVariant())
    {
        exec("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, CT_ORDER,"
             " CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime, CT_C1_Best, CT_Total, CT_TimeStamp)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, '06/01/2024 10:00:00')",
             {cls, car, member, course, number, number, corrected.toDouble(), stat, corrected, c1Best, total});
    }

    // SS: A (7) clean 50/48 and a faster DNF on course 1, 47 on course 2;
    // B (12) 49; C (3) no runs; D (9) indexed by a class without a row, the
    // fastest raw time; E (21) indexed by QP (0.8): 55 -> 44. SSX: F (5) 46.
    // GHOST (no Classes row): G (1) 30.
    void seed()
    {
        cls(10, "SS", 0.9);
        cls(11, "QP", 0.8);
        cls(12, "SSX", 1.0, 0, 2);
        driver("SS", "7", "MA", "Ann");
        driver("SS", "12", "MB", "Bob", " ", QVariant());
        driver("SS", "3", "MC", "Cy");
        driver("SS", "9", "MD", "Dee", "QPZ");
        driver("SS", "21", "ME", "Eve", "QP");
        driver("SSX", "5", "MF", "Fay");
        driver("GHOST", "1", "MG", "Gus");
        run("SS", "7", "MA", 1, 1, 1, "50.000", 50.0);
        run("SS", "7", "MA", 1, 3, 1, "48.000", 46.0); // the latest course-1 row
        run("SS", "7", "MA", 1, 2, 2, "45.000", 48.0);
        run("SS", "7", "MA", 2, 4, 1, "47.000");
        run("SS", "12", "MB", 1, 1, 1, "49.000", 49.0);
        run("SS", "9", "MD", 1, 1, 1, "40.000", 40.0);
        run("SS", "21", "ME", 1, 1, 1, "55.000", 55.0);
        run("SSX", "5", "MF", 1, 1, 1, "46.000", 46.0);
        run("GHOST", "1", "MG", 1, 1, 1, "30.000", 30.0);
    }

    // The raw day-one standings of the event in a layout.
    std::vector<db::LiveStandingRow> rawStandings(int layout)
    {
        db::LiveStandingsQuery q;
        q.zdx = false;
        q.layout = layout;
        q.day = "DAY1";
        std::vector<db::LiveStandingRow> rows;
        QString error;
        EXPECT_TRUE(live::ReadRankedLiveStandings(db(), q, &rows, &error)) << error.toStdString();
        return rows;
    }

    QStringList order(const db::LiveResultsQuery &q, std::vector<db::LiveResultRow> *rows = nullptr, int *count = nullptr)
    {
        std::vector<db::LiveResultRow> out;
        QString error;
        EXPECT_TRUE(live::ReadRankedLiveClassResults(db(), q, &out, count, &error)) << error.toStdString();
        QStringList numbers;
        for (const db::LiveResultRow &r : out)
            numbers << r.number;
        if (rows)
            *rows = out;
        return numbers;
    }
};

TEST_P(LiveDb, ClassResultsInPageOrderForEveryLayout)
{
    seed();
    struct Case {
        const char *name;
        QString classDes;
        int layout;
        bool dayOneOnly;
        bool prefix;
        QStringList order;
    };
    // D's index class has no Classes row: D ranks behind every timed entrant
    // although its raw time is the fastest. C has no time.
    const Case cases[] = {
        {"one course", "SS", 4, true, false, {"21", "7", "12", "3", "9"}},
        {"two courses, day two", "SS", 0, false, false, {"7", "21", "12", "3", "9"}},
        {"RallyCross: runs on course 1 first", "SS", 2, true, false, {"7", "21", "12", "9", "3"}},
        {"Motorkhana: entries with runs, by the sum of course minimums", "SS", 9, true, false, {"9", "12", "21", "7"}},
        {"Farholt prefix", "SS", 4, true, true, {"21", "5", "7", "12", "3", "9"}},
        {"the whole event: a class without a row last", "FULL", 4, true, false, {"21", "7", "12", "3", "9", "5", "1"}},
        {"a class of nobody", "NOBODY", 4, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::LiveResultsQuery q;
        q.classDes = c.classDes;
        q.layout = c.layout;
        q.dayOneOnly = c.dayOneOnly;
        q.prefix = c.prefix;
        EXPECT_EQ(order(q), c.order);
    }

    // The values the pages show.
    db::LiveResultsQuery q;
    q.classDes = "SS";
    q.layout = 4;
    std::vector<db::LiveResultRow> rows;
    int count = 0;
    order(q, &rows, &count);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(count, 5);
    EXPECT_NEAR(rows[0].realZdxIdx, 0.8, 1e-9); // QP's index, SS without an adjustment
    EXPECT_NEAR(rows[0].actualClassTime, 44.0, 1e-9);
    EXPECT_NEAR(valueOf(rows[1].bestDay1), 48.0, 1e-9); // the DNF's 45 does not count
    EXPECT_NEAR(valueOf(rows[1].bestDay2), 47.0, 1e-9);
    EXPECT_EQ(rows[1].runs.size(), 4u);
    EXPECT_FALSE(rows[4].factorKnown);
    EXPECT_EQ(rows[4].actualClassTime, 9999);
    EXPECT_NEAR(rows[4].bestCombTime, 40.0, 1e-9);

    // RallyCross: A's day-one best is the CT_C1_Best of its latest course-1
    // row (run 3: 46), not the smallest or the first; B's null
    // DR_BestCourse1 gives no time.
    q.layout = 2;
    order(q, &rows);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].number, "7");
    EXPECT_NEAR(valueOf(rows[0].bestDay1), 46.0, 1e-9);
    EXPECT_EQ(rows[0].numRuns, 3);
    EXPECT_EQ(rows[2].number, "12");
    EXPECT_EQ(rows[2].bestDay1, std::nullopt); // no time

    // Motorkhana counts every Driver row of the class on the head.
    q.layout = 9;
    order(q, &rows, &count);
    EXPECT_EQ(count, 5);
    EXPECT_NEAR(rows.back().bestCombTime, 45.0 + 47.0, 1e-9); // the DNF's 45 counts here

    // The whole event lists every entry but is no class: its own count is 0.
    q.classDes = "FULL";
    q.layout = 4;
    order(q, &rows, &count);
    EXPECT_EQ(rows.size(), 7u);
    EXPECT_EQ(count, 0);
}

// Two-lane classes (layout 1) rank by the lane rule's bests as the scoring
// stored them: a lane of only DNF, DSQ or DNS runs counts its sentinel
// (9999.997, 9999.999, 9999.998), a lane without runs 10000.
TEST_P(LiveDb, TwoLaneClassRanksByTheStoredLaneBests)
{
    exec("UPDATE Event SET Event_Type = 1, Event_Style = 1, Event_ConePenality = 2, Event_GatePenality = 10");
    cls(1, "K", 1.0);
    for (const char *car : {"1", "2", "3", "4", "5"})
        driver("K", car, QStringLiteral("M") + car, QStringLiteral("N") + car);
    struct LaneRun {
        const char *car;
        int lane, number, stat;
        const char *corrected;
    };
    const LaneRun runs[] = {{"1", 1, 1, 1, "30.100"},  {"1", 2, 2, 2, "DNF"},     {"2", 1, 1, 3, "DSQ"},
                            {"2", 2, 2, 8, "DNS"},     {"3", 1, 1, 1, "16.145"},  {"3", 2, 2, 1, "15.780"},
                            {"3", 1, 3, 1, "15.940"},  {"3", 2, 4, 1, "15.900"},  {"4", 2, 1, 1, "29.000"},
                            {"4", 1, 2, 2, "DNF"},     {"4", 1, 3, 2, "DNF"}};
    for (const LaneRun &r : runs)
        run("K", r.car, QStringLiteral("M") + r.car, r.lane, r.number, r.stat, r.corrected);
    ScoringRules rules;
    QString error;
    ASSERT_TRUE(ReadScoringRules(db(), &rules, &error)) << error.toStdString();
    ASSERT_TRUE(UpdateAllBestTimes(db(), rules, false, &error)) << error.toStdString();

    struct Expect {
        const char *car;
        double left, right;
    };
    const Expect expected[] = {{"3", 15.94, 15.78},
                               {"4", 9999.997, 29.0},
                               {"1", 30.1, 9999.997},
                               {"2", 9999.999, 9999.998},
                               {"5", 10000, 10000}};
    db::LiveResultsQuery q;
    q.classDes = "K";
    q.layout = 1;
    std::vector<db::LiveResultRow> rows;
    order(q, &rows);
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].car);
        EXPECT_EQ(rows[i].number, expected[i].car);
        EXPECT_NEAR(laneValueOf(rows[i].bestLeft), expected[i].left, 0.0005);
        EXPECT_NEAR(laneValueOf(rows[i].bestRight), expected[i].right, 0.0005);
        EXPECT_NEAR(rows[i].bestCombTime, expected[i].left + expected[i].right, 0.0005);
    }
}

// The fixed-width page of the whole event shows no class size and gives no
// trophy marks across classes; a class's page counts its own entries.
TEST_P(LiveDb, WholeEventFixedWidthPageHasNoClassSizeOrTrophies)
{
    seed();
    LiveSettings s;
    s.layout = 4;
    s.classResultsFormat = "TEXT";
    const QRegularExpression trophyLine(QStringLiteral("^T +\\d"), QRegularExpression::MultilineOption);
    struct Case {
        QString classDes, head;
        int trophies;
    };
    const Case cases[] = {{"FULL", "Class standings for FULL [0 Cars]", 0},
                          {"SS", "Class standings for SS [5 Cars]", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classDes.toStdString());
        LiveClassData data;
        QString error;
        ASSERT_TRUE(LoadLiveClassData(db(), s, c.classDes, &data, &error, "ZURORU")) << error.toStdString();
        const ClassPage page = BuildClassPage(s, data, "ZURORU");
        EXPECT_TRUE(page.text.contains(c.head)) << page.text.toStdString();
        EXPECT_EQ(int(page.text.count(trophyLine)), c.trophies) << page.text.toStdString();
    }
}

TEST_P(LiveDb, ClassDataCarriesTheValuesItsPagesShow)
{
    seed();
    exec("UPDATE Classes SET Class_Status = ?, Class_Size = ? WHERE Class_Designation = ?", {QStringLiteral("Final"), 4, QStringLiteral("SS")});
    exec("UPDATE CourseNames SET Course_Name = ? WHERE Course_Number = ?", {QStringLiteral("North"), 1});
    exec("UPDATE Driver SET DR_Total = ? WHERE DR_Number IN ('7', '12')", {45.0});
    exec("INSERT INTO Mfg_Tire (Mfg_Code, Mfg_Desc) VALUES (?, ?)", {77, QStringLiteral(" Hoosier ")});
    LiveSettings s;
    s.layout = 4;
    s.eventChair = "Norvale";
    s.classResultsFormat = "W3";
    s.w3css = true;
    LiveClassData data;
    QString error;
    ASSERT_TRUE(LoadLiveClassData(db(), s, "SS", &data, &error)) << error.toStdString();
    EXPECT_EQ(data.classDes, "SS");
    EXPECT_EQ(data.title, "SS class"); // Norvale: the class name
    EXPECT_EQ(data.driverCount, 5);
    ASSERT_EQ(data.rows.size(), 5u);
    EXPECT_EQ(data.rows[1].name, "Ann");
    EXPECT_EQ(data.rows[1].runs.size(), 4u);
    EXPECT_TRUE(data.hasStatusColumn);
    EXPECT_EQ(data.classStatus, "Final");
    EXPECT_EQ(data.classSize, 4);
    EXPECT_NEAR(data.classIndex.value("QP"), 0.8, 1e-9);
    EXPECT_EQ(data.tireMakers.value(77), "Hoosier");
    EXPECT_EQ(data.courseNames.value(1), "North");
    EXPECT_EQ(data.highestCourse, 2);
    EXPECT_EQ(data.maxRunsOfAnyMember, 4);
    EXPECT_TRUE(data.classCounts.isEmpty()); // the W3.CSS page shows no event counts
    // The template page: the event counts and the run count, no courses.
    ASSERT_TRUE(LoadLiveClassData(db(), s, "SS", &data, &error, "ZURORU")) << error.toStdString();
    EXPECT_EQ(data.classCounts.value("SS"), 5);
    EXPECT_EQ(data.totalRegistered, 7);
    EXPECT_EQ(data.withTimes, 2);
    EXPECT_EQ(data.maxRunsOfAnyMember, 4);
    EXPECT_TRUE(data.courseNames.isEmpty());
    EXPECT_EQ(data.highestCourse, 1);
    // The fixed-width page: the class and the tyre makers only.
    s.classResultsFormat = "TEXT";
    s.w3css = false;
    ASSERT_TRUE(LoadLiveClassData(db(), s, "SS", &data, &error)) << error.toStdString();
    EXPECT_EQ(data.classStatus, "Final");
    EXPECT_EQ(data.tireMakers.value(77), "Hoosier");
    EXPECT_EQ(data.maxRunsOfAnyMember, 0);
    EXPECT_TRUE(data.classCounts.isEmpty());
    EXPECT_TRUE(data.courseNames.isEmpty());
    // Outside Norvale no title; a class without a Classes row is titled by
    // its designation in Norvale.
    s.eventChair.clear();
    ASSERT_TRUE(LoadLiveClassData(db(), s, "SS", &data));
    EXPECT_EQ(data.title, "");
    s.eventChair = "Norvale";
    ASSERT_TRUE(LoadLiveClassData(db(), s, "GHOST", &data));
    EXPECT_EQ(data.title, "GHOST");

    // An event file without the optional Class_Status column: no status,
    // whether or not Classes has rows.
    exec("ALTER TABLE Classes DROP COLUMN Class_Status", {});
    ASSERT_TRUE(LoadLiveClassData(db(), s, "SS", &data, &error)) << error.toStdString();
    EXPECT_FALSE(data.hasStatusColumn);
    EXPECT_EQ(data.classSize, 4);
    exec("DELETE FROM Classes", {});
    ASSERT_TRUE(LoadLiveClassData(db(), s, "SS", &data, &error)) << error.toStdString();
    EXPECT_FALSE(data.hasStatusColumn);
    EXPECT_FALSE(data.classIndex.contains("SS"));

    // The classes with entries, each once, in the order of their first entry.
    driver("ss", "99", "MZ", "Zed");
    QStringList classes;
    ASSERT_TRUE(db::ReadEntrantClasses(db(), &classes));
    EXPECT_EQ(classes, QStringList({"SS", "SSX", "GHOST"}));
}

TEST_P(LiveDb, StandingsRankEveryEntrantOfTheEventOrHeat)
{
    seed();
    // Two equal times: car 9 before car 10 by number.
    driver("QP", "10", "MH", "Hal");
    driver("QP", "8", "MI", "Ivy");
    run("QP", "10", "MH", 1, 1, 1, "50.000");
    run("QP", "8", "MI", 1, 1, 1, "50.000");
    struct Case {
        const char *name;
        bool zdx;
        int layout;
        QString day, heat;
        QStringList order;
    };
    const Case cases[] = {
        // ZDX: SS 0.9, QP 0.8, SSX 1.0; E is in SS (not indexed): 55 x 0.9.
        // D has a factor; G's class has no row: behind every timed entrant.
        {"zdx day 1", true, 4, "DAY1", "", {"9", "8", "10", "7", "12", "5", "21", "3", "1"}},
        {"zdx day 1 of heat 2", true, 4, "DAY1", "2", {"5"}},
        {"raw day 1", false, 4, "DAY1", "", {"1", "9", "5", "7", "12", "8", "10", "21", "3"}},
        {"raw overall", false, 0, "OVERALL", "", {"7", "1", "9", "5", "12", "8", "10", "21", "3"}},
        {"motorkhana: equal sums in stored order", false, 9, "DAY1", "", {"1", "9", "5", "12", "10", "8", "21", "7", "3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::LiveStandingsQuery q;
        q.zdx = c.zdx;
        q.layout = c.layout;
        q.day = c.day;
        q.heat = c.heat;
        std::vector<db::LiveStandingRow> rows;
        QString error;
        ASSERT_TRUE(live::ReadRankedLiveStandings(db(), q, &rows, &error)) << error.toStdString();
        QStringList numbers;
        for (const db::LiveStandingRow &r : rows)
            numbers << r.number;
        EXPECT_EQ(numbers, c.order);
    }
}

TEST_P(LiveDb, RallyCrossRawDayOneIsTheLargestCourseOneTotal)
{
    cls(10, "SS", 1.0);
    driver("SS", "1", "M1", "One");
    driver("SS", "2", "M2", "Two");
    run("SS", "1", "M1", 1, 1, 1, "40.000", QVariant(), 80.0);
    run("SS", "1", "M1", 1, 2, 2, "DNF", QVariant(), 95.0); // any status counts
    run("SS", "2", "M2", 1, 1, 1, "45.000", QVariant(), 90.0);
    const std::vector<db::LiveStandingRow> rows = rawStandings(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, "2");
    EXPECT_NEAR(rows[1].rankTime, 95.0, 1e-9);
}

// Entrants without a best among timed ones, stored before them: their bests
// are none, they rank behind every timed entrant in car-number order (on the
// overall pages one with a day-one best only ranks between: 45 + 9999), and
// the feed says "No Time" for them, where a timed entrant shows his index
// time and the time before the index (SS 0.9).
TEST_P(LiveDb, EntrantsWithoutABestRankAndPrintBehindTheTimedOnes)
{
    cls(10, "SS", 0.9);
    driver("SS", "4", "M4", "Dot"); // no run
    driver("SS", "3", "M3", "Cy");  // a DNF only
    driver("SS", "2", "M2", "Bea"); // course 1 only
    driver("SS", "1", "M1", "Al");  // both courses
    run("SS", "3", "M3", 1, 1, 2, "DNF");
    run("SS", "2", "M2", 1, 1, 1, "45.000");
    run("SS", "1", "M1", 1, 1, 1, "50.000");
    run("SS", "1", "M1", 2, 2, 1, "52.000");
    constexpr std::optional<double> none;
    struct Row {
        const char *car;
        std::optional<double> best1, best2;
        const char *indexTime, *totalTime;
    };
    struct Case {
        const char *name;
        bool zdx;
        const char *day;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"raw day 1", false, "DAY1",
         {{"2", 45.0, none, "", ""}, {"1", 50.0, 52.0, "", ""}, {"3", none, none, "", ""}, {"4", none, none, "", ""}}},
        {"raw overall", false, "OVERALL",
         {{"1", 50.0, 52.0, "", ""}, {"2", 45.0, none, "", ""}, {"3", none, none, "", ""}, {"4", none, none, "", ""}}},
        // 45 x 0.9 = 40.5, 50 x 0.9 = 45.
        {"zdx day 1", true, "DAY1",
         {{"2", 45.0, none, "40.500", "45.000"},
          {"1", 50.0, 52.0, "45.000", "50.000"},
          {"3", none, none, "No Time", "No Time"},
          {"4", none, none, "No Time", "No Time"}}},
        // 52 x 0.9 = 46.8; the rest rank by number.
        {"zdx day 2", true, "DAY2",
         {{"1", 50.0, 52.0, "46.800", "52.000"},
          {"2", 45.0, none, "No Time", "No Time"},
          {"3", none, none, "No Time", "No Time"},
          {"4", none, none, "No Time", "No Time"}}},
        // (50 + 52) x 0.9 = 91.8.
        {"zdx overall", true, "OVERALL",
         {{"1", 50.0, 52.0, "91.800", "102.000"},
          {"2", 45.0, none, "No Time", "No Time"},
          {"3", none, none, "No Time", "No Time"},
          {"4", none, none, "No Time", "No Time"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db::LiveStandingsQuery q;
        q.zdx = c.zdx;
        q.layout = 4;
        q.day = c.day;
        std::vector<db::LiveStandingRow> rows;
        QString error;
        ASSERT_TRUE(live::ReadRankedLiveStandings(db(), q, &rows, &error)) << error.toStdString();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i].car);
            EXPECT_EQ(rows[i].number, c.rows[i].car);
            EXPECT_EQ(rows[i].bestDay1, c.rows[i].best1);
            EXPECT_EQ(rows[i].bestDay2, c.rows[i].best2);
        }
        if (!c.zdx)
            continue;
        const QJsonArray feed = QJsonDocument::fromJson(BuildZdxIndexFeed(LiveSettings(), rows, c.day, "").text.toUtf8()).array();
        ASSERT_EQ(feed.size(), qsizetype(c.rows.size()));
        for (qsizetype i = 0; i < feed.size(); ++i) {
            const QJsonObject o = feed[i].toObject();
            const Row &want = c.rows[size_t(i)];
            SCOPED_TRACE(want.car);
            EXPECT_EQ(o.value("carnumber").toString(), want.car);
            EXPECT_EQ(o.value("indextime").toString(), want.indexTime);
            EXPECT_EQ(o.value("totaltime").toString(), want.totalTime);
        }
    }
}

TEST_P(LiveDb, TopTenAverageAndTheMembersTest)
{
    cls(10, "CH", 1.0);
    // Eleven members with clean course-1 bests 50..60; the tenth and the
    // eleventh are equal (59).
    for (int i = 0; i < 11; ++i) {
        const QString m = QStringLiteral("M%1").arg(i);
        driver("CH", QString::number(i + 1), m, "N");
        run("CH", QString::number(i + 1), m, 1, 1, 1, QString::number(i == 10 ? 59 : 50 + i) + ".000");
    }
    const double top = GetTopTenCourseOneAverage(db());
    EXPECT_NEAR(top, (50 + 51 + 52 + 53 + 54 + 55 + 56 + 57 + 58 + 59 + 59) / 11.0, 1e-9);
    // A member with three runs averaging 47 beats 49 (47 + 2 = 49), not 48.9.
    driver("CH", "40", "FAST", "F");
    run("CH", "40", "FAST", 1, 1, 1, "46.000");
    run("CH", "40", "FAST", 1, 2, 1, "48.000");
    run("CH", "40", "FAST", 2, 3, 2, "DNF");
    EXPECT_NEAR(GetMemberCourseOneAverage(db(), "FAST"), 47.0, 1e-9);
    EXPECT_TRUE(BeatsTopTenAverage(db(), "FAST", 49.0));
    EXPECT_FALSE(BeatsTopTenAverage(db(), "FAST", 48.9));
    // Three runs but no clean course-1 run: no average, never ahead.
    driver("CH", "41", "SLOW", "S");
    for (int n = 1; n <= 3; ++n)
        run("CH", "41", "SLOW", 1, n, 2, "DNF");
    EXPECT_EQ(GetMemberCourseOneAverage(db(), "SLOW"), 0);
    EXPECT_FALSE(BeatsTopTenAverage(db(), "SLOW", 55.0));
}

class Lines : public StatusSink {
public:
    void AddStatusLine(const QString &text) override { lines << text; }
    void ShowMessage(const QString &text) override { messages << text; }
    QStringList lines, messages;
};

TEST_P(LiveDb, RunsStoredWithoutACourseAreCourseOneRunsOnEveryPage)
{
    // The desk stores course 0 in an event that does not number courses
    // (a one-course event made from the base files); NULL is the same.
    cls(10, "SS", 1.0);
    driver("SS", "1", "M1", "One");
    driver("SS", "2", "M2", "Two");
    driver("SS", "3", "M3", "Three");
    run("SS", "1", "M1", 0, 1, 1, "50.000");
    run("SS", "2", "M2", 0, 1, 1, "48.000");
    run("SS", "2", "M2", 0, 2, 1, "47.500");
    run("SS", "3", "M3", 1, 1, 1, "49.000");
    exec("UPDATE CombTimes SET CT_CourseNum = NULL WHERE CT_DR_Number = '1'");

    std::vector<db::LiveResultRow> rows;
    EXPECT_EQ(order({"SS", 4, true, false}, &rows), QStringList({"2", "3", "1"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(valueOf(rows[0].bestDay1), 47.5, 1e-9);
    EXPECT_NEAR(valueOf(rows[2].bestDay1), 50.0, 1e-9);
    for (const db::LiveResultRun &r : rows[0].runs)
        EXPECT_EQ(r.course, 1);

    QStringList numbers;
    for (const db::LiveStandingRow &r : rawStandings(4))
        numbers << r.number;
    EXPECT_EQ(numbers, QStringList({"2", "3", "1"}));
    EXPECT_NEAR(GetTopTenCourseOneAverage(db()), (47.5 + 49.0 + 50.0) / 3, 1e-9);
    EXPECT_NEAR(GetMemberCourseOneAverage(db(), "M2"), 47.75, 1e-9);

    // The class pages show the times, never "No Time".
    for (const char *format : {"TEXT", "TABLE", "W3"}) {
        SCOPED_TRACE(format);
        QTemporaryDir out;
        Lines lines;
        PublishTarget target{&db(), out.path(), out.filePath("timeslip"), nullptr, &lines};
        LiveSettings s;
        s.layout = 4;
        s.classResultsFormat = format;
        s.w3css = QByteArray(format) == "W3";
        RunNotice pick;
        pick.classDes = "SS";
        ASSERT_TRUE(PublishClassResults(s, target, pick, "FromOptionsALLClasses"));
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile page(out.filePath(files.front()));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_FALSE(text.contains("No Time")) << text.toStdString();
        EXPECT_TRUE(text.contains("47.500")) << text.toStdString();
        EXPECT_LT(text.indexOf("47.500"), text.indexOf("49.000"));
        EXPECT_LT(text.indexOf("49.000"), text.lastIndexOf("50.000"));
    }
}

TEST_P(LiveDb, PublishingAClassWritesItsFileAndTheEventWidePagesInOrder)
{
    seed();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveSettings s;
    s.layout = 4;
    s.classResultsFormat = "TEXT";
    s.liveZdx = true;
    s.liveRaw = true;
    s.liveCurrentHeat = true;
    s.eventName = "Harbour Sprint";
    Lines sink;
    PublishTarget t{&db(), dir.path(), dir.filePath("timeslip"), nullptr, &sink};

    RunNotice rec;
    rec.classDes = "SS";
    rec.number = "7";
    rec.memberId = "MA";
    rec.course = 1;
    rec.run = 3;
    rec.raw = NoticeTimeOf(48.0);
    rec.status = 1;
    rec.timeStamp = "06/01/2024 10:00:00";
    QString error;
    ASSERT_TRUE(PublishClassResults(s, t, rec, QString(), &error)) << error.toStdString();
    const QStringList expected{"Starting Format of SS",
                               "Creating Tmp Class File",
                               "Uploading Class results",
                               "Starting DAY1 Zdx Index Calculation",
                               "Calculating Positions for Zdx Index",
                               "Starting DAY1 Raw Index Calculation",
                               "Calculating Positions for Raw Index",
                               "Done"};
    EXPECT_EQ(sink.lines, expected);
    const QDir web(dir.path());
    for (const char *f : {"SS.html", "RunTickerTable.php", "currentHeat.php", "ZdxIndexDay1.html", "RawDay1.html"})
        EXPECT_TRUE(web.exists(f)) << f;
    QFile heat(web.filePath("currentHeat.php"));
    ASSERT_TRUE(heat.open(QIODevice::ReadOnly));
    EXPECT_EQ(heat.readAll(), "- Current Heat 1\r\n");

    struct Case {
        const char *name;
        QString classDes, mode, format;
        QStringList lines; // the first lines
        QStringList files; // what the web folder then holds
        QStringList messages;
    };
    const Case cases[] = {
        {"a class without entries still rebuilds the event-wide pages", " NOBODY ", "", "TEXT",
         {"Starting Format of  NOBODY ", "Skipping uploading NOBODY (Class Empty)", "Starting DAY1 Zdx Index Calculation"},
         {"RawDay1.html", "ZdxIndexDay1.html", "currentHeat.php"},
         {}},
        {"Update ALL: the class file alone", "SS", "FromOptionsALLClasses", "TEXT",
         {"Starting Format of SS", "Creating Tmp Class File", "Uploading Class results"},
         {"SS.html"},
         {}},
        {"an unknown format: a message and nothing written", "SS", "", "HTML",
         {"Starting Format of SS"},
         {},
         {"Invalid Class Results format in VmLive.ini (HTML)"}},
        {"the whole event in the fixed-width form", "FULL", "ZURORU", "TEXT",
         {"Starting Format of FULL", "Creating Tmp Class File"},
         {"FullResults.html", "RawDay1.html", "ZdxIndexDay1.html", "currentHeat.php"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        Lines lines;
        PublishTarget target{&db(), out.path(), out.filePath("timeslip"), nullptr, &lines};
        LiveSettings x = s;
        x.classResultsFormat = c.format;
        RunNotice pick;
        pick.classDes = c.classDes; // a class pick: no run, so no ticker
        const bool ok = PublishClassResults(x, target, pick, c.mode, &error);
        EXPECT_EQ(ok, c.messages.isEmpty());
        EXPECT_EQ(lines.lines.mid(0, c.lines.size()), c.lines);
        EXPECT_EQ(lines.messages, c.messages);
        EXPECT_EQ(lines.lines.contains("Done"), ok && c.mode != "FromOptionsALLClasses");
        QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files, c.files);
    }
}

TEST_P(LiveDb, DayTwoPagesOnlyOnceCourseTwoHasRuns)
{
    cls(10, "SS", 1.0);
    driver("SS", "7", "MA", "Ann");
    run("SS", "7", "MA", 1, 1, 1, "50.000");
    LiveSettings s;
    s.layout = 0;
    s.classResultsFormat = "TEXT";
    s.liveZdx = s.liveRaw = true;
    s.dayOneOnly = false;
    exec("UPDATE Event SET Event_NumCourses = 2, Event_Course1 = ?", {QStringLiteral("North <loop>")});
    auto files = [&]() {
        QTemporaryDir out;
        Lines lines;
        PublishTarget target{&db(), out.path(), out.filePath("timeslip"), nullptr, &lines};
        RunNotice pick;
        pick.classDes = "SS";
        EXPECT_TRUE(PublishClassResults(s, target, pick));
        return QDir(out.path()).entryList(QDir::Files, QDir::Name);
    };
    EXPECT_EQ(files(), QStringList({"RawDay1.html", "SS.html", "ZdxIndexDay1.html"}));
    run("SS", "7", "MA", 2, 2, 1, "49.000");
    EXPECT_EQ(files(), QStringList({"RawDay2.html", "RawOverall.html", "SS.html", "ZdxIndexDay2.html", "ZdxIndexOverall.html"}));
}

TEST_P(LiveDb, BlockedClassPageAndTheDenyListFetch)
{
    seed();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveSettings s;
    s.eventName = "Harbour Sprint";
    Lines sink;
    PublishTarget t{&db(), dir.path(), QString(), nullptr, &sink};
    ASSERT_TRUE(WriteBlockedClassPage(s, t, "SS"));
    QFile page(dir.filePath("SS.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    EXPECT_TRUE(text.contains("Class standings for SS [5 Cars]")) << text.toStdString();
    EXPECT_FALSE(text.contains("<td")); // the head alone
    EXPECT_EQ(sink.lines, QStringList({"Uploading cc HTML for Class SS"}));
    // A designation that cannot name a file writes nothing, anywhere.
    for (const char *bad : {"../SS", "S/P:1", ""})
        EXPECT_TRUE(WriteBlockedClassPage(s, t, bad)) << bad;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"SS.html"}));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../SS.html")));

    QStringList asked;
    sink.lines.clear();
    DownloadBlockList(&sink, [&](const QString &name, const QString &folder) { asked << name << folder; });
    EXPECT_EQ(asked, QStringList({"ccblk.aip", ""}));
    EXPECT_EQ(sink.lines, QStringList({"Getting...ccblk.aip"}));
}

TEST_P(LiveDb, TheRunOfAnAnnounceFileDrivesTheTickerAndTheFarholtClass)
{
    seed();
    RunNotice file;
    file.classDes = "SSX"; // Farholt: the ticker shows the member's registered class
    file.number = "7";
    file.course = 1;
    file.run = 3;
    file.raw = NoticeTimeOf(48.0);
    file.status = 1;
    file.timeStamp = "06/01/2024 10:00:00";
    file.memberId = "MA";
    const RunNotice &rec = file;
    EXPECT_EQ(rec.run, 3);
    EXPECT_EQ(rec.memberId, "MA");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveSettings s;
    s.layout = 4;
    s.eventChair = "Farholt";
    s.classResultsFormat = "TEXT";
    Lines sink;
    PublishTarget t{&db(), dir.path(), QString(), nullptr, &sink};
    ASSERT_TRUE(PublishClassResults(s, t, rec));
    QFile ticker(dir.filePath("RunTickerTable.php"));
    ASSERT_TRUE(ticker.open(QIODevice::ReadOnly));
    const QByteArray text = ticker.readAll();
    EXPECT_TRUE(text.contains(">7 SS</A>")) << text.toStdString();
    EXPECT_TRUE(text.contains("Ann Driver"));
    EXPECT_FALSE(text.contains("SSX"));
    // The class page of "SSX" in Farholt holds every class it begins: SSX only.
    EXPECT_TRUE(QFile::exists(dir.filePath("SSX.html")));
}

// The files of one publish reach the site: the class file in the site's
// folder, the event-wide pages in NonClassDir, each announced by its
// transfer's status line right after it is written.
// The pages reach their folders, and beside them the logo they name (the
// picture shipped beside the programs), on the site and on the disk.
TEST_P(LiveDb, PublishedFilesReachTheClassAndEventWideFolders)
{
    seed();
    const QString shippedLogo = vm::test::baseFilesFolder() + QStringLiteral("/VelmarLogo.jpg");
    ASSERT_TRUE(QFile::copy(shippedLogo, dataPath(QStringLiteral("VelmarLogo.jpg")))) << shippedLogo.toStdString();
    vm::test::LocalFtpServer ftp;
    ASSERT_TRUE(ftp.ready()) << ftp.output().toStdString();
    ASSERT_TRUE(QDir(ftp.root()).mkpath("live/events"));
    UploadQueue queue;
    UploadSite site = vm::test::LocalFtpSite(ftp);
    site.folder = "live";
    queue.setSite(site);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LiveSettings s;
    s.layout = 4;
    s.classResultsFormat = "TEXT";
    s.liveZdx = s.liveRaw = true;
    s.nonClassDir = "events";
    Lines sink;
    PublishTarget t{&db(), dir.path(), QString(), &queue, &sink};
    RunNotice pick;
    pick.classDes = "SS";
    ASSERT_TRUE(PublishClassResults(s, t, pick));
    ASSERT_TRUE(queue.waitForIdle(30000));
    EXPECT_EQ(ftp.files("live"), QStringList({"SS.html", "VelmarLogo.jpg"}));
    EXPECT_EQ(ftp.files("live/events"), QStringList({"RawDay1.html", "VelmarLogo.jpg", "ZdxIndexDay1.html"}));
    QFile shipped(shippedLogo), served(ftp.root() + QStringLiteral("/live/VelmarLogo.jpg"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && served.open(QIODevice::ReadOnly));
    const QByteArray logo = served.readAll();
    EXPECT_EQ(logo, shipped.readAll());
    EXPECT_EQ(QImage::fromData(logo, "JPG").size(), QSize(183, 92));
    // The local pages name the same picture beside themselves: it is there,
    // so a page opened from the disk shows no broken image.
    QFile local(QDir(dir.path()).filePath(QStringLiteral("VelmarLogo.jpg")));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), logo);
    QStringList uploads;
    for (const QString &l : sink.lines)
        if (l.startsWith("Uploading..."))
            uploads << QFileInfo(l.mid(12).section(" ( ", 0, 0)).fileName();
    EXPECT_EQ(uploads, QStringList({"SS.html", "ZdxIndexDay1.html", "RawDay1.html"}));
    EXPECT_EQ(sink.lines.indexOf("Uploading Class results") + 1, sink.lines.indexOf(QRegularExpression("^Uploading\\.\\.\\..*SS\\.html.*")));
}

VM_INSTANTIATE_ENGINES(LiveDb);

} // namespace
