// Standings from rows: keys and order per family, index factors, grid rows
// with cone and gate marks, totals and differences, standing records, the
// overall view, and the small text rules. Tables of cases over row structs.
#include "core/pagewriter.h"
#include "core/textutil.h"
#include "results/announceevent.h"
#include "standings/classstandings.h"
#include "standings/overallstandings.h"
#include "standings/standingsmodel.h"
#include "results/indexstandings.h"
#include "results/texthelpers.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace vm;
using namespace vm::standings;

namespace {


AnnounceEvent eventOf(int family, int runsPerCourse = 3)
{
    db::StandingsEventRow row;
    row.eventType = family == 9 || family == 0 ? 0 : family;
    row.style = family == 9 ? 0 : 1;
    if (family == 1)
        row.style = 0;
    row.numRunsPerCourse = runsPerCourse;
    AnnounceEvent ev = AnnounceEventFromRow(row);
    EXPECT_EQ(ev.family, family);
    return ev;
}

db::StandingRun run(int course, int order, double time, int stat, int cone = 0, const QString &member = QString())
{
    db::StandingRun r;
    r.course = course;
    r.order = order;
    r.runNumber = order;
    r.time = time;
    r.stat = stat;
    r.cone = cone;
    r.memberId = member;
    r.timeStamp = QStringLiteral("06/01/2024 10:00:%1").arg(order, 2, 10, QLatin1Char('0'));
    r.correctedText = stat == 1 ? QString::number(time + cone * 2.0, 'f', 3) : QStringLiteral("DNF");
    return r;
}

db::StandingDriverRow driver(const QString &cls, const QString &car, const QString &member, double total)
{
    db::StandingDriverRow d;
    static qint64 id = 0;
    d.id = ++id;
    d.classDes = cls;
    d.number = car;
    d.memberNo = member;
    d.name = QStringLiteral("Ann");
    d.lastName = QStringLiteral("Lee");
    d.total = total;
    d.totalEmpty = total == 0;
    d.best1 = total;
    d.best1Empty = total == 0;
    d.classFound = true;
    return d;
}

std::vector<QString> orderOf(const ClassRanking &r)
{
    std::vector<QString> out;
    for (const RankedDriver &d : r.drivers)
        out.push_back(d.row.number);
    return out;
}

// ------------------------------------------------------------ keys and order

TEST(StandingKeys, KeyOfATimedDriver)
{
    db::ClassStandingRead read;
    read.drivers.push_back(driver("C1", "7", "1234", 45.123));
    DisplayRequest req;
    req.classText = "C1";
    const ClassRanking r = RankClass(eventOf(0), read, req);
    ASSERT_EQ(r.drivers.size(), 1u);
    EXPECT_EQ(r.drivers[0].key, "00045.123|007|C1|1234|");
    EXPECT_DOUBLE_EQ(r.drivers[0].rankValue, 45.123);
}

struct OrderCase {
    const char *name;
    int family;
    std::vector<std::pair<const char *, double>> cars; // car number, total (0: none)
    std::vector<const char *> expected;
};

const OrderCase kOrderCases[] = {
    {"FastestFirst", 0, {{"1", 50.0}, {"2", 45.0}, {"3", 47.5}}, {"2", "3", "1"}},
    {"EqualTimesByThreeDigitCar", 0, {{"100", 45.0}, {"99", 45.0}}, {"99", "100"}},
    // 45.1234 and 45.1226 both rank as 45.123, 45.1236 as 45.124.
    {"EqualToTheThousandthByCar", 0, {{"12", 45.1234}, {"3", 45.1236}, {"7", 45.1226}}, {"7", "12", "3"}},
    {"SeparatorBeforeDigits", 0, {{"1234", 45.0}, {"123", 45.0}}, {"123", "1234"}},
    {"NoTimeAfterEveryTime", 0, {{"5", 0}, {"6", 99.0}, {"4", 0}}, {"6", "4", "5"}},
    {"LetterCaseIgnored", 0, {{"b1", 45.0}, {"A1", 45.0}}, {"A1", "b1"}},
    {"MatchSeriesRanksCourseOneBest", 5, {{"1", 50.0}, {"2", 40.0}}, {"2", "1"}},
    {"TwoLaneRanksTotal", 1, {{"1", 20.0}, {"2", 19.5}}, {"2", "1"}},
};

class OrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderTable, KeysSortIntoTheStandings)
{
    const OrderCase &c = GetParam();
    db::ClassStandingRead read;
    int m = 100;
    for (const auto &car : c.cars)
        read.drivers.push_back(driver("C1", car.first, QString::number(++m), car.second));
    DisplayRequest req;
    req.classText = "C1";
    const ClassRanking r = RankClass(eventOf(c.family), read, req);
    std::vector<QString> expected;
    for (const char *e : c.expected)
        expected.push_back(QString::fromLatin1(e));
    EXPECT_EQ(orderOf(r), expected);
    for (size_t i = 0; i < r.drivers.size(); ++i)
        EXPECT_EQ(r.drivers[i].position, int(i) + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderTable, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase> &i) { return std::string(i.param.name); });

