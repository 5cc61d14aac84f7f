// The timer audit list from the timer log beside the event, else from the
// timing desk's own audit logs.

#include "challenges/auditlist.h"

#include "core/codepage.h"
#include "core/textcipher.h"
#include "db/deskauditfile.h"
#include "db/eventdatabase.h"
#include "fixtures.h"
#include "golden.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace vm::test {
namespace {

using challenges::AuditListOutcome;
using challenges::AuditListRequest;
using challenges::GenerateAuditList;

const QDate kToday(2026, 12, 17);

struct Entry {
    QDateTime stamp;
    QString text;
};

QByteArray LogBytes(const QList<Entry> &entries, bool plain)
{
    QByteArray bytes;
    for (const Entry &e : entries)
        bytes += DeskAuditLineBytes(e.stamp, e.text, plain) + "\r\n";
    return bytes;
}

void WriteLog(const QString &eventName, const QList<Entry> &entries, bool plain)
{
    QFile f(DeskAuditLogPath(eventName, plain ? kPlainAuditLogSetting : 0));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(LogBytes(entries, plain));
}

QDateTime At(const QString &time, int daysBack = 0)
{
    return QDateTime(kToday.addDays(-daysBack), QTime::fromString(time, QStringLiteral("hh:mm:ss")));
}

QString Timer(const QString &time) { return QStringLiteral("JAC TMR  - ") + time; }

QString ListText(const AuditListOutcome &o)
{
    QFile f(o.path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    return fromCp1252(f.readAll());
}

class AuditListTest : public EventTest {
protected:
    AuditListOutcome run(const QString &start = QStringLiteral("10:00"), const QString &end = QStringLiteral("10:30"))
    {
        return GenerateAuditList(AuditListRequest{event().name(), kToday, start, end});
    }
    // The desk's day around the span 10:00 to 10:30.
    QList<Entry> deskDay() const
    {
        return {{At(QStringLiteral("09:59:59")), Timer(QStringLiteral("41.000"))},
                {At(QStringLiteral("10:00:00")), Timer(QStringLiteral("42.000"))},
                {At(QStringLiteral("10:05:07")), Timer(QStringLiteral("45.123"))},
                {At(QStringLiteral("10:06:00")), QStringLiteral("ADD CAR  - 12STR")},
                {At(QStringLiteral("10:07:00")), QStringLiteral("JAC-CHAL - 44.000")},
                {At(QStringLiteral("10:10:00"), 1), Timer(QStringLiteral("43.000"))},
                {At(QStringLiteral("10:30:59")), Timer(QStringLiteral("46.500"))},
                {At(QStringLiteral("10:31:00")), Timer(QStringLiteral("47.000"))}};
    }
    const QString kDayList = QStringLiteral("TimeStamp,Time\r\n10:00:00, 42.000\r\n10:05:07, 45.123\r\n"
                                            "10:30:59, 46.500\r\n");
};

// The span runs from the start's minute to the end of the end's minute, today
// only, timer lines only; both of the desk's logs are read.
TEST_P(AuditListTest, ListsTheTimerTimesOfTheSpanFromEitherDeskLog)
{
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain log" : "enciphered log");
        QFile::remove(DeskAuditLogPath(event().name(), 0));
        QFile::remove(DeskAuditLogPath(event().name(), kPlainAuditLogSetting));
        WriteLog(event().name(), deskDay(), plain);
        const AuditListOutcome o = run();
        EXPECT_TRUE(o.written);
        EXPECT_EQ(o.path, EventLocation::fromName(event().name()).sidePath(QStringLiteral(".AUDIT.CSV")));
        EXPECT_EQ(ListText(o), kDayList);
        EXPECT_EQ(o.message, QStringLiteral("Audit List for 12/17/2026 10:00:00 AM to 12/17/2026 10:30:00 AM complete"));
    }
}

TEST_P(AuditListTest, OutcomesOfTheSpanAndTheLogs)
{
    struct Case {
        const char *what;
        QString start, end;
        QByteArray log; // empty: no log at all
        QString list;   // "<no file>": nothing written
        QString message;
    };
    const QString error = QStringLiteral("Error Creating Audit List");
    const QByteArray two = LogBytes({{At(QStringLiteral("10:01:00")), Timer(QStringLiteral("40.100"))},
                                     {At(QStringLiteral("10:02:00")), Timer(QStringLiteral("40.200"))}},
                                    false);
    // A line as the desk enciphers it, with a stamp that is no date.
    const QByteArray badStamp = EncipherBytes(toCp1252(QStringLiteral("99/99/99 10:01:30 - JAC TMR  - 1.000"))) + "\r\n";
    const QByteArray first = two.left(two.indexOf("\r\n") + 2);
    const QList<Case> cases = {
        {"no desk log", QStringLiteral("10:00"), QStringLiteral("10:30"), {}, QStringLiteral("<no file>"), QString()},
        {"end before start", QStringLiteral("10:30"), QStringLiteral("10:00"), two,
         QStringLiteral("TimeStamp,Time\r\n"),
         QStringLiteral("Audit List for 12/17/2026 10:30:00 AM to 12/17/2026 10:00:00 AM complete")},
        {"times typed with AM and PM", QStringLiteral("10:01:00 am"), QStringLiteral("2:15 PM"), two,
         QStringLiteral("TimeStamp,Time\r\n10:01:00, 40.100\r\n10:02:00, 40.200\r\n"),
         QStringLiteral("Audit List for 12/17/2026 10:01:00 AM to 12/17/2026 2:15:00 PM complete")},
        {"start is no time", QStringLiteral("ten"), QStringLiteral("10:30"), two, QStringLiteral("TimeStamp,Time\r\n"),
         error},
        {"a stamp that does not read ends the list", QStringLiteral("10:00"), QStringLiteral("10:30"),
         first + badStamp + two.mid(first.size()), QStringLiteral("TimeStamp,Time\r\n10:01:00, 40.100\r\n"), error},
    };
    const QString list = EventLocation::fromName(event().name()).sidePath(QStringLiteral(".AUDIT.CSV"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(list);
        QFile::remove(DeskAuditLogPath(event().name(), 0));
        if (!c.log.isEmpty()) {
            QFile f(DeskAuditLogPath(event().name(), 0));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.log);
        }
        const AuditListOutcome o = run(c.start, c.end);
        EXPECT_EQ(ListText({false, list, {}}), c.list);
        EXPECT_EQ(o.message, c.message);
    }
}

// A timer log beside the event ("RACE.TMR" gives "RACE.LOG") is what the
// list reads when it is there: its lines in file order, plain text, the
// desk's own logs left aside.
TEST_P(AuditListTest, ATimerLogBesideTheEventIsReadInItsOwnOrder)
{
    WriteLog(event().name(), deskDay(), false);
    const QString timerLog = EventLocation::fromName(event().name()).sidePath(QStringLiteral(".LOG"));
    QFile f(timerLog);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(LogBytes({{At(QStringLiteral("10:20:00")), Timer(QStringLiteral("50.200"))},
                      {At(QStringLiteral("10:10:00")), Timer(QStringLiteral("50.100"))},
                      {At(QStringLiteral("10:40:00")), Timer(QStringLiteral("50.400"))},
                      {At(QStringLiteral("10:15:00")), QStringLiteral("ADD CAR  - 12STR")}},
                     true));
    f.close();
    const AuditListOutcome o = run();
    EXPECT_EQ(ListText(o), QStringLiteral("TimeStamp,Time\r\n10:20:00, 50.200\r\n10:10:00, 50.100\r\n"));
    EXPECT_EQ(o.message, QStringLiteral("Audit List for 12/17/2026 10:00:00 AM to 12/17/2026 10:30:00 AM complete"));
    QFile::remove(timerLog);
    EXPECT_EQ(ListText(run()), kDayList);
}

// The list file as written, whole: its heading and the desk's timer times
// of the span 10:00 to 10:30 of the day (09:59:59, 10:31:00, the other
// day's 10:10:00 and the lines that are no timer time left out), in the
// desk's code page with its line ends.
TEST_P(AuditListTest, GoldenListOfTheDesksDay)
{
    WriteLog(event().name(), deskDay(), false);
    const AuditListOutcome o = run();
    ASSERT_TRUE(o.written);
    QFile f(o.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ExpectGolden(QStringLiteral("challenges/audit-list.AUDIT.CSV"), f.readAll());
}

// A second run replaces the list.
TEST_P(AuditListTest, ASecondRunReplacesTheList)
{
    WriteLog(event().name(), deskDay(), false);
    ASSERT_EQ(ListText(run()), kDayList);
    const AuditListOutcome o = run(QStringLiteral("10:05"), QStringLiteral("10:05"));
    EXPECT_EQ(ListText(o), QStringLiteral("TimeStamp,Time\r\n10:05:07, 45.123\r\n"));
}

// The desk's log is outside input: lines that are no timer time of the span
// (other entries, other days, other minutes), put anywhere among the desk's
// lines, leave the list as it was.
TEST_P(AuditListTest, OtherLinesAnywhereLeaveTheList)
{
    QRandomGenerator rng(4711);
    for (int round = 0; round < 20; ++round) {
        QList<Entry> log = deskDay();
        for (int k = 0; k < 8; ++k) {
            const int kind = int(rng.bounded(3));
            const int second = int(rng.bounded(24 * 3600));
            QDateTime stamp(kToday, QTime(0, 0).addSecs(second));
            QString text = QStringLiteral("FINISH   - car ") + QString::number(rng.bounded(999));
            if (kind == 1) { // a timer time of another day
                stamp = stamp.addDays(rng.bounded(1, 400) * (rng.bounded(2) ? 1 : -1));
                text = Timer(QStringLiteral("50.000"));
            } else if (kind == 2) { // a timer time outside the span
                const QTime t = QTime(10, 31).addSecs(int(rng.bounded(13 * 3600)));
                stamp = QDateTime(kToday, t < QTime(10, 31) ? QTime(9, 59, 59) : t);
                text = Timer(QStringLiteral("51.000"));
            }
            log.insert(int(rng.bounded(log.size() + 1)), {stamp, text});
        }
        std::stable_sort(log.begin(), log.end(), [](const Entry &a, const Entry &b) { return a.stamp < b.stamp; });
        WriteLog(event().name(), log, false);
        const AuditListOutcome o = run();
        ASSERT_EQ(ListText(o), kDayList) << "round " << round;
    }
}

// An enciphered line can hold the bytes CR LF; it is still one line.
TEST(DeskAuditFile, AnEncipheredLineHoldingCrLfIsOneLine)
{
    const QDateTime stamp(kToday, QTime(10, 5, 7));
    // Every line's key stream starts afresh: the key stream of a long line
    // tells which characters encipher to CR LF at a place.
    const QString head = Timer(QStringLiteral("45.123 "));
    const QString filler(60, QLatin1Char('x'));
    const QByteArray plainLine = toCp1252(QStringLiteral("12/17/26 10:05:07 - ") + head + filler);
    const QByteArray stream = DeskAuditLineBytes(stamp, head + filler, false);
    QString text;
    for (qsizetype p = plainLine.size() - filler.size(); p + 1 < plainLine.size() && text.isEmpty(); ++p) {
        const char a = char(stream.at(p) ^ plainLine.at(p) ^ '\r');
        const char b = char(stream.at(p + 1) ^ plainLine.at(p + 1) ^ '\n');
        if (a > ' ' && a < 127 && a != '-' && b > ' ' && b < 127 && b != '-')
            text = head + filler.left(p - (plainLine.size() - filler.size())) + QLatin1Char(a) + QLatin1Char(b);
    }
    ASSERT_FALSE(text.isEmpty());
    ASSERT_TRUE(DeskAuditLineBytes(stamp, text, false).contains("\r\n"));
    const QByteArray bytes = LogBytes({{stamp, text}, {stamp, Timer(QStringLiteral("1.000"))}}, false);
    EXPECT_EQ(DeskAuditLinesOf(bytes, false),
              QStringList({QStringLiteral("12/17/26 10:05:07 - ") + text,
                           QStringLiteral("12/17/26 10:05:07 - JAC TMR  - 1.000")}));
}

VM_INSTANTIATE_ENGINES(AuditListTest);

} // namespace
} // namespace vm::test
