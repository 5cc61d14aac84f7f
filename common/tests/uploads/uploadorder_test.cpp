// Deletions and downloads share the upload queue's line: against a local FTP
// server (pyftpdlib on 127.0.0.1), each remote name ends as the last request
// made for it, even while the server is away; a deletion the server refuses
// is dropped without holding up the line; a download reads what was uploaded
// before it.
#include "fixtures.h"
#include "localservers.h"
#include "net/uploadqueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

using vm::UploadQueue;
using vm::UploadSite;
using vm::test::LocalFtpServer;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

UploadSite siteOf(const LocalFtpServer &server, const char *user = LocalFtpServer::kUser)
{
    UploadSite s;
    s.enabled = true;
    s.site = server.site();
    s.user = QString::fromLatin1(user);
    s.password = QString::fromLatin1(LocalFtpServer::kPassword);
    s.folder = QStringLiteral("pages");
    return s;
}

bool idleWithin(UploadQueue &q, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (q.waitForIdle(50))
            return true;
        QCoreApplication::processEvents();
    }
    return false;
}

} // namespace

// A random mix of uploads and deletions over a few names: each name ends as
// its last request left it (present with the last content, or absent). A
// queue that let a deletion run after a later upload of the same name, or an
// upload after a later deletion, leaves a wrong file.
TEST(UploadQueueOrder, EachNameEndsAsTheLastRequestLeftIt)
{
    LocalFtpServer server;
    ASSERT_TRUE(server.ready()) << server.output().toStdString();
    QDir(server.root()).mkpath(QStringLiteral("pages"));
    UploadQueue q;
    q.setProbeInterval(20);
    q.setSite(siteOf(server));
    auto *rng = QRandomGenerator::global();
    std::map<QString, QByteArray> expected; // empty bytes: absent
    const QStringList names = {QStringLiteral("a.php"), QStringLiteral("b.php"), QStringLiteral("c.html")};
    for (const QString &n : names) {
        writeFile(server.root() + QStringLiteral("/pages/") + n, "old");
        expected[n] = "old";
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            const QString n = names[int(rng->bounded(names.size()))];
            if (rng->bounded(2) == 0) {
                const QByteArray bytes = "v" + QByteArray::number(round) + "-" + QByteArray::number(i);
                ASSERT_TRUE(q.enqueueBytes(bytes, n));
                expected[n] = bytes;
            } else {
                ASSERT_TRUE(q.enqueueDelete(n));
                expected[n].clear();
            }
            if (rng->bounded(4) == 0)
                QThread::msleep(rng->bounded(15));
        }
        // Requests always end with an upload of one name and a deletion of
        // another, right after each other, so the last two race the worker.
        ASSERT_TRUE(q.enqueueDelete(names[0]));
        ASSERT_TRUE(q.enqueueBytes("fresh", names[0]));
        ASSERT_TRUE(q.enqueueBytes("gone", names[1]));
        ASSERT_TRUE(q.enqueueDelete(names[1]));
        expected[names[0]] = "fresh";
        expected[names[1]].clear();
        ASSERT_TRUE(idleWithin(q, 30000));
        for (const auto &[name, bytes] : expected) {
            const QString path = server.root() + QStringLiteral("/pages/") + name;
            if (bytes.isEmpty())
                EXPECT_FALSE(QFile::exists(path)) << name.toStdString() << " round " << round;
            else
                EXPECT_EQ(readAll(path), bytes) << name.toStdString() << " round " << round;
        }
    }
    // No temporary file is left beside the pages.
    for (const QString &f : server.files(QStringLiteral("pages")))
        EXPECT_FALSE(f.endsWith(QLatin1String(".part"))) << f.toStdString();
}

// While the server cannot be reached the requests wait; once it answers, the
// site catches up with the last request of each name.
TEST(UploadQueueOrder, WaitsForTheServerAndCatchesUp)
{
    auto server = std::make_unique<LocalFtpServer>();
    ASSERT_TRUE(server->ready());
    QDir(server->root()).mkpath(QStringLiteral("pages"));
    writeFile(server->root() + QStringLiteral("/pages/old.php"), "stale");
    UploadQueue q;
    q.setProbeInterval(20);
    q.setTimeouts(2, 3);
    UploadSite site = siteOf(*server);
    // A port where nothing answers.
    site.site = QStringLiteral("127.0.0.1:") + QString::number(vm::test::freeLocalPort());
    q.setSite(site);
    ASSERT_TRUE(q.enqueueDelete(QStringLiteral("old.php")));
    ASSERT_TRUE(q.enqueueBytes("page", QStringLiteral("new.php")));
    ASSERT_TRUE(q.enqueueDelete(QStringLiteral("new.php")));
    ASSERT_TRUE(q.enqueueBytes("page 2", QStringLiteral("new.php")));
    EXPECT_FALSE(idleWithin(q, 600));
    EXPECT_EQ(q.pendingCount(), 2);
    EXPECT_EQ(readAll(server->root() + QStringLiteral("/pages/old.php")), QByteArray("stale"));
    // The server is back.
    UploadSite back = siteOf(*server);
    ASSERT_TRUE(q.enqueueDelete(QStringLiteral("later.php"))); // not there: refused and dropped
    q.setSite(back);
    ASSERT_TRUE(idleWithin(q, 30000));
    EXPECT_FALSE(QFile::exists(server->root() + QStringLiteral("/pages/old.php")));
    EXPECT_EQ(readAll(server->root() + QStringLiteral("/pages/new.php")), QByteArray("page 2"));
}

