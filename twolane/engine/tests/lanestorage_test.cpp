// Two-lane run storage on both engines: a pair with cones, an off-course
// and a red light becomes two run rows on their lanes' courses, the cars'
// bests and totals and two notices (Announce rows and record files); a
// penalty added afterwards updates the same row without a notice; a lane's
// runs are numbered on their own; refused runs write nothing; a car
// corrected on its pane moves its run and both cars are worked out again;
// an off-course run reads back alike through the shared scoring; a run
// another PC stores for the pair's second car while the pair is being stored
// never shares its number with the pair's run; each lane keeps its own best
// and the total is their sum, whichever order the runs come in, and the
// pane's improvement text reads the pane's lane.
#include "qtprint.h"
#include "laneevent.h"
#include "engine/panelookups.h"
#include "engine/panemodel.h"

#include "recording/runnumbering.h"

#include "results/bests.h"
#include "results/correctedtime.h"


#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <thread>

using namespace vm;
using namespace vm::twolane;

namespace {

const QString kPairStamp = QStringLiteral("06/14/2025  13:05:09");

class LaneStorageTest : public LaneEventTest {
protected:
    static LaneRunInput pane(const char *car, int lane, const char *time, const char *rt = "0.600",
                             const char *sixty = "2.000")
    {
        LaneRunInput in;
        in.car = QString::fromLatin1(car);
        in.classDes = QStringLiteral("STR");
        in.name = QStringLiteral("Ann Lee");
        in.lane = lane;
        in.setTimeText(QString::fromLatin1(time));
        in.setFigures(QString::fromLatin1(rt), QString::fromLatin1(sixty));
        in.timeStamp = kPairStamp;
        return in;
    }
    // The car's runs: course/run/time/cone/status/corrected/RT/60ft.
    QStringList runs(const char *car)
    {
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT CT_CourseNum, CT_RunNumber, CT_Time, CT_Cone, CT_Stat,"
                                                      " CT_CorrectedTime, CT_RT, CT_60FT FROM CombTimes"
                                                      " WHERE CT_ClassDes = 'STR' AND CT_DR_Number = ? ORDER BY CT_ID"),
                                       {QString::fromLatin1(car)});
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i) {
            QStringList f;
            for (int c = 0; c < 8; ++c)
                f << (r.value(i, c).isNull() ? QStringLiteral("-") : QString::number(r.value(i, c).toDouble()));
            f[5] = r.value(i, 5).toString();
            out << f.join(u'/');
        }
        return out;
    }
    // The car's bests and total on its Driver row.
    QString figures(const char *car)
    {
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT DR_BestCourse1, DR_BestCourse2, DR_Total FROM Driver"
                                                      " WHERE DR_ClassDes = 'STR' AND DR_Number = ?"),
                                       {QString::fromLatin1(car)});
        auto n = [&](int c) { return QString::number(r.value(0, c).toDouble(), 'g', 12); };
        return n(0) + u'/' + n(1) + u'/' + n(2);
    }
    // The Announce rows: action/car/course/run/time/stat/cone/corrected/total.
    QStringList notices()
    {
        const SqlResult r = ExecuteSql(db(),
                                       QStringLiteral("SELECT AN_Action, AN_Number, AN_CourseNum, AN_RunNum, AN_Time,"
                                                      " AN_Stat, AN_Cone, AN_CorrectedTime, AN_Total FROM Announce"
                                                      " ORDER BY AN_ID"));
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i) {
            QStringList f;
            for (int c = 0; c < 9; ++c)
                f << r.value(i, c).toString();
            out << f.join(u'/');
        }
        return out;
    }
};

