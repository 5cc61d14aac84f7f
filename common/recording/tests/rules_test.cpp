// Pure rules of run recording: finish row to run, time texts, announce file
// bytes and names, class aliases, course of a run, import list lines.
#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/importlist.h"
#include "recording/runnumbering.h"
#include "recording/runrow.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace vm;
using namespace vm::FinishColumn;

namespace {

DeskEvent standardEvent(bool gates = false, int type = 0, bool dnfTimes = false)
{
    DeskEvent ev;
    ev.rules.eventType = type;
    ev.rules.family = type;
    ev.rules.runsPerCourse = 4;
    ev.rules.showMissedGates = gates;
    ev.rules.showDnfTimes = dnfTimes;
    return ev;
}

FinishRow timedRow(const QString &penalty, const QString &run = QStringLiteral("2"))
{
    FinishRow r;
    r.setCellText(Course, QStringLiteral("1"));
    r.setCellText(RunNum, run);
    r.setCellText(TimeStamp, QStringLiteral("07/04/2026 13:05:09"));
    r.setCellText(Num, QStringLiteral("12"));
    r.setCellText(Class, QStringLiteral("STR"));
    r.setCellText(Time, QStringLiteral("45.123"));
    r.setCellText(Penalty, penalty);
    r.setCellText(RT, QStringLiteral("0.512"));
    return r;
}

} // namespace

