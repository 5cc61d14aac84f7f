// Cars joining the finish list, the order of the finish table (also with two
// desks on one table), table upkeep and barcode scans.
#include "desktest.h"

#include "deskcore/barcodescan.h"

#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/desksettings.h"

#include "db/sqlexecutor.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <QDateTime>

namespace vm::test
{
namespace
{

// One desk on one connection.
struct Desk {
    Desk(DbConnection &conn, DeskSettings &settings)
        : settings(settings)
    {
        EXPECT_TRUE(ReadDeskEvent(conn, &ev));
        recorder = std::make_unique<RunRecorder>(conn, ev, settings, list, &audit);
        desk = std::make_unique<FinishListEditor>(conn, ev, settings, list, *recorder, audit, feedback);
    }
    AddCarResult add(const QString &entry, int position = -2)
    {
        int p = position == -2 ? list.dataRowCount() + 1 : position;
        return desk->addCarToFinishListBox(entry, p);
    }
    QStringList cars() const
    {
        QStringList out;
        for (int r = 1; r <= list.dataRowCount(); ++r)
            out << list.cell(r, FinishColumn::Num) + list.cell(r, FinishColumn::Class) + u'@'
                    + list.cell(r, FinishColumn::Order);
        return out;
    }
    DeskSettings &settings;
    DeskEvent ev;
    FinishListModel list;
    RecordingAudit audit;
    CountingFeedback feedback;
    std::unique_ptr<RunRecorder> recorder;
    std::unique_ptr<FinishListEditor> desk;
};

class FinishDeskTest : public EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        for (const Entrant &e : ThreeEntrants())
            AddEntrant(db(), e);
        AddEntrant(db(),
            { QStringLiteral("STS"), QStringLiteral("33"), QStringLiteral("1004"),
                QStringLiteral("Maximilian Alexander"), QStringLiteral("Longname-Smythe"), {}, {}, {}, {} });
    }
    QStringList tableCars(DbConnection &conn)
    {
        const SqlResult r = ExecuteSql(
            conn, QStringLiteral("SELECT FN_DrNum, FN_ClassDes, FN_Order FROM Finish ORDER BY FN_Order"));
        QStringList out;
        for (size_t i = 0; i < r.size(); ++i)
            out << r.value(i, 0).toString().trimmed() + r.value(i, 1).toString().trimmed() + u'@'
                    + r.value(i, 2).toString();
        return out;
    }
    DeskSettings settings_;
};

TEST_P(FinishDeskTest, EntriesFindTheirEntrant)
{
    settings_.map << QStringLiteral("SM-STS");
    Desk d(db(), settings_);
    EXPECT_EQ(d.add(QStringLiteral("12STR")), AddCarResult::Added);
    EXPECT_EQ(d.add(QStringLiteral("57SM")), AddCarResult::Added); // mapped class
    EXPECT_EQ(d.add(QStringLiteral("8XX")), AddCarResult::Added); // the one entry with number 8
    EXPECT_EQ(d.add(QStringLiteral("33")), AddCarResult::Added);
    EXPECT_EQ(d.add(QStringLiteral("999Z")), AddCarResult::Added); // the placeholder car
    EXPECT_EQ(d.add(QStringLiteral("998Z")), AddCarResult::Refused);
    EXPECT_EQ(d.add(QStringLiteral("AS")), AddCarResult::NoNumber);
    EXPECT_EQ(d.add(QString()), AddCarResult::Empty);
    EXPECT_EQ(d.feedback.beeps, 1);
    EXPECT_EQ(d.feedback.sounds, 1);
    EXPECT_EQ(d.cars(), (QStringList { "12STR@1", "57STS@2", "8AS@3", "33STS@4", "999Z@5" }));
    EXPECT_EQ(tableCars(db()), d.cars());
    // The name is cut to 25 characters in the table and shown trimmed.
    EXPECT_EQ(d.list.cell(4, FinishColumn::Name), QStringLiteral("Maximilian Alexander Long"));
    EXPECT_EQ(d.list.cell(5, FinishColumn::Car), QStringLiteral("Driver Registration Missing"));
    EXPECT_EQ(d.list.cell(5, FinishColumn::Name), QStringLiteral("Time Will Not Be Entered"));
    EXPECT_EQ(d.audit.lines.first(), QStringLiteral("ADD CAR  - 12 STR, Ann Archer"));
}