// A pane's run input comes from its figures: the same input the pane's
// captions gave when they were read as text (the strict time, "YES" for a
// red light, no reaction or 60-foot time for a blank, a bye or "---").
TEST(LaneRunOf, APanesFiguresGiveTheRunAsItsCaptionsDid)
{
    struct Case {
        const char *time, *rt, *rl, *sixtyFt;
        int index;
        bool dnf;
        std::optional<PaneTime> run;
        bool redLight;
        std::optional<double> storedRt, storedSixty;
    };
    const PaneTime clean{QStringLiteral("45.123"), 45.123, 0, 0};
    const Case cases[] = {
        {"45.123", "0.512", "NO", "2.101", 0, false, clean, false, 0.512, 2.101},
        {"32.345\r\n+2 +1oc", "0.450", "YES", "1.900", 3, false, PaneTime{QStringLiteral("32.345"), 32.345, 2, 1}, true,
         0.45, 1.9},
        {"30.000\r\n+0 +3oc", "", "", "", 1, true, PaneTime{QStringLiteral("30.000"), 30.0, 0, 3}, false, std::nullopt,
         std::nullopt},
        {"05.123+2", "0.600", "NO", "", 0, false, PaneTime{QStringLiteral("05.123"), 5.123, 2, 0}, false, 0.6,
         std::nullopt},
        {"", " ", "", "", 5, false, PaneTime{}, false, std::nullopt, std::nullopt}, // a bye
        {"0.000", "---", " YES ", "", 2, false, PaneTime{QStringLiteral("0.000"), 0.0, 0, 0}, true, std::nullopt,
         std::nullopt},
        {"DNF", "0.512", "NO", "", 0, true, std::nullopt, false, 0.512, std::nullopt},
        {"\r\n+1", "0.512", "NO", "", 0, false, std::nullopt, false, 0.512, std::nullopt},
        {"45.123\r\n+100", "0.512", "NO", "", 0, false, std::nullopt, false, 0.512, std::nullopt},
        // Captions no writer of the desk makes, read as they were.
        {"1.000\r\n+2oc", "0.5", "NO", "", 1, false, PaneTime{QStringLiteral("1.000"), 1.0, 0, 2}, false, 0.5,
         std::nullopt},
        {"45.123+1+1", "0.512", "NO", "", 0, false, PaneTime{QStringLiteral("45.123"), 45.123, 2, 0}, false, 0.512,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        PaneRecord p;
        p.carNo = QStringLiteral("12");
        p.carClass = QStringLiteral("STR");
        p.name = QStringLiteral("Ann Lee");
        p.time = ReadPaneClock(QString::fromLatin1(c.time));
        p.rt = ReadPaneFigure(QString::fromLatin1(c.rt));
        p.rl = ReadPaneLight(QString::fromLatin1(c.rl));
        p.sixtyFt = ReadPaneFigure(QString::fromLatin1(c.sixtyFt));
        p.dnf = c.dnf;
        p.timeStamp = kPairStamp;
        p.inDb = QStringLiteral(" 3L ");
        const LaneRunInput in = LaneRunOf(p, c.index);
        EXPECT_EQ(in.car, QStringLiteral("12"));
        EXPECT_EQ(in.classDes, QStringLiteral("STR"));
        EXPECT_EQ(in.name, QStringLiteral("Ann Lee"));
        EXPECT_EQ(in.lane, c.index % 2);
        EXPECT_EQ(in.time, c.run);
        EXPECT_EQ(in.redLight, c.redLight);
        EXPECT_EQ(in.dnf, c.dnf);
        EXPECT_EQ(in.rt, c.storedRt);
        EXPECT_EQ(in.sixtyFt, c.storedSixty);
        EXPECT_EQ(in.timeStamp, kPairStamp);
        EXPECT_EQ(in.runMark, QStringLiteral("3L"));
        // The captions read as text give the same run.
        LaneRunInput text;
        text.setTimeText(QString::fromLatin1(c.time));
        text.setFigures(QString::fromLatin1(c.rt), QString::fromLatin1(c.sixtyFt));
        EXPECT_EQ(in.time, text.time);
        EXPECT_EQ(in.rt, text.rt);
        EXPECT_EQ(in.sixtyFt, text.sixtyFt);
        EXPECT_EQ(in.redLight, QString::fromLatin1(c.rl).trimmed() == QStringLiteral("YES"));
    }
}

TEST_P(LaneStorageTest, PairWithConesAndARedLight)
{
    LaneRunInput left = pane("12", 0, "32.345\r\n+2 +1oc", "0.512", "2.101");
    LaneRunInput right = pane("7", 1, "31.002", "0.450", "1.900");
    right.redLight = true;
    const LaneStoreResult l = storage_->storeNew(left);
    ASSERT_EQ(l.outcome, LaneStoreOutcome::Stored) << l.message.toStdString();
    EXPECT_EQ(l.runMark, QStringLiteral("1L"));
    const LaneStoreResult r = storage_->storeNew(right);
    ASSERT_EQ(r.outcome, LaneStoreOutcome::Stored) << r.message.toStdString();
    EXPECT_EQ(r.runMark, QStringLiteral("1R"));

    // Every penalty is in the corrected time and the total as a number:
    // 32.345 + 2 x 2 + 1 x 10, written "(cones,off-courses)". Each car has
    // run one lane only: its other lane's best is 10000 and its total
    // best 1 + best 2 (car 7's red light counts 9999.997 on the right).
    EXPECT_EQ(runs("12"), QStringList{QStringLiteral("1/1/32.345/102/1/46.345(2,1)/0.512/2.101")});
    EXPECT_EQ(runs("7"), QStringList{QStringLiteral("2/1/0/0/4/RL/0.45/1.9")});
    EXPECT_DOUBLE_EQ(l.saved.corrected.time().seconds(), 46.345);
    EXPECT_EQ(notices(), (QStringList{QStringLiteral("Update/12/1/1/32.345/1/2/46.345/10046.345"),
                                      QStringLiteral("Update/7/2/1/0/4/0/9999.997/19999.997")}));
    EXPECT_EQ(figures("12"), QStringLiteral("46.345/10000/10046.345"));
    EXPECT_EQ(figures("7"), QStringLiteral("10000/9999.997/19999.997"));
    // The record files, published after the commit.
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("tmp/STR12.1"))));
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("tmp/STR7.1"))));
    EXPECT_TRUE(QDir(dataPath(QStringLiteral("tmp"))).entryList(QDir::Hidden | QDir::Files).filter(u'.' + QStringLiteral("STR")).isEmpty());

    // A cone added on the pane afterwards: the same row, no notice.
    left.setTimeText(QStringLiteral("32.345\r\n+3 +1oc"));
    left.runMark = l.runMark;
    const LaneStoreResult again = storage_->storeAgain(left);
    ASSERT_EQ(again.outcome, LaneStoreOutcome::Restored) << again.message.toStdString();
    EXPECT_EQ(runs("12"), QStringList{QStringLiteral("1/1/32.345/103/1/48.345(3,1)/0.512/2.101")});
    EXPECT_EQ(notices().size(), 2);
}

