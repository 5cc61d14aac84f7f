// Course values, totals, positions, margins and points without a database.
#include "results/bests.h"
#include "results/positions.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace vm;

namespace {

RunRecord run(int course, int runNumber, double time, int status = 1, int cone = 0, const char *text = "")
{
    RunRecord r;
    r.id = course * 100 + runNumber;
    r.course = course;
    r.runNumber = runNumber;
    r.time = time;
    r.status = status;
    r.cone = cone;
    r.correctedText = QString::fromLatin1(text);
    return r;
}

ScoringRules twoCourses()
{
    ScoringRules r;
    r.style = 1;
    r.runsPerCourse = 3;
    return r;
}

struct TotalCase {
    const char *what;
    std::vector<RunRecord> runs;
    double c1, c2, total;
};

TEST(Totals, TwoCoursesWithVoidAndMissingRuns)
{
    const TotalCase cases[] = {
        {"no runs", {}, kNoTime, kNoTime, kNoTime},
        {"course 1 only", {run(1, 1, 45.0)}, 45.0, kNoTime, 45.0},
        {"both courses", {run(1, 1, 45.1), run(2, 4, 52.3)}, 45.1, 52.3, 97.4},
        {"course 2 begun, no valid run yet", {run(1, 1, 45.0), run(2, 4, 0, 2)}, 45.0, kNoTime, 10045.0},
        {"course 2 all void",
         {run(1, 1, 45.0), run(2, 4, 0, 2), run(2, 5, 0, 3), run(2, 6, 0, 8)},
         45.0,
         kVoidTime,
         10044.997},
        {"course 1 all void",
         {run(1, 1, 0, 2), run(1, 2, 0, 2), run(1, 3, 0, 2), run(2, 4, 52.3)},
         kVoidTime,
         52.3,
         kVoidTime},
        {"course 1 two voids of three", {run(1, 1, 0, 2), run(1, 2, 0, 8)}, kNoTime, kNoTime, kNoTime},
        {"a rerun does not use up a run",
         {run(1, 1, 0, 2), run(1, 2, 0, 2), run(1, 3, 0, 4)},
         kNoTime,
         kNoTime,
         kNoTime},
        {"rerun beside a clean run", {run(1, 1, 0, 4), run(1, 2, 47.123)}, 47.123, kNoTime, 47.123},
        {"course 0 counts as course 1", {run(1, 1, 50.0), run(0, 0, 48.0)}, 48.0, kNoTime, 48.0},
        {"a void course-0 run never spoils a best", {run(1, 1, 50.0), run(0, 0, 0, 2)}, 50.0, kNoTime, 50.0},
    };
    const ScoringRules r = twoCourses();
    for (const TotalCase &c : cases) {
        SCOPED_TRACE(c.what);
        const EntrantFigures f = ComputeEntrantFigures(r, c.runs, {});
        EXPECT_EQ(f.course1, c.c1);
        EXPECT_EQ(f.course2, c.c2);
        EXPECT_EQ(f.total, c.total);
    }
}

// The recomputes ("Recalculate ALL Times") and the bests ("Compute Best
// Times", opening an event, the CSV export, season points) total two courses
// added together without counting a course 2 that has no time yet, take a
// flat-track entrant's best clean times (bests only) and give a RallyCross
// entrant without course-2 runs the course-2 value 0; saving runs sums a
// flat-track course 1, the desk takes its last run.
TEST(Totals, RecomputeAndBestsRules)
{
    ScoringRules two = twoCourses();
    ScoringRules flat;
    flat.family = 6;
    flat.runsPerCourse = 3;
    ScoringRules rally = twoCourses();
    rally.family = 2;
    struct Case {
        const char *what;
        const ScoringRules &rules;
        FigureRule rule;
        std::vector<RunRecord> runs;
        double c1, c2, total;
    };
    const Case cases[] = {
        {"course 2 one DNF of three", two, FigureRule::Bests, {run(1, 1, 45.1), run(2, 4, 0, 2)}, 45.1, kNoTime, 45.1},
        {"course 2 one DNS of three", two, FigureRule::Recompute, {run(1, 1, 45.1), run(2, 4, 0, 8)}, 45.1, kNoTime,
         45.1},
        {"course 2 one DNF, recompute", two, FigureRule::Recompute, {run(1, 1, 45.1), run(2, 4, 0, 2)}, 45.1, kNoTime,
         45.1},
        {"both courses", two, FigureRule::Bests, {run(1, 1, 45.1), run(2, 4, 52.3)}, 45.1, 52.3, 97.4},
        {"course 2 all void", two, FigureRule::Bests,
         {run(1, 1, 45.1), run(2, 4, 0, 2), run(2, 5, 0, 3), run(2, 6, 0, 8)}, 45.1, kVoidTime, 45.1 + 9999.997},
        {"course 1 all void", two, FigureRule::Recompute,
         {run(1, 1, 0, 2), run(1, 2, 0, 3), run(1, 3, 0, 8), run(2, 4, 52.3)}, kVoidTime, 52.3, kVoidTime},
        {"saving still adds a begun course 2", two, FigureRule::Save, {run(1, 1, 45.1), run(2, 4, 0, 2)}, 45.1, kNoTime,
         10045.1},
        {"flat track bests: smallest of each course", flat, FigureRule::Bests,
         {run(1, 1, 40.0), run(1, 2, 42.0), run(1, 3, 44.0), run(2, 4, 50.0), run(2, 5, 51.0), run(2, 6, 0, 2)}, 40.0,
         50.0, 40.0},
        {"flat track recompute: last run, course 2 summed", flat, FigureRule::Recompute,
         {run(1, 1, 40.0), run(1, 2, 42.0), run(1, 3, 44.0), run(2, 4, 50.0), run(2, 5, 51.0), run(2, 6, 0, 2)}, 44.0,
         200.0, 44.0},
        {"a re-run uses up a run when recomputing", two, FigureRule::Recompute,
         {run(1, 1, 0, 2), run(1, 2, 0, 2), run(1, 3, 0, 4)}, kVoidTime, kNoTime, kVoidTime},
        {"a re-run uses up a run when saving", two, FigureRule::Save,
         {run(1, 1, 0, 2), run(1, 2, 0, 2), run(1, 3, 0, 4)}, kVoidTime, kNoTime, kVoidTime},
        {"a re-run does not use up a run for the bests", two, FigureRule::Bests,
         {run(1, 1, 0, 2), run(1, 2, 0, 2), run(1, 3, 0, 4)}, kNoTime, kNoTime, kNoTime},
        {"flat track save: course 1 summed too", flat, FigureRule::Save,
         {run(1, 1, 50.0), run(1, 2, 51.0), run(1, 3, 0, 2)}, 200.0, kNoTime, 200.0},
        {"flat track desk: course 1 the last run", flat, FigureRule::Desk,
         {run(1, 1, 10.0), run(1, 2, 25.0), run(1, 3, 41.0)}, 41.0, kNoTime, 41.0},
        {"flat track bests: all void", flat, FigureRule::Bests, {run(1, 1, 0, 2), run(1, 2, 0, 2), run(1, 3, 0, 8)},
         kVoidTime, kNoTime, kVoidTime},
        {"RallyCross without course-2 runs, bests", rally, FigureRule::Bests, {run(1, 1, 48.0), run(1, 2, 49.0)},
         97.0, 0.0, 97.0},
        {"RallyCross without course-2 runs, recompute", rally, FigureRule::Recompute, {run(1, 1, 48.0)}, 48.0, 0.0,
         48.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const EntrantFigures f = ComputeEntrantFigures(c.rules, c.runs, {}, c.rule);
        EXPECT_DOUBLE_EQ(f.course1, c.c1);
        EXPECT_DOUBLE_EQ(f.course2, c.c2);
        EXPECT_DOUBLE_EQ(f.total, c.total);
    }
}

TEST(Totals, FamilyRules)
{
    ScoringRules rally;
    rally.family = 2;
    rally.runsPerCourse = 3;
    // A DNF on run 2 counts the class's slowest clean run 2 (50.0) + 10.
    const auto slowest = [](int runNumber) { return runNumber == 2 ? 50.0 : 0.0; };
    EXPECT_EQ(ComputeEntrantFigures(rally, {run(1, 1, 48.0), run(1, 2, 0, 2), run(1, 3, 49.0, 1, 1)}, slowest).total,
              48.0 + 60.0 + 51.0);

    ScoringRules flat;
    flat.family = 6;
    // Cumulative times read in run order, whatever order the rows come in.
    EXPECT_EQ(ComputeEntrantFigures(flat, {run(1, 3, 41.0), run(1, 1, 10.0), run(1, 2, 25.0)}, {}).course1, 41.0);
    EXPECT_EQ(ComputeEntrantFigures(flat, {run(1, 1, 10.0), run(1, 2, 0, 2)}, {}).course1, kVoidTime);
    EXPECT_EQ(ComputeEntrantFigures(flat, {run(2, 1, 50.0), run(2, 2, 51.0), run(2, 3, 0, 2)}, {}).course2, 200.0);

    ScoringRules multi;
    multi.family = 9;
    EXPECT_EQ(ComputeEntrantFigures(multi,
                                    {run(1, 1, 45, 1, 0, "45"), run(1, 2, 43.5, 1, 0, "43.5"), run(2, 3, 50.2, 1, 0, "50.2")},
                                    {})
                  .total,
              93.7);
    EXPECT_EQ(ComputeEntrantFigures(multi, {run(3, 1, 40, 1, 0, "44")}, {}).total, 44.0);
    // No clean run: a sentinel, never 0 (which would rank first).
    EXPECT_EQ(ComputeEntrantFigures(multi, {run(1, 1, 0, 2, 0, "DNF")}, {}).total, kVoidTime);
    EXPECT_EQ(ComputeEntrantFigures(multi, {}, {}).total, kNoTime);

}

// The lane rule of two-lane events: course 1 the best of the left lane,
// course 2 the best of the right lane, total best 1 + best 2; a lane
// without a run keeps 10000, so a one-lane car totals above 10000. Run
// values: status 0 10000, DNF and red light 9999.997, DSQ 9999.999, DNS
// 9999.998, else the time plus cones x 2 and off-courses x 10.
TEST(EntrantFigures, TwoLaneBestOfEachLaneAndTheirSum)
{
    ScoringRules lanes;
    lanes.family = 1;
    lanes.conePenalty = 2;
    lanes.gatePenalty = 10;
    struct Case {
        const char *what;
        std::vector<RunRecord> runs;
        double best1, best2, total;
    };
    const Case cases[] = {
        {"one run a lane", {run(1, 1, 30.0), run(2, 1, 31.0), run(1, 2, 0, 2)}, 30.0, 31.0, 61.0},
        // The two fastest runs are both right-lane runs.
        {"lanes' orders differ",
         {run(1, 1, 16.145), run(1, 2, 15.940), run(2, 1, 15.780), run(2, 2, 15.900)},
         15.940, 15.780, 31.720},
        {"left lane only", {run(1, 1, 30.1), run(1, 2, 30.5)}, 30.1, 10000, 10030.1},
        {"right lane only a DNF", {run(1, 1, 30.0), run(2, 1, 0, 2)}, 30.0, 9999.997, 10029.997},
        {"red light, DSQ and DNS",
         {run(1, 1, 0, 4), run(2, 1, 0, 3), run(2, 2, 0, 8)}, 9999.997, 9999.998, 19999.995},
        {"DSQ alone", {run(2, 1, 0, 3)}, 10000, 9999.999, 19999.999},
        {"cones and an off-course", {run(1, 1, 13.5, 1, 102), run(1, 2, 14.0, 1, 1), run(2, 1, 20.0, 1, 3)},
         16.0, 26.0, 42.0},
        {"status 0 is no run", {run(1, 1, 12.0, 0), run(2, 1, 13.0)}, 10000, 13.0, 10013.0},
        {"a stored course 0 is the left lane", {run(0, 1, 12.5), run(2, 1, 13.0)}, 12.5, 13.0, 25.5},
        {"no runs", {}, 10000, 10000, 20000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const EntrantFigures f = ComputeEntrantFigures(lanes, c.runs, {});
        EXPECT_DOUBLE_EQ(f.course1, c.best1);
        EXPECT_DOUBLE_EQ(f.course2, c.best2);
        EXPECT_DOUBLE_EQ(f.total, c.total);
        const EntrantFigures direct = LaneBests(lanes, c.runs);
        EXPECT_DOUBLE_EQ(direct.total, c.total);
    }
}

// ------------------------------------------------------------ positions

ClassEntry entry(const char *car, double total, bool hasTotal = true, bool dsq = false, double index = 1.0)
{
    ClassEntry e;
    e.classDes = "A";
    e.carNumber = QString::fromLatin1(car);
    e.total = total;
    e.hasTotal = hasTotal;
    e.dsq = dsq;
    e.index = index;
    return e;
}

TEST(Positions, PlacesMarginsAndPointsWithTies)
{
    std::vector<ClassEntry> cls = {
        entry("7", 53.0),  entry("12", 51.25), entry("3", 50.0), entry("9", 51.25),
        entry("4", 0, false), entry("5", kVoidTime), entry("6", 49.0, true, true),
    };
    const ClassRanking r = RankClass(0, cls);
    EXPECT_EQ(r.leaderValue, 50.0);
    EXPECT_EQ(r.runnerUpValue, 51.25);
    struct Expect { const char *car; int pos; double margin; int points; };
    const Expect expected[] = {
        {"3", 1, 1.25, 20},
        {"9", 2, -1.25, 16},  // equal totals: consecutive places by car number
        {"12", 3, -1.25, 13},
        {"7", 4, -3.0, 11},
        {"5", 5, 0, 9},       // no valid time: placed behind every timed entrant, no margin, points by place
        {"6", 6, 1.0, 7}, // disqualified: behind everyone, his own margin
        {"4", 10000, 0, 0},   // no total: no place
    };
    for (const Expect &x : expected) {
        SCOPED_TRACE(x.car);
        const auto it = std::find_if(cls.begin(), cls.end(), [&](const ClassEntry &e) { return e.carNumber == x.car; });
        ASSERT_NE(it, cls.end());
        EXPECT_EQ(it->finPos, x.pos);
        EXPECT_DOUBLE_EQ(it->margin, x.margin);
        EXPECT_EQ(it->points, x.points);
    }
}

TEST(Positions, PointsByPlace)
{
    const int expected[] = {0, 20, 16, 13, 11, 9, 7, 6, 5, 4, 3, 2, 1, 1};
    for (int place = 0; place <= 13; ++place)
        EXPECT_EQ(PointsForPlace(place), expected[place]) << place;
    EXPECT_EQ(PointsForPlace(40), 1);
    EXPECT_EQ(PointsForPlace(10000), 0);

    std::vector<ClassEntry> many;
    for (int i = 0; i < 14; ++i)
        many.push_back(entry(QByteArray::number(i + 1).constData(), 40.0 + i));
    RankClass(0, many);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(many[size_t(i)].points, PointsForPlace(i + 1));
}

TEST(Positions, LeaderWithoutValidTimeGivesNoMarginsButPointsByPlace)
{
    std::vector<ClassEntry> cls = {entry("1", kVoidTime), entry("2", kNoTime)};
    RankClass(0, cls);
    EXPECT_EQ(cls[0].finPos, 1);
    EXPECT_EQ(cls[0].margin, 0);
    EXPECT_EQ(cls[0].points, 20);
    EXPECT_EQ(cls[1].margin, 0);
    EXPECT_EQ(cls[1].points, 16);
    // A leader value of 0 or below: nobody in the class gets points.
    std::vector<ClassEntry> zero = {entry("1", 50.0), entry("2", 51.0)};
    zero[0].finPos = 1;
    zero[1].finPos = 2;
    ApplyMarginsAndPoints(0, zero, 0.0, 51.0);
    EXPECT_EQ(zero[0].points, 0);
    EXPECT_EQ(zero[1].points, 0);
    std::vector<ClassEntry> single = {entry("1", 47.5)};
    RankClass(0, single);
    EXPECT_EQ(single[0].margin, 0);
    EXPECT_EQ(single[0].points, 20);
}

TEST(Positions, IndexedAndIndexOnlyClasses)
{
    // Indexed: ranked by total x index, margins scaled back to raw time.
    std::vector<ClassEntry> cls = {entry("1", 50.0, true, false, 0.9), entry("2", 46.0, true, false, 1.0)};
    const ClassRanking r = RankClass(1, cls);
    EXPECT_EQ(cls[0].finPos, 1); // 50 x 0.9 = 45 beats 46 x 1.0
    EXPECT_EQ(cls[1].finPos, 2);
    EXPECT_DOUBLE_EQ(r.leaderValue, 45.0);
    EXPECT_DOUBLE_EQ(cls[0].margin, 1.0);  // runner-up's raw 46 - 45 / his index 1.0
    EXPECT_DOUBLE_EQ(cls[1].margin, -1.0); // 45 / 1.0 - 46

    std::vector<ClassEntry> only = {entry("1", 50.0, true, false, 0.9), entry("2", 46.0, true, false, 1.0)};
    RankClass(99, only);
    EXPECT_EQ(only[0].finPos, 1);
    EXPECT_EQ(only[0].margin, 0);
    EXPECT_EQ(only[0].points, 20);
    EXPECT_EQ(only[1].points, 16);

    std::vector<ClassEntry> missing = {entry("1", 50.0)};
    missing[0].hasIndex = false;
    EXPECT_EQ(RankClass(1, missing).missingIndex, 0);
}

} // namespace
