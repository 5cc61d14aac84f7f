// The desks while their MariaDB server is stopped for a given time: two
// timing desks (VmEntry's time intake) and two two-lane desks (VmKas, a
// RaceAmerica pair per finish) keep timing on a private server of the test's
// own, which is stopped and started again on its port. Each desk says
// "server away, N times waiting" within 2 s of its first store that failed,
// keeps every time, and all of them store every waiting time within 5 s of
// the server's return, each once, none lost. The outages run here are 5 and
// 30 s; VELMAR_SERVER_AWAY_SECONDS (a comma-separated list, e.g. "90,300")
// runs others by hand.
#include "engine/kasdesk.h"

#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "privatemariadb.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/desksettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <random>

#include <signal.h>
#include <unistd.h>

using namespace vm;
using namespace vm::twolane;

namespace {

// Runs the event loop until `done` holds or `ms` pass; the final value.
bool WaitFor(const std::function<bool()> &done, qint64 ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}

// What a desk said about storing, and when it first said the server is away
// (ms on `clock`, -1: never).
struct StoreWords {
    void said(const QString &text)
    {
        words << text;
        if (text.startsWith(QLatin1String("server away")) && awaySaidAt < 0 && clock.isValid())
            awaySaidAt = clock.elapsed();
    }
    QElapsedTimer clock; // started at the desk's first store after the stop
    qint64 awaySaidAt = -1;
    QStringList words;
};

// A timing desk without its window: the desk's connection (it never waits
// for a lost server), its finish list and time intake.
class EntryDesk : public RecorderHooks {
public:
    EntryDesk(test::TestEvent &event, QString *error) : conn_(event.open())
    {
        conn_.setWaitForLostServer(false);
        if (conn_.isOpen() && ReadDeskEvent(conn_, &ev_, error))
            recorder_ = std::make_unique<RunRecorder>(conn_, ev_, settings_, list_, nullptr, this);
    }
    bool ok() const { return recorder_ != nullptr; }
    // The finish list as the finish table holds it (a desk's start).
    bool loadList(QString *error) { return list_.load(conn_, recorder_->finishTable(), error); }
    RunRecorder &recorder() { return *recorder_; }
    FinishListModel &list() { return list_; }
    void showStoreStatus(const QString &text) override { status.said(text); }
    StoreWords status;

private:
    DbConnection conn_;
    DeskEvent ev_;
    DeskSettings settings_;
    FinishListModel list_;
    std::unique_ptr<RunRecorder> recorder_;
};

QList<int> outageSeconds()
{
    QList<int> out;
    for (const QString &part : qEnvironmentVariable("VELMAR_SERVER_AWAY_SECONDS").split(u',', Qt::SkipEmptyParts))
        if (const int s = part.trimmed().toInt(); s > 0)
            out << s;
    return out.isEmpty() ? QList<int>{5, 30} : out;
}

void addEntrant(DbConnection &conn, const QString &car)
{
    ASSERT_TRUE(ExecuteSql(conn,
                           QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_Name, DR_LName)"
                                          " VALUES ('STR', ?, ?, 'Ann', 'Lee')"),
                           {car, QStringLiteral("M") + car})
                    .ok());
}

// The cars and times: entry desk d's car c (1..6), its time 4c.00(d+1);
// two-lane desk k's pair p (1..4), left car 1kp1 and right 1kp2, their
// times 3p.k01 and 3p.k02 (RaceAmerica's five digits of thousandths).
QString entryCar(int d, int c) { return QString::number(10 * d + c); }
QString entryTime(int d, int c) { return QStringLiteral("4%1.00%2").arg(c).arg(d + 1); }
QString laneCar(int k, int p, int lane) { return QString::number(1000 + 100 * k + 10 * p + lane + 1); }
QString laneTime(int k, int p, int lane) { return QStringLiteral("3%1.%2%3").arg(p).arg(k).arg(lane + 1, 2, 10, QLatin1Char('0')); }