// A lane run's notice, value by value as the record file holds it: the
// car has run the left lane only, so its total is the run plus 10000 for the
// right lane; the notice carries that total as course-1 best and total, and
// 999 as course-2 best (no time, as two-lane readers take it). The Announce
// row holds the same bests.
TEST_P(LaneStorageTest, LaneNoticeValues)
{
    const LaneStoreResult l = storage_->storeNew(pane("12", 0, "32.345"));
    ASSERT_EQ(l.outcome, LaneStoreOutcome::Stored) << l.message.toStdString();
    QFile record(dataPath(QStringLiteral("tmp/STR12.1")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = record.readAll().split('\n');
    ASSERT_GE(lines.size(), 13);
    const QList<QByteArray> values = {"Update\r", "STR\r", "12\r", "1\r", "1\r", "32.345\r", "1\r", "0\r",
                                      "32.345\r", "10032.345\r", "999\r", "10032.345\r", "06/14/2025  13:05:09\r"};
    EXPECT_EQ(lines.mid(0, 13), values);
    const SqlResult row = ExecuteSql(db(), QStringLiteral("SELECT AN_C1Best, AN_C2Best, AN_Total FROM Announce"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.value(0, 0).toString(), QStringLiteral("10032.345"));
    EXPECT_DOUBLE_EQ(row.value(0, 1).toDouble(), 999.0);
    EXPECT_DOUBLE_EQ(row.value(0, 2).toDouble(), 10032.345);
}

// While a ladder is loaded the run's notice is a bracket notice, in the
// Announce row and the record file alike, so every reader sees the change.
// A stored off-course run reads back the same through the shared scoring
// VmAdmin and the standings use: its corrected time from the row, and the
// bests and total of a full recompute of the event, equal what the desk
// stored. An event that counts no missed gates counts the cones alone
// (the off-course count would read as a hundred cones there).
TEST_P(LaneStorageTest, OffCourseRunReadsBackAlikeEverywhere)
{
    struct Case {
        int showMissedGates;
        int coneField;
        double corrected;
    };
    const Case cases[] = {
        {1, 102, 46.345}, // 32.345 + 2 x 2 + 1 x 10
        {0, 2, 36.345},   // 32.345 + 2 x 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "ShowMissedGates " << c.showMissedGates);
        exec(QStringLiteral("DELETE FROM CombTimes"));
        exec(QStringLiteral("DELETE FROM Announce"));
        exec(QStringLiteral("UPDATE Event SET Event_ShowMissedGates = ?"), {c.showMissedGates});
        QString error;
        ASSERT_TRUE(ReadDeskEvent(db(), &ev_, &error)) << error.toStdString();
        storage_ = std::make_unique<LaneRunStorage>(db(), ev_, settings_);

        const LaneStoreResult l = storage_->storeNew(pane("12", 0, "32.345\r\n+2 +1oc", "0.512", "2.101"));
        ASSERT_EQ(l.outcome, LaneStoreOutcome::Stored) << l.message.toStdString();
        EXPECT_DOUBLE_EQ(l.saved.corrected.time().seconds(), c.corrected);
        const SqlResult row = ExecuteSql(db(), QStringLiteral("SELECT CT_Time, CT_Cone, CT_Stat FROM CombTimes"
                                                              " WHERE CT_DR_Number = '12'"));
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row.value(0, 1).toInt(), c.coneField);
        const QString stored = figures("12");
        EXPECT_EQ(stored, QString::number(c.corrected, 'g', 12) + QStringLiteral("/10000/")
                              + QString::number(c.corrected + 10000, 'g', 12));

        // The shared reader of the event's rules.
        ScoringRules rules;
        ASSERT_TRUE(ReadScoringRules(db(), &rules, &error)) << error.toStdString();
        EXPECT_DOUBLE_EQ(ComputeCorrectedTime(rules, row.value(0, 0).toDouble(), row.value(0, 1).toInt(),
                                              row.value(0, 2).toInt()),
                         c.corrected);
        ASSERT_TRUE(UpdateAllBestTimes(db(), rules, false, &error)) << error.toStdString();
        EXPECT_EQ(figures("12"), stored);
    }
}

TEST_P(LaneStorageTest, LadderRunsAnnounceTheBracketInRowAndFile)
{
    settings_.ladderLoaded = true;
    storage_ = std::make_unique<LaneRunStorage>(db(), ev_, settings_);
    const LaneStoreResult l = storage_->storeNew(pane("12", 0, "32.345", "0.512", "2.101"));
    ASSERT_EQ(l.outcome, LaneStoreOutcome::Stored) << l.message.toStdString();
    ASSERT_EQ(notices().size(), 1);
    // The row's word for the ladder is "PrintChal", the record file's "PrintChallenge".
    EXPECT_TRUE(notices()[0].startsWith(QStringLiteral("PrintChal/12/1/1/"))) << notices()[0].toStdString();
    QFile record(dataPath(QStringLiteral("tmp/STR12.1")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().startsWith("PrintChallenge\r\n"));
}

TEST_P(LaneStorageTest, EachLaneNumbersItsOwnRuns)
{
    EXPECT_EQ(storage_->storeNew(pane("12", 0, "30.1")).runMark, QStringLiteral("1L"));
    LaneRunInput second = pane("12", 0, "30.5");
    second.timeStamp = QStringLiteral("06/14/2025  13:09:00");
    EXPECT_EQ(storage_->storeNew(second).runMark, QStringLiteral("2L"));
    LaneRunInput right = pane("12", 1, "29.9");
    right.timeStamp = QStringLiteral("06/14/2025  13:12:00");
    EXPECT_EQ(storage_->storeNew(right).runMark, QStringLiteral("1R"));
    EXPECT_EQ(runs("12").size(), 3);
}

// The lane rule: course 1 is the left lane's best run, course 2 the right
// lane's, the total their sum, on the Driver row and on every run row; the
// order the runs come in does not matter, and a car that ran one lane only
// has a total above 10000. The figures are worked out here from the runs.
TEST_P(LaneStorageTest, EachLaneKeepsItsBestAndTheTotalIsTheirSum)
{
    struct Run {
        int lane;
        const char *time;
    };
    struct Case {
        const char *car;
        std::vector<Run> runs;
        const char *figures; // best 1 / best 2 / total
    };
    const Case cases[] = {
        // Left 16.145 and 15.940, right 15.780 and 15.900: the two fastest
        // runs (15.780 + 15.900) are both right-lane runs.
        {"12", {{0, "16.145"}, {0, "15.940"}, {1, "15.780"}, {1, "15.900"}}, "15.94/15.78/31.72"},
        // Left runs only.
        {"7", {{0, "30.1"}, {0, "30.5"}}, "30.1/10000/10030.1"},
        // The right lane first, the lanes' orders differing, and penalties:
        // 14.0 + 1 cone x 2 = 16.0 on the left, 13.5 + 2 x 2 + 1 OC x 10 =
        // 27.5 and a red light (9999.997) on the right.
        {"30", {{1, "13.5+2 +1oc"}, {0, "14.0+1"}, {1, "RL"}, {0, "16.2"}}, "16/27.5/43.5"},
    };
    int stamp = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.car);
        for (const Run &r : c.runs) {
            LaneRunInput in = pane(c.car, r.lane, r.time);
            if (QLatin1String(r.time) == QLatin1String("RL")) {
                in.setTimeText(QStringLiteral("31.0"));
                in.redLight = true;
            }
            in.timeStamp = QStringLiteral("06/14/2025  15:%1:00").arg(++stamp, 2, 10, QLatin1Char('0'));
            const LaneStoreResult s = storage_->storeNew(in);
            ASSERT_EQ(s.outcome, LaneStoreOutcome::Stored) << s.message.toStdString();
        }
        EXPECT_EQ(figures(c.car), QLatin1String(c.figures));
        const SqlResult rows = ExecuteSql(db(), QStringLiteral("SELECT DISTINCT CT_C1_Best, CT_C2_Best, CT_Total"
                                                               " FROM CombTimes WHERE CT_DR_Number = ?"),
                                          {QString::fromLatin1(c.car)});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(QStringLiteral("%1/%2/%3")
                      .arg(QString::number(rows.value(0, 0).toDouble(), 'g', 12),
                           QString::number(rows.value(0, 1).toDouble(), 'g', 12),
                           QString::number(rows.value(0, 2).toDouble(), 'g', 12)),
                  QLatin1String(c.figures));
    }
    // A car with both lanes ranks ahead of every one-lane car.
    const SqlResult order = ExecuteSql(db(), QStringLiteral("SELECT DR_Number FROM Driver WHERE DR_ClassDes = 'STR'"
                                                            " ORDER BY DR_Total"));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.value(0, 0).toString(), QStringLiteral("12"));
    EXPECT_EQ(order.value(1, 0).toString(), QStringLiteral("30"));
    EXPECT_EQ(order.value(2, 0).toString(), QStringLiteral("7"));

    // The pane's improvement text compares with its own lane's best.
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("12"), QStringLiteral("STR"), 1, QStringLiteral("16.000")),
              QStringLiteral("Slower by 0.220. Fastest Right is 15.780"));
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("12"), QStringLiteral("STR"), 0, QStringLiteral("16.000")),
              QStringLiteral("Slower by 0.060. Fastest Left is 15.940"));
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("12"), QStringLiteral("STR"), 2, QStringLiteral("15.800")),
              QStringLiteral("Fastest Left by 0.140"));
    EXPECT_EQ(RunImprovement(db(), QStringLiteral("7"), QStringLiteral("STR"), 1, QStringLiteral("30.000")), QString());
}