TEST_P(FinishDeskTest, UnknownCarJoinsWithoutClassWhenAllowed)
{
    settings_.allowOnlyValidCarNum = false;
    Desk d(db(), settings_);
    EXPECT_EQ(d.add(QStringLiteral("77XX")), AddCarResult::Added);
    EXPECT_EQ(d.cars(), QStringList { "77@1" });
    EXPECT_EQ(d.audit.lines, QStringList { QStringLiteral("ADD CAR  - 77 , ") });
}

TEST_P(FinishDeskTest, InsertRaisesTheOrderOfEveryLaterRow)
{
    Desk d(db(), settings_);
    for (const char *car : { "12STR", "57STS", "8AS", "33STS", "12STR" })
        ASSERT_EQ(d.add(QString::fromLatin1(car)), AddCarResult::Added);
    EXPECT_EQ(d.add(QStringLiteral("8AS"), 2), AddCarResult::Added);
    const QStringList expected { "12STR@1", "8AS@2", "57STS@3", "8AS@4", "33STS@5", "12STR@6" };
    EXPECT_EQ(d.cars(), expected);
    EXPECT_EQ(tableCars(db()), expected);
    int minus = -1;
    EXPECT_EQ(d.desk->addCarToFinishListBox(QStringLiteral("57STS"), minus), AddCarResult::Added);
    EXPECT_EQ(minus, 1);
    EXPECT_EQ(tableCars(db()).first(), QStringLiteral("57STS@1"));
    EXPECT_EQ(tableCars(db()).last(), QStringLiteral("12STR@7"));
}

// Two desks on one finish table: every order stays unique and without gaps.
TEST_P(FinishDeskTest, TwoDesksNeverShareAnOrder)
{
    DbConnection second = event().open();
    Desk a(db(), settings_);
    Desk b(second, settings_);
    ASSERT_EQ(a.add(QStringLiteral("12STR")), AddCarResult::Added);
    ASSERT_EQ(b.add(QStringLiteral("57STS")), AddCarResult::Added); // b's list was empty
    ASSERT_EQ(a.add(QStringLiteral("8AS")), AddCarResult::Added);
    ASSERT_EQ(b.add(QStringLiteral("33STS"), 1), AddCarResult::Added);
    EXPECT_GT(b.desk->manualGridCar(QStringLiteral("12"), QStringLiteral("STR")), 0);
    const QStringList table = tableCars(db());
    EXPECT_EQ(table, (QStringList { "33STS@1", "12STR@2", "57STS@3", "8AS@4", "12STR@5" }));
    // A list that met other desks' rows was reloaded from the table.
    EXPECT_EQ(b.cars(), table);
    EXPECT_TRUE(a.desk->removeFinishRow(QStringLiteral("12"), QStringLiteral("STR"), 2));
    EXPECT_EQ(tableCars(second), (QStringList { "33STS@1", "57STS@2", "8AS@3", "12STR@4" }));
    // A row that is not there closes no gap.
    EXPECT_FALSE(a.desk->removeFinishRow(QStringLiteral("99"), QStringLiteral("STR"), 2));
    EXPECT_EQ(tableCars(db()), (QStringList { "33STS@1", "57STS@2", "8AS@3", "12STR@4" }));
}

// A car inserted into the list while another desk holds the later rows and
// then reaches for the lock that orders the desks (the opposite order): on
// MariaDB the engine gives up the insert, which runs again whole; on SQLite
// the insert waits for the other writer. Either way the car is in the table
// once, every later row moved down once, and the operator was told nothing.
TEST_P(FinishDeskTest, InsertThatLosesALockRunsAgainWholeAndShiftsTheRowsOnce)
{
    Desk d(db(), settings_);
    for (const char *car : { "12STR", "57STS", "33STS" })
        ASSERT_EQ(d.add(QString::fromLatin1(car)), AddCarResult::Added);
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("CREATE TABLE Ballast (v INT)")).ok());
    std::promise<void> held;
    std::atomic<bool> otherLocked { false };
    std::thread other([&] {
        DbConnection c = event().open();
        SqlTransaction tx(c);
        if (engine() == DbEngine::MariaDb) {
            // Much written: the engine gives up the insert, the smaller one.
            for (int i = 0; i < 200; ++i)
                ExecuteSql(c, QStringLiteral("INSERT INTO Ballast (v) VALUES (?)"), { i });
            ExecuteSql(c, QStringLiteral("SELECT FN_Order FROM Finish WHERE FN_Order = 3 FOR UPDATE"));
            held.set_value();
            // The insert holds the desks' order lock and waits for the rows.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            otherLocked = ExecuteSql(c, QStringLiteral("SELECT Event_ID FROM Event FOR UPDATE")).ok();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
            otherLocked = ExecuteSql(c, QStringLiteral("UPDATE Event SET Event_Name = 'Held'")).ok();
            held.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        tx.commit();
    });
    held.get_future().wait();
    const AddCarResult got = d.add(QStringLiteral("8AS"), 2);
    other.join();
    ASSERT_TRUE(otherLocked) << "the other desk, not the insert, was given up";
    EXPECT_EQ(got, AddCarResult::Added) << messages_.messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
    const QStringList expected { "12STR@1", "8AS@2", "57STS@3", "33STS@4" };
    EXPECT_EQ(tableCars(db()), expected);
    EXPECT_EQ(d.cars(), expected);
}