TEST(StandingKeys, RallyCrossMoreRunsFirstWhateverTheTotals)
{
    db::ClassStandingRead read;
    auto a = driver("R1", "1", "11", 40.0);
    a.runsCourse1Empty = false;
    a.runsCourse1 = 3;
    auto b = driver("R1", "2", "12", 90.0);
    b.runsCourse1Empty = false;
    b.runsCourse1 = 4;
    auto c = driver("R1", "3", "13", 30.0); // run count empty: ranks with 0 runs
    read.drivers = {a, b, c};
    DisplayRequest req;
    req.classText = "R1";
    const ClassRanking r = RankClass(eventOf(2), read, req);
    EXPECT_EQ(orderOf(r), (std::vector<QString>{"2", "1", "3"}));
    EXPECT_TRUE(r.drivers[0].key.startsWith("096|"));
    EXPECT_TRUE(r.drivers[1].key.startsWith("097|"));
    EXPECT_TRUE(r.drivers[2].key.startsWith("100|"));
}

struct TwoCourseCase {
    const char *name;
    int family;
    bool indexed;
    double best1, best2, total;
    bool ranked;
};

const TwoCourseCase kTwoCourseCases[] = {
    {"NotIndexedMissingCourseTwo", 0, false, 45, 0, 45, false},
    {"NotIndexedBestEqualsTotal", 0, false, 45, 46, 45, false},
    {"NotIndexedBothCourses", 0, false, 45, 46, 91, true},
    {"IndexedOnlyMissingCourseTwoCounts", 0, true, 45, 46, 45, true},
    {"IndexedMissingCourseTwo", 0, true, 45, 0, 45, false},
    {"MotorkhanaRanksTotal", 9, false, 45, 0, 45, true},
};

class TwoCourseTable : public ::testing::TestWithParam<TwoCourseCase> {};

TEST_P(TwoCourseTable, CourseOneOnlyDriversHaveNoTimeOnceCourseTwoRuns)
{
    const TwoCourseCase &c = GetParam();
    db::ClassStandingRead read;
    read.courseTwoRuns = true;
    auto d = driver("C1", "1", "11", c.total);
    d.best1 = c.best1;
    d.best2 = c.best2;
    d.best2Empty = c.best2 == 0;
    d.classScoring = c.indexed ? 1 : 0;
    read.drivers = {d};
    DisplayRequest req;
    req.classText = "C1";
    const ClassRanking r = RankClass(eventOf(c.family), read, req);
    EXPECT_EQ(r.drivers[0].rankValue != kNoRankValue, c.ranked) << r.drivers[0].key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoCourseTable, ::testing::ValuesIn(kTwoCourseCases),
                         [](const ::testing::TestParamInfo<TwoCourseCase> &i) { return std::string(i.param.name); });

TEST(StandingKeys, IndexFactorsOfBothDisplays)
{
    db::ClassStandingRead read;
    auto d = driver("SS", "1", "11", 50.0);
    d.classScoring = 1;
    d.classIndexAdjustment = 0.9;
    d.indexClassDes = "STR";
    d.indexClassFound = true;
    d.indexClassIndex = 0.85;
    read.drivers = {d};
    DisplayRequest req;
    req.classText = "SS";
    EXPECT_EQ(RankClass(eventOf(0), read, req).drivers[0].key.section('|', 0, 0), "00038.250");
    req.kind = DisplayKind::OneRow;
    EXPECT_EQ(RankClass(eventOf(0), read, req).drivers[0].key.section('|', 0, 0), "00042.500");
}

TEST(StandingKeys, PendingRunRanksOnTheAnnouncedTotal)
{
    db::ClassStandingRead read;
    read.drivers = {driver("C1", "1", "11", 50.0), driver("C1", "2", "12", 48.0)};
    DisplayRequest req;
    req.classText = "C1";
    req.reason = 2;
    req.record.classDes = "C1";
    req.record.number = "1";
    req.record.memberId = "11";
    req.record.total = NoticeTimeOf(44.0);
    req.record.timeStamp = "06/01/2024 11:00:00";
    const ClassRanking r = RankClass(eventOf(0), read, req);
    EXPECT_EQ(orderOf(r), (std::vector<QString>{"1", "2"}));
    EXPECT_TRUE(r.drivers[0].pending);
    EXPECT_FALSE(r.lastPending);
    EXPECT_TRUE(r.pendingNotes.startsWith("Cannot find 06/01/2024 11:00:00' AND CT_ClassDes='C1'"));
}

TEST(StandingKeys, NoTotalRanksOnTheNumericallySmallestCleanRun)
{
    db::ClassStandingRead read;
    auto d = driver("C1", "1", "11", 0);
    d.runs = {run(1, 1, 99.5, 1), run(1, 2, 100.2, 1)};
    read.drivers = {d};
    DisplayRequest req;
    req.classText = "C1";
    EXPECT_DOUBLE_EQ(RankClass(eventOf(0), read, req).drivers[0].rankValue, 99.5);
}

TEST(StandingKeys, PatternsOfTheTwoDisplays)
{
    ClassSelection s = SelectClass(DisplayKind::Full, "S%_");
    EXPECT_TRUE(s.pattern);
    EXPECT_EQ(s.classText, "S__");
    s = SelectClass(DisplayKind::Full, "S%");
    EXPECT_FALSE(s.pattern);
    s = SelectClass(DisplayKind::OneRow, "S%");
    EXPECT_TRUE(s.pattern);
    EXPECT_EQ(s.captionClass, "S");
    EXPECT_FALSE(SelectClass(DisplayKind::OneRow, "S_").pattern);
}