TEST_P(LaneStorageTest, RecordFileNamedBySafeCharactersOnly)
{
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No) VALUES ('../S S', '5/', 'M5')"));
    LaneRunInput run = pane("5/", 1, "30.0");
    run.classDes = QStringLiteral("../S S");
    const LaneStoreResult r = storage_->storeNew(run);
    ASSERT_EQ(r.outcome, LaneStoreOutcome::Stored) << r.message.toStdString();
    EXPECT_EQ(r.noticeFile, QDir(dataPath(QStringLiteral("tmp"))).filePath(QStringLiteral("SS5.1")));
    EXPECT_TRUE(QFile::exists(r.noticeFile));
}

TEST_P(LaneStorageTest, RefusedRunsWriteNothing)
{
    struct Case {
        const char *name;
        LaneRunInput run;
        QString minRunTime;
        int maxRuns;
        LaneStoreOutcome outcome;
        QString message;
    };
    LaneRunInput unknown = pane("99", 0, "30.0");
    LaneRunInput byeUnknown = unknown;
    byeUnknown.name = QStringLiteral("BYE");
    const QList<Case> cases = {
        {"below the minimum", pane("12", 0, "9.999"), QStringLiteral("10"), 0, LaneStoreOutcome::BelowMinimum,
         QStringLiteral("Time < Min Time. Not Entered in DB")},
        {"empty time with a minimum", pane("12", 0, ""), QStringLiteral("10"), 0, LaneStoreOutcome::BelowMinimum,
         QStringLiteral("Time < Min Time. Not Entered in DB")},
        {"car not found", unknown, QString(), 0, LaneStoreOutcome::CarNotFound,
         QStringLiteral("Cannot Find Car/Class in Database")},
        {"bye without an entry", byeUnknown, QString(), 0, LaneStoreOutcome::Nothing, QString()},
        {"not a time", pane("12", 0, "3x.1"), QString(), 0, LaneStoreOutcome::InvalidTime,
         QStringLiteral("UpdateCombTimeFromVmKas: Invalid Time")},
        {"no runs left", pane("12", 0, "30.0"), QString(), 0, LaneStoreOutcome::TooManyRuns,
         QStringLiteral("Too many runs. Time Ignored")},
    };
    for (Case c : cases) {
        LaneStorageSettings s = settings_;
        s.minRunTime = c.minRunTime;
        s.maxRuns = c.maxRuns;
        if (c.outcome == LaneStoreOutcome::TooManyRuns) {
            // Six runs on the left lane: the seventh is refused.
            s.maxRuns = 6;
            storage_->setSettings(s);
            for (int i = 0; i < 6; ++i) {
                LaneRunInput run = pane("30", 0, "30.0");
                run.timeStamp = QStringLiteral("06/14/2025  14:00:0") + QString::number(i);
                ASSERT_EQ(storage_->storeNew(run).outcome, LaneStoreOutcome::Stored);
            }
            c.run.car = QStringLiteral("30");
        }
        storage_->setSettings(s);
        const int before = int(runs(c.run.car.toLatin1().constData()).size());
        const int noticesBefore = int(notices().size());
        const LaneStoreResult r = storage_->storeNew(c.run);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(runs(c.run.car.toLatin1().constData()).size(), before) << c.name;
        EXPECT_EQ(notices().size(), noticesBefore) << c.name;
    }
    // A time equal to the minimum is stored.
    LaneStorageSettings s = settings_;
    s.minRunTime = QStringLiteral("30");
    storage_->setSettings(s);
    EXPECT_EQ(storage_->storeNew(pane("12", 1, "30.000")).outcome, LaneStoreOutcome::Stored);
}

