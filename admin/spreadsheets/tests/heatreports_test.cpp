// The heat-sheet, results and audit workbooks on both engines, and the
// two-lane files read back: fixtures written by the two-lane program's own
// run file and tree log writers.
#include "papertestsupport.h"
#include "spreadsheets/gridorderexport.h"
#include "spreadsheets/heatreports.h"
#include "spreadsheets/lanelogs.h"

#include "db/stores/reports/crrunsstore.h"
#include "engine/kasevent.h"
#include "engine/kastreelog.h"
#include "engine/lanerunfile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vm::spreadsheets {
namespace {

// A run line as the two-lane program writes it.
QString RunLine(const QString &stamp, int pane, const QString &car, const QString &cls, const QString &time)
{
    twolane::PaneRecord p;
    p.carNo = car;
    p.carClass = cls;
    p.time = time;
    p.rt = QStringLiteral("0.512");
    return twolane::LaneRunLine(p, pane, stamp, {});
}

TEST(LaneLogLines, RunLinesAndTreeEntriesByTheirGrammar)
{
    LaneRunRecord r;
    ASSERT_TRUE(ParseLaneRunLine(RunLine(QStringLiteral("06/14/2025  13:05:09"), 1, QStringLiteral("12"),
                                         QStringLiteral("SS"), QStringLiteral("45.123")),
                                 &r));
    EXPECT_EQ(r.lane, QStringLiteral("Right Lane"));
    EXPECT_EQ(r.car, QStringLiteral("12"));
    EXPECT_EQ(r.classDes, QStringLiteral("SS"));
    EXPECT_EQ(r.values.value(0), QStringLiteral("45.123"));
    EXPECT_EQ(r.values.value(1), QStringLiteral("0.512"));
    EXPECT_EQ(r.when, QDateTime(QDate(2025, 6, 14), QTime(13, 5, 9)));
    ASSERT_TRUE(ParseLaneRunLine(RunLine(QStringLiteral("06/14/2025  13:05:10"), 0, QString(), QString(), QString()), &r));
    EXPECT_EQ(r.car, QString()); // a bye
    const char *const notRuns[] = {
        "",
        "06/14/2025 13:05:09,Left  Lane, 12 SS   ,45.123    ,0.512,NO ,0.000, ,0.000, , ,", // one blank in the stamp
        "06/14/2025  13:05:09,Middle,  12 SS   ,45.123    ,0.512,NO ,0.000, ,0.000, , ,",
        "06/14/2025  13:05:09,Left  Lane, 12 SS   ,45.123",
        "13/45/2025  13:05:09,Left  Lane, 12 SS   ,45.123    ,0.512,NO ,0.000, ,0.000, , ,",
        "=cmd|' /C calc'!A0,Left  Lane, 12 SS   ,45.123    ,0.512,NO ,0.000, ,0.000, , ,",
    };
    for (const char *line : notRuns)
        EXPECT_FALSE(ParseLaneRunLine(QString::fromLatin1(line), &r)) << line;
    TreeLogEntry e;
    ASSERT_TRUE(ParseTreeLogEntry(QStringLiteral("06/14/2025 13:05:09.42 7051105220"), &e));
    EXPECT_EQ(e.text, QStringLiteral("7051105220"));
    EXPECT_EQ(e.when.time(), QTime(13, 5, 9, 420));
    EXPECT_FALSE(ParseTreeLogEntry(QStringLiteral("06/14/2025 13:05:09 7051105220"), &e));
}

TEST(LaneLogLines, AnsweredTimes)
{
    LogTime t;
    ASSERT_TRUE(ParseLogTime(QStringLiteral(" 9:05:00 "), &t));
    EXPECT_TRUE(t.date.isNull());
    EXPECT_EQ(t.time, QTime(9, 5));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("06/14/2025 13:05:09"), &t));
    EXPECT_EQ(t.date, QDate(2025, 6, 14));
    for (const char *bad : {"", "9:5", "25:00:00", "13/14/2025 10:00:00", "10:00:00; rm -rf", "ten"})
        EXPECT_FALSE(ParseLogTime(QString::fromLatin1(bad), &t)) << bad;
    LogTime from, to;
    ASSERT_TRUE(ParseLogTime(QStringLiteral("10:00:00"), &from));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("10:00:05"), &to));
    const QDate d(2025, 6, 14);
    EXPECT_TRUE(WithinLogTimes(QDateTime(d, QTime(10, 0, 5, 420)), from, to));
    EXPECT_FALSE(WithinLogTimes(QDateTime(d, QTime(10, 0, 6)), from, to));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("06/15/2025 10:00:00"), &from));
    ASSERT_TRUE(ParseLogTime(QStringLiteral("06/15/2025 11:00:00"), &to));
    EXPECT_FALSE(WithinLogTimes(QDateTime(d, QTime(10, 30)), from, to));
    EXPECT_TRUE(WithinLogTimes(QDateTime(d.addDays(1), QTime(10, 30)), from, to));
}