// ------------------------------------------------------------ grid rows

struct CellCase {
    const char *name;
    int family;
    bool showMissedGates;
    DisplayKind kind;
    double time;
    int stat;
    int cone;
    const char *expected; // run cell text with its suffix
};

const CellCase kCellCases[] = {
    {"CleanWithCones", 0, false, DisplayKind::Full, 45.1, 1, 2, "49.100(2)\r\n"},
    {"RallyCrossConesAndGates", 2, false, DisplayKind::Full, 50.0, 1, 203, "76.000(3c2g)\r\n"},
    {"RallyCrossOneGateOneRow", 2, false, DisplayKind::OneRow, 45.123, 1, 102, "59.123(2c1g)\r\n"},
    {"TwoLaneGatesComma", 1, true, DisplayKind::Full, 20.0, 1, 203, "46.000(3,2)\r\n"},
    {"OneRowTwoLaneGatesComma", 1, true, DisplayKind::OneRow, 20.0, 1, 203, "46.000(3,2)\r\n"},
    {"RerunElsewhere", 0, false, DisplayKind::Full, 45.0, 4, 0, " RRN  \r\n"},
    {"RedLightTwoLane", 1, false, DisplayKind::Full, 45.0, 4, 0, "  RL  \r\n"},
    {"RedLightOneRowEverywhere", 0, false, DisplayKind::OneRow, 45.0, 4, 0, "  RL  \r\n"},
    {"DnfWithACone", 0, false, DisplayKind::OneRow, 45.0, 2, 1, " DNF  (1)\r\n"},
    {"DnsFull", 0, false, DisplayKind::Full, 45.0, 8, 0, " DNS  \r\n"},
    {"SlowTimeIsBlank", 0, false, DisplayKind::Full, 999.0, 1, 0, "      \r\n"},
    {"StatusZeroIsBlank", 0, false, DisplayKind::Full, 45.0, 0, 0, "      \r\n"},
    {"UnknownStatusShowsItsOwnText", 0, false, DisplayKind::Full, 45.0, 7, 0, "DNF   \r\n"},
    {"HundredSecondsSevenWide", 0, false, DisplayKind::Full, 101.5, 1, 0, "101.500\r\n"},
};

class CellTable : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTable, RunCellWithItsMarks)
{
    const CellCase &c = GetParam();
    AnnounceEvent ev = eventOf(c.family);
    ev.showMissedGates = c.showMissedGates;
    db::ClassStandingRead read;
    auto d = driver("C1", "1", "11", 45.0);
    d.runs = {run(1, 1, c.time, c.stat, c.cone, "11")};
    read.drivers = {d};
    DisplayRequest req;
    req.kind = c.kind;
    req.classText = "C1";
    const ClassDisplay out = BuildClassDisplay(ev, read, req, {}, 3);
    ASSERT_EQ(out.rows.size(), 1u);
    EXPECT_EQ(out.rows[0].cells[6], QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CellTable, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<CellCase> &i) { return std::string(i.param.name); });

TEST(GridRows, ColumnsTrophiesTotalsAndDifferences)
{
    db::ClassStandingRead read;
    for (int i = 0; i < 5; ++i) {
        auto d = driver("C1", QString::number(i + 1), QString::number(11 + i), 45.0 + i * 1.5);
        d.runs = {run(1, 1, 45.0 + i * 1.5, 1, 0, d.memberNo)};
        d.otherNumber = i == 0 ? " 104 " : "   ";
        // A home town of blanks and a comma reads as none; a state alone keeps
        // its comma.
        const char *cities[] = {"Reno", "  ", "", "", ""};
        const char *states[] = {"NV", "", "TX", "", ""};
        d.city = cities[i];
        d.state = states[i];
        read.drivers.push_back(d);
    }
    read.drivers[4].runs.clear(); // no runs: empty Total/Diff
    DisplayRequest req;
    req.classText = "C1";
    const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
    ASSERT_EQ(out.rows.size(), 5u);
    EXPECT_EQ(out.heads[6], "Run 1");
    EXPECT_EQ(out.heads[9], "Total/Diff");
    EXPECT_EQ(out.rows[0].cells[0], "T");
    EXPECT_EQ(out.rows[1].cells[0], "T");
    EXPECT_EQ(out.rows[2].cells[0], "");
    EXPECT_EQ(out.rows[0].cells[1], " 1");
    EXPECT_EQ(out.rows[0].cells[2], "1\r\n[104]");
    EXPECT_EQ(out.rows[1].cells[2], "2");
    EXPECT_EQ(out.rows[0].cells[3], "Ann Lee\r\nReno, NV");
    EXPECT_EQ(out.rows[1].cells[3], "Ann Lee"); // as with no town at all (row 3)
    EXPECT_EQ(out.rows[2].cells[3], "Ann Lee\r\n, TX");
    EXPECT_EQ(out.rows[3].cells[3], "Ann Lee");
    EXPECT_EQ(out.rows[0].cells[9], " 45.000\r\n");
    EXPECT_EQ(out.rows[1].cells[9], " 46.500\r\n(1.500)");
    EXPECT_EQ(out.rows[4].cells[9], "");
    EXPECT_EQ(out.rows[4].lines, 2);
    // Standing records and their gaps.
    EXPECT_DOUBLE_EQ(out.standings[0].runToFirst, 45);
    EXPECT_DOUBLE_EQ(out.standings[0].runToUp, 0);
    EXPECT_DOUBLE_EQ(out.standings[1].runToFirst, 45);
    EXPECT_DOUBLE_EQ(out.standings[1].runToUp, 45);
    EXPECT_EQ(out.standings[1].runsCourse1, 1);
}