TEST_P(LaneStorageTest, ACorrectedCarTakesItsRunAlong)
{
    ASSERT_EQ(storage_->storeNew(pane("12", 0, "30.1")).outcome, LaneStoreOutcome::Stored);
    const QString before7 = figures("7");
    QString error;
    ASSERT_TRUE(storage_->changeRunCar(QStringLiteral("12"), QStringLiteral("STR"), QStringLiteral("7"),
                                       QStringLiteral("STR"), kPairStamp, 0, &error))
        << error.toStdString();
    EXPECT_TRUE(runs("12").isEmpty());
    EXPECT_EQ(runs("7"), QStringList{QStringLiteral("1/1/30.1/0/1/30.100/0.6/2")});
    EXPECT_NE(figures("7"), before7);
    EXPECT_EQ(figures("12"), QStringLiteral("10000/10000/%1").arg(figures("12").section(u'/', 2)));
    // Both cars are told of: a notice each after the run's own.
    const QStringList n = notices();
    ASSERT_EQ(n.size(), 3);
    // A car that is not entered takes no run.
    EXPECT_FALSE(storage_->changeRunCar(QStringLiteral("7"), QStringLiteral("STR"), QStringLiteral("55"),
                                        QStringLiteral("STR"), kPairStamp, 0, &error));
    EXPECT_EQ(runs("7").size(), 1);
}

