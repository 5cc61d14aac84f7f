// Barcode check-in: the cleaning and the look-up plan of scanned text (a
// table of scans), the check-in on both engines (check-in column, Announce
// row, scanner noise that matches nobody changing nothing), and a scan
// through a socat pseudo-terminal pair as the scanner's serial port.
#include "ops/barcodecheckin.h"
#include "fixtures.h"

#include "db/sqlexecutor.h"
#include "io/serialport.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <vector>

using namespace vm;
using namespace vm::adminops;

namespace {

TEST(BarcodeScanText, CleansAndPlansTheLookups)
{
    struct Case {
        const char *raw;
        const char *cleaned;
        QStringList lookups;
        bool wait;
    } cases[] = {
        {"*12345*\r\n", "12345", {"12345"}, false},
        {"12345-1", "12345-1", {"12345_1", "12345-1"}, false},
        {"12345_1", "12345_1", {"12345_1"}, false},
        {"12345-12", "12345-12", {"12345-12"}, false},
        {"AB-CD", "AB-CD", {"AB-CD"}, false},
        {"12345 1", "12345 1", {"12345_1"}, false},
        {"SMITH JOHN", "SMITH JOHN", {}, true},
        {"12%034", "12-34", {"12-34"}, false},
        {"V12345", "12345", {"12345"}, false},
        {"v12345", "v12345", {"v12345"}, false},
        {"\r1\n2\r\n3*", "123", {"123"}, false},
    };
    for (const Case &c : cases) {
        const QString cleaned = CleanScanText(QString::fromUtf8(c.raw));
        EXPECT_EQ(cleaned, QString::fromUtf8(c.cleaned)) << c.raw;
        const ScanPlan p = PlanScanLookups(cleaned);
        EXPECT_EQ(p.lookups, c.lookups) << c.raw;
        EXPECT_EQ(p.wait, c.wait) << c.raw;
    }
}

class BarcodeDb : public vm::test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        struct Row {
            const char *cls, *num, *member, *last;
        } rows[] = {{"S1", "1", "12345", "Smith"}, {"S2", "2", "12345_1", "Jones"}, {"P1", "3", "777-12", "Lee"},
                    {"PAX", "4", "888", "Index"}};
        for (const Row &r : rows)
            ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No,"
                                                        " DR_Name, DR_LName, DR_ClassInxDes) VALUES (?, ?, ?, ?, 'Pat', ?, ' ')"),
                                   {QString::fromUtf8(r.cls), QString::fromUtf8(r.num), QString::fromUtf8(r.num).toInt(),
                                    QString::fromUtf8(r.member), QString::fromUtf8(r.last)})
                            .ok());
    }
    QStringList checkedIn()
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT DR_Number FROM Driver WHERE Dr_CheckIn = 'R' ORDER BY DR_Number"));
        for (const QSqlRecord &row : r.rows)
            out << row.value(0).toString();
        return out;
    }
    QStringList announced()
    {
        QStringList out;
        const SqlResult r = ExecuteSql(db(), QStringLiteral("SELECT AN_ClassDes, AN_MemberID FROM Announce ORDER BY AN_ID"));
        for (const QSqlRecord &row : r.rows)
            out << row.value(0).toString() + u'/' + row.value(1).toString();
        return out;
    }
    CheckInHooks hooks()
    {
        CheckInHooks h;
        h.message = [this](const QString &m) { messages_ << m; };
        return h;
    }
    QStringList messages_;
};

TEST_P(BarcodeDb, ChecksInTheEntrantOfTheScannedCode)
{
    BarcodeCheckIn scan(db(), QString(), hooks());
    EXPECT_EQ(scan.OnScanText("*12345-1*\r\n"), ScanOutcome::CheckedIn);
    EXPECT_EQ(checkedIn(), QStringList({"2"}));
    EXPECT_EQ(announced(), QStringList({"S2/12345-1"})); // the member number as the desk shows it
    EXPECT_EQ(scan.OnScanText("777-12"), ScanOutcome::CheckedIn);
    EXPECT_EQ(checkedIn(), QStringList({"2", "3"}));
    // A last name when the text has no number.
    EXPECT_TRUE(scan.FindAndCheckIn(QStringLiteral("smi")));
    EXPECT_EQ(checkedIn(), QStringList({"1", "2", "3"}));
    // Indexed class without an index class: the message, and checked in.
    EXPECT_EQ(scan.OnScanText("888"), ScanOutcome::CheckedIn);
    EXPECT_EQ(messages_, QStringList({"Pat Index does not have an index class assigned, please update"}));
    // A blank not followed by one digit waits for the next scan's text.
    EXPECT_EQ(scan.OnScanText("SMITH JOHN"), ScanOutcome::Waiting);
    EXPECT_EQ(scan.buffer(), QStringLiteral("SMITH JOHN"));
}

