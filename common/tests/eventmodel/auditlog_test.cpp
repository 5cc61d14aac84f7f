// The entrant and time logs beside the event.
#include "core/auditlog.h"
#include "core/datafolder.h"
#include "db/classtable.h"
#include "db/eventdatabase.h"
#include "db/eventlog.h"
#include "db/stores/driver/driverstore.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

using namespace vm;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AuditLogTest : public test::EventTest {
protected:
    void SetUp() override
    {
        test::EventTest::SetUp();
        setAuditLogClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)); });
    }
    void TearDown() override
    {
        setAuditLogClock({});
        test::EventTest::TearDown();
    }
};

TEST(AuditLogNames, BesideTheEventNeverTheEventItself)
{
    struct Case {
        const char *event;
        int kind;
        const char *log;
    } cases[] = {
        {"/ev/SPRING.tmr", 1, "/ev/SPRING.DLG"},
        {"/ev/SPRING.TMR", 0, "/ev/SPRING.TLG"},
        {"/ev/SPRING.TMR", 7, "/ev/SPRING.DLG"},
        {"/ev.TMR/a.TMR", 1, "/ev.TMR/a.DLG"},   // only the file's own extension
        {"/ev/club.2026.TMR", 0, "/ev/club.2026.TLG"},
        {"/ev/SPRING", 1, "/ev/SPRING.DLG"},     // no extension
        {"/ev/SPRING.DLG", 1, "/ev/SPRING.DLG.DLG"}, // never the event file itself
        {"", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventLogPath(c.event, c.kind), c.log) << c.event;
    // A server event keeps its logs in the data folder.
    EXPECT_EQ(QFileInfo(EventLogPath("Spring!.TMR", 1)).fileName(), "Spring.DLG");
}

TEST(AuditLogLines, StampSourceAndText)
{
    const QDateTime t(QDate(2026, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(EventLogLine(t, "TIME EDIT", "Saved"), "12/31/26 23:59:58 - TIME EDIT           - Saved");
    EXPECT_EQ(EventLogLine(t, "UPDATE DRIVER INFO", "x"), "12/31/26 23:59:58 - UPDATE DRIVER INFO  - x");
    EXPECT_EQ(EventLogLine(t, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""), "12/31/26 23:59:58 - ABCDEFGHIJKLMNOPQRST- ");
}

TEST_P(AuditLogTest, LinesGoBesideTheOpenEvent)
{
    EXPECT_TRUE(AppendEventLog(kTimeLog, "TIME EDIT", "nothing open"));
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    const QString tlg = EventDatabase::current().location().sidePath(".TLG");
    const QString dlg = EventDatabase::current().location().sidePath(".DLG");
    EXPECT_FALSE(QFile::exists(tlg));

    ASSERT_TRUE(AppendEventLog(kTimeLog, "TIME EDIT", "Load 12 S1"));
    ASSERT_TRUE(AppendEventLog(kTimeLog, "TIME EDIT", "Save"));
    EXPECT_EQ(readAll(tlg), QByteArray("03/07/26 09:05:04 - TIME EDIT           - Load 12 S1\r\n"
                                       "03/07/26 09:05:04 - TIME EDIT           - Save\r\n"));
    ASSERT_TRUE(AppendEventLog(kEntrantLog, "UPDATE DRIVER INFO", "x"));
    EXPECT_EQ(readAll(dlg), QByteArray("03/07/26 09:05:04 - UPDATE DRIVER INFO  - x\r\n"));
    if (engine() == DbEngine::Sqlite) {
        EXPECT_EQ(QFileInfo(tlg).dir(), QFileInfo(event().name()).dir());
    }
    EXPECT_NE(QFileInfo(tlg).canonicalFilePath(), QFileInfo(event().name()).canonicalFilePath());

    // A log that cannot be written is reported to the caller.
    QFile::remove(dlg);
    ASSERT_TRUE(QDir().mkdir(dlg));
    QString error;
    EXPECT_FALSE(AppendEventLog(kEntrantLog, "UPDATE DRIVER INFO", "y", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(AuditLogTest, EntrantBlockHasEveryField)
{
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName, Dr_DSQ, "
                                 "Dr_Skip_Challenge, DR_Car_Make, Dr_Other_Dr_Nbr) VALUES "
                                 "('S1', '12', 'M100', 'Ann', 'Lee', -1, 0, 'Mazda', '112')")
                    .ok());
    const std::optional<db::DriverRecord> rec = db::DriverStore(db()).FindEntrantRecord("S1", "12");
    ASSERT_TRUE(rec);
    const EntrantLogFields row = db::DriverLogFields(*rec);
    struct Case {
        MakerChoice tires, car;
        int lines;
    } cases[] = {
        {{2, "Hoosier"}, {5, "Mazda"}, 29},
        {{0, "None"}, {5, "Mazda"}, 28},
        {{-1, ""}, {0, "None"}, 27},
    };
    for (const Case &c : cases) {
        const QStringList lines = DriverChangeLines(row, "Entrant 12 S1", c.tires, c.car);
        EXPECT_EQ(lines.size(), c.lines);
    }
    const QStringList lines = DriverChangeLines(row, "Entrant 12 S1", {2, "Hoosier"}, {0, ""});
    EXPECT_EQ(lines[0], QString(71, '-'));
    EXPECT_EQ(lines[1], "Updated Entrant 12 S1");
    EXPECT_EQ(lines[2], "Class     = S1");
    EXPECT_EQ(lines[4], "InxClass  = "); // null: the label alone
    EXPECT_EQ(lines[14], "DSQ       = -1");
    EXPECT_EQ(lines[15], "Mfg Tires = Hoosier");
    EXPECT_EQ(lines[16], "Region    = ");
    EXPECT_EQ(lines[18], "ZOVA Num  = M100");
    EXPECT_EQ(lines[20], "Skip Chal = 0");
    EXPECT_EQ(lines[23], "Car Make  = Mazda");
    EXPECT_EQ(lines[26], "Co-Driver = 112");
    EXPECT_EQ(lines[27], "Sponsor   = ");

    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    ASSERT_TRUE(LogDriverChanges(row, "Entrant 12 S1", {2, "Hoosier"}, {0, ""}));
    const QList<QByteArray> written = readAll(EventDatabase::current().location().sidePath(".DLG")).split('\n');
    ASSERT_EQ(written.size(), 29); // 28 lines and the empty rest after the last line end
    EXPECT_EQ(written[2], "03/07/26 09:05:04 - UPDATE DRIVER INFO  - Class     = S1\r");
}

VM_INSTANTIATE_ENGINES(AuditLogTest);

} // namespace
