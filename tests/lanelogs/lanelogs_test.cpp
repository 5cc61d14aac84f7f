// The two-lane program's run file and tree log, written by its own writers,
// read back by VmAdmin's lane log reports on both engines.
#include "papertestsupport.h"
#include "spreadsheets/heatreports.h"
#include "spreadsheets/lanelogs.h"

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
    p.time = twolane::ReadPaneClock(time);
    p.rt = twolane::ReadPaneFigure(QStringLiteral("0.512"));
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

class LaneLogsTest : public test::PaperworkTest {
protected:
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

TEST_P(LaneLogsTest, EncipheredRunFileAndTreeLogReadBack)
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

TEST_P(LaneLogsTest, LogsOnlyFromTheEventsOwnFolder)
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

TEST_P(LaneLogsTest, LogAuditListsTheLastRecords)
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

TEST_P(LaneLogsTest, TreeLogBetweenTwoTimes)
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

TEST_P(LaneLogsTest, CarLookupInRunFileAndTreeLog)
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

VM_INSTANTIATE_ENGINES(LaneLogsTest);

} // namespace
} // namespace vm::spreadsheets