TEST(GridRows, NoDifferenceOf888OrMoreAndNoTimeAbove4999)
{
    db::ClassStandingRead read;
    auto a = driver("C1", "1", "11", 45.0);
    a.runs = {run(1, 1, 45.0, 1)};
    auto b = driver("C1", "2", "12", 1000.0);
    b.runs = {run(1, 1, 500.0, 1)};
    auto c = driver("C1", "3", "13", 0);
    c.runs = {run(1, 1, 45.0, 2)};
    read.drivers = {a, b, c};
    DisplayRequest req;
    req.classText = "C1";
    const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
    EXPECT_EQ(out.rows[1].cells[9], "1000.000\r\n");
    EXPECT_EQ(out.rows[2].cells[9], "No Time\r\n");
}

TEST(GridRows, IndexedDifferenceInTheDriversOwnSeconds)
{
    db::ClassStandingRead read;
    auto a = driver("P", "1", "11", 40.0);
    auto b = driver("P", "2", "12", 41.0);
    for (auto *d : {&a, &b}) {
        d->classScoring = 1;
        d->indexClassDes = "PX";
        d->indexClassFound = true;
        d->indexClassIndex = 0.825;
        d->runs = {run(1, 1, d->total, 1)};
    }
    read.drivers = {a, b};
    DisplayRequest req;
    req.classText = "P";
    const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
    EXPECT_EQ(out.rows[0].cells[9], " 33.000\r\n");
    EXPECT_EQ(out.rows[1].cells[9], " 33.825\r\n(1.000)");
    EXPECT_EQ(out.rows[0].cells[5], "\r\n(PX 0.825)");
}

TEST(GridRows, TwoCoursesStartOnTheirOwnLine)
{
    db::ClassStandingRead read;
    auto d = driver("C1", "1", "11", 90.0);
    d.runs = {run(1, 1, 45, 1), run(1, 2, 46, 1), run(2, 1, 44, 1), run(2, 2, 45, 1), run(2, 3, 43, 1)};
    read.drivers = {d};
    DisplayRequest req;
    req.kind = DisplayKind::OneRow;
    req.classText = "C1";
    const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
    EXPECT_EQ(out.rows[0].cells[6], "45.000\r\n44.000\r\n");
    EXPECT_EQ(out.rows[0].cells[7], "46.000\r\n45.000\r\n");
    EXPECT_EQ(out.rows[0].cells[8], "\r\n43.000\r\n");
    EXPECT_EQ(out.rows[0].lines, 2);
    EXPECT_EQ(out.standings[0].runsCourse1, 2);
    EXPECT_EQ(out.standings[0].runsCourse2, 3);
}

// A car with more runs on a course than the event's run columns: the grid
// grows a column for each, so the fourth run stands beside the third and
// never under the first; the two-lane grid keeps its layout.
TEST(GridRows, AFourthRunGetsAColumnOfItsOwn)
{
    struct Case {
        int runsPerCourse, runs, runColumns;
    };
    for (const Case c : {Case{3, 3, 3}, Case{3, 4, 4}, Case{3, 5, 5}, Case{4, 4, 4}, Case{4, 2, 4}}) {
        SCOPED_TRACE(testing::Message() << c.runsPerCourse << " runs per course, " << c.runs << " runs");
        db::ClassStandingRead read;
        auto d = driver("C1", "1", "11", 40.0);
        for (int r = 1; r <= c.runs; ++r)
            d.runs.push_back(run(1, r, 40 + r, 1));
        read.drivers = {d};
        DisplayRequest req;
        req.kind = DisplayKind::OneRow;
        req.classText = "C1";
        const ClassDisplay out = BuildClassDisplay(eventOf(0, c.runsPerCourse), read, req, {}, c.runs);
        ASSERT_EQ(int(out.heads.size()), c.runColumns + 7);
        EXPECT_EQ(out.heads[size_t(c.runColumns + 6)], "Total/Diff");
        for (int r = 1; r <= c.runs; ++r)
            EXPECT_EQ(out.rows[0].cells[size_t(5 + r)], QStringLiteral("%1.000\r\n").arg(40 + r)) << "run " << r;
        EXPECT_EQ(out.rows[0].lines, 2);
    }
    // At most kMostRunColumns; the two-lane grid keeps its fixed layout.
    db::ClassStandingRead many;
    auto d = driver("K", "1", "11", 40.0);
    for (int r = 1; r <= 14; ++r)
        d.runs.push_back(run(1, r, 40 + r, 1));
    many.drivers = {d};
    EXPECT_EQ(WithRunColumnsFor(eventOf(0), many).runColumns, kMostRunColumns);
    EXPECT_EQ(WithRunColumnsFor(eventOf(1), many).runColumns, eventOf(1).runColumns);
}