// Text kept from an odd scan joins the next scan once, or not at all after
// the time-out: the scans after it check in as they would without it.
TEST_P(BarcodeDb, AnOddScanHoldsUpNoScanAfterIt)
{
    using std::chrono::milliseconds;
    struct Step {
        const char *scan;
        int pauseMs; // before the scan
        ScanOutcome outcome;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        QStringList checked;
        const char *keptAfter;
    } cases[] = {
        {"odd scan, then a member number",
         {{"AB CD", 0, ScanOutcome::Waiting}, {"*12345*\r\n", 0, ScanOutcome::CheckedIn}}, {"1"}, ""},
        {"two odd scans, then a member number",
         {{"AB CD", 0, ScanOutcome::Waiting}, {"SMITH JOHN", 0, ScanOutcome::Waiting},
          {"12345", 0, ScanOutcome::CheckedIn}},
         {"1"}, ""},
        {"odd scan, a joined scan, then the scan again",
         {{"AB CD", 0, ScanOutcome::Waiting}, {"777-12", 0, ScanOutcome::NoMatch},
          {"777-12", 0, ScanOutcome::CheckedIn}},
         {"3"}, ""},
        {"odd scan, the time-out, then a scan that would join",
         {{"AB CD", 0, ScanOutcome::Waiting}, {"777-12", 300, ScanOutcome::CheckedIn}}, {"3"}, ""},
        {"odd scan, the time-out, then another odd scan",
         {{"AB CD", 0, ScanOutcome::Waiting}, {"EF GH", 300, ScanOutcome::Waiting}}, {}, "EF GH"},
        {"the next scan's blank then digit", {{"SMITH JOHN", 0, ScanOutcome::Waiting}, {" 5\r\n", 0, ScanOutcome::NoMatch}}, {}, ""},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("UPDATE Driver SET Dr_CheckIn = NULL")).ok());
        BarcodeCheckIn scan(db(), QString(), hooks());
        scan.setKeptTextTimeout(milliseconds(100));
        for (const Step &s : c.steps) {
            if (s.pauseMs)
                QThread::msleep(static_cast<unsigned long>(s.pauseMs));
            EXPECT_EQ(scan.OnScanText(QByteArray(s.scan)), s.outcome) << c.name << ": " << s.scan;
        }
        EXPECT_EQ(checkedIn(), c.checked) << c.name;
        EXPECT_EQ(scan.buffer(), QString::fromUtf8(c.keptAfter)) << c.name;
    }
}

// A scanned member number checks in only the entrant holding exactly that
// number; generated member numbers (letters, then digits) check in too; a
// read-only event refuses and nobody hears of a check-in.
TEST_P(BarcodeDb, AScanMatchesTheWholeMemberNumberOnly)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name,"
                                                " DR_LName) VALUES ('S1', '9', 9, 'AB123456', 'Gen', 'Erated')"))
                    .ok());
    QStringList ticked;
    CheckInHooks h = hooks();
    h.checkedIn = [&](const db::DriverRecord &r) { ticked << r.number; };
    BarcodeCheckIn scan(db(), QString(), h);
    struct Case {
        const char *scan;
        ScanOutcome outcome;
        QStringList checked;
    } cases[] = {
        {"2345", ScanOutcome::NoMatch, {}},          // inside 12345: not that entrant
        {"1234", ScanOutcome::NoMatch, {}},
        {"77-1", ScanOutcome::NoMatch, {}},
        {"B123456", ScanOutcome::NoMatch, {}},       // inside AB123456
        {"ab123456", ScanOutcome::NoMatch, {}},      // letter case counts
        {"*AB123456*\r\n", ScanOutcome::CheckedIn, {"9"}},
        {"12345", ScanOutcome::CheckedIn, {"1", "9"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scan.OnScanText(QByteArray(c.scan)), c.outcome) << c.scan;
        EXPECT_EQ(checkedIn(), c.checked) << c.scan;
    }
    EXPECT_EQ(ticked, QStringList({"9", "1"}));
    EXPECT_EQ(announced(), QStringList({"S1/AB123456", "S1/12345"}));

    DbConnection ro = event().open(true);
    BarcodeCheckIn locked(ro, QString(), h);
    EXPECT_EQ(locked.OnScanText("777-12"), ScanOutcome::Failed);
    EXPECT_FALSE(locked.lastError().isEmpty());
    EXPECT_EQ(ticked, QStringList({"9", "1"}));
    EXPECT_EQ(checkedIn(), QStringList({"1", "9"}));
}