TEST_P(FinishDeskTest, GridRowsAndFieldsByOrder)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(ExecuteSql(db(),
            QStringLiteral("INSERT INTO Grid (GR_CLASSDES, GR_DR_NUMBER, GR_ORDER) VALUES (?,?,?)"),
            { QStringLiteral("STR"), QString::number(i), i })
                        .ok());
    Desk d(db(), settings_);
    EXPECT_TRUE(d.desk->removeGridRow(QStringLiteral("2"), QStringLiteral("STR"), 2));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT GR_ORDER FROM Grid WHERE GR_DR_NUMBER = '3'")).toInt(), 2);
    EXPECT_TRUE(d.desk->updateRowFieldByOrder(
        QStringLiteral("grid"), QStringLiteral("DR_NUMBER"), 2, QStringLiteral("7")));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT GR_DR_NUMBER FROM Grid WHERE GR_ORDER = 2")).toString(),
        QStringLiteral("7"));
    ASSERT_EQ(d.add(QStringLiteral("12STR")), AddCarResult::Added);
    EXPECT_TRUE(d.desk->updateRowFieldByOrder(
        QStringLiteral("Finish"), QStringLiteral("Penalty"), 1, QStringLiteral("DNS")));
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT FN_Penalty FROM Finish")).toString(), QStringLiteral("DNS"));
    // Names that are no column of the table never reach a statement.
    EXPECT_FALSE(
        d.desk->updateRowFieldByOrder(QStringLiteral("Finish"), QStringLiteral("Penalty = 'x' --"), 1, {}));
    EXPECT_FALSE(d.desk->updateRowFieldByOrder(QStringLiteral("Driver"), QStringLiteral("Name"), 1, {}));
}

TEST_P(FinishDeskTest, ManualGridCarAndTheLastTenRows)
{
    Desk d(db(), settings_);
    EXPECT_EQ(d.desk->manualGridCar(QStringLiteral("99"), QStringLiteral("STR")), 0);
    EXPECT_EQ(d.desk->manualGridCar(QStringLiteral("12"), QStringLiteral("STR")), 1);
    EXPECT_EQ(
        d.audit.lines.last(), QStringLiteral("MAN GRID - Add Car, 12 STR, Ann Archer 2019 Mazda MX-5 Red"));
    for (int i = 0; i < 10; ++i)
        d.add(QStringLiteral("57STS"));
    EXPECT_EQ(d.desk->isCarOnGrid(QStringLiteral("57"), QStringLiteral("STS")), 11);
    EXPECT_EQ(
        d.desk->isCarOnGrid(QStringLiteral("12"), QStringLiteral("STR")), 0); // row 1 is beyond ten rows
    EXPECT_EQ(d.desk->isCarOnGrid(QStringLiteral("12"), QStringLiteral("str")), 0);
}

TEST_P(FinishDeskTest, UnregisteredCarGetsAMemberNumberNoMemberHas)
{
    // A real member holds the member number 77.
    AddEntrant(db(),
        { QStringLiteral("AS"), QStringLiteral("5"), QStringLiteral("77"), QStringLiteral("Real"),
            QStringLiteral("Member"), {}, {}, {}, {} });
    Desk d(db(), settings_);
    EXPECT_TRUE(d.desk->addUnregisteredDriver(QStringLiteral("X"), QStringLiteral("77")));
    EXPECT_FALSE(d.desk->addUnregisteredDriver(QStringLiteral("X"), QStringLiteral("77")));
    EXPECT_EQ(
        Scalar(db(), QStringLiteral("SELECT DR_ZOVA_No FROM Driver WHERE DR_ClassDes = 'X'")).toString(),
        QStringLiteral("UNREG-X-77"));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT DR_LName FROM Driver WHERE DR_ClassDes = 'X'")).toString(),
        QStringLiteral("Number 77"));
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_ZOVA_No = '77'")).toInt(), 1);
    // A scan of the real member's number finds the real member only.
    BarcodeScanner scanner(*d.desk, settings_);
    QString scan = QStringLiteral("77");
    EXPECT_EQ(scanner.addBarCodeScan(scan), ScanResult::Accepted);
    EXPECT_EQ(d.cars(), QStringList { "5AS@1" });
}

