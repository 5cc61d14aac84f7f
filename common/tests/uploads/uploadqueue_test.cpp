// The upload queue against a real local FTP server (Debian's pyftpdlib on
// 127.0.0.1) that the tests stop in the middle of a transfer and start again:
// the caller never waits, the newest version of each file reaches the server
// once it is back, a page under its final name is always a whole version,
// nothing is queued with uploads off, and FTPS, when chosen, is required.
#include "fixtures.h"
#include "listenercount.h"
#include "restartableftp.h"
#include "core/safefile.h"
#include "net/uploadqueue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <csignal>
#include <unistd.h>

namespace
{

using vm::test::RestartableFtpServer;

const QString kUser = QLatin1String(RestartableFtpServer::kUser);
const QString kPassword = QLatin1String(RestartableFtpServer::kPassword);

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page of `size` bytes that differs from every other version in every
// chunk, so any mix of two versions is told apart from each whole one.
QByteArray version(char tag, int size)
{
    QByteArray b;
    b.reserve(size);
    for (int i = 0; b.size() < size; ++i)
        b += "<p>" + QByteArray(1, tag) + QByteArray::number(i) + "</p>\r\n";
    b.truncate(size);
    return b;
}

// Reads the served file under its final name as fast as it can and notes
// every content that is not one of the whole versions. Every read goes into
// one buffer made once: a fresh block of the page's size for each read
// costs a sanitized build's allocator about a hundred milliseconds (against
// a few without one), which left the watcher a few dozen reads in a whole
// test there.
class Watcher
{
public:
    Watcher(QString path, QList<QByteArray> allowed)
        : path_(std::move(path))
        , allowed_(std::move(allowed))
    {
        qsizetype longest = 0;
        for (const QByteArray &a : std::as_const(allowed_))
            longest = std::max(longest, a.size());
        buffer_ = QByteArray(longest + 1, Qt::Uninitialized); // one byte more: a longer file shows
        thread_ = std::thread([this] { run(); });
    }
    ~Watcher() { finish(); }
    void finish()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int reads() const { return reads_; }
    QStringList foreign() const
    {
        std::lock_guard<std::mutex> g(m_);
        return foreign_;
    }

private:
    void run()
    {
        while (!stop_) {
            QFile f(path_);
            if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                qint64 got = 0, n = 0;
                while (got < buffer_.size() && (n = f.read(buffer_.data() + got, buffer_.size() - got)) > 0)
                    got += n;
                const QByteArrayView b(buffer_.constData(), got);
                ++reads_;
                if (std::none_of(allowed_.cbegin(), allowed_.cend(), [&](const QByteArray &a) { return b == a; })) {
                    std::lock_guard<std::mutex> g(m_);
                    foreign_ << QStringLiteral("%1 bytes starting %2").arg(b.size()).arg(QString::fromLatin1(b.first(std::min<qsizetype>(20, b.size()))));
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    QString path_;
    QList<QByteArray> allowed_;
    QByteArray buffer_;
    std::atomic_bool stop_{false};
    std::atomic_int reads_{0};
    mutable std::mutex m_;
    QStringList foreign_;
    std::thread thread_;
};

class UploadQueueTest : public vm::test::TempDataFolder
{
protected:
    vm::UploadSite siteOf(const RestartableFtpServer &server) const
    {
        vm::UploadSite s;
        s.enabled = true;
        s.site = server.server();
        s.user = kUser;
        s.password = kPassword;
        s.folder = QString();
        return s;
    }
    // The queue aimed at a site, asked again every 100 ms while away.
    static void aim(vm::UploadQueue &queue, const vm::UploadSite &site)
    {
        queue.setSite(site);
        queue.setProbeInterval(100);
        queue.setTimeouts(3, 3);
    }
};

TEST_F(UploadQueueTest, ServerGoingAwayMidTransferNeverShowsAPartialPageAndTheNewestVersionFollowsWhenItReturns)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    vm::UploadQueue queue;
    aim(queue, siteOf(server));
    QStringList failures;
    QObject::connect(&queue, &vm::UploadQueue::failed, [&](const QString &path, const QString &why) {
        failures << path + QStringLiteral(": ") + why;
    });

    const int size = 4 * 1024 * 1024; // many network reads: the server dies inside the transfer
    const QByteArray v1 = version('a', size), v2 = version('b', size), v3 = version('c', size),
                     v4 = version('d', size);
    Watcher watcher(server.served(QStringLiteral("index.html")), {v1, v2, v3, v4});

    ASSERT_TRUE(queue.enqueueBytes(v1, QStringLiteral("index.html")));
    ASSERT_TRUE(queue.waitForIdle(20000));
    ASSERT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v1);

    // The server ends itself after the first bytes of the next upload.
    server.setDying(true);
    QElapsedTimer callerWait;
    callerWait.start();
    ASSERT_TRUE(queue.enqueueBytes(v2, QStringLiteral("index.html")));
    EXPECT_LT(callerWait.elapsed(), 200) << "the caller waited on the network";
    ASSERT_TRUE(server.waitForExit(20000)) << "the server did not go away during the transfer";
    server.setDying(false);
    // A partial file exists on the server, but only under a temporary name.
    bool partialSeen = false;
    for (const QString &name : server.servedNames())
        partialSeen = partialSeen || (name != QLatin1String("index.html") && name.contains(QLatin1String("index.html")));
    EXPECT_TRUE(partialSeen) << server.servedNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v1);