TEST(GridRows, AnnouncedRunShowsUntilItIsStored)
{
    db::ClassStandingRead read;
    auto d = driver("C1", "1", "11", 45.0);
    d.runs = {run(1, 1, 45, 1, 0, "11")};
    read.drivers = {d};
    DisplayRequest req;
    req.classText = "C1";
    req.reason = 2;
    req.record.memberId = "11";
    req.record.classDes = "C1";
    req.record.number = "1";
    req.record.course = 1;
    req.record.raw = NoticeTimeOf(44.5);
    req.record.status = 1;
    req.record.cones = 0;
    req.record.total = NoticeTimeOf(44.5);
    req.record.timeStamp = "06/01/2024 11:00:00";
    EXPECT_EQ(BuildClassDisplay(eventOf(0), read, req, {}, 3).rows[0].cells[7], "44.500\r\n");
    req.reason = 0;
    EXPECT_EQ(BuildClassDisplay(eventOf(0), read, req, {}, 3).rows[0].cells[7], "");
}

TEST(GridRows, OneRowNameCellAlwaysHasASecondLine)
{
    db::ClassStandingRead read;
    read.drivers = {driver("C1", "7", "11", 45.0)};
    read.drivers[0].otherNumber = "   ";
    DisplayRequest req;
    req.kind = DisplayKind::OneRow;
    req.classText = "C1";
    const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
    EXPECT_EQ(out.rows[0].cells[3], "Ann Lee\r\n");
    EXPECT_EQ(out.rows[0].cells[2], "7");
    EXPECT_TRUE(out.text.isEmpty());
}

// The driver's main line: trophy, position, the car number right-aligned in
// 3 (a longer number whole: the line grows by its extra characters), name
// 16, car 23, tyre maker 7.
TEST(StandingsText, BlockOfOneDriver)
{
    struct Case {
        const char *car, *field;
    };
    for (const Case c : {Case{"7", "  7"}, Case{"123", "123"}, Case{"1000", "1000"}, Case{"12345", "12345"}}) {
        SCOPED_TRACE(c.car);
        db::ClassStandingRead read;
        auto d = driver("C1", c.car, "11", 45.0);
        d.carYear = "2001";
        d.carMake = "Mazda";
        d.carModel = "Miata";
        d.carColor = "Red";
        d.runs = {run(1, 1, 46.0, 1, 0, "11"), run(1, 2, 45.0, 1, 0, "11"), run(1, 3, 47.0, 1, 0, "11")};
        read.drivers = {d};
        DisplayRequest req;
        req.classText = "C1";
        const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
        const QStringList lines = out.text.split(kCrLf);
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], QString(87, '-'));
        EXPECT_EQ(lines[3], "T 1  " + QString(c.field) + " Ann Lee" + QString(10, ' ') + "2001 Mazda Miata Red" + QString(12, ' '));
        const QString runsLine =
            QString(13, ' ') + "46.000    " + BoldRunMark("45.000") + "    47.000    " + QString(7, ' ') + " 45.000";
        EXPECT_EQ(lines[4], runsLine);
        EXPECT_EQ(lines[4].size() - 2, 57);
    }
}

// The index list's line: place in 3, ". ", the car number in 3 (a longer
// number whole), the class in 5. Cars 1000 and 2000 keep lines of their own.
TEST(StandingsText, IndexListLinesKeepTheWholeCarNumber)
{
    std::vector<IndexResult> results(3);
    const char *cars[] = {"1000", "2000", "7"};
    for (int i = 0; i < 3; ++i) {
        results[i].number = cars[i];
        results[i].classDes = "SS";
        results[i].firstName = "Ann";
        results[i].lastName = QStringLiteral("L%1").arg(i);
        results[i].runHeat = "1";
    }
    const QStringList lines = BuildIndexListText(results).split(kCrLf);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith("  1. 1000 SS    Ann L0")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("  2. 2000 SS    Ann L1")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("  3.   7 SS    Ann L2")) << lines[3].toStdString();
}

// The last column counts each entrant's place within its own heat in list
// order; an entrant without a best time reads "No Time" in both time columns
// and still shows its index and margin.
TEST(StandingsText, IndexListPlacesInHeatAndEntrantsWithoutATime)
{
    std::vector<IndexResult> results(3);
    const char *heats[] = {"2", "1", "2"};
    for (int i = 0; i < 3; ++i) {
        results[size_t(i)].number = QString::number(11 + i);
        results[size_t(i)].classDes = "SS";
        results[size_t(i)].firstName = "Ann";
        results[size_t(i)].lastName = "Lee";
        results[size_t(i)].runHeat = heats[i];
        results[size_t(i)].realIndex = 0.9;
        results[size_t(i)].bestCorrectedTime = 45.5 + i;
        results[size_t(i)].zdxTime = (45.5 + i) * 0.9;
        results[size_t(i)].zdxDiff = i * 0.9;
    }
    results[2].bestCorrectedTime = 999;
    results[2].zdxTime = 999;
    results[2].zdxDiff = 5.5;
    const QStringList lines = BuildIndexListText(results).split(kCrLf);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], "  1.  11 SS    Ann Lee          45.500  0.900   40.950   0.000  2     1");
    EXPECT_EQ(lines[2].right(7), "1     1");
    EXPECT_EQ(lines[3], "  3.  13 SS    Ann Lee         No Time  0.900  No Time   5.500  2     2");
    EXPECT_EQ(lines[4], "");
}

