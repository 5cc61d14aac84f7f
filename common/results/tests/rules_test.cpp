// Corrected times, sentinels, texts and penalty codes: tables of cases shared
// by the administration and timing-desk entry points.
#include "results/correctedtime.h"
#include "results/penalty.h"
#include "results/runsgrid.h"

#include <gtest/gtest.h>

using namespace vm;

namespace {

ScoringRules rules(int family, bool missedGates = false)
{
    ScoringRules r;
    r.family = family;
    r.eventType = family;
    r.showMissedGates = missedGates;
    return r;
}

struct CorrectedCase {
    int family;
    bool missedGates;
    double time;
    int cone;
    int status;
    double expected;
};

// Every family, both gate modes, every status class.
const CorrectedCase kCorrected[] = {
    {0, false, 45.123, 2, 1, 49.123},
    {0, false, 45.123, 0, 1, 45.123},
    {0, false, 60.0, 203, 1, 466.0},    // gates not counted: whole field is cones
    {0, true, 60.0, 203, 1, 86.0},      // show missed gates: 3 cones, 2 gates
    {0, true, 45.123, 102, 1, 59.123},
    {0, true, 45.123, 99, 1, 243.123},  // below 100 the field is cones
    {1, false, 12.345, 0, 1, 12.345},
    {1, false, 12.345, 0, 4, 9999.997}, // red light
    {2, false, 60.0, 203, 1, 86.0},     // RallyCross counts gates always
    {2, false, 60.0, 5, 2, 9999.997},
    {5, false, 50.5, 1, 1, 52.5},
    {6, false, 41.0, 0, 1, 41.0},
    {9, false, 40.0, 2, 1, 44.0},
    {0, false, 45.0, 0, 17, 45.0},      // low four bits 1: clean
    {0, false, 45.0, 0, 24, 9999.998},  // low four bits 8: DNS
    {0, false, 45.0, 0, 8, 9999.998},
    {0, false, 45.0, 0, 0, 9999.997},
    {0, false, 45.0, 0, 2, 9999.997},
    {0, false, 45.0, 0, 3, 9999.997},
    {0, false, 45.0, 0, 5, 9999.997},
    {0, false, 45.0, 0, 15, 9999.997},
    {0, false, 45.0, -3, 1, 45.0},      // a negative field counts nothing
    {0, false, 0.1 + 0.2, 0, 1, 0.3},   // float noise never shows
    {0, false, 45.1235, 0, 1, 45.124},  // a half thousandth rounds on its decimal text
};

TEST(CorrectedTime, OneTableForAdminAndDesk)
{
    for (const CorrectedCase &c : kCorrected) {
        const ScoringRules r = rules(c.family, c.missedGates);
        SCOPED_TRACE(testing::Message() << "family " << c.family << " gates " << c.missedGates << " time " << c.time
                                        << " cone " << c.cone << " status " << c.status);
        const double admin = ComputeCorrectedTime(r, c.time, c.cone, c.status);
        const double desk = DetermineTime(r, c.time, c.cone, c.status);
        EXPECT_EQ(admin, c.expected);
        EXPECT_EQ(desk, admin);
    }
}

// The one penalty sum in both its forms: seconds (shown to the thousandth)
// and whole milliseconds give the same time; worked by hand.
struct SumCase {
    double raw;
    int cones;
    int gates;
    double conePenalty;
    double gatePenalty;
    const char *shown;
    qint64 ms;
};

const SumCase kSums[] = {
    {45.123, 2, 0, 2.0, 10.0, "49.123", 49123},  // 45.123 + 2 x 2
    {60.0, 3, 2, 2.0, 10.0, "86.000", 86000},    // 60 + 3 x 2 + 2 x 10
    {45.123, 2, 1, 2.0, 10.0, "59.123", 59123},  // 45.123 + 4 + 10
    {12.345, -1, 0, 2.0, 10.0, "10.345", 10345}, // a cone taken off
    {50.5, 3, 0, 1.5, 10.0, "55.000", 55000},    // 50.5 + 3 x 1.5
    {0.1, 2, 1, 0.2, 0.3, "00.800", 800},        // 0.1 + 0.4 + 0.3: no float noise
    {45.123, 0, 0, 2.0, 10.0, "45.123", 45123},
};

TEST(CorrectedTime, OnePenaltySumInSecondsAndMilliseconds)
{
    for (const SumCase &c : kSums) {
        SCOPED_TRACE(c.shown);
        const double seconds = PenaltySum(c.raw, c.cones, c.gates, c.conePenalty, c.gatePenalty);
        EXPECT_EQ(FormatTime00(seconds), QLatin1String(c.shown));
        EXPECT_EQ(PenaltySum(ToMs(c.raw), c.cones, c.gates, ToMs(c.conePenalty), ToMs(c.gatePenalty)), c.ms);
        if (c.gates == 0) {
            EXPECT_EQ(PenaltySum(c.raw, c.cones, c.conePenalty), seconds);
            EXPECT_EQ(PenaltySum(ToMs(c.raw), c.cones, ToMs(c.conePenalty)), c.ms);
        }
    }
    // A count read from text may be fractional.
    EXPECT_EQ(FormatTime00(PenaltySum(40.0, 1.5, 2.0)), QLatin1String("43.000"));
}

TEST(CorrectedTime, SentinelsRankBehindEveryRealTime)
{
    EXPECT_LT(9999.0, kVoidTime);
    EXPECT_LT(kVoidTime, kDnsTime);
    EXPECT_LT(kDnsTime, kNoTime);
    EXPECT_LT(kVoidMs, kDnsMs);
    EXPECT_LT(kDnsMs, kNoTimeMs);
}

struct TextCase {
    int family;
    bool missedGates;
    double time;
    int cone;
    int status;
    const char *recomputed; // VmAdmin recompute
    const char *desk;       // desk recompute
    const char *deskRow;    // desk run-row writer
};

const TextCase kTexts[] = {
    {0, false, 47.123, 0, 1, "47.123", "47.123", "47.123"},
    {0, false, 5.2, 0, 1, "05.200", "05.200", "05.200"},
    {0, false, 45.123, 2, 1, "49.123(2)", "49.123(2)", "49.123(2)"},
    {0, true, 50.0, 102, 1, "64.000(1,2)", "64.000(1,2)", "64.000(2c1g)"},
    {0, true, 45.123, 100, 1, "55.123(1,0)", "55.123(1,0)", "55.123(0c1g)"},
    {0, false, 30.0, 2, 2, "9999.997(2)", "9999.997(2)", "DNF"},
    {0, true, 30.0, 2, 2, "9999.997(2)", "9999.997(2)", "DNF"}, // a void run never shows a valid time
    {0, false, 30.0, 0, 2, "DNF", "DNF", "DNF"},
    {0, false, 30.0, 0, 8, "DNS", "DNS", "DNF"},
    {0, false, 30.0, 0, 3, "DSQ", "DSQ", "DNF"},
    {0, false, 30.0, 0, 4, "RRN", "RRN", "DNF"},
    {1, false, 30.0, 0, 4, "RL", "RRN", "DNF"},
    // The two-lane desk's own form: 32.345 + 2 x 2 + 1 x 10, 12.345 + 1 x 2.
    {1, true, 32.345, 102, 1, "46.345(1,2)", "46.345(1,2)", "46.345(2,1)"},
    {1, false, 12.345, 1, 1, "14.345(1)", "14.345(1)", "14.345(1)"},
    {1, false, 12.3, 1, 1, "14.300(1)", "14.300(1)", "14.3(1)"},
    {1, false, 5.2, 0, 1, "05.200", "05.200", "05.200"},
};

TEST(CorrectedTime, EachProgramKeepsItsText)
{
    for (const TextCase &c : kTexts) {
        const ScoringRules r = rules(c.family, c.missedGates);
        SCOPED_TRACE(testing::Message() << c.recomputed);
        EXPECT_EQ(RecomputedRunText(r, c.time, c.cone, c.status), QString::fromLatin1(c.recomputed));
        EXPECT_EQ(RecomputedRunText(r, c.time, c.cone, c.status, true), QString::fromLatin1(c.desk));
        EXPECT_EQ(DeskRunRowText(r, c.time, c.cone, c.status), QString::fromLatin1(c.deskRow));
    }
}

// ------------------------------------------------------------ penalty codes

struct PenaltyCase {
    const char *text;
    double raw;
    double slowest;
    double fastest;
    double expected;
    bool readable;
};

const PenaltyCase kPenalties[] = {
    {"", 42.31, 60, 40, 42.31, true},
    {"+G", 42.31, 60, 40, 47.31, true},
    {"+X", 42.31, 60, 40, 47.31, true},
    {"+WD", 42.0, 999.999, 999, 1004.999, true},    // no other clean run: below the cap of 1998
    {"+DNS", 42.0, 75.0, 40.0, 80.0, true},         // 85 capped at twice the fastest
    {"+DNF", 42.0, 60.0, 50.0, 65.0, true},
    {"+FTH", 42.0, 60.0, 50.0, 65.0, true},
    {"+COG", 42.0, 60.0, 50.0, 65.0, true},
    {"+REV", 42.0, 60.0, 25.0, 50.0, true},         // 65 capped to 50
    {"WD", 42.0, 60.0, 50.0, 65.0, true},           // the desk stores codes without "+" too
    {"+3", 40.0, 0, 0, 46.0, true},                 // cones, 2 s each
    {"+0", 40.0, 0, 0, 40.0, true},
    {"+32767", 40.0, 0, 0, 65574.0, true},          // the largest 16-bit count
    {"+32768", 40.0, 0, 0, 40.0, false},            // no 16-bit count: cannot be read
    {"+", 40.0, 0, 0, 40.0, false},                 // "+" and nothing: no count to read
    {"+G3", 40.0, 0, 0, 40.0, false},               // not a code, not a count
    {"NONE", 40.0, 0, 0, 40.0, true},
    {"+wd", 40.0, 0, 0, 40.0, false},               // letter case counts: not a code, not a number
};

TEST(PenaltyCodes, TimeThatCounts)
{
    ScoringRules r = rules(9);
    for (const PenaltyCase &c : kPenalties) {
        SCOPED_TRACE(c.text);
        bool ok = true;
        const qint64 ms = PenaltyTimeMs(r, c.raw, QString::fromLatin1(c.text), {c.slowest, c.fastest}, &ok);
        EXPECT_EQ(FromMs(ms), c.expected);
        EXPECT_EQ(ok, c.readable);
    }
}

// ------------------------------------------------------------ runs list cells

struct GridCase {
    int family;
    bool missedGates;
    const char *time;
    const char *penalty;
    int status;
    int cones;
    const char *shown;
};

const GridCase kGrid[] = {
    {0, false, "45.123", "", 1, 0, "45.123"},
    {0, false, "45.123", "+2", 1, 2, "49.123(2)"},
    {0, true, "45.123", "+2+1", 1, 102, "59.123(2,1)"},
    {2, false, "60", "+3+2", 1, 203, "86.000(3,2)"},
    {9, false, "40", "+2", 1, 2, "44.000+2"},
    {0, false, "45", "DNF", 2, 0, "DNF"},
    {1, false, "45", "RL", 4, 0, "RL"},
    {0, false, "45", "RRN", 4, 0, "RRN"},
    {0, false, "", "DNS", 8, 0, "DNS"},
};

TEST(RunsGrid, RowHelpers)
{
    for (const GridCase &c : kGrid) {
        SCOPED_TRACE(c.shown);
        RunsGridModel g;
        const int row = g.appendRow();
        g.setCell(row, RunsGridModel::ColTime, QString::fromLatin1(c.time));
        g.setCell(row, RunsGridModel::ColPenalty, QString::fromLatin1(c.penalty));
        const ScoringRules r = rules(c.family, c.missedGates);
        EXPECT_EQ(GetRunStatus(g, row), c.status);
        EXPECT_EQ(GetCones(r, g, row), c.cones);
        EXPECT_EQ(FormatRunTime(r, g, row), QString::fromLatin1(c.shown));
    }
    ScoringRules dnfTimes = rules(0);
    dnfTimes.showDnfTimes = true;
    RunsGridModel g;
    g.appendRow();
    g.setCell(0, RunsGridModel::ColTime, "45.5");
    g.setCell(0, RunsGridModel::ColPenalty, "DNF");
    EXPECT_EQ(FormatRunTime(dnfTimes, g, 0), "45.500+DNF");
}

TEST(RunsGrid, CellsOfStoredRuns)
{
    const ScoringRules gates = rules(0, true);
    const ScoringRules plain = rules(0);
    EXPECT_EQ(PenaltyCellText(plain, 0, 1), "");
    EXPECT_EQ(PenaltyCellText(plain, 2, 1), "+2");
    EXPECT_EQ(PenaltyCellText(gates, 203, 1), "+3+2");
    EXPECT_EQ(PenaltyCellText(plain, 203, 1), "+203");
    EXPECT_EQ(PenaltyCellText(plain, 0, 2), "DNF");
    // A void run stored with cones keeps its status, so a re-save cannot
    // turn it into a clean run.
    EXPECT_EQ(PenaltyCellText(plain, 2, 2), "DNF");
    EXPECT_EQ(RawTimeCellText(0), "0");
    EXPECT_EQ(RawTimeCellText(0.5), ".500");
    EXPECT_EQ(RawTimeCellText(45.1), "45.100");
}

} // namespace