    // While the server is away, newer versions replace the waiting one, and
    // another page joins the line; the caller still never waits.
    callerWait.restart();
    ASSERT_TRUE(queue.enqueueBytes(v3, QStringLiteral("index.html")));
    ASSERT_TRUE(queue.enqueueBytes(v4, QStringLiteral("index.html")));
    ASSERT_TRUE(queue.enqueueBytes("ticker", QStringLiteral("RunTickerTable.html")));
    EXPECT_LT(callerWait.elapsed(), 200);
    EXPECT_EQ(queue.pendingCount(), 2);
    EXPECT_FALSE(queue.waitForIdle(1500)) << "the queue gave up or claimed success with no server";
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v1);
    const int commandsBefore = server.commands().size();

    ASSERT_TRUE(server.start()) << server.output().toStdString();
    ASSERT_TRUE(queue.waitForIdle(30000)) << failures.join(QLatin1Char('\n')).toStdString();
    watcher.finish();

    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v4);
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("RunTickerTable.html"))), QByteArray("ticker"));
    EXPECT_EQ(server.servedNames(), (QStringList{QStringLiteral("RunTickerTable.html"), QStringLiteral("index.html")}))
        << "a temporary file was left on the server";
    // After the restart the page went once, as its newest version.
    const QString after = server.commands().mid(commandsBefore);
    EXPECT_EQ(after.count(QRegularExpression(QStringLiteral("STOR [^\\n]*index\\.html"))), 1) << after.toStdString();
    EXPECT_GT(watcher.reads(), 100);
    EXPECT_TRUE(watcher.foreign().isEmpty()) << watcher.foreign().join(QLatin1Char('\n')).toStdString();
    // The password went only into the log-in.
    EXPECT_FALSE(server.commands().contains(kPassword));
}

// The same break inside a folder of the site: what the broken transfer left
// there is removed over the connection that then carries the page, which
// stands in that folder after its transfer.
TEST_F(UploadQueueTest, WhatABrokenTransferLeftInTheSiteFolderIsRemovedOnceTheSiteIsBack)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    vm::UploadQueue queue;
    vm::UploadSite site = siteOf(server);
    site.folder = QStringLiteral("pages");
    aim(queue, site);
    const QString folder = server.served(QStringLiteral("pages"));
    auto names = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); };
    const int size = 1024 * 1024;
    const QByteArray v1 = version('a', size), v2 = version('b', size);
    ASSERT_TRUE(queue.enqueueBytes(v1, QStringLiteral("index.html")));
    ASSERT_TRUE(queue.waitForIdle(20000));

    server.setDying(true);
    ASSERT_TRUE(queue.enqueueBytes(v2, QStringLiteral("index.html")));
    ASSERT_TRUE(server.waitForExit(20000)) << "the server did not go away during the transfer";
    server.setDying(false);
    ASSERT_GT(names().size(), 1) << "the broken transfer left nothing to remove";

    ASSERT_TRUE(server.start()) << server.output().toStdString();
    ASSERT_TRUE(queue.waitForIdle(20000));
    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/index.html")), v2);
    EXPECT_EQ(names(), QStringList{QStringLiteral("index.html")}) << server.commands().toStdString();
}

