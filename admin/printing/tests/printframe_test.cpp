// The print windows' shared logic without a window: captions, the heat
// labels and their up-downs, the Print button's request and settings, the
// challenge limits and ladder options, and the skip-mark reset on both
// engines.
#include "printing/printframe.h"
#include "printing/printservices.h"

#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using namespace vm::printing;

TEST(PrintFrame, CaptionsByKindAndScope)
{
    const struct { int kind, scope; const char *cls, *caption; } cases[] = {
        {0, 0, "", "Print Entrants, All Classes"},
        {1, 1, "", "Print Results, selected classes"},
        {2, 0, "", "Print Grid Sheets, All Classes"},
        {3, 0, "", "Print Challenge Info, All Classes"},
        {4, 2, "SM", "Print Special for SM"},
        {0, 2, "A", "Print Entrants for A"},
        {7, 5, "A", "Print "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintCaption(c.kind, c.scope, QString::fromLatin1(c.cls)), QString::fromLatin1(c.caption)) << c.caption;
    EXPECT_EQ(EntrantLoadCaption(0, {}), QStringLiteral("Print entrants, All Classes"));
    EXPECT_EQ(EntrantLoadCaption(1, {}), QStringLiteral("Print entrants, selected classes"));
    EXPECT_EQ(EntrantLoadCaption(2, QStringLiteral("B")), QStringLiteral("Print entrants of B"));
}

TEST(PrintFrame, HeatLabelsReadAsTheReportRunReadsThem)
{
    const struct { const char *label; int number, filter; } cases[] = {
        {"Run heat: All", 0, 0}, {"Run heat: 1", 1, 1}, {"Run heat: 9", 9, 9},
        {"Run heat: 10", 10, 10}, {"Work heat: 3", 3, 3}, {"Work heat: All", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HeatNumberOf(QString::fromLatin1(c.label)), c.number) << c.label;
        EXPECT_EQ(HeatFilterOf(QString::fromLatin1(c.label)), c.filter) << c.label;
    }
}

TEST(PrintFrame, UpDownsStepFromAllToTenAndBack)
{
    // Nine presses of Up give 9, the tenth 10, more keep 10.
    HeatLabels l;
    for (int i = 0; i < 9; ++i)
        l = PressHeat(l, Heat::Run, true, false);
    EXPECT_EQ(l.run, QStringLiteral("Run heat: 9"));
    l = PressHeat(l, Heat::Run, true, false);
    EXPECT_EQ(l.run, QStringLiteral("Run heat: 10"));
    l = PressHeat(l, Heat::Run, true, false);
    EXPECT_EQ(l.run, QStringLiteral("Run heat: 10"));
    l = PressHeat(l, Heat::Run, false, false);
    EXPECT_EQ(l.run, QStringLiteral("Run heat: 9"));

    // Results window: the two heats are independent.
    HeatLabels both;
    both = PressHeat(both, Heat::Work, true, false);
    both = PressHeat(both, Heat::Run, true, false);
    EXPECT_EQ(both.run, QStringLiteral("Run heat: 1"));
    EXPECT_EQ(both.work, QStringLiteral("Work heat: 1"));
    both = PressHeat(both, Heat::Run, false, false);
    EXPECT_EQ(both.run, QStringLiteral("Run heat: All"));
    both = PressHeat(both, Heat::Run, false, false);
    EXPECT_EQ(both.run, QStringLiteral("Run heat: All"));
    EXPECT_EQ(both.work, QStringLiteral("Work heat: 1"));
}

TEST(PrintFrame, EntrantHeatsExcludeEachOther)
{
    const struct { const char *what; HeatLabels from; Heat heat; bool up; const char *run, *work; } cases[] = {
        {"run 2 after work 3", {"Run heat: 1", "Work heat: 3"}, Heat::Run, true, "Run heat: 2", "Work heat: All"},
        {"work up after run 2", {"Run heat: 2", "Work heat: All"}, Heat::Work, true, "Run heat: All", "Work heat: 1"},
        {"down from 1 keeps the other", {"Run heat: 1", "Work heat: 4"}, Heat::Run, false, "Run heat: All",
         "Work heat: 4"},
        {"down from 3 clears the other", {"Run heat: 3", "Work heat: 4"}, Heat::Run, false, "Run heat: 2",
         "Work heat: All"},
        {"up at 10 changes nothing", {"Run heat: 10", "Work heat: 4"}, Heat::Run, true, "Run heat: 10",
         "Work heat: 4"},
        {"down at All changes nothing", {"Run heat: 5", "Work heat: All"}, Heat::Work, false, "Run heat: 5",
         "Work heat: All"},
    };
    for (const auto &c : cases) {
        const HeatLabels l = PressHeat(c.from, c.heat, c.up, true);
        EXPECT_EQ(l.run, QString::fromLatin1(c.run)) << c.what;
        EXPECT_EQ(l.work, QString::fromLatin1(c.work)) << c.what;
    }
}

TEST(PrintFrame, PrintChoiceKeepsSettingsByDestination)
{
    PrintSettings s;
    s.kind = 1;
    s.windowSize = 1;
    s.copies = 2;
    FrameChoice c;
    c.reportNumber = 101;
    c.destination = 1;
    c.copies = QStringLiteral("3.6");
    c.heats = {QStringLiteral("Run heat: 10"), QStringLiteral("Work heat: All")};
    reports::PrintRequest r = TakePrintChoice(c, s);
    EXPECT_EQ(s.lastReportNumber, 101);
    EXPECT_EQ(s.destination, 1);
    EXPECT_EQ(s.copies, 4);
    EXPECT_EQ(s.windowSize, 1); // only a Window print takes the size
    EXPECT_EQ(r.number, 101);
    EXPECT_EQ(r.kind, reports::ReportKind::Results);
    EXPECT_EQ(r.destination, reports::Destination::Printer);
    EXPECT_EQ(r.copies, 4);
    EXPECT_EQ(r.runHeat, 10);
    EXPECT_EQ(r.workHeat, 0);

    c.copies = QStringLiteral("many");
    TakePrintChoice(c, s);
    EXPECT_EQ(s.copies, 0);

    c.destination = 0;
    c.windowSize = 0;
    r = TakePrintChoice(c, s);
    EXPECT_EQ(s.windowSize, 0);
    EXPECT_TRUE(r.halfScreen);

    c.destination = 2;
    c.diskType = 4;
    r = TakePrintChoice(c, s);
    EXPECT_EQ(r.destination, reports::Destination::Disk);
    EXPECT_EQ(r.diskType, reports::DiskType::Csv);
}

TEST(PrintFrame, ChallengeLimitsAndLadderOptions)
{
    PrintSettings s;
    const struct { const char *max, *min; int wantMax, wantMin; } cases[] = {
        {"12", "6", 12, 6}, {"abc", "", 12, 6}, {" 7.6 ", "3.4", 8, 3}, {"", "x", 8, 3}, {"99999999", "4", 8, 4},
    };
    for (const auto &c : cases) {
        TakeChallengeLimits(QString::fromLatin1(c.max), QString::fromLatin1(c.min), s);
        EXPECT_EQ(s.maxChallengePosition, c.wantMax) << c.max;
        EXPECT_EQ(s.minChallengeClassSize, c.wantMin) << c.min;
    }
    EXPECT_EQ(LadderSizeOf(0), 32);
    EXPECT_EQ(LadderSizeOf(1), 16);
    EXPECT_EQ(LadderSizeOf(2), 8);
    EXPECT_EQ(LadderSizeOf(3), 4);

    ChallengeChoice choice;
    choice.group = 1;
    choice.count = 2;
    choice.classPositionOverride = true;
    const LadderOptions o = LadderOptionsOf(choice, s);
    EXPECT_EQ(o.group, vm::ChallengeGroup::Ladies);
    EXPECT_EQ(o.bracketSize, 8);
    EXPECT_EQ(o.maxChalPosition, 8);
    EXPECT_EQ(o.minChalCarsPerClass, 4);
    reports::PrintRequest r;
    ApplyChallengeChoice(choice, s, r);
    EXPECT_EQ(r.challengeGroup, reports::ChallengeGroup::Ladies);
    EXPECT_TRUE(r.classPositionOverride);
    EXPECT_EQ(r.maxChallengePosition, 8);
}

class SkipMarks : public EventTest {};

TEST_P(SkipMarks, ResetPutsEveryEntrantBackInTheChallenge)
{
    ExecuteSql(db(), QStringLiteral("DELETE FROM Driver"));
    for (const char *number : {"1", "2", "3"})
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No,"
                                                    " Dr_Skip_Challenge) VALUES ('A', ?, ?, ?)"),
                               {QString::fromLatin1(number), QStringLiteral("M") + QString::fromLatin1(number),
                                QString::fromLatin1(number) == QLatin1String("2") ? 0 : 1})
                        .ok());
    QString error;
    ASSERT_TRUE(ResetSkipChallengeFlags(db(), &error)) << error.toStdString();
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE Dr_Skip_Challenge <> 0")).scalar().toInt(),
              0);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar().toInt(), 3);
}

VM_INSTANTIATE_ENGINES(SkipMarks);

} // namespace
} // namespace vm::test