// A deletion the server refuses (no such file; a user who may not delete) is
// dropped with a failure and does not hold up what follows; a download made
// after an upload reads that upload; a download of a missing file fails once,
// and so does one larger than its reader accepts, which is not kept.
TEST(UploadQueueOrder, RefusedDeletionsAndDownloads)
{
    LocalFtpServer server;
    ASSERT_TRUE(server.ready());
    QDir(server.root()).mkpath(QStringLiteral("pages"));
    QTemporaryDir local;
    for (const char *user : {LocalFtpServer::kUser, LocalFtpServer::kKeeper}) {
        writeFile(server.root() + QStringLiteral("/pages/kept.php"), "kept");
        writeFile(server.root() + QStringLiteral("/pages/big.txt"), QByteArray(256 * 1024, 'x'));
        UploadQueue q;
        q.setProbeInterval(20);
        q.setSite(siteOf(server, user));
        QStringList failed, refused, downloaded;
        QObject::connect(&q, &UploadQueue::failed, [&](const QString &path, const QString &) { failed << path; });
        QObject::connect(&q, &UploadQueue::deleteRefused, [&](const QString &path) { refused << path; });
        QObject::connect(&q, &UploadQueue::downloaded,
                         [&](const QString &, const QString &localPath) { downloaded << localPath; });
        const QString target = local.filePath(QString::fromLatin1(user) + QStringLiteral("-t.txt"));
        ASSERT_TRUE(q.enqueueDelete(QStringLiteral("missing.php")));
        const bool mayDelete = QByteArray(user) == LocalFtpServer::kUser;
        // The keeper may not rename either: it reads what the first pass put.
        if (mayDelete) {
            ASSERT_TRUE(q.enqueueBytes("VELMAR TEST FILE\r\n", QStringLiteral("t.txt")));
        }
        ASSERT_TRUE(q.enqueueDownload(QStringLiteral("t.txt"), QString(), target));
        ASSERT_TRUE(q.enqueueDownload(QStringLiteral("nothing.txt"), QString(), local.filePath(QStringLiteral("n.txt"))));
        ASSERT_TRUE(q.enqueueDownload(QStringLiteral("big.txt"), QString(), local.filePath(QStringLiteral("big.txt")), 64 * 1024));
        ASSERT_TRUE(q.enqueueDelete(QStringLiteral("kept.php")));
        ASSERT_TRUE(idleWithin(q, 30000)) << user;
        QCoreApplication::processEvents();
        EXPECT_EQ(readAll(target), QByteArray("VELMAR TEST FILE\r\n")) << user;
        EXPECT_EQ(downloaded, QStringList({target})) << user;
        EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("n.txt"))));
        EXPECT_FALSE(QFile::exists(local.filePath(QStringLiteral("big.txt"))));
        EXPECT_TRUE(refused.contains(QStringLiteral("pages/missing.php"))) << refused.join(u' ').toStdString();
        EXPECT_EQ(failed, QStringList({QStringLiteral("pages/nothing.txt"), QStringLiteral("pages/big.txt")})) << user;
        EXPECT_EQ(QFile::exists(server.root() + QStringLiteral("/pages/kept.php")), !mayDelete) << user;
        EXPECT_EQ(refused.contains(QStringLiteral("pages/kept.php")), !mayDelete) << user;
    }
}

// Names and folders that could leave the site's folder are never queued.
TEST(UploadQueueOrder, UnsafeNamesAreRefused)
{
    UploadQueue q;
    UploadSite s;
    s.enabled = true;
    s.site = QStringLiteral("127.0.0.1:1");
    q.setSite(s);
    for (const char *name : {"", ".", "..", "a/b.php", "a\\b.php", "x\r\nDELE y", "c:d", "t\tab"}) {
        EXPECT_FALSE(q.enqueueDelete(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(q.enqueueDownload(QString::fromLatin1(name), QString(), QStringLiteral("/tmp/x"))) << name;
    }
    for (const char *folder : {"..", "a/../..", "x\r\n"})
        EXPECT_FALSE(q.enqueueDelete(QStringLiteral("ok.php"), QString::fromLatin1(folder))) << folder;
    EXPECT_FALSE(q.enqueueDownload(QStringLiteral("ok.txt"), QString(), QString()));
    EXPECT_EQ(q.pendingCount(), 0);
}