class DesksServerAwayTest : public test::TempDataFolder {
protected:
    void TearDown() override
    {
        setEventServer(test::testServer()); // the next tests' events are on the fixture's server again
        TempDataFolder::TearDown();
    }
    // A RaceAmerica pair started and finished at a two-lane desk.
    static void runPair(KasDesk &desk, int k, int p)
    {
        desk.loop().input(0) = {laneCar(k, p, 0) + QStringLiteral(" STR"), QStringLiteral("Ann Lee"), QString()};
        desk.loop().input(1) = {laneCar(k, p, 1) + QStringLiteral(" STR"), QStringLiteral("Ann Lee"), QString()};
        desk.loop().receive(0, "7" "0511" "0520" "00\r"); // no red light
        auto et = [&](int lane) { return QString::number(qRound(laneTime(k, p, lane).toDouble() * 1000)).rightJustified(5, u'0').toLatin1(); };
        desk.loop().receive(0, "3" + et(0) + et(1) + "0000000000" "0511" "0520" "02111" "02222" "000000000000\r");
        // Taken by the desk's timer loop.
        WaitFor([&] { return desk.loop().carsOn(0) == 0 && desk.loop().carsOn(1) == 0 && !desk.panes().pane(0).timeStamp.isEmpty(); }, 2000);
    }
};

