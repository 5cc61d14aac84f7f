// The desk while its MariaDB server is stopped: a private server of the
// test's own (started, stopped and started again on its port the way the
// test fixture's server is), three waiting cars, three finishes sent by the
// timer over a pseudo-terminal. The window's event loop keeps answering
// within 250 ms, the times are read and kept on their rows, the status says
// how many wait, and once the server is back they are stored.
#include "desktest.h"

#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/deskports.h"
#include "privatemariadb.h"
#include "ptypair.h"

#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

namespace vm::test
{
namespace
{

// Notes the longest wait between ticks of a 10 ms timer: how long the event
// loop did not answer.
class Heartbeat
{
public:
    Heartbeat()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
        timer_.start(10);
        clock_.start();
    }
    void reset()
    {
        clock_.restart();
        longest_ = 0;
    }
    qint64 longest() const { return std::max(longest_, clock_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

class DeskServerAwayTest : public TempDataFolder
{
protected:
    // The next tests' events are on the fixture's server again.
    void TearDown() override
    {
        setEventServer(testServer());
        TempDataFolder::TearDown();
    }
};

TEST_F(DeskServerAwayTest, TheWindowKeepsAnsweringAndTheTimesAreStoredWhenTheServerIsBack)
{
    PrivateMariaDb server;
    ASSERT_TRUE(server.start()) << server.output.toStdString();
    // The fixture's events are made on this server.
    QString error;
    std::unique_ptr<TestEvent> event = server.withTestServer(
        [&] { return TestEvent::create(DbEngine::MariaDb, QStringLiteral("Event"), folder(), &error); });
    ASSERT_TRUE(event) << error.toStdString();
    for (const Entrant &e : ThreeEntrants())
        AddEntrant(event->conn(), e);
    event->conn().close();

    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    WriteDeskProfile(folder(),
        { QStringLiteral("TimerType=JAC"), QStringLiteral("JACComPort=") + pty.deskEnd(),
            QStringLiteral("TimerInterval=10") });
    DeskLaunch l = LaunchDesk(
        {}, dataPath(QStringLiteral("VmEntry.ECF")), [&](QWidget *) { return event->name(); });
    ASSERT_NE(l.window, nullptr) << messages_.messages.join(u'\n').toStdString();
    Mainform &w = *l.window;
    ASSERT_TRUE(WaitFor([&] { return w.timing().ports().isOpen(DeskPort::Timer); }));
    w.recorder().setServerProbeInterval(200);
    ASSERT_GT(w.recorder().addCar(QStringLiteral("12"), QStringLiteral("STR")), 0);
    ASSERT_GT(w.recorder().addCar(QStringLiteral("57"), QStringLiteral("STS")), 0);
    ASSERT_GT(w.recorder().addCar(QStringLiteral("8"), QStringLiteral("AS")), 0);
    FinishListModel &list = w.finishList();

    const QString port = server.port();
    ASSERT_TRUE(server.stop()) << server.output.toStdString();
    Heartbeat beat;
    // 45.123, 52.500 and 48.000 from the timer: 0x80, thousandths first.
    for (const char *t : { "321540\r\n", "005250\r\n", "000840\r\n" }) {
        ASSERT_TRUE(pty.write(QByteArray("\x80") + t));
        WaitFor([] { return false; }, 150);
    }
    ASSERT_TRUE(WaitFor([&] { return !list.cell(3, FinishColumn::Time).isEmpty(); }));
    WaitFor([] { return false; }, 1000); // the probe asks meanwhile
    // Waiting on the server would stop the window for a second or more (a
    // lock wait of 1 s, a connect time-out of 5 s); the desk's own files
    // (audit lines, staged notices), each flushed to disk, take tens of
    // milliseconds and near 100 when other programs load the disk.
    EXPECT_LT(beat.longest(), 250) << "the window did not answer while the server was away";
    EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("server away, 3 times waiting"));
    EXPECT_TRUE(w.recorder().serverAway());
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(list.row(r).unsaved) << r;
    EXPECT_EQ(list.cell(1, FinishColumn::Time), QStringLiteral("45.123"));
    EXPECT_EQ(list.cell(2, FinishColumn::Time), QStringLiteral("52.500"));
    EXPECT_EQ(list.cell(3, FinishColumn::Time), QStringLiteral("48.000"));
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();

    ASSERT_TRUE(server.start(port)) << server.output.toStdString();
    ASSERT_TRUE(WaitFor([&] { return !w.recorder().serverAway(); }, 20000));
    EXPECT_EQ(w.statusBar()->currentMessage(), QStringLiteral("server back, 3 waiting times stored"));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_FALSE(list.row(r).unsaved) << r;
        EXPECT_EQ(list.cell(r, FinishColumn::RunNum), QStringLiteral("1")) << r;
    }
    w.close();
    DbConnection check = event->open();
    ASSERT_TRUE(check.isOpen());
    const SqlResult runs = ExecuteSql(check,
        QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes ORDER BY CT_ID"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs.value(0, 0).toString(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(runs.value(0, 1).toDouble(), 45.123);
    EXPECT_EQ(runs.value(1, 0).toString(), QStringLiteral("57"));
    EXPECT_EQ(runs.value(2, 0).toString(), QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(runs.value(2, 1).toDouble(), 48.0);
}

// A desk closed while the server is away: the cars put on the list and the
// times taken during the outage (a listed car's, an added car's and a time
// with no car) are kept in the journal beside the event, and the desk
// started again once the server is back stores each of them once, in the
// order they came.
TEST_F(DeskServerAwayTest, ADeskClosedDuringTheOutageStoresItsTimesAtTheNextStart)
{
    PrivateMariaDb server;
    ASSERT_TRUE(server.start()) << server.output.toStdString();
    QString error;
    std::unique_ptr<TestEvent> event = server.withTestServer(
        [&] { return TestEvent::create(DbEngine::MariaDb, QStringLiteral("Event"), folder(), &error); });
    ASSERT_TRUE(event) << error.toStdString();
    for (const Entrant &e : ThreeEntrants())
        AddEntrant(event->conn(), e);
    event->conn().close();

    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    WriteDeskProfile(folder(),
        { QStringLiteral("TimerType=JAC"), QStringLiteral("JACComPort=") + pty.deskEnd(),
            QStringLiteral("TimerInterval=10") });
    auto launch = [&] {
        return LaunchDesk({}, dataPath(QStringLiteral("VmEntry.ECF")), [&](QWidget *) { return event->name(); });
    };
    DeskLaunch first = launch();
    ASSERT_NE(first.window, nullptr) << messages_.messages.join(u'\n').toStdString();
    Mainform &w = *first.window;
    ASSERT_TRUE(WaitFor([&] { return w.timing().ports().isOpen(DeskPort::Timer); }));
    w.recorder().setServerProbeInterval(200);
    const QString journal = w.recorder().journal();
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_GT(w.recorder().addCar(QStringLiteral("12"), QStringLiteral("STR")), 0);

    const QString port = server.port();
    ASSERT_TRUE(server.stop()) << server.output.toStdString();
    // 45.123 to the listed car; car 57 put on the list, 52.500 to it; 48.000
    // with no car.
    auto send = [&](const char *line) {
        ASSERT_TRUE(pty.write(QByteArray("\x80") + line));
        WaitFor([] { return false; }, 150);
    };
    send("321540\r\n");
    ASSERT_TRUE(WaitFor([&] { return !w.finishList().cell(1, FinishColumn::Time).isEmpty(); }));
    ASSERT_GT(w.recorder().addCar(QStringLiteral("57"), QStringLiteral("STS")), 0);
    send("005250\r\n");
    send("000840\r\n");
    ASSERT_TRUE(WaitFor([&] { return w.finishList().dataRowCount() == 3; }));
    EXPECT_EQ(w.recorder().timesWaiting(), 3);
    EXPECT_TRUE(QFileInfo::exists(journal)) << journal.toStdString();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(messages_.messages,
        QStringList { QStringLiteral("3 times not yet stored: they are kept in ") + QDir::toNativeSeparators(journal)
            + QStringLiteral(" and stored when the desk is started again.") });
    messages_.messages.clear();
    first.window.reset();

    ASSERT_TRUE(server.start(port)) << server.output.toStdString();
    DeskLaunch second = launch();
    ASSERT_NE(second.window, nullptr) << messages_.messages.join(u'\n').toStdString();
    Mainform &again = *second.window;
    ASSERT_TRUE(WaitFor([&] { return !again.recorder().serverAway(); }, 20000));
    EXPECT_EQ(again.statusBar()->currentMessage(), QStringLiteral("server back, 3 waiting times stored"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    const FinishListModel &list = again.finishList();
    ASSERT_EQ(list.dataRowCount(), 3);
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(list.row(r).unsaved) << r;
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
    again.close();

    DbConnection check = event->open();
    ASSERT_TRUE(check.isOpen());
    const SqlResult runs = ExecuteSql(check, QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes ORDER BY CT_ID"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.value(0, 0).toString(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(runs.value(0, 1).toDouble(), 45.123);
    EXPECT_EQ(runs.value(1, 0).toString(), QStringLiteral("57"));
    EXPECT_DOUBLE_EQ(runs.value(1, 1).toDouble(), 52.5);
    const SqlResult rows = ExecuteSql(check, QStringLiteral("SELECT FN_DrNum, FN_Time FROM Finish ORDER BY FN_Order"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.value(0, 0).toString().trimmed(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(rows.value(0, 1).toString().toDouble(), 45.123);
    EXPECT_EQ(rows.value(1, 0).toString().trimmed(), QStringLiteral("57"));
    EXPECT_DOUBLE_EQ(rows.value(1, 1).toString().toDouble(), 52.5);
    EXPECT_EQ(rows.value(2, 0).toString().trimmed(), QString());
    EXPECT_DOUBLE_EQ(rows.value(2, 1).toString().toDouble(), 48.0);
}

} // namespace
} // namespace vm::test