class HeatReportsTest : public test::PaperworkTest {
protected:
    void SetUp() override
    {
        test::PaperworkTest::SetUp();
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DELETE FROM GridHeat")).ok());
    }
    void addGrid(const QString &heat, const QString &classDes, double runOrder)
    {
        ASSERT_TRUE(ExecuteSql(db(),
                               QStringLiteral("INSERT INTO GridHeat (GH_GridHeat, GH_Class, GH_ClassRunOrder) VALUES (?, ?, ?)"),
                               {heat, classDes, runOrder})
                        .ok());
    }
    void setTotal(const QString &number, double total, int position)
    {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET DR_Total = ?, DR_Fin_Pos = ? WHERE DR_Number = ?"),
                               {total, position, number})
                        .ok());
    }
    ReportContext lanes()
    {
        ReportContext ctx = context();
        ctx.eventFile = event().name();
        return ctx;
    }
    // The two-lane program's files of this event.
    QString runFile(bool plain) { return twolane::RunFilePathFor(event().name(), plain); }
    QString treeLog() { return twolane::TreeLogPathFor(event().name()); }
    void writeRuns(bool plain, const QStringList &lines)
    {
        for (const QString &l : lines) {
            QString error;
            ASSERT_TRUE(twolane::AppendRunLine(runFile(plain), l, plain, &error)) << error.toStdString();
        }
    }
    void writeTree(const std::vector<std::pair<QTime, QString>> &entries)
    {
        QDateTime now;
        twolane::TreeLog log(treeLog(), [&now] { return now; });
        for (const auto &[time, text] : entries) {
            now = QDateTime(QDate(2025, 6, 14), time);
            ASSERT_TRUE(log.LogTree(text));
        }
    }
    static QString row(const test::ReadBook &r, int row, int lastCol)
    {
        QStringList cells;
        for (int c = 0; c <= lastCol; ++c)
            cells << r.text(1, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(row));
        return cells.join(QLatin1Char('|'));
    }
};