TEST_F(DesksServerAwayTest, EachSaysSoAtOnceAndAllStoreEveryTimeWhenTheServerIsBack)
{
    ASSERT_TRUE(SaveProfileText(QStringLiteral("TimerType=RA\r\nVmKasUpdateDB=True\r\nTimerPort1=NONE\r\nTimerPort2=NONE\r\n"
                                               "DisplayPort1=NONE\r\nDisplayPort2=NONE\r\nBarCodePortLeft=NONE\r\n"
                                               "BarCodePortRight=NONE\r\n"),
                                dataPath(QStringLiteral("VmKas.ECF"))));
    for (const int outage : outageSeconds()) {
        SCOPED_TRACE(outage);
        test::PrivateMariaDb server;
        ASSERT_TRUE(server.start()) << server.output.toStdString();
        QString error;
        std::unique_ptr<test::TestEvent> entryEvent = server.withTestServer(
            [&] { return test::TestEvent::create(DbEngine::MariaDb, QStringLiteral("Event"), folder(), &error); });
        ASSERT_TRUE(entryEvent) << error.toStdString();
        std::unique_ptr<test::TestEvent> kasEvent = server.withTestServer(
            [&] { return test::TestEvent::create(DbEngine::MariaDb, QStringLiteral("Kas"), folder(), &error); });
        ASSERT_TRUE(kasEvent) << error.toStdString();
        const int cars = 6, pairs = 4;
        for (int d = 0; d < 2; ++d)
            for (int c = 1; c <= cars; ++c)
                addEntrant(entryEvent->conn(), entryCar(d, c));
        for (int k = 0; k < 2; ++k)
            for (int p = 1; p <= pairs; ++p)
                for (int lane = 0; lane < 2; ++lane)
                    addEntrant(kasEvent->conn(), laneCar(k, p, lane));
        entryEvent->conn().close();
        kasEvent->conn().close();

        std::vector<std::unique_ptr<EntryDesk>> entry;
        for (int d = 0; d < 2; ++d) {
            entry.push_back(std::make_unique<EntryDesk>(*entryEvent, &error));
            ASSERT_TRUE(entry.back()->ok()) << error.toStdString();
            for (int c = 1; c <= cars; ++c)
                ASSERT_GT(entry.back()->recorder().addCar(entryCar(d, c), QStringLiteral("STR")), 0)
                    << entry.back()->recorder().lastError().toStdString();
        }
        std::vector<std::unique_ptr<KasDesk>> lanes;
        std::vector<std::unique_ptr<StoreWords>> laneWords;
        for (int k = 0; k < 2; ++k) {
            lanes.push_back(std::make_unique<KasDesk>(dataPath(QStringLiteral("VmKas.ECF"))));
            lanes.back()->readSettings();
            ASSERT_EQ(lanes.back()->startUp(kasEvent->name()), KasStartOutcome::Started);
            laneWords.push_back(std::make_unique<StoreWords>());
            QObject::connect(lanes.back().get(), &KasDesk::storeStatusChanged,
                             [w = laneWords.back().get()](const QString &text) { w->said(text); });
        }
        // The first time of each desk while the server is up.
        for (int d = 0; d < 2; ++d)
            ASSERT_EQ(entry[d]->recorder().JACTimer(entryTime(d, 1)), Intake::Stored)
                << entry[d]->recorder().lastError().toStdString();
        for (int k = 0; k < 2; ++k) {
            runPair(*lanes[k], k, 1);
            ASSERT_EQ(lanes[k]->panes().pane(1).inDb, QStringLiteral("1R")) << k << ": " << lanes[k]->panes().pane(1).info.toStdString();
        }

        const QString port = server.port();
        ASSERT_TRUE(server.stop()) << server.output.toStdString();
        QElapsedTimer outageClock;
        outageClock.start();
        // The other times, spread over the outage; each desk's first store
        // after the stop is its first failed statement.
        const int steps = cars - 1;
        for (int s = 0; s < steps; ++s) {
            const qint64 due = qint64(outage) * 1000 * s / steps + 100;
            WaitFor([&] { return outageClock.elapsed() >= due; }, qMax<qint64>(0, due - outageClock.elapsed()) + 50);
            for (int d = 0; d < 2; ++d) {
                if (!entry[d]->status.clock.isValid())
                    entry[d]->status.clock.start();
                entry[d]->recorder().JACTimer(entryTime(d, s + 2));
            }
            if (s + 2 <= pairs)
                for (int k = 0; k < 2; ++k) {
                    if (!laneWords[k]->clock.isValid())
                        laneWords[k]->clock.start();
                    runPair(*lanes[k], k, s + 2);
                }
        }
        WaitFor([&] { return false; }, 2000); // every desk has had the time to say so
        auto expectAway = [&](const StoreWords &w, bool away, int waiting, const char *what) {
            EXPECT_GE(w.awaySaidAt, 0) << what << " never said the server is away: " << w.words.join(u'|').toStdString();
            EXPECT_LE(w.awaySaidAt, 2000) << what;
            EXPECT_TRUE(away) << what;
            EXPECT_EQ(w.words.value(w.words.size() - 1), QStringLiteral("server away, %1 times waiting").arg(waiting)) << what;
        };
        for (int d = 0; d < 2; ++d)
            expectAway(entry[d]->status, entry[d]->recorder().serverAway(), cars - 1, d == 0 ? "entry desk 1" : "entry desk 2");
        for (int k = 0; k < 2; ++k)
            expectAway(*laneWords[k], lanes[k]->loop().serverAway(), 2 * (pairs - 1), k == 0 ? "lane desk 1" : "lane desk 2");
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
        WaitFor([&] { return outageClock.elapsed() >= qint64(outage) * 1000; }, qint64(outage) * 1000 + 1000);

        ASSERT_TRUE(server.start(port)) << server.output.toStdString();
        QElapsedTimer back;
        back.start();
        const bool stored = WaitFor([&] {
            for (auto &desk : entry)
                if (desk->recorder().serverAway() || desk->recorder().timesWaiting() > 0)
                    return false;
            for (auto &desk : lanes)
                if (desk->loop().serverAway() || desk->loop().timesWaiting() > 0)
                    return false;
            return true;
        }, 30000);
        const qint64 storedAfter = back.elapsed();
        EXPECT_TRUE(stored) << "the waiting times were not stored";
        EXPECT_LE(storedAfter, 5000) << "the waiting times were stored " << storedAfter << " ms after the return";
        std::printf("outage %d s: away said after %lld, %lld (timing desks), %lld, %lld ms (two-lane desks); "
                    "every waiting time stored %lld ms after the server's return\n",
                    outage, static_cast<long long>(entry[0]->status.awaySaidAt),
                    static_cast<long long>(entry[1]->status.awaySaidAt), static_cast<long long>(laneWords[0]->awaySaidAt),
                    static_cast<long long>(laneWords[1]->awaySaidAt), static_cast<long long>(storedAfter));
        for (int d = 0; d < 2; ++d)
            for (int r = 1; r <= cars; ++r)
                EXPECT_FALSE(entry[d]->list().row(r).unsaved) << d << ' ' << r;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(laneWords[k]->words.value(laneWords[k]->words.size() - 1),
                      QStringLiteral("server back, %1 waiting times stored").arg(2 * (pairs - 1)));
        entry.clear();
        for (auto &desk : lanes)
            desk->shutdown();
        lanes.clear();

        // Every time of every desk, once each, on its car.
        auto storedRuns = [](test::TestEvent &event) {
            DbConnection check = event.open();
            const SqlResult runs = ExecuteSql(
                check, QStringLiteral("SELECT CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Time FROM CombTimes"));
            QStringList got;
            for (size_t i = 0; i < runs.size(); ++i)
                got << QStringLiteral("%1/%2/%3/%4")
                           .arg(runs.value(i, 0).toString())
                           .arg(runs.value(i, 1).toInt())
                           .arg(runs.value(i, 2).toInt())
                           .arg(runs.value(i, 3).toDouble());
            got.sort();
            return got;
        };
        QStringList expectedEntry, expectedLanes;
        for (int d = 0; d < 2; ++d)
            for (int c = 1; c <= cars; ++c)
                expectedEntry << QStringLiteral("%1/1/1/%2").arg(entryCar(d, c)).arg(entryTime(d, c).toDouble());
        for (int k = 0; k < 2; ++k)
            for (int p = 1; p <= pairs; ++p)
                for (int lane = 0; lane < 2; ++lane)
                    expectedLanes << QStringLiteral("%1/%2/1/%3").arg(laneCar(k, p, lane)).arg(lane + 1).arg(laneTime(k, p, lane).toDouble());
        expectedEntry.sort();
        expectedLanes.sort();
        EXPECT_EQ(storedRuns(*entryEvent), expectedEntry);
        EXPECT_EQ(storedRuns(*kasEvent), expectedLanes);
    }
}