// The site goes away; the program is killed with class pages still waiting,
// a second run is closed after its wait with another one waiting; the run
// after them, with the site back, puts every class's newest page in place.
TEST_F(UploadQueueTest, PagesWaitingWhenTheProgramIsKilledOrClosedAreSentByTheNextRun)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    const vm::UploadSite site = siteOf(server);
    const QString journal = vm::UploadJournalFolder(QStringLiteral("VmLive"));
    {
        vm::UploadQueue queue;
        queue.setJournalFolder(journal);
        queue.setSite(site);
        ASSERT_TRUE(queue.enqueueBytes("A0", QStringLiteral("A.html")));
        ASSERT_TRUE(queue.waitForIdle(20000));
    }
    ASSERT_EQ(readFileBytes(server.served(QStringLiteral("A.html"))), QByteArray("A0"));
    server.stop();

    // Killed while the site is away (a child process of this test).
    EXPECT_EXIT(
        {
            vm::UploadQueue queue;
            queue.setJournalFolder(journal);
            queue.setSite(site);
            queue.setProbeInterval(20);
            queue.setTimeouts(1, 1);
            queue.enqueueBytes("A1", QStringLiteral("A.html"));
            queue.enqueueBytes("B1", QStringLiteral("B.html"));
            queue.enqueueBytes("C1", QStringLiteral("C.html"));
            queue.enqueueBytes("A2", QStringLiteral("A.html"));
            queue.waitForIdle(300); // attempts fail meanwhile
            ::kill(::getpid(), SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    // Closed after its wait, the site still away; its own new page waits too.
    {
        vm::UploadQueue queue;
        queue.setJournalFolder(journal);
        queue.setSite(site);
        queue.setProbeInterval(20);
        queue.setTimeouts(1, 1);
        EXPECT_EQ(queue.pendingCount(), 3);
        ASSERT_TRUE(queue.enqueueBytes("B2", QStringLiteral("B.html")));
        ASSERT_TRUE(queue.enqueueBytes("D1", QStringLiteral("D.html")));
        EXPECT_FALSE(queue.waitForIdle(300));
    }

    ASSERT_TRUE(server.start()) << server.output().toStdString();
    vm::UploadQueue queue;
    queue.setSite(site);
    queue.setJournalFolder(journal);
    ASSERT_TRUE(queue.waitForIdle(30000));
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("A.html"))), QByteArray("A2"));
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("B.html"))), QByteArray("B2"));
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("C.html"))), QByteArray("C1"));
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("D.html"))), QByteArray("D1"));
    // Confirmed: nothing is noted any more, a next run sends nothing.
    EXPECT_TRUE(QDir(journal).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // Uploads turned off send nothing, but keep what waits noted; turned on
    // again, it is sent.
    server.stop();
    ASSERT_TRUE(queue.enqueueBytes("E1", QStringLiteral("E.html")));
    vm::UploadSite off = site;
    off.enabled = false;
    queue.setSite(off);
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_FALSE(QDir(journal).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(queue.enqueueBytes("F1", QStringLiteral("F.html")));
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    queue.setSite(site);
    ASSERT_TRUE(queue.waitForIdle(30000));
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("E.html"))), QByteArray("E1"));
    EXPECT_FALSE(QFile::exists(server.served(QStringLiteral("F.html"))));
    EXPECT_TRUE(QDir(journal).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A newer version of a waiting page is noted under a name of its own before
// the older note goes. Killed between the two, both notes are there: the
// next run sends the newer version only and leaves nothing noted. A note a
// former run kept under the key's name alone ("<hash>.upq") is still sent.
TEST_F(UploadQueueTest, ANoteLeftBesideItsNewerOneAfterAKillIsNotSentOverIt)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    const vm::UploadSite site = siteOf(server);
    server.stop();
    const QString journal = vm::UploadJournalFolder(QStringLiteral("VmLive"));
    const auto notes = [&] { return QDir(journal).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); };
    QString olderName;
    QByteArray olderNote;
    {
        vm::UploadQueue queue;
        queue.setJournalFolder(journal);
        queue.setSite(site);
        queue.setProbeInterval(20);
        queue.setTimeouts(1, 1);
        ASSERT_TRUE(queue.enqueueBytes("A1", QStringLiteral("A.html")));
        ASSERT_EQ(notes().size(), 1);
        olderName = notes().first();
        olderNote = readFileBytes(journal + QLatin1Char('/') + olderName);
        ASSERT_FALSE(olderNote.isEmpty());
        ASSERT_TRUE(queue.enqueueBytes("A2", QStringLiteral("A.html")));
        // One note per waiting page.
        ASSERT_EQ(notes().size(), 1);
        EXPECT_NE(notes().first(), olderName);
    }
    // What a kill between the newer note and the removal of the older one
    // leaves: both.
    ASSERT_TRUE(vm::LandDownload(journal + QLatin1Char('/') + olderName, olderNote));
    ASSERT_EQ(notes().size(), 2);

    ASSERT_TRUE(server.start()) << server.output().toStdString();
    {
        vm::UploadQueue queue;
        queue.setJournalFolder(journal);
        queue.setSite(site);
        EXPECT_EQ(queue.pendingCount(), 1);
        ASSERT_TRUE(queue.waitForIdle(30000));
    }
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("A.html"))), QByteArray("A2"));
    EXPECT_TRUE(notes().isEmpty());

    // A former run's note under the key's name alone.
    const QString hashOnly = olderName.left(olderName.indexOf(QLatin1Char('-'))) + QStringLiteral(".upq");
    ASSERT_TRUE(vm::LandDownload(journal + QLatin1Char('/') + hashOnly, olderNote));
    {
        vm::UploadQueue queue;
        queue.setJournalFolder(journal);
        queue.setSite(site);
        EXPECT_EQ(queue.pendingCount(), 1);
        ASSERT_TRUE(queue.waitForIdle(30000));
    }
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("A.html"))), QByteArray("A1"));
    EXPECT_TRUE(notes().isEmpty());
}