// Another PC (a second VmKas, VmAdmin) stores a run of the pair's second car
// while this desk stores the pair: the pair waits for its lock on that car
// and then numbers its run above the one just committed, on both engines.
TEST_P(LaneStorageTest, PairNumbersAboveARunAnotherPcStoredMeanwhile)
{
    // The other PC's unit of work: car 7 locked and its run 1R written.
    DbConnection other = event().open();
    ASSERT_TRUE(other.isOpen());
    auto otherTx = std::make_unique<SqlTransaction>(other);
    ASSERT_TRUE(otherTx->active());
    QString error;
    ASSERT_TRUE(LockCarRuns(other, QStringLiteral("7"), QStringLiteral("STR"), nullptr, &error)) << error.toStdString();
    ASSERT_TRUE(ExecuteSql(other,
                           QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum,"
                                          " CT_RunNumber, CT_Time, CT_Stat, CT_TimeStamp) VALUES ('STR', '7', 'M7', 2,"
                                          " 1, 33.5, 1, '06/14/2025  13:01:00')"))
                    .ok());

    // The pair 12 (left) and 7 (right), on a connection of its own: car 12
    // is locked and counted first, then the pair waits for car 7.
    std::array<LaneStoreResult, 2> pair;
    std::thread desk([&] {
        DbConnection conn = event().open();
        LaneRunStorage storage(conn, ev_, settings_);
        pair = storage.storePair(pane("12", 0, "30.100"), pane("7", 1, "31.200"));
    });
    if (engine() == DbEngine::MariaDb) {
        // Until the pair waits for car 7's lock.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500
               && ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX"
                                                  " WHERE trx_state = 'LOCK WAIT'"))
                          .scalar()
                          .toInt()
                      == 0)
            QThread::msleep(10);
    } else {
        QThread::msleep(300); // the pair's write waits for the other PC's
    }
    ASSERT_TRUE(otherTx->commit(&error)) << error.toStdString();
    desk.join();

    ASSERT_EQ(pair[0].outcome, LaneStoreOutcome::Stored) << pair[0].message.toStdString();
    ASSERT_EQ(pair[1].outcome, LaneStoreOutcome::Stored) << pair[1].message.toStdString();
    EXPECT_EQ(pair[0].runMark, QStringLiteral("1L"));
    EXPECT_EQ(pair[1].runMark, QStringLiteral("2R"));
    const SqlResult numbers = ExecuteSql(db(), QStringLiteral("SELECT CT_RunNumber FROM CombTimes WHERE CT_DR_Number"
                                                             " = '7' AND CT_CourseNum = 2 ORDER BY CT_RunNumber"));
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers.value(0, 0).toInt(), 1);
    EXPECT_EQ(numbers.value(1, 0).toInt(), 2);
}