TEST_P(BarcodeDb, TheCheckInColumnMustBeADriverTextColumn)
{
    for (const char *column : {"Dr_CheckIn = 'R', DR_Total", "DR_Total", "Nope"}) {
        BarcodeCheckIn scan(db(), QString::fromUtf8(column), hooks());
        EXPECT_EQ(scan.OnScanText("12345"), ScanOutcome::Failed) << column;
    }
    EXPECT_TRUE(checkedIn().isEmpty());
    EXPECT_TRUE(announced().isEmpty());
    BarcodeCheckIn other(db(), QStringLiteral("Dr_Comments"), hooks());
    EXPECT_EQ(other.OnScanText("12345"), ScanOutcome::CheckedIn);
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT Dr_Comments FROM Driver WHERE DR_Number = '1'")).scalar(0).toString(),
              QStringLiteral("R"));
}

// Scanner noise that matches nobody writes nothing; a valid scan among it
// checks in exactly its entrant.
TEST_P(BarcodeDb, NoiseAroundAScanChecksInOnlyTheScannedEntrant)
{
    BarcodeCheckIn scan(db(), QString(), hooks());
    QRandomGenerator rng(4242);
    const char pool[] = "YZQWK%*'\";\r\n";
    for (int i = 0; i < 80; ++i) {
        QByteArray noise;
        const int len = 1 + int(rng.bounded(8));
        for (int k = 0; k < len; ++k)
            noise += pool[rng.bounded(int(sizeof pool) - 1)];
        scan.OnScanText(noise);
        scan.OnScanText("\r\n"); // ends whatever waits
    }
    EXPECT_TRUE(checkedIn().isEmpty());
    EXPECT_TRUE(announced().isEmpty());
    EXPECT_EQ(scan.OnScanText("ZQ' JOHN"), ScanOutcome::Waiting);
    EXPECT_EQ(scan.OnScanText("*777-12*"), ScanOutcome::NoMatch) << "joined to text that was kept";
    EXPECT_EQ(scan.OnScanText("*777-12*"), ScanOutcome::CheckedIn);
    EXPECT_EQ(checkedIn(), QStringList({"3"}));
    EXPECT_EQ(ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Driver")).scalar(0).toInt(), 4);
}

// The scanner on a serial port: socat makes a pseudo-terminal pair, the
// check-in listens on one end and the test writes the scan into the other.
TEST_P(BarcodeDb, ScanThroughASerialPortChecksIn)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("scanner")), b = dir.filePath(QStringLiteral("admin"));
    QProcess socat;
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
    ASSERT_TRUE(socat.waitForStarted(3000)) << "socat could not be started";
    const QDeadlineTimer deadline(3000);
    while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));

    SerialPort adminEnd, scannerEnd;
    ASSERT_TRUE(adminEnd.open(b, QStringLiteral("9600,N,8,1"))) << adminEnd.errorString().toStdString();
    ASSERT_TRUE(scannerEnd.open(a, QStringLiteral("9600,N,8,1"))) << scannerEnd.errorString().toStdString();
    BarcodeCheckIn checkIn(db(), QStringLiteral("Dr_CheckIn"), hooks());
    BarcodeScannerPort port(adminEnd, checkIn, 200);
    QList<ScanOutcome> outcomes;
    QEventLoop loop;
    QObject::connect(&port, &BarcodeScannerPort::scanned, &loop, [&](ScanOutcome o) {
        outcomes << o;
        loop.quit();
    });

    // The scan arrives in two pieces within the settling time.
    ASSERT_TRUE(scannerEnd.write("*123"));
    QTimer::singleShot(50, [&] { scannerEnd.write("45*\r\n"); });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first(), ScanOutcome::CheckedIn);
    EXPECT_EQ(checkedIn(), QStringList({"1"}));
    EXPECT_EQ(announced(), QStringList({"S1/12345"}));

    adminEnd.close();
    scannerEnd.close();
    socat.terminate();
    socat.waitForFinished(2000);
}

VM_INSTANTIATE_ENGINES(BarcodeDb);

} // namespace