// A queue that ends while the site's live page is moved aside (the site
// renames onto no taken name, and the connection dropped before the new page
// was renamed in): the next run puts the page back before it sends anything,
// so no aside copy stays behind and the page it then sends takes the name.
TEST_F(UploadQueueTest, APageMovedAsideWhenTheQueueEndedIsPutBackByTheNextRun)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const vm::UploadSite site = siteOf(server);
    const QString journal = vm::UploadJournalFolder(QStringLiteral("VmLive"));
    {
        QFile page(server.served(QStringLiteral("index.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("live");
    }
    server.setRenameRefusal(RestartableFtpServer::RenameRefusal::OntoTakenName);
    server.setDyingAfterMoveAside(true);
    {
        vm::UploadQueue queue;
        queue.setJournalFolder(journal);
        aim(queue, site);
        ASSERT_TRUE(queue.enqueueBytes("new", QStringLiteral("index.html")));
        ASSERT_TRUE(server.waitForExit(10000));
    }
    EXPECT_FALSE(QFile::exists(server.served(QStringLiteral("index.html"))));
    EXPECT_EQ(QDir(journal).entryList({QStringLiteral("*.aside")}, QDir::Files).size(), 1);
    server.setDyingAfterMoveAside(false);
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    vm::UploadQueue queue;
    queue.setJournalFolder(journal);
    aim(queue, site);
    ASSERT_TRUE(queue.waitForIdle(30000));
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), QByteArray("new"));
    EXPECT_TRUE(server.servedNames().filter(QStringLiteral(".old.part")).isEmpty()) << server.commands().toStdString();
    EXPECT_TRUE(QDir(journal).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    server.setRenameRefusal(RestartableFtpServer::RenameRefusal::None);
}

TEST_F(UploadQueueTest, NothingIsQueuedWithUploadsOffNoSiteOrANameOutsideTheFolder)
{
    vm::UploadQueue queue;
    const QString local = dataPath(QStringLiteral("page.html"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<p>page</p>");
    }
    struct Case {
        bool enabled;
        QString site;
        QString name;
        QString folder;
        bool queued;
    };
    const Case cases[] = {
        {false, QStringLiteral("127.0.0.1:1"), QStringLiteral("a.html"), QString(), false},
        {true, QString(), QStringLiteral("a.html"), QString(), false},
        {true, QStringLiteral("   "), QStringLiteral("a.html"), QString(), false},
        {true, QStringLiteral("127.0.0.1:1"), QStringLiteral("../a.html"), QString(), false},
        {true, QStringLiteral("127.0.0.1:1"), QStringLiteral("sub/a.html"), QString(), false},
        {true, QStringLiteral("127.0.0.1:1"), QStringLiteral("a\r\nDELE x"), QString(), false},
        {true, QStringLiteral("127.0.0.1:1"), QStringLiteral("a.html"), QStringLiteral("timeslip/../.."), false},
        {true, QStringLiteral("127.0.0.1:1"), QStringLiteral("a.html"), QStringLiteral("timeslip"), true},
        {true, QStringLiteral("127.0.0.1:1"), QString(), QString(), true}, // the file's own name
    };
    for (const Case &c : cases) {
        vm::UploadSite s;
        s.enabled = c.enabled;
        s.site = c.site;
        queue.setSite(s);
        EXPECT_EQ(queue.enqueueFile(local, c.name, c.folder), c.queued)
            << c.site.toStdString() << " " << c.name.toStdString() << " " << c.folder.toStdString();
        queue.setSite(vm::UploadSite{}); // uploads off: what waits is dropped
        EXPECT_EQ(queue.pendingCount(), 0);
    }
}

TEST_F(UploadQueueTest, ChosenFtpsIsRequiredAndNeverFallsBackToPlainFtp)
{
    // A certificate for 127.0.0.1 made for this test.
    const QString pem = dataPath(QStringLiteral("server.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
            QStringLiteral("-keyout"), pem, QStringLiteral("-out"), pem + QStringLiteral(".crt")});
    ASSERT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    {
        QFile key(pem), crt(pem + QStringLiteral(".crt"));
        ASSERT_TRUE(key.open(QIODevice::Append) && crt.open(QIODevice::ReadOnly));
        key.write(crt.readAll());
    }

    // A plain server: with FTPS chosen nothing is sent, the log-in included.
    RestartableFtpServer plain;
    ASSERT_TRUE(plain.start()) << plain.output().toStdString();
    {
        vm::UploadQueue queue;
        vm::UploadSite s = siteOf(plain);
        s.requireTls = true;
        s.caFile = pem + QStringLiteral(".crt");
        queue.setSite(s);
        queue.setProbeInterval(100);
        queue.setTimeouts(3, 3);
        QStringList failures;
        QObject::connect(&queue, &vm::UploadQueue::failed, [&](const QString &, const QString &why) { failures << why; });
        ASSERT_TRUE(queue.enqueueBytes("secret results", QStringLiteral("index.html")));
        EXPECT_FALSE(queue.waitForIdle(1500));
        EXPECT_FALSE(QFile::exists(plain.served(QStringLiteral("index.html"))));
        EXPECT_FALSE(plain.commands().contains(QLatin1String("USER"))) << plain.commands().toStdString();
        EXPECT_FALSE(plain.commands().contains(QLatin1String("PASS")));
        for (const QString &f : failures)
            EXPECT_FALSE(f.contains(kPassword));
    }

    // A server that speaks TLS on the control and the data connections: the
    // log-in goes only inside TLS and the page arrives whole.
    RestartableFtpServer secure;
    secure.setCertificate(pem);
    ASSERT_TRUE(secure.start()) << secure.output().toStdString() << " (needs Debian's python3-openssl)";
    vm::UploadQueue queue;
    vm::UploadSite s = siteOf(secure);
    s.requireTls = true;
    s.caFile = pem + QStringLiteral(".crt");
    queue.setSite(s);
    queue.setTimeouts(5, 5);
    const QByteArray page = version('s', 200000);
    ASSERT_TRUE(queue.enqueueBytes(page, QStringLiteral("index.html")));
    ASSERT_TRUE(queue.waitForIdle(15000)) << secure.commands().toStdString() << secure.output().toStdString();
    const QStringList commands = secure.commands().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(commands.size(), 3) << secure.commands().toStdString();
    EXPECT_TRUE(commands[0].startsWith(QLatin1String("AUTH"))) << secure.commands().toStdString();
    EXPECT_TRUE(commands[1].startsWith(QLatin1String("USER"))) << secure.commands().toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("PROT P"))) << secure.commands().toStdString();
    EXPECT_EQ(readFileBytes(secure.served(QStringLiteral("index.html"))), page);
}