TEST_P(HeatReportsTest, EncipheredRunFileAndTreeLogReadBack)
{
    // Enough lines that some enciphered ones hold CR LF themselves.
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << RunLine(QStringLiteral("06/14/2025  10:%1:%2").arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                         i % 2, QString::number(i % 150), QStringLiteral("C%1").arg(i % 7), QStringLiteral("%1.%2").arg(30 + i % 40).arg(i % 1000, 3, 10, QLatin1Char('0')));
    writeRuns(false, lines);
    LaneRunFile file;
    QString error;
    ASSERT_TRUE(ReadLaneRunFile(event().name(), &file, &error)) << error.toStdString();
    EXPECT_EQ(file.path, runFile(false));
    EXPECT_EQ(file.unreadable, 0);
    ASSERT_EQ(file.runs.size(), size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(file.runs[size_t(i)].car, QString::number(i % 150)) << i;
    // Stray bytes between lines are counted and skipped; the lines after stay.
    {
        QFile f(runFile(false));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("garbage that is no line\r\n");
    }
    writeRuns(false, {RunLine(QStringLiteral("06/14/2025  11:00:00"), 0, QStringLiteral("77"), QStringLiteral("SS"),
                              QStringLiteral("40.000"))});
    ASSERT_TRUE(ReadLaneRunFile(event().name(), &file, &error));
    EXPECT_EQ(file.unreadable, 1);
    EXPECT_EQ(file.runs.back().car, QStringLiteral("77"));
    std::vector<std::pair<QTime, QString>> entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back({QTime(9, i / 60, i % 60), QStringLiteral("entry %1 ").arg(i).repeated(1 + i % 5)});
    writeTree(entries);
    TreeLogFile log;
    ASSERT_TRUE(ReadTreeLog(event().name(), &log, &error)) << error.toStdString();
    EXPECT_EQ(log.unreadable, 0);
    ASSERT_EQ(log.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(log.entries[i].text, entries[i].second) << i;
}

TEST_P(HeatReportsTest, LogsOnlyFromTheEventsOwnFolder)
{
    if (engine() != DbEngine::Sqlite)
        GTEST_SKIP() << "a server event keeps its logs in the data folder";
    // A run file that is a link to a file elsewhere is not read.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("other.DAT"));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RunLine(QStringLiteral("06/14/2025  10:00:00"), 0, QStringLiteral("1"), QStringLiteral("SS"),
                    QStringLiteral("40.000"))
                .toLatin1()
            + "\r\n");
    f.close();
    ASSERT_TRUE(QFile::link(outside, runFile(true)));
    const ReportOutcome out = CreateKastrelLogAudit(lanes(), QStringLiteral("5"));
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.contains(runFile(true))) << out.message.toStdString();
    // An event in another folder does not reach this one's files.
    QFile::remove(runFile(true));
    writeRuns(true, {RunLine(QStringLiteral("06/14/2025  10:00:00"), 0, QStringLiteral("1"), QStringLiteral("SS"),
                             QStringLiteral("40.000"))});
    EXPECT_TRUE(CreateKastrelLogAudit(lanes(), QStringLiteral("5")).written());
    LaneRunFile file;
    QString error;
    EXPECT_FALSE(ReadLaneRunFile(elsewhere.filePath(QStringLiteral("event.TMR")), &file, &error));
}

