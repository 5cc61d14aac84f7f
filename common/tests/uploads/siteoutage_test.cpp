// The upload queue while its site is away and when it returns: the site is
// asked again at a steady pace (never hammered, never left for long), and
// once it answers every waiting page goes at once, as its newest version,
// over one log-in.
#include "fixtures.h"
#include "listenercount.h"
#include "restartableftp.h"
#include "net/uploadqueue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace
{

using vm::test::RestartableFtpServer;

QByteArray served(const RestartableFtpServer &server, const QString &name)
{
    QFile f(server.served(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

vm::UploadSite siteAt(const QString &server)
{
    vm::UploadSite s;
    s.enabled = true;
    s.site = server;
    s.user = QLatin1String(RestartableFtpServer::kUser);
    s.password = QLatin1String(RestartableFtpServer::kPassword);
    return s;
}

class SiteOutageTest : public vm::test::TempDataFolder
{
};

// A port where something listens but no FTP server answers: each
// connection is closed at once (a site whose service is down) or left
// without a word (a site that hangs).
TEST_F(SiteOutageTest, AnAwaySiteIsAskedAgainEveryIntervalNeverMoreOften)
{
    struct Case {
        const char *what;
        vm::test::ConnectionCounter::Mode mode;
        int timeoutSeconds;
    };
    const Case cases[] = {
        {"closes every connection", vm::test::ConnectionCounter::Mode::Close, 5},
        {"never says a word", vm::test::ConnectionCounter::Mode::Silent, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vm::test::ConnectionCounter listener(c.mode);
        ASSERT_TRUE(listener.listening());
        QStringList failures;
        {
            vm::UploadQueue queue;
            queue.setTimeouts(c.timeoutSeconds, c.timeoutSeconds);
            queue.setSite(siteAt(QStringLiteral("127.0.0.1:%1").arg(listener.port())));
            QObject::connect(&queue, &vm::UploadQueue::failed,
                             [&](const QString &, const QString &why) { failures << why; });
            ASSERT_TRUE(queue.enqueueBytes("one", QStringLiteral("A.html")));
            ASSERT_TRUE(queue.enqueueBytes("two", QStringLiteral("B.html")));
            EXPECT_FALSE(queue.waitForIdle(4000));
            EXPECT_EQ(queue.pendingCount(), 2);
        }
        const std::vector<qint64> at = listener.connectionTimes();
        // The first attempt, then one probe at least every 2 s: in 4 s at
        // least two probes after it.
        ASSERT_GE(at.size(), 3u);
        for (size_t i = 1; i < at.size(); ++i) {
            const qint64 gap = at[i] - at[i - 1];
            // A hanging site: the gap counts from the start of the attempt
            // before, which itself waited for its time-out.
            EXPECT_GE(gap, vm::kSiteProbeIntervalMs - 50) << "attempt " << i;
            EXPECT_LE(gap, 2000) << "attempt " << i;
        }
        ASSERT_FALSE(failures.isEmpty());
        for (const QString &why : failures)
            EXPECT_FALSE(why.contains(QLatin1String(RestartableFtpServer::kPassword)));
    }
}

// The site is up, goes away for 8 s while pages are rebuilt again and
// again, and comes back: within 2 s of its return every page is in place as
// its newest version, each sent once, all after a single log-in.
TEST_F(SiteOutageTest, EveryWaitingPageIsInPlaceWithinTwoSecondsOfTheSiteAnsweringAgain)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    vm::UploadQueue queue;
    queue.setTimeouts(3, 3);
    queue.setSite(siteAt(server.server()));
    const int pages = 24;
    auto name = [](int i) { return QStringLiteral("C%1.html").arg(i); };
    auto content = [](int i, int round) { return QByteArray("class ") + QByteArray::number(i) + " round "
                                                 + QByteArray::number(round); };
    for (int i = 0; i < pages; ++i)
        ASSERT_TRUE(queue.enqueueBytes(content(i, 0), name(i)));
    ASSERT_TRUE(queue.waitForIdle(20000));
    ASSERT_EQ(served(server, name(pages - 1)), content(pages - 1, 0));

    server.stop();
    QElapsedTimer outage;
    outage.start();
    // Five rounds of every page while the site is away.
    for (int round = 1; round <= 5; ++round) {
        for (int i = 0; i < pages; ++i)
            ASSERT_TRUE(queue.enqueueBytes(content(i, round), name(i)));
        QThread::msleep(1000);
    }
    EXPECT_EQ(queue.pendingCount(), pages);
    while (outage.elapsed() < 8000)
        QThread::msleep(50);
    EXPECT_EQ(served(server, name(0)), content(0, 0));
    const int commandsBefore = server.commands().size();

    ASSERT_TRUE(server.start()) << server.output().toStdString();
    QElapsedTimer back;
    back.start();
    auto allCurrent = [&] {
        for (int i = 0; i < pages; ++i)
            if (served(server, name(i)) != content(i, 5))
                return false;
        return true;
    };
    qint64 first = -1;
    while (!allCurrent() && back.elapsed() < 20000) {
        if (first < 0)
            for (int i = 0; i < pages && first < 0; ++i)
                if (served(server, name(i)) == content(i, 5))
                    first = back.elapsed();
        QThread::msleep(5);
    }
    const qint64 took = back.elapsed();
    std::printf("the first page %lld ms after the site answered again\n", static_cast<long long>(first));
    RecordProperty("site_back_to_every_page_current_ms", QString::number(took).toStdString());
    std::printf("every page current %lld ms after the site answered again\n", static_cast<long long>(took));
    EXPECT_TRUE(allCurrent());
    EXPECT_LE(took, 2000);
    ASSERT_TRUE(queue.waitForIdle(5000));

    const QString after = server.commands().mid(commandsBefore);
    for (int i = 0; i < pages; ++i)
        EXPECT_EQ(after.count(QRegularExpression(QStringLiteral("STOR [^\\n]*\\.%1\\.").arg(QRegularExpression::escape(name(i))))), 1)
            << name(i).toStdString() << "\n" << after.toStdString();
    EXPECT_EQ(after.count(QRegularExpression(QStringLiteral("^USER "), QRegularExpression::MultilineOption)), 1)
        << after.toStdString();
}

// The probe that finds the site answering again releases what waits at
// once, on its own connection: the first page follows the probe's log-in
// by a few commands, not by another probe interval (here a long one, so
// that a page held back until the next interval cannot pass).
TEST_F(SiteOutageTest, ThePagesFollowTheProbeThatFoundTheSiteAnsweringWithoutAnotherInterval)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    const int interval = 3000;
    vm::UploadQueue queue;
    queue.setProbeInterval(interval);
    queue.setTimeouts(3, 3);
    queue.setSite(siteAt(server.server()));
    ASSERT_TRUE(queue.enqueueBytes("first", QStringLiteral("index.html")));
    ASSERT_TRUE(queue.waitForIdle(10000));

    server.stop();
    ASSERT_TRUE(queue.enqueueBytes("second", QStringLiteral("index.html")));
    EXPECT_FALSE(queue.waitForIdle(500)); // the attempt failed: the site is away
    const int logInsBefore = int(server.commands().count(QStringLiteral("USER ")));
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    // The probe's log-in reaches the server within an interval; from then
    // on the page is a few local commands away.
    QElapsedTimer clock;
    clock.start();
    while (server.commands().count(QStringLiteral("USER ")) == logInsBefore && clock.elapsed() < 2 * interval)
        QThread::msleep(5);
    ASSERT_GT(server.commands().count(QStringLiteral("USER ")), logInsBefore) << "the site was never probed";
    QElapsedTimer sinceProbe;
    sinceProbe.start();
    while (served(server, QStringLiteral("index.html")) != "second" && sinceProbe.elapsed() < 2 * interval)
        QThread::msleep(5);
    const qint64 took = sinceProbe.elapsed();
    std::printf("the page %lld ms after the probe's log-in\n", static_cast<long long>(took));
    EXPECT_EQ(served(server, QStringLiteral("index.html")), "second");
    EXPECT_LT(took, interval / 2) << server.commands().toStdString();
}

// A site that answers but refuses a page (here every rename) is not away:
// the page is tried again after pauses that double from the probe interval
// (100, 200, 400, 800, 1600 ms), not on every probe.
TEST_F(SiteOutageTest, ASiteThatAnswersButRefusesAPageIsAskedLessAndLessOften)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    server.setRenameRefusal(RestartableFtpServer::RenameRefusal::Every);
    vm::UploadQueue queue;
    queue.setProbeInterval(100);
    queue.setTimeouts(3, 3);
    queue.setSite(siteAt(server.server()));
    ASSERT_TRUE(queue.enqueueBytes("page", QStringLiteral("index.html")));
    EXPECT_FALSE(queue.waitForIdle(3500));
    // Attempts at 0, 0.1, 0.3, 0.7, 1.5 and 3.1 s at the most.
    const int attempts = int(server.commands().count(QRegularExpression(QStringLiteral("STOR [^\\n]*index\\.html"))));
    EXPECT_GE(attempts, 4) << server.commands().toStdString();
    EXPECT_LE(attempts, 6) << server.commands().toStdString();
    EXPECT_FALSE(QFile::exists(server.served(QStringLiteral("index.html"))));
}

} // namespace