// A server that confirms a stored file it kept only part of (its data
// connection reset early): the short file never takes the page's name nor
// stays under its temporary one, the failure is reported, and the page goes
// whole once the server keeps what it is sent.
TEST_F(UploadQueueTest, AFileTheServerKeptShorterThanSentNeverTakesThePageName)
{
    RestartableFtpServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-pyftpdlib)";
    vm::UploadQueue queue;
    aim(queue, siteOf(server));
    // The refused page is tried again 3 s after it is refused, after the
    // site's files are listed below: a second attempt in flight would hold a
    // temporary file of its own there.
    queue.setProbeInterval(3000);
    QStringList failures;
    QObject::connect(&queue, &vm::UploadQueue::failed, [&](const QString &, const QString &why) { failures << why; });
    const QByteArray v1 = version('a', 50000), v2 = version('b', 60000);
    ASSERT_TRUE(queue.enqueueBytes(v1, QStringLiteral("index.html")));
    ASSERT_TRUE(queue.waitForIdle(10000));
    ASSERT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v1);

    server.setShortStores(true);
    ASSERT_TRUE(queue.enqueueBytes(v2, QStringLiteral("index.html")));
    EXPECT_FALSE(queue.waitForIdle(1500)) << "a short file was taken for the page";
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v1);
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_TRUE(failures.first().contains(QStringLiteral("kept 30000 of the 60000 bytes"))) << failures.first().toStdString();
    EXPECT_EQ(server.servedNames(), QStringList{QStringLiteral("index.html")}) << "the short file stayed on the site";

    server.setShortStores(false);
    ASSERT_TRUE(queue.waitForIdle(10000)) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFileBytes(server.served(QStringLiteral("index.html"))), v2);
    EXPECT_EQ(server.servedNames(), QStringList{QStringLiteral("index.html")});
}