// ------------------------------------------------------------ event values

struct LayoutCase {
    int eventType, style, runs;
    const char *client;
    int family, runColumns, totalColumn;
};

const LayoutCase kLayoutCases[] = {
    {0, 0, 3, "", 9, 3, 9},     {0, 0, 3, "Dunmere", 9, 4, 10}, {0, 1, 4, "", 0, 4, 10}, {0, 1, 7, "", 0, 4, 10},
    {0, 1, 9, "", 0, 3, 9},     {0, 1, 13, "", 0, 3, 9},        {2, 0, 5, "", 2, 3, 9},  {5, 0, 2, "", 5, 4, 10},
    {1, 0, 3, "", 1, 3, 9},     {1, 1, 6, "", 1, 6, 12},
    // A one-course event (family 9) of four or more runs: a column for each
    // (as family 0), never fewer than its three (four for Dunmere).
    {0, 0, 4, "", 9, 4, 10},    {0, 0, 6, "", 9, 6, 12},        {0, 0, 5, "Dunmere", 9, 5, 11},
    {0, 0, 9, "Dunmere", 9, 4, 10},
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, FamilyAndGridColumns)
{
    const LayoutCase &c = GetParam();
    db::StandingsEventRow row;
    row.eventType = c.eventType;
    row.style = c.style;
    row.numRunsPerCourse = c.runs;
    row.client = c.client;
    const AnnounceEvent ev = AnnounceEventFromRow(row);
    EXPECT_EQ(ev.family, c.family);
    EXPECT_EQ(ev.runColumns, c.runColumns);
    EXPECT_EQ(ev.totalColumn, c.totalColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTable, ::testing::ValuesIn(kLayoutCases));

TEST(GridHeads, DunmereAndSixRuns)
{
    AnnounceEvent ev = eventOf(0, 4);
    ev.customerName = "Dunmere";
    std::vector<QString> h = ClassGridHeads(ev);
    EXPECT_EQ(h[5], "");
    EXPECT_EQ(h[6], "Run");
    EXPECT_EQ(h[9], "Run");
    EXPECT_EQ(h[10], "Total/Diff");
    // Five or more run columns read "Times" in every edition.
    ev = eventOf(0, 5);
    ev.customerName = "Dunmere";
    h = ClassGridHeads(ev);
    EXPECT_EQ(h[5], "");
    for (int c = 6; c <= 10; ++c)
        EXPECT_EQ(h[size_t(c)], "Times") << c;
    EXPECT_EQ(h[11], "Total/Diff");
    db::StandingsEventRow row;
    row.eventType = 1;
    row.style = 1;
    row.numRunsPerCourse = 6;
    h = ClassGridHeads(AnnounceEventFromRow(row));
    EXPECT_EQ(h[6], "Times");
    EXPECT_EQ(h[9], "Run 4");
    EXPECT_EQ(h[11], "Run 6");
    EXPECT_EQ(h[12], "Total/Diff");
}

// ------------------------------------------------------------ overall view

db::OverallRow overall(const QString &car, double b1, double b2, double idx, bool known = true)
{
    db::OverallRow r;
    r.number = car;
    r.classDes = "C";
    r.bestDay1 = b1;
    r.bestDay2 = b2;
    r.realZdxIdx = idx;
    r.indexKnown = known;
    return r;
}

TEST(OverallView, OneDayByIndexTimeTiesByCarNumber)
{
    const OverallView v = BuildOverallView({overall("10", 50, 9999, 0.9), overall("9", 50, 9999, 0.9),
                                            overall("3", 40, 9999, 1.0), overall("4", 9999, 9999, 0.8)},
                                           false);
    ASSERT_EQ(v.lines.size(), 4u);
    EXPECT_EQ(v.lines[0].cells[2], "3");
    EXPECT_EQ(v.lines[1].cells[2], "9");
    EXPECT_EQ(v.lines[2].cells[2], "10");
    EXPECT_EQ(v.lines[0].cells[8], "-");
    EXPECT_EQ(v.lines[1].cells[7], "45.000");
    EXPECT_EQ(v.lines[1].cells[8], "5.000");
    EXPECT_EQ(v.lines[3].cells[6], "-");
    EXPECT_EQ(v.lines[3].cells[7], "-");
}

TEST(OverallView, TwoDaysAddBothDays)
{
    const OverallView v = BuildOverallView({overall("1", 50, 9999, 1.0), overall("2", 50, 51, 1.0)}, true);
    EXPECT_EQ(v.lines[0].cells[2], "2");
    EXPECT_EQ(v.lines[0].cells[6], "101.000");
    EXPECT_EQ(v.lines[1].cells[6], "-");
}

TEST(OverallView, EntrantWithoutClassRowRanksBehindEveryTimedEntrant)
{
    const OverallView v = BuildOverallView({overall("1", 30, 9999, 0, false), overall("2", 60, 9999, 1.0)}, false);
    EXPECT_EQ(v.lines[0].cells[2], "2");
    EXPECT_EQ(v.lines[1].cells[2], "1");
    EXPECT_EQ(v.lines[1].cells[7], "-");
    EXPECT_EQ(FindGridRowByCarAndClass(v, "1", "C"), 2);
}

// ------------------------------------------------------------ two courses and commentary

TEST(TwoCourseView, GapsSkipUntimedEntrants)
{
    db::ClassStandingRead read;
    auto a = driver("C1", "1", "11", 0);
    a.runs = {run(1, 1, 40, 1), run(2, 1, 41, 1)};
    auto b = driver("C1", "2", "12", 0);
    b.runs = {run(1, 1, 42, 1)};
    auto c = driver("C1", "3", "13", 0);
    c.runs = {run(1, 1, 42, 1), run(2, 1, 42, 1)};
    for (auto *d : {&a, &b, &c})
        for (auto &r : d->runs)
            r.classDes = "C1", r.timeStamp = r.course == 1 ? "06/01/2024 10:00:00" : "06/02/2024 10:00:00";
    read.drivers = {a, b, c};
    const TwoCourseView v = BuildTwoCourseRows(eventOf(0), read, "C1", {}, false);
    ASSERT_EQ(v.lines.size(), 3u);
    EXPECT_EQ(v.lines[0].row.number, "1");
    EXPECT_EQ(v.lines[1].row.number, "3");
    EXPECT_EQ(v.lines[2].row.number, "2");
    EXPECT_EQ(v.lines[1].second.back(), "(3.000)");
    EXPECT_EQ(v.lines[2].first.back(), "No Time");
    EXPECT_EQ(v.lines[2].second.back(), "");
    EXPECT_EQ(v.lines[0].first[6], "40.000    ");
}

TEST(Commentary, TimesToFirstAndToMoveUp)
{
    std::vector<ClassZdxLine> s(3);
    s[0].memberNo = "1";
    s[0].total = 92.4;
    s[1].memberNo = "2";
    s[1].total = 93.0;
    s[1].best1 = 46.0;
    s[2].memberNo = "3";
    s[2].total = 95.0;
    s[2].best1 = 47.0;
    EXPECT_NEAR(TimeToFirst(s, false, "2"), 46.4, 1e-9);
    EXPECT_EQ(TimeToFirst(s, false, "1"), 0);
    EXPECT_EQ(TimeToMoveUp(s, true, "2"), 0);
    EXPECT_NEAR(TimeToMoveUp(s, true, "3"), 93.0, 1e-9);
    EXPECT_EQ(TimeToFirst(s, true, "9"), 0);
}

struct GroupTextCase {
    const char *name;
    const char *member;
    bool currPosEmpty;
    double total;
    const char *expectedTail;
    int stored;
};

const GroupTextCase kGroupTextCases[] = {
    {"Leader", "A", false, 45.0, "\r\n  Currently in 1st. ", 1},
    {"Second", "B", false, 46.0, "\r\n  Currently in 2nd.   Needs 45.000 to move into 1st.   Needs 45.000 to move into 1st", 2},
    {"NotRunYet", "Z", true, 0, "\r\n  Has not run yet  Needs 45.000 to move into 1st.   Needs 47.000 to move into 3rd", 0},
    {"NotInListNoZerothPlace", "Z", false, 45.0, "  Needs 45.000 to move into 1st.   Needs 47.000 to move into 3rd", 0},
};

class GroupTextTable : public ::testing::TestWithParam<GroupTextCase> {};

TEST_P(GroupTextTable, PlaceAndNeeds)
{
    const GroupTextCase &c = GetParam();
    GroupCar car{"STS", "7", "Ann", "Lee", "2001", "Mazda", "Miata", "Red"};
    db::StoredStanding st;
    st.currPosEmpty = c.currPosEmpty;
    st.total = c.total;
    st.runsCourse1 = 1;
    const std::vector<GroupBest> group{{"A", 45.0}, {"B", 46.0}, {"C", 47.0}};
    int stored = -1;
    const QString text = CarOnCourseGroupText(car, c.member, st, group, 3, &stored);
    EXPECT_EQ(text, "STS 7 (Ann Lee) 2001 Mazda Miata Red" + QString::fromLatin1(c.expectedTail));
    EXPECT_EQ(stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupTextTable, ::testing::ValuesIn(kGroupTextCases),
                         [](const ::testing::TestParamInfo<GroupTextCase> &i) { return std::string(i.param.name); });

TEST(Commentary, EmptyGroupTellsNoPlace)
{
    db::StoredStanding st;
    st.currPosEmpty = false;
    st.total = 45.0;
    int stored = -1;
    const QString text = CarOnCourseGroupText({"S", "1", "A", "B", "", "", "", ""}, "M", st, {}, 3, &stored);
    EXPECT_FALSE(text.contains("0th"));
    EXPECT_EQ(stored, 0);
}

// ------------------------------------------------------------ text rules

TEST(TextRules, TrophiesCountDelimitersOrdinalsRoundUp)
{
    const std::pair<int, int> trophies[] = {{0, 1}, {3, 1}, {4, 2}, {9, 3}, {10, 4}, {13, 4}, {14, 5}};
    for (const auto &t : trophies)
        EXPECT_EQ(TrophiesForClassSize(t.first), t.second) << t.first;
    EXPECT_EQ(CountDelimiters("a\r\nb", "\r\n"), 1);
    EXPECT_EQ(CountDelimiters("", "\r\n"), -1);
    EXPECT_EQ(CountDelimiters("abc", ""), 0);
    const std::pair<int, const char *> ordinals[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"},
                                                     {12, "12th"}, {13, "13th"}, {21, "21st"}, {92, "92nd"}, {101, "101st"}, {111, "111th"}};
    for (const auto &o : ordinals)
        EXPECT_EQ(OrdinalText(o.first), o.second);
    EXPECT_EQ(RoundUp(10.2), 11);
    EXPECT_EQ(RoundUp(10), 10);
    EXPECT_EQ(RoundUp(19.8), 20);
}

TEST(TextRules, PenaltyTextsOfTheOutsideSender)
{
    EXPECT_EQ(FormatRunPenaltyText(1, "2", 0, false), "+2");
    EXPECT_EQ(FormatRunPenaltyText(1, "0", 0, false), "+0");
    EXPECT_EQ(FormatRunPenaltyText(1, "150", 2, false), "+1+50");
    EXPECT_EQ(FormatRunPenaltyText(1, "203", 0, true), "+2+3");
    EXPECT_EQ(FormatRunPenaltyText(4, "0", 0, false), "RRN");
    EXPECT_EQ(FormatRunPenaltyText(4, "0", 1, false), "RL");
    EXPECT_EQ(FormatRunPenaltyText(7, "0", 0, false), "");
    EXPECT_EQ(GetRunStatusText(8, false), "DNS");
}

TEST(TextRules, LivePageHelpers)
{
    EXPECT_EQ(BuildCssLinks("a.css"), "<link rel='stylesheet' href='a.css'>");
    EXPECT_EQ(BuildCssLinks("a.css\r\n\r\nb.css"),
              "<link rel='stylesheet' href='a.css'>\r\n<link rel='stylesheet' href='b.css'>\r\n");
    EXPECT_EQ(BuildCssLinks("  "), "");
    EXPECT_EQ(JsonPair("position", "3", 0), "\"position\":\"3\"");
    EXPECT_EQ(JsonPair("position", "3", 1), "\"position\":3");
    EXPECT_EQ(JsonPair("name", "Al \"Ace\"\\", 0), "\"name\":\"Al \\\"Ace\\\"\\\\\"");
    EXPECT_TRUE(StartsWithLetter("a"));
    EXPECT_FALSE(StartsWithLetter("1"));
    EXPECT_FALSE(StartsWithLetter(""));
    EXPECT_EQ(PadLeft("7", 3), "  7");
    EXPECT_EQ(PadLeft("12345", 3), "345");
    struct Car {
        const char *number, *field;
    };
    for (const Car c : {Car{"", "   "}, Car{"7", "  7"}, Car{"123", "123"}, Car{"1000", "1000"}, Car{"12345", "12345"}})
        EXPECT_EQ(CarNumberField(c.number, 3), c.field) << c.number;
    EXPECT_EQ(PadRight("AB", 4), "AB  ");
    EXPECT_EQ(PadRight("ABCDEF", 4), "ABCD");
}

TEST(TextRules, TireMakerAndCourseBest)
{
    QHash<int, QString> makers{{3, "Hoosier"}};
    EXPECT_EQ(TireMakerText(makers, 3), "Hoosier    ");
    EXPECT_EQ(TireMakerText(makers, 9), QString(10, ' '));
    std::vector<db::StandingRun> runs{run(1, 1, 50, 2), run(1, 2, 100.2, 1), run(1, 3, 99.5, 1), run(2, 1, 30, 1)};
    EXPECT_DOUBLE_EQ(GetMemberCourseBest(runs, 1), 99.5);
    EXPECT_DOUBLE_EQ(GetMemberCourseBest({run(1, 1, 50, 2)}, 1), 10000.0);
    // A rerun stands among the runs with a text that is no time: the best
    // is still the lowest time (the car 45.100, RRN, 43.611, 43.800).
    for (const char *rerun : {"RRN", "0", "", "0.000"}) {
        SCOPED_TRACE(rerun);
        db::StandingRun r = run(1, 2, 0, 4);
        r.correctedText = QLatin1String(rerun);
        const std::vector<db::StandingRun> car{run(1, 1, 45.1, 1), r, run(1, 3, 43.611, 1), run(1, 4, 43.8, 1)};
        EXPECT_DOUBLE_EQ(GetMemberCourseBest(car, 1), 43.611);
        EXPECT_DOUBLE_EQ(GetMemberCourseBest({r}, 1), 10000.0);
    }
}

TEST(GridModel, CopiesTheTexts)
{
    db::ClassStandingRead read;
    read.drivers = {driver("C1", "7", "11", 45.0)};
    DisplayRequest req;
    req.classText = "C1";
    const ClassDisplay out = BuildClassDisplay(eventOf(0), read, req, {}, 3);
    StandingsGridModel model;
    model.showClass(out);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 10);
    EXPECT_EQ(model.headerData(9, Qt::Horizontal).toString(), "Total/Diff");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "7");
    EXPECT_EQ(model.data(model.index(0, 0), StandingsGridModel::LinesRole).toInt(), 2);
    EXPECT_TRUE(model.caption().startsWith("Class standings for C1 [1 Cars] ("));
}

} // namespace