TEST(FinishRowToRun, TimeTextByPenaltyCell)
{
    struct Case {
        const char *penalty;
        bool gates;
        int type;
        bool dnfTimes;
        const char *timeText;
        const char *penaltyText;
    } cases[] = {
        {"", false, 0, false, "45.123", ""},
        {"+3", false, 0, false, "45.123+3", ""},
        {"+2c +1g", false, 0, false, "45.123+2", ""},
        {"+0c +1g", true, 0, false, "45.123+0+1", ""},
        {"+2c +1g", true, 0, false, "45.123+2+1", ""},
        {"+2", true, 0, false, "45.123+2", ""},
        {"NST", false, 0, false, "45.123+9", ""},
        {"DNF", false, 0, false, "DNF", ""},
        {"DNF", false, 0, true, "45.123+DNF", ""},
        {"RRN", false, 0, false, "RRN", ""},
        {"RL", false, 0, false, "RL", ""},
        // Stored with their status, never as a clean time.
        {"DSQ", false, 0, false, "DSQ", ""},
        {"DNS", false, 0, false, "DNS", ""},
        {"dsq", false, 0, false, "DSQ", ""},
        // Multi-course events pass the cell on as the penalty code.
        {"DNF", false, 9, false, "45.123", "DNF"},
        {"DNS", false, 9, false, "45.123", "DNS"},
        {"+2", false, 9, false, "45.123+2", "+2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.penalty) + " type " + std::to_string(c.type));
        RunInput in;
        const DeskEvent ev = standardEvent(c.gates, c.type, c.dnfTimes);
        ASSERT_EQ(RunFromFinishRow(ev, false, timedRow(QString::fromLatin1(c.penalty)), &in), RowRun::Store);
        // The run travels as its mark: the one the time text reads as.
        RunMark expected;
        ASSERT_TRUE(ParseRunTimeText(QString::fromLatin1(c.timeText), ev.rules.gatesCounted(), &expected));
        EXPECT_EQ(in.mark, expected);
        EXPECT_EQ(in.penaltyText, QString::fromLatin1(c.penaltyText));
    }
}

TEST(FinishRowToRun, NothingOrRefused)
{
    RunInput in;
    EXPECT_EQ(RunFromFinishRow(standardEvent(), false, timedRow(QString(), QStringLiteral("0")), &in), RowRun::Nothing);
    EXPECT_EQ(RunFromFinishRow(standardEvent(), false, timedRow(QString(), QString()), &in), RowRun::Nothing);
    FinishRow waiting = timedRow(QString());
    waiting.setCellText(Time, QStringLiteral("  "));
    EXPECT_EQ(RunFromFinishRow(standardEvent(), true, waiting, &in), RowRun::Nothing);
    EXPECT_EQ(RunFromFinishRow(standardEvent(true), false, timedRow(QStringLiteral("+-1")), &in), RowRun::Nothing);
    // Four runs allowed: run 5 is still taken, run 6 is refused.
    EXPECT_EQ(RunFromFinishRow(standardEvent(), false, timedRow(QString(), QStringLiteral("5")), &in), RowRun::Store);
    QString message;
    EXPECT_EQ(RunFromFinishRow(standardEvent(), false, timedRow(QString(), QStringLiteral("6")), &in, &message),
              RowRun::AllRunsUsed);
    EXPECT_EQ(message, QStringLiteral("STR 12 has all runs.  Reject from Finish List and Audit (Time Ignored)"));
}

// The store's values of a run's mark, typed: the stored status (a clean
// run without a time is a DNF), the cone field and the corrected time with
// 2 s a cone and 10 s a missed gate.
TEST(ScoredRun, ValuesOfEachMark)
{
    using Mark = ScoredTime::Mark;
    struct Case {
        const char *text;
        bool gates;
        int status, coneField;
        ScoredTime corrected;
    };
    const Case cases[] = {
        {"45.123", false, StatClean, 0, ScoredTime::ofMs(45123)},
        {"45.123+2", false, StatClean, 2, ScoredTime::ofMs(49123)},
        {"45.123+2+1", true, StatClean, 102, ScoredTime::ofMs(59123)},
        {"45.123+DNF", false, StatDnf, 0, ScoredTime::marked(Mark::Void)},
        {"DNF", false, StatDnf, 0, ScoredTime::marked(Mark::Void)},
        {"DSQ", false, StatDsq, 0, ScoredTime::marked(Mark::Void)},
        {"RRN", false, StatRerun, 0, ScoredTime::marked(Mark::Void)},
        {"DNS", false, StatDns, 0, ScoredTime::marked(Mark::Dns)},
        {"0", false, StatDnf, 0, ScoredTime::marked(Mark::Void)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const DeskEvent ev = standardEvent(c.gates);
        RunMark mark;
        ASSERT_TRUE(ParseRunTimeText(QString::fromLatin1(c.text), ev.rules.gatesCounted(), &mark));
        const RunSaved s = ScoreRunMark(ev.rules, mark);
        EXPECT_EQ(s.mark.status, c.status);
        EXPECT_EQ(s.mark.raw, mark.raw);
        EXPECT_EQ(s.coneField, c.coneField);
        EXPECT_EQ(s.corrected, c.corrected);
    }
}

TEST(RunTimeText, FormsAndRefusals)
{
    struct Case {
        const char *text;
        bool gates;
        int status;
        double raw;
        int cones, gatesOut;
    } cases[] = {
        {"DNF", false, 2, 0, 0, 0},   {"dsq", false, 3, 0, 0, 0},      {"rl", false, 4, 0, 0, 0},
        {"RRN", false, 4, 0, 0, 0},   {"DNS", false, 8, 0, 0, 0},      {"", false, 0, 0, 0, 0},
        {"45.123+DNF", false, 2, 45.123, 0, 0}, {"45.123", false, 1, 45.123, 0, 0},
        {"45.123+2", false, 1, 45.123, 2, 0},   {"45.123+2+1", false, 1, 45.123, 2, 0},
        {"45.123+0+1", true, 1, 45.123, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        RunMark t;
        ASSERT_TRUE(ParseRunTimeText(QString::fromLatin1(c.text), c.gates, &t));
        EXPECT_EQ(t.status, c.status);
        EXPECT_DOUBLE_EQ(t.raw.seconds(), c.raw);
        EXPECT_EQ(t.cones, c.cones);
        EXPECT_EQ(t.gates, c.gatesOut);
    }
    RunMark t;
    EXPECT_FALSE(ParseRunTimeText(QStringLiteral("4x.1"), false, &t));
    EXPECT_FALSE(ParseRunTimeText(QStringLiteral("45.1+two"), false, &t));
}

TEST(AnnounceFile, BytesOfTheRecord)
{
    RunNotice rec;
    rec.classDes = QStringLiteral(" STR ");
    rec.number = QStringLiteral("12");
    rec.course = 1;
    rec.run = 3;
    rec.raw = NoticeTimeOf(45.5);
    rec.status = 1;
    rec.cones = 2;
    rec.corrected = NoticeTimeOf(49.5);
    rec.c1Best = ScoredTime::ofMs(45500);
    rec.total = NoticeTimeOf(49.5);
    rec.timeStamp = QStringLiteral("07/04/2026 13:05:09");
    rec.memberId = QStringLiteral("M77");
    EXPECT_EQ(AnnounceRecordBytes(rec, false),
              QByteArray("Update\r\nSTR\r\n12\r\n1\r\n3\r\n45.5\r\n1\r\n2\r\n49.5\r\n45.5\r\n0\r\n49.5\r\n"
                         "07/04/2026 13:05:09\r\nM77\r\n\r\n"));
    rec.action = QStringLiteral("PrintChallenge");
    rec.c1Best = std::nullopt;
    EXPECT_EQ(AnnounceRecordBytes(rec, true),
              QByteArray("PrintChallenge\r\nSTR\r\n12\r\n1\r\n3\r\n45.5\r\n1\r\n2\r\n49.5\r\n0\r\n0\r\n\r\n49.5\r\n"
                         "07/04/2026 13:05:09\r\nM77\r\n\r\n"));
    EXPECT_EQ(AnnounceNumber(10000), QStringLiteral("10000"));
    EXPECT_EQ(AnnounceNumber(9999.997), QStringLiteral("9999.997"));
    EXPECT_EQ(AnnounceNumber(0.00001), QStringLiteral("0.00001"));
}

TEST(AnnounceFile, NameKeepsOnlySafeCharacters)
{
    EXPECT_EQ(AnnounceFileName(QStringLiteral("STR"), QStringLiteral("12"), 3), QStringLiteral("STR12.3"));
    EXPECT_EQ(AnnounceFileName(QStringLiteral("S/T"), QStringLiteral("12"), 3), QStringLiteral("ST12.3"));
    EXPECT_EQ(AnnounceFileName(QStringLiteral(" SM "), QStringLiteral(" 7 "), 1), QStringLiteral("SM7.1"));
    EXPECT_EQ(AnnounceFileName(QStringLiteral("../.."), QStringLiteral("/etc/x"), 1), QStringLiteral("etcx.1"));
    EXPECT_EQ(AnnounceFileName(QStringLiteral("A\\B"), QStringLiteral("1 2"), 4), QStringLiteral("AB12.4"));
}

// The characters a car entry box takes on both desks.
TEST(CarEntryChars, TypedCharacters)
{
    QString typed;
    for (QChar c : QStringLiteral("12as +,-./:*#?'AS\u00e9"))
        if (const std::optional<QChar> k = CarEntryChar(c))
            typed += *k;
    EXPECT_EQ(typed, QStringLiteral("12AS+,-./:AS"));
}

TEST(ClassAliases, MapAndBump)
{
    const QStringList map{QString(), QStringLiteral("SM-STR"), QStringLiteral("sm-XX"), QStringLiteral("BAD"),
                          QStringLiteral("GS-ES-X")};
    struct Case {
        const char *entered, *expected;
    } cases[] = {{"sm", "STR"}, {" SM ", "STR"}, {"STR", ""}, {"BAD", ""}, {"gs", "ES"}, {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(GetMappedClass(map, QString::fromLatin1(c.entered)), QString::fromLatin1(c.expected));
        EXPECT_EQ(GetBumpedClass(map, QString::fromLatin1(c.entered)), QString::fromLatin1(c.expected));
    }
    // The list's order: the first entry of a class wins, and only its
    // second part is the alias.
    const QStringList ordered = {QStringLiteral("SM-STR"), QStringLiteral("sm-XX"), QStringLiteral("SM-AS"),
                                 QStringLiteral("ST"), QStringLiteral("ST-SS-2")};
    for (const Case &c : {Case{"SM", "STR"}, Case{" sm ", "STR"}, Case{"ST", "SS"}, Case{"AS", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.entered);
        EXPECT_EQ(GetMappedClass(ordered, QString::fromLatin1(c.entered)), QString::fromLatin1(c.expected));
        EXPECT_EQ(GetBumpedClass(ordered, QString::fromLatin1(c.entered)), QString::fromLatin1(c.expected));
    }
}

TEST(RunNumbering, CourseOfARun)
{
    struct Case {
        int type;
        bool sameCourse;
        int courses, run, selector;
        int expected;
    } cases[] = {
        {9, false, 1, 5, 2, 2}, {9, false, 1, 1, 0, 1}, {0, true, 2, 3, 1, 1}, {0, true, 2, 4, 1, 2},
        {0, true, 1, 7, 1, 1},
        // Without a course rule every run is stored on course 1 (a run
        // stored without a course was dropped by readers asking for 1).
        {0, false, 2, 4, 1, 1}, {1, false, 1, 1, 1, 1}, {1, false, 1, 5, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type * 100 + c.run);
        DeskEvent ev = standardEvent(false, c.type);
        ev.rules.runsPerCourse = 3;
        ev.rules.numCourses = c.courses;
        ev.sameCoursePerDay = c.sameCourse;
        EXPECT_EQ(GetRunCourseNum(ev, c.run, c.selector), c.expected);
    }
    EXPECT_EQ(RunKeyStamp(QDateTime(QDate(2020, 7, 4), QTime(13, 5, 9))), QStringLiteral("07/04/2020 13:05:09"));
}

TEST(ImportList, CarNumbersAreNeverCut)
{
    ImportLine l{QStringLiteral("1234"), QStringLiteral("STR"), QStringLiteral("45.5"), QStringLiteral("2"),
                 QStringLiteral("1"), 3};
    const QString text = ImportLineText(l);
    EXPECT_EQ(text, QStringLiteral("1234,  STR,45.500,2,1,3"));
    ImportLine back;
    ASSERT_TRUE(ParseImportLine(text, &back));
    EXPECT_EQ(back.car, QStringLiteral("1234"));
    l.car = QStringLiteral("7");
    EXPECT_EQ(ImportLineText(l), QStringLiteral("  7,  STR,45.500,2,1,3"));
    EXPECT_FALSE(ParseImportLine(QStringLiteral("1,2,3"), &back));
}