// Two timing desks on one event, a finish every 250 ms at each, while the
// server is stopped for 30, 90 and 300 s of the desks' clock (a clock of
// the test's own, moved on 250 ms a finish, so four finishes share each
// whole second). Before the stop each desk has timed one car and has two
// more waiting; during the outage every third finish from the third on has
// its car put on the list just before it, the others are times with no car.
// Once the server is back every finish is stored exactly once: each car's
// time as its run, and every time on the finish table in the order the desk
// took it; the status counts down to "server back, N waiting times stored".
TEST_F(DesksServerAwayTest, EveryFinishOfAnOutageIsStoredOnceInTheOrderTaken)
{
    for (const int outage : {30, 90, 300}) {
        SCOPED_TRACE(outage);
        test::PrivateMariaDb server;
        ASSERT_TRUE(server.start()) << server.output.toStdString();
        QString error;
        std::unique_ptr<test::TestEvent> event = server.withTestServer(
            [&] { return test::TestEvent::create(DbEngine::MariaDb, QStringLiteral("Event"), folder(), &error); });
        ASSERT_TRUE(event) << error.toStdString();
        const int finishes = outage * 4; // per desk
        // Desk d's car k: 3 listed before the stop, then one for every third
        // finish of the outage.
        auto car = [](int d, int k) { return QString::number(1000 * (d + 1) + k); };
        // Desk d's finish i (0: the one before the stop): i hundredths above
        // 30 s, desk d's own thousandth.
        auto timeMs = [](int d, int i) { return 30000 + 10 * i + d + 1; };
        auto timeText = [&](int d, int i) { return QString::number(timeMs(d, i) / 1000.0, 'f', 3); };
        auto carFinish = [](int i) { return i > 2 && i % 3 == 0; };
        for (int d = 0; d < 2; ++d)
            for (int k = 1; k <= 3 + finishes / 3; ++k)
                addEntrant(event->conn(), car(d, k));
        event->conn().close();

        QDateTime now(QDate(2026, 12, 27), QTime(10, 0));
        std::vector<std::unique_ptr<EntryDesk>> desks;
        for (int d = 0; d < 2; ++d) {
            desks.push_back(std::make_unique<EntryDesk>(*event, &error));
            ASSERT_TRUE(desks.back()->ok()) << error.toStdString();
            desks.back()->recorder().setClock([&now] { return now; });
            desks.back()->recorder().setServerProbeInterval(200);
            for (int k = 1; k <= 3; ++k)
                ASSERT_GT(desks.back()->recorder().addCar(car(d, k), QStringLiteral("STR")), 0);
            ASSERT_EQ(desks.back()->recorder().JACTimer(timeText(d, 0)), Intake::Stored)
                << desks.back()->recorder().lastError().toStdString();
        }
        // What each desk's finishes should give: the car runs, and the times
        // in the order taken.
        QStringList expectedRuns;
        std::vector<QList<int>> expectedOrder(2);
        for (int d = 0; d < 2; ++d) {
            int k = 1;
            for (int i = 0; i <= finishes; ++i) {
                expectedOrder[d] << timeMs(d, i);
                if (i <= 2 || carFinish(i))
                    expectedRuns << QStringLiteral("%1/1/1/%2").arg(car(d, k++)).arg(timeMs(d, i));
            }
        }
        expectedRuns.sort();

        const QString port = server.port();
        ASSERT_TRUE(server.stop()) << server.output.toStdString();
        std::vector<int> nextCar = {4, 4};
        for (int i = 1; i <= finishes; ++i) {
            now = now.addMSecs(250);
            for (int d = 0; d < 2; ++d) {
                RunRecorder &r = desks[d]->recorder();
                if (carFinish(i)) {
                    ASSERT_GT(r.addCar(car(d, nextCar[d]++), QStringLiteral("STR")), 0)
                        << "finish " << i << ": " << r.lastError().toStdString();
                }
                r.JACTimer(timeText(d, i));
            }
            if (i % 40 == 0)
                QCoreApplication::processEvents(); // the probes ask meanwhile
        }
        for (int d = 0; d < 2; ++d) {
            EXPECT_TRUE(desks[d]->recorder().serverAway()) << d;
            EXPECT_EQ(desks[d]->recorder().timesWaiting(), finishes) << d;
            EXPECT_EQ(desks[d]->status.words.value(desks[d]->status.words.size() - 1),
                      QStringLiteral("server away, %1 times waiting").arg(finishes))
                << d;
            EXPECT_EQ(desks[d]->recorder().unstoredWords(), QStringLiteral("%1 times not yet stored").arg(finishes));
        }
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();

        ASSERT_TRUE(server.start(port)) << server.output.toStdString();
        const bool stored = WaitFor([&] {
            for (auto &desk : desks)
                if (desk->recorder().serverAway() || desk->recorder().timesWaiting() > 0)
                    return false;
            return true;
        }, 300000);
        ASSERT_TRUE(stored) << "the waiting times were not stored";
        for (int d = 0; d < 2; ++d) {
            const QStringList &words = desks[d]->status.words;
            EXPECT_EQ(words.value(words.size() - 1), QStringLiteral("server back, %1 waiting times stored").arg(finishes)) << d;
            // The count down: each "server back, N times waiting" below the one before.
            int last = finishes + 1;
            for (const QString &w : words) {
                static const QRegularExpression down(QStringLiteral("^server back, (\\d+) times waiting$"));
                const QRegularExpressionMatch m = down.match(w);
                if (!m.hasMatch())
                    continue;
                EXPECT_LT(m.captured(1).toInt(), last) << d << ": " << w.toStdString();
                last = m.captured(1).toInt();
            }
            EXPECT_TRUE(desks[d]->recorder().unstoredWords().isEmpty());
            for (int r = 1; r <= desks[d]->list().dataRowCount(); ++r)
                EXPECT_FALSE(desks[d]->list().row(r).unsaved) << d << ' ' << r;
        }
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
        const QString table = desks[0]->recorder().finishTable();
        desks.clear();

        DbConnection check = event->open();
        const SqlResult runs =
            ExecuteSql(check, QStringLiteral("SELECT CT_DR_Number, CT_CourseNum, CT_RunNumber, CT_Time FROM CombTimes"));
        QStringList gotRuns;
        for (size_t i = 0; i < runs.size(); ++i)
            gotRuns << QStringLiteral("%1/%2/%3/%4")
                           .arg(runs.value(i, 0).toString())
                           .arg(runs.value(i, 1).toInt())
                           .arg(runs.value(i, 2).toInt())
                           .arg(qRound(runs.value(i, 3).toDouble() * 1000));
        gotRuns.sort();
        EXPECT_EQ(gotRuns, expectedRuns);
        const SqlResult rows = ExecuteSql(check, QStringLiteral("SELECT FN_Time FROM ") + table + QStringLiteral(" ORDER BY FN_Order"));
        std::vector<QList<int>> gotOrder(2);
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString t = rows.value(i, 0).toString().trimmed();
            if (t.isEmpty())
                continue;
            const int ms = qRound(t.toDouble() * 1000);
            gotOrder[std::size_t((ms % 10) - 1)] << ms;
        }
        EXPECT_EQ(gotOrder[0], expectedOrder[0]);
        EXPECT_EQ(gotOrder[1], expectedOrder[1]);
    }
}