TEST_P(HeatReportsTest, LogAuditListsTheLastRecords)
{
    writeRuns(true, {RunLine(QStringLiteral("06/14/2025  10:00:00"), 0, QStringLiteral("5"), QStringLiteral("SS"), QStringLiteral("41.000")),
                     QStringLiteral("not a run line"),
                     RunLine(QStringLiteral("06/14/2025  10:00:00"), 1, QStringLiteral("105"), QStringLiteral("SS"), QStringLiteral("42.000")),
                     RunLine(QStringLiteral("06/14/2025  10:01:00"), 0, QStringLiteral("=1+1"), QStringLiteral("XP"), QStringLiteral("43.000"))});
    // Answers that are not a number of records, and Cancel.
    for (const char *answer : {"two", "0", "-3", "1;2"}) {
        const ReportOutcome out = CreateKastrelLogAudit(lanes(), QLatin1String(answer));
        EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing) << answer;
        EXPECT_TRUE(out.message.contains(QStringLiteral("is not a number of records"))) << answer;
    }
    EXPECT_TRUE(CreateKastrelLogAudit(lanes(), QString()).message.isEmpty());
    const ReportOutcome out = CreateKastrelLogAudit(lanes(), QStringLiteral("2"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("1 line(s) of "))) << out.message.toStdString();
    const test::ReadBook r = vm::test::ReadWorkbook(out.path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Kas Log Audit"));
    EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("Spring Sprint 5/4/2026"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Last 2 lane records"));
    EXPECT_EQ(row(r, 4, 5), QStringLiteral("Time Stamp|Lane|Car #|Class|Time|RT"));
    EXPECT_EQ(row(r, 5, 5), QStringLiteral("06/14/2025  10:00:00|Right Lane|105|SS|42.000|0.512"));
    // A log's text stays text.
    EXPECT_EQ(r.text(1, QStringLiteral("C6")), QStringLiteral("=1+1"));
    EXPECT_EQ(r.cell(1, QStringLiteral("C6")).value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    EXPECT_EQ(r.maxRow(1), 6);
}

TEST_P(HeatReportsTest, TreeLogBetweenTwoTimes)
{
    writeTree({{QTime(9, 59, 59), QStringLiteral("7 0511 0522 00")},
               {QTime(10, 0, 0), QStringLiteral("cmdStartTree")},
               {QTime(10, 0, 1), QStringLiteral("7 0511 0522 00")},
               {QTime(10, 0, 30), QStringLiteral("3 11111 22222")},
               {QTime(10, 0, 31), QStringLiteral("lbCar_Click(0) [Car class override] - 12 SS Miata")},
               {QTime(10, 1, 1), QStringLiteral("3 33333 44444")}});
    // Start/finish lines only.
    ReportOutcome out = CreateKastrelStartFinishLog(lanes(), QStringLiteral("10:00:00"), QStringLiteral("10:01:00"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("From 10:00:00 to 10:01:00"));
    EXPECT_EQ(row(r, 5, 2), QStringLiteral("06/14/2025 10:00:01.00|Start|7 0511 0522 00"));
    EXPECT_EQ(row(r, 6, 2), QStringLiteral("06/14/2025 10:00:30.00|Finish|3 11111 22222"));
    EXPECT_EQ(r.maxRow(1), 6);
    // Every entry, with a date.
    out = CreateTimerLogReport(lanes(), QStringLiteral("06/14/2025 10:00:00"), QStringLiteral("06/14/2025 10:00:31"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("B5")), QStringLiteral("cmdStartTree"));
    EXPECT_EQ(r.text(1, QStringLiteral("B8")), QStringLiteral("lbCar_Click(0) [Car class override] - 12 SS Miata"));
    EXPECT_EQ(r.maxRow(1), 8);
    // A time that is not one; Cancel.
    out = CreateTimerLogReport(lanes(), QStringLiteral("10"), QStringLiteral("11:00:00"));
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
    EXPECT_TRUE(out.message.contains(QStringLiteral("\"10\" is not a time")));
    out = CreateKastrelStartFinishLog(lanes(), QStringLiteral("10:00:00"), QString());
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
    EXPECT_TRUE(out.message.isEmpty());
}

TEST_P(HeatReportsTest, CarLookupInRunFileAndTreeLog)
{
    writeRuns(true, {RunLine(QStringLiteral("06/14/2025  10:00:00"), 0, QStringLiteral("12"), QStringLiteral("SS"), QStringLiteral("41.000")),
                     RunLine(QStringLiteral("06/14/2025  10:00:00"), 1, QStringLiteral("112"), QStringLiteral("SS"), QStringLiteral("42.000"))});
    writeTree({{QTime(10, 0, 31), QStringLiteral("lbCar_Click(0) [Car class override] - 12 SS Miata")},
               {QTime(10, 0, 32), QStringLiteral("lbCar_Click(1) [Car class override] - 112 SS Miata")}});
    const ReportOutcome out = CreateKastrelCarClassLookup(lanes(), QStringLiteral(" 12 "));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    const test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Cars: 12"));
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("Lane records"));
    EXPECT_EQ(r.text(1, QStringLiteral("C6")), QStringLiteral("12"));
    EXPECT_EQ(r.text(1, QStringLiteral("A7")), QStringLiteral("Tree log"));
    EXPECT_EQ(r.text(1, QStringLiteral("B8")), QStringLiteral("lbCar_Click(0) [Car class override] - 12 SS Miata"));
    EXPECT_EQ(r.maxRow(1), 8);
    const ReportOutcome bad = CreateKastrelCarClassLookup(lanes(), QStringLiteral("12, 1.*"));
    EXPECT_TRUE(bad.message.contains(QStringLiteral("\"1.*\" is not a car number")));
}

TEST_P(HeatReportsTest, GridSheetsInRunningOrder)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 2);
    for (const char *n : {"105", "5", "7"}) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(n);
        e.name = QStringLiteral("P") + QLatin1String(n);
        addEntrant(e);
    }
    addEntrants(QStringLiteral("XP"), 1, 30);
    setTotal(QStringLiteral("5"), 52.0, 2);
    setTotal(QStringLiteral("7"), 50.0, 1);
    setTotal(QStringLiteral("105"), 51.0, 3);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("XP"), 1);
    ReportOutcome out = CreateTourGridSheetsCarOrder(context(), QStringLiteral("1"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Grid Sheets - Car Order"));
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Heat: 1"));
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("Super Street"));
    EXPECT_EQ(row(r, 6, 4), QStringLiteral("1|5|SS|P5 Last|2001 Mazda Miata Red"));
    EXPECT_EQ(r.text(1, QStringLiteral("B7")), QStringLiteral("7"));
    EXPECT_EQ(r.text(1, QStringLiteral("B8")), QStringLiteral("105"));
    EXPECT_EQ(r.cell(1, QStringLiteral("F6")).value(QStringLiteral("top")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(r.maxRow(1), 8);
    out = CreateTourGridSheetsResultsOrder(context(), QString());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Heat: ALL"));
    EXPECT_EQ(r.text(1, QStringLiteral("B6")), QStringLiteral("7"));
    EXPECT_EQ(r.text(1, QStringLiteral("B7")), QStringLiteral("105"));
    EXPECT_EQ(r.text(1, QStringLiteral("B8")), QStringLiteral("5"));
    EXPECT_EQ(r.text(1, QStringLiteral("A9")), QStringLiteral("X Prepared"));
    EXPECT_EQ(r.text(1, QStringLiteral("B10")), QStringLiteral("30"));
    // A heat nobody runs in.
    out = CreateKastrelGridSheets(context(), QStringLiteral("9"));
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Nothing);
}

TEST_P(HeatReportsTest, AuditSheetsAndRunOrders)
{
    addClass(0, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 1);
    addClass(1, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addEntrants(QStringLiteral("SS"), 2, 1);
    addEntrants(QStringLiteral("XP"), 1, 9);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("2"), QStringLiteral("XP"), 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 1, 45.5, 1, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 2, 44.25, 0, 2);
    addRun(QStringLiteral("XP"), QStringLiteral("9"), 1, 1, 40.0, 0, 1);
    setTotal(QStringLiteral("9"), 40.0, 1);
    setTotal(QStringLiteral("1"), 47.5, 1);
    ReportOutcome out = CreateAuditReport(context());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(row(r, 4, 5), QStringLiteral("Pos|Car #|Class|Driver|Run 1|Run 2"));
    EXPECT_EQ(row(r, 5, 5), QStringLiteral("1|1|SS|SS1 Last|45.500+1|44.250 DNF"));
    EXPECT_EQ(row(r, 6, 5), QStringLiteral("2|2|SS|SS2 Last||"));
    EXPECT_EQ(row(r, 7, 5), QStringLiteral("3|9|XP|XP9 Last|40.000|"));
    // Class order, then car number.
    out = CreateKastrelAuditSheets(context());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("X Prepared"));
    EXPECT_EQ(row(r, 6, 4), QStringLiteral("|9|XP|XP9 Last|40.000"));
    EXPECT_EQ(r.text(1, QStringLiteral("A7")), QStringLiteral("Super Street"));
    // Run orders by the grid and by the finishing position.
    out = CreateKastrelRunOrder(context(), QStringLiteral("DR_FIN_POS"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Run Order - Results Order"));
    EXPECT_EQ(row(r, 5, 3), QStringLiteral("|2|SS|SS2 Last")); // no position first
    out = CreateKastrelRunOrder(context(), QStringLiteral("DR_GRID_POSN"));
    ASSERT_TRUE(out.written());
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(row(r, 5, 3), QStringLiteral("1|1|SS|SS1 Last"));
    // No other column reaches a statement.
    out = CreateKastrelRunOrder(context(), QStringLiteral("DR_Name; DELETE FROM Driver"));
    EXPECT_EQ(out.kind, ReportOutcome::Kind::Failed);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt(), 3);
}

TEST_P(HeatReportsTest, IncidentSheetsDoubleCrossAndEndOfHeat)
{
    ReportOutcome out = CreateIncidentSheets(context(), QStringLiteral("2"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    test::ReadBook r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A1")), QStringLiteral("Course Incident Sheet"));
    EXPECT_TRUE(r.text(1, QStringLiteral("A3")).startsWith(QStringLiteral("Heat: 2")));
    EXPECT_EQ(r.cell(1, QStringLiteral("H34")).value(QStringLiteral("right")).toString(), QStringLiteral("medium"));
    EXPECT_EQ(r.maxRow(1), 34);

    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addEntrants(QStringLiteral("SS"), 2, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 1, 30.0, 1, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 1, 2, 29.0, 0, 1);
    addRun(QStringLiteral("SS"), QStringLiteral("1"), 2, 1, 31.0, 0, 2);
    setTotal(QStringLiteral("1"), 60.0, 1);
    out = CreateDoubleCrossResults(context());
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A5")), QStringLiteral("Super Street"));
    EXPECT_EQ(row(r, 6, 5), QStringLiteral("1|1|SS1 Last|29||60"));
    EXPECT_EQ(r.cell(1, QStringLiteral("D6")).value(QStringLiteral("numfmt")).toString(), QStringLiteral("0.000"));
    EXPECT_EQ(row(r, 7, 5), QStringLiteral("|2|SS2 Last|||"));

    // Car 2 has no run on day 1; car 1 lacks its third.
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    out = CreateKastrelEndOfHeatReport(context(), QString(), QStringLiteral("1"));
    ASSERT_TRUE(out.written()) << out.message.toStdString();
    r = vm::test::ReadWorkbook(out.path);
    EXPECT_EQ(r.text(1, QStringLiteral("A3")), QStringLiteral("Heat: ALL    Day: 1"));
    EXPECT_EQ(row(r, 5, 3), QStringLiteral("1|SS|SS1 Last|Run 3"));
    EXPECT_EQ(row(r, 6, 3), QStringLiteral("2|SS|SS2 Last|ALL RUNS"));
    out = CreateKastrelEndOfHeatReport(context(), QString(), QStringLiteral("3"));
    EXPECT_TRUE(out.message.contains(QStringLiteral("\"3\" is not a day")));
    EXPECT_TRUE(CreateKastrelEndOfHeatReport(context(), QString(), QString()).message.isEmpty());
}

TEST_P(HeatReportsTest, ExportExcelMatchesPrintForTheSameHeat)
{
    addClass(0, QStringLiteral("SS"), QStringLiteral("Super Street"), 1, 1);
    addClass(1, QStringLiteral("XP"), QStringLiteral("X Prepared"), 1, 1);
    for (const char *n : {"105", "5", "7"}) {
        test::Entrant e;
        e.classDes = QStringLiteral("SS");
        e.number = QLatin1String(n);
        e.name = QStringLiteral("P") + QLatin1String(n);
        addEntrant(e);
    }
    addEntrants(QStringLiteral("XP"), 2, 30);
    addGrid(QStringLiteral("1"), QStringLiteral("SS"), 1);
    addGrid(QStringLiteral("1"), QStringLiteral("XP"), 2);
    addGrid(QStringLiteral("2"), QStringLiteral("SS"), 1);
    for (bool results : {false, true}) {
        reports::GridRunOrderOptions options;
        options.heat = QStringLiteral("1");
        options.resultsOrder = results;
        bool printable = false;
        QString error;
        ASSERT_TRUE(reports::FillGridRunOrder(db(), 0, options, {}, &printable, &error)) << error.toStdString();
        ASSERT_TRUE(printable);
        std::vector<db::CrRunsRow> printed;
        ASSERT_TRUE(db::CrRunsStore(db()).rows(&printed, &error)) << error.toStdString();
        const ReportOutcome out = ExportGridOrderToExcel(context(), 0, options, {});
        ASSERT_TRUE(out.written()) << out.message.toStdString();
        const test::ReadBook r = vm::test::ReadWorkbook(out.path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // The title row, then each printed line as one sheet row.
        ASSERT_GE(printed.size(), 2u);
        EXPECT_EQ(r.text(1, QStringLiteral("A1")), printed[0].cols[0]);
        EXPECT_EQ(r.text(1, QStringLiteral("A2")), QStringLiteral("Spring Sprint 5/4/2026"));
        for (size_t i = 1; i < printed.size(); ++i) {
            QStringList fields = printed[i].cols.mid(1, 5);
            const int at = int(i) + 3;
            if (fields[0].startsWith(QLatin1Char('!'))) {
                EXPECT_EQ(r.text(1, QStringLiteral("A%1").arg(at)), fields[0].mid(1)) << i;
                continue;
            }
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(r.text(1, QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(at)), fields[c].trimmed()) << i << c;
        }
        EXPECT_EQ(r.maxRow(1), int(printed.size()));
    }
}

VM_INSTANTIATE_ENGINES(HeatReportsTest);

} // namespace
} // namespace vm::spreadsheets