TEST_F(UploadQueueTest, AServerThatNeverAnswersEndsEachAttemptAfterTheTimeOutAndNeverHoldsTheCaller)
{
    // A listener that takes connections and never says a word.
    vm::test::ConnectionCounter silent(vm::test::ConnectionCounter::Mode::Silent);
    ASSERT_TRUE(silent.listening());
    std::atomic_int failures{0};
    QElapsedTimer clock;
    clock.start();
    {
        vm::UploadQueue queue;
        vm::UploadSite s;
        s.enabled = true;
        s.site = QStringLiteral("127.0.0.1:%1").arg(silent.port());
        s.user = kUser;
        s.password = kPassword;
        queue.setSite(s);
        queue.setTimeouts(1, 1);
        queue.setProbeInterval(50);
        QObject::connect(&queue, &vm::UploadQueue::failed, [&](const QString &, const QString &why) {
            ++failures;
            EXPECT_FALSE(why.contains(kPassword));
        });
        ASSERT_TRUE(queue.enqueueBytes("page", QStringLiteral("index.html")));
        EXPECT_LT(clock.elapsed(), 200);
        EXPECT_FALSE(queue.waitForIdle(3500));
        // The site is asked again after each ended attempt (a failed
        // transfer is reported once; the asks after it are probes).
        EXPECT_GE(failures.load(), 1);
        EXPECT_GE(silent.connectionTimes().size(), 2u) << "an attempt did not end at its time-out";
        clock.restart();
    }
    EXPECT_LT(clock.elapsed(), 2500) << "ending the queue waited on the silent server";
}

TEST(UploadStatusLine, GivesTheSizeInThousandsOfBytes)
{
    EXPECT_EQ(vm::UploadStatusLine(QStringLiteral("/d/web/a.html"), 0), QStringLiteral("Uploading.../d/web/a.html ( 0K)"));
    EXPECT_EQ(vm::UploadStatusLine(QStringLiteral("a"), 12345), QStringLiteral("Uploading...a ( 12.345K)"));
    EXPECT_EQ(vm::UploadStatusLine(QStringLiteral("a"), 2000), QStringLiteral("Uploading...a ( 2K)"));
}

} // namespace