TEST_P(FinishDeskTest, BarcodeScans)
{
    AddEntrant(db(),
        { QStringLiteral("STR"), QStringLiteral("14"), QStringLiteral("123_999"), QStringLiteral("Di"),
            QStringLiteral("Dunn"), {}, {}, {}, {} });
    AddEntrant(db(),
        { QStringLiteral("STR"), QStringLiteral("15"), QStringLiteral("555"), QStringLiteral("Ed"),
            QStringLiteral("Eck"), {}, {}, {}, {} });
    settings_.barCodeScanBeep = true;
    Desk d(db(), settings_);
    BarcodeScanner scanner(*d.desk, settings_);
    QDateTime now(QDate(2026, 5, 17), QTime(10, 0, 0));
    scanner.setClock([&] { return now; });
    int beeps = 0;
    scanner.setBeep([&] { ++beeps; });
    QStringList debug;
    scanner.setDebugSink([&](const QString &l) { debug << l; });

    struct Step {
        const char *scan;
        int advance; // seconds before the scan
        ScanResult result;
        const char *cleaned;
    };
    const Step steps[] = {
        { "*1001*\r\n", 0, ScanResult::Accepted, "1001" },
        { "V1001", 5, ScanResult::Repeat, "1001" },
        { "1001", 15, ScanResult::Repeat, "1001" }, // 20 s after the acceptance
        { "1001", 1, ScanResult::Accepted, "1001" }, // 21 s
        { "123-999", 0, ScanResult::Accepted, "123-999" }, // stored 123_999
        { "1001", 0, ScanResult::Accepted, "1001" }, // another car came between
        { "123_456", 0, ScanResult::Accepted, "123_456" }, // stored 123-456
        { "555-12", 0, ScanResult::Accepted, "555-12" }, // stored 555: cut at the "-"
        { "v1001", 0, ScanResult::NotFound, "v1001" }, // a lower-case v stays
        { ".*", 0, ScanResult::Blank, "" },
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.scan);
        now = now.addSecs(s.advance);
        QString scan = QString::fromLatin1(s.scan);
        QString buffer = QStringLiteral("pending");
        EXPECT_EQ(scanner.addBarCodeScan(scan, &buffer), s.result);
        EXPECT_EQ(scan, QString::fromLatin1(s.cleaned));
        EXPECT_EQ(buffer, s.result == ScanResult::Blank ? QStringLiteral("pending") : QString());
    }
    EXPECT_EQ(d.cars(), (QStringList { "12STR@1", "12STR@2", "14STR@3", "12STR@4", "8AS@5", "15STR@6" }));
    EXPECT_EQ(beeps, 6);
    EXPECT_TRUE(
        d.audit.lines.contains(QStringLiteral("BAR CODE - Add Car, 12 STR, Ann Archer 2019 Mazda MX-5 Red")));
    EXPECT_TRUE(debug.contains(QStringLiteral("Looking for ZOVA #1001")));
    EXPECT_TRUE(debug.first().endsWith(QStringLiteral(" - inpbuff = !*1001*!")));
}

TEST_P(FinishDeskTest, RepeatScanCountsAgainAfterTwentySeconds)
{
    Desk d(db(), settings_);
    BarcodeScanner scanner(*d.desk, settings_);
    QDateTime now(QDate(2026, 5, 17), QTime(10, 0, 0, 900));
    scanner.setClock([&] { return now; });
    QString scan = QStringLiteral("1001");
    EXPECT_EQ(scanner.addBarCodeScan(scan), ScanResult::Accepted);
    now = now.addMSecs(20200); // 10:00:21.100: 21 second boundaries crossed
    scan = QStringLiteral("1001");
    EXPECT_EQ(scanner.addBarCodeScan(scan), ScanResult::Accepted);
    now = now.addSecs(20);
    scan = QStringLiteral("1001");
    EXPECT_EQ(scanner.addBarCodeScan(scan), ScanResult::Repeat);
    EXPECT_EQ(d.list.dataRowCount(), 2);
}

VM_INSTANTIATE_ENGINES(FinishDeskTest);

} // namespace
} // namespace vm::test