// The cars on the lanes read ahead while they run: the pair that finishes
// is stored as it is without the read-ahead, whatever another PC changed in
// between (a run of the right-hand car, a change elsewhere) and when one car
// is on both lanes: the same numbers, times, bests, totals and notices, each
// new row's order its own id. The read-ahead is taken only where the SQLite
// file is unchanged and the cars differ. Each pass starts from run 1 of car
// 12 (left, 31.000) and car 7 (right, 32.000) on file.
TEST_P(LaneStorageTest, APairReadAheadIsStoredOnWhatTheFileHoldsWhenItFinishes)
{
    enum class Between { Nothing, OtherPcRunOfTheRightCar, OtherPcChangeElsewhere, OneCarOnBothLanes };
    DbConnection other = event().open();
    ASSERT_TRUE(other.isOpen());
    auto pass = [&](Between between, bool readAhead, std::vector<bool> *taken) {
        exec(QStringLiteral("DELETE FROM CombTimes"));
        exec(QStringLiteral("DELETE FROM Announce"));
        exec(QStringLiteral("UPDATE Driver SET DR_BestCourse1 = NULL, DR_BestCourse2 = NULL, DR_Total = NULL,"
                            " DR_Name = 'Ann'"));
        const std::array<LaneStoreResult, 2> first =
            storage_->storePair(pane("12", 0, "31.000"), pane("7", 1, "32.000"));
        EXPECT_EQ(first[1].outcome, LaneStoreOutcome::Stored) << first[1].message.toStdString();
        const char *right = between == Between::OneCarOnBothLanes ? "12" : "7";
        if (readAhead) {
            storage_->readAhead(0, QStringLiteral("12"), QStringLiteral("STR"));
            storage_->readAhead(1, QString::fromLatin1(right), QStringLiteral(" STR "));
        }
        if (between == Between::OtherPcRunOfTheRightCar) {
            EXPECT_TRUE(ExecuteSql(other, QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number,"
                                                         " CT_MemberID, CT_CourseNum, CT_RunNumber, CT_Time, CT_Stat,"
                                                         " CT_TimeStamp) VALUES ('STR', '7', 'M7', 2, 2, 29.5, 1,"
                                                         " '06/14/2025  13:01:00')"))
                            .ok());
        }
        if (between == Between::OtherPcChangeElsewhere) {
            EXPECT_TRUE(ExecuteSql(other, QStringLiteral("UPDATE Driver SET DR_Name = 'Bo' WHERE DR_Number = '30'")).ok());
        }
        const std::array<LaneStoreResult, 2> pair =
            storage_->storePair(pane("12", 0, "30.100"), pane(right, 1, "31.200"));
        for (const LaneStoreResult &r : pair)
            EXPECT_EQ(r.outcome, LaneStoreOutcome::Stored) << r.message.toStdString();
        *taken = storage_->lastReadAhead();
        // Every row this desk stored, by insertion: its order is its id, and
        // the ids leave no gap.
        const SqlResult ids = ExecuteSql(db(), QStringLiteral("SELECT CT_ID, CT_ORDER FROM CombTimes"
                                                              " WHERE CT_Time <> 29.5 ORDER BY CT_ID"));
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(ids.value(i, 1).toLongLong(), ids.value(i, 0).toLongLong()) << i;
            if (i > 0 && (i != 2 || between != Between::OtherPcRunOfTheRightCar)) {
                EXPECT_EQ(ids.value(i, 0).toLongLong(), ids.value(i - 1, 0).toLongLong() + 1) << i;
            }
        }
        QStringList held = runs("12") + runs("7") + notices();
        held << figures("12") << figures("7");
        return held;
    };
    const Between cases[] = {Between::Nothing, Between::OtherPcRunOfTheRightCar, Between::OtherPcChangeElsewhere,
                             Between::OneCarOnBothLanes};
    for (Between between : cases) {
        SCOPED_TRACE(int(between));
        std::vector<bool> taken, none;
        const QStringList without = pass(between, false, &none);
        const QStringList with = pass(between, true, &taken);
        EXPECT_EQ(with, without);
        EXPECT_EQ(none, std::vector<bool>(2, false));
        const bool current = engine() == DbEngine::Sqlite && between != Between::OtherPcRunOfTheRightCar
                             && between != Between::OtherPcChangeElsewhere && between != Between::OneCarOnBothLanes;
        EXPECT_EQ(taken, std::vector<bool>(2, current));
    }
}

VM_INSTANTIATE_ENGINES(LaneStorageTest);

} // namespace