// A timing desk killed (SIGKILL, a process of its own) at a random moment
// while it takes the finishes of an outage: cars put on the list and times
// taken meanwhile are in its journal beside the event, and the desk started
// again once the server is back stores every time it had taken, each once,
// in the order taken (the one it was taking when killed, if any, stored or
// not, but never twice).
TEST_F(DesksServerAwayTest, ADeskKilledDuringTheOutageStoresItsKeptTimesAtTheNextStart)
{
    std::mt19937 random(1227);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        test::PrivateMariaDb server;
        ASSERT_TRUE(server.start()) << server.output.toStdString();
        QString error;
        std::unique_ptr<test::TestEvent> event = server.withTestServer(
            [&] { return test::TestEvent::create(DbEngine::MariaDb, QStringLiteral("Event"), folder(), &error); });
        ASSERT_TRUE(event) << error.toStdString();
        constexpr int kFinishes = 40;
        auto car = [](int k) { return QString::number(k); };
        auto timeMs = [](int i) { return 40000 + 10 * i; };
        auto carFinish = [](int i) { return i > 1 && i % 3 == 0; };
        for (int k = 1; k <= 2 + kFinishes / 3; ++k)
            addEntrant(event->conn(), car(k));
        event->conn().close();
        const QString journal = QDir(folder()).filePath(QStringLiteral("Event.KPT"));

        // The desk: a process of its own on the private server.
        QProcess desk;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_TEST_MARIADB_DIR"), server.folder());
        desk.setProcessEnvironment(env);
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar_recording_desk"),
                   {event->name(), folder(), QStringLiteral("STR"), QStringLiteral("0"), QString::number(kFinishes),
                    QStringLiteral("outage"), journal});
        ASSERT_TRUE(desk.waitForStarted()) << desk.errorString().toStdString();
        QByteArray out;
        auto readUntil = [&](const QByteArray &word, int ms) {
            QElapsedTimer t;
            t.start();
            while (!out.contains(word) && desk.state() == QProcess::Running && t.elapsed() < ms) {
                desk.waitForReadyRead(50);
                out += desk.readAllStandardOutput();
            }
            return out.contains(word);
        };
        ASSERT_TRUE(readUntil("listed\n", 20000)) << out.toStdString();
        const QString port = server.port();
        ASSERT_TRUE(server.stop()) << server.output.toStdString();
        desk.write("go\n");
        // Killed after a random number of finishes taken, a random part of a
        // millisecond or two into the next.
        const int killAfter = std::uniform_int_distribution<int>(3, kFinishes - 2)(random);
        ASSERT_TRUE(readUntil("taken " + QByteArray::number(killAfter) + "\n", 20000)) << out.toStdString();
        QThread::usleep(std::uniform_int_distribution<int>(0, 2000)(random));
        ASSERT_EQ(::kill(pid_t(desk.processId()), SIGKILL), 0);
        ASSERT_TRUE(desk.waitForFinished(5000));
        EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit) << "the desk ended before it was killed";
        out += desk.readAllStandardOutput();
        int reported = 0;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("taken "))
                reported = std::max(reported, line.mid(6).toInt());
        ASSERT_TRUE(QFileInfo::exists(journal));

        ASSERT_TRUE(server.start(port)) << server.output.toStdString();
        EntryDesk again(*event, &error);
        ASSERT_TRUE(again.ok()) << error.toStdString();
        again.recorder().setJournal(journal);
        ASSERT_TRUE(again.loadList(&error)) << error.toStdString();
        ASSERT_TRUE(again.recorder().takeUpJournal()) << again.recorder().lastError().toStdString();
        ASSERT_TRUE(WaitFor([&] { return !again.recorder().serverAway() && again.recorder().timesWaiting() == 0; },
                            30000));
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'\n').toStdString();
        const QString table = again.recorder().finishTable();

        DbConnection check = event->open();
        const SqlResult rows = ExecuteSql(check, QStringLiteral("SELECT FN_Time FROM ") + table + QStringLiteral(" ORDER BY FN_Order"));
        QList<int> got;
        for (size_t i = 0; i < rows.size(); ++i)
            if (const QString t = rows.value(i, 0).toString().trimmed(); !t.isEmpty())
                got << qRound(t.toDouble() * 1000);
        // Every time taken before the kill, in order; the one being taken
        // at the kill at most once.
        QList<int> taken;
        for (int i = 0; i <= reported; ++i)
            taken << timeMs(i);
        QList<int> withNext = taken;
        withNext << timeMs(reported + 1);
        EXPECT_TRUE(got == taken || (reported < kFinishes && got == withNext))
            << "killed after " << reported << " finishes; stored " << got.size() << " times";
        const SqlResult runs = ExecuteSql(check, QStringLiteral("SELECT CT_DR_Number, CT_Time FROM CombTimes ORDER BY CT_ID"));
        QStringList gotRuns;
        for (size_t i = 0; i < runs.size(); ++i)
            gotRuns << runs.value(i, 0).toString() + u'/' + QString::number(qRound(runs.value(i, 1).toDouble() * 1000));
        QStringList expectedRuns;
        int k = 1;
        for (int i = 0; i < got.size(); ++i)
            if (i <= 1 || carFinish(i))
                expectedRuns << car(k++) + u'/' + QString::number(timeMs(i));
        gotRuns.sort();
        expectedRuns.sort();
        EXPECT_EQ(gotRuns, expectedRuns);
    }
}

} // namespace
