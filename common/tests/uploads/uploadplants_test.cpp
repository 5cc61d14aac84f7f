// What goes to the results site is what the program wrote, never what another
// user put at the page's name: a page is sent from the bytes just written
// (WritePageAndQueue), and a file queued by name is checked on what was
// opened (no link, no pipe, no other user's file, one name, a size cap).
#include "core/safefile.h"
#include "fixtures.h"
#include "localftpsite.h"
#include "localservers.h"
#include "net/uploadqueue.h"
#include "plants.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

using namespace vm;
using namespace vm::test;

namespace {

class UploadPlants : public TempDataFolder {};

TEST_F(UploadPlants, AFileQueuedByNameIsNeverReadThroughAPlant)
{
    UploadQueue queue;
    UploadSite site;
    site.enabled = true;
    site.site = QStringLiteral("127.0.0.1:1"); // nothing answers: entries only wait
    queue.setSite(site);
    struct Row {
        const char *what;
        std::function<bool(const QString &path, const QString &victim)> plantAt;
    };
    const QList<Row> rows = {
        {"link to a victim", [](const QString &p, const QString &v) { return plant(Plant::LinkToVictim, p, v); }},
        {"file of another user", [](const QString &p, const QString &v) { return plant(Plant::ForeignFile, p, v); }},
        {"pipe", [](const QString &p, const QString &v) { return plant(Plant::Pipe, p, v); }},
        {"folder", [](const QString &p, const QString &v) { return plant(Plant::Folder, p, v); }},
        {"oversized file",
         [](const QString &p, const QString &v) { return plant(Plant::Oversized, p, v, kMaxUploadFileSize + 1); }},
        {"second name of a victim",
         [](const QString &p, const QString &v) {
             return ::link(QFile::encodeName(v).constData(), QFile::encodeName(p).constData()) == 0;
         }},
    };
    int round = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QString web = folder() + QStringLiteral("/web") + QString::number(++round);
        QDir().mkpath(web);
        const QString victim = makeVictim(folder() + QStringLiteral("/victims") + QString::number(round));
        const QString page = web + QStringLiteral("/index.html");
        if (!r.plantAt(page, victim))
            continue; // a foreign file needs root
        bool queued = true;
        runBounded([&] { queued = queue.enqueueFile(page); }, 5000, r.what);
        EXPECT_FALSE(queued);
        EXPECT_EQ(queue.pendingCount(), 0);
    }
    // Our own page is queued.
    const QString own = folder() + QStringLiteral("/own.html");
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>own</p>");
    f.close();
    EXPECT_TRUE(queue.enqueueFile(own));
}

// Another account swaps a link to the operator's secrets in at the page's
// name over and over while pages are published: every upload the server
// receives is the page just written, never the secrets.
TEST_F(UploadPlants, ALinkSwappedInAfterTheWriteIsNeverPublished)
{
    LocalFtpServer server;
    ASSERT_TRUE(server.ready()) << server.output().toStdString();
    UploadQueue queue;
    UploadSite site = LocalFtpSite(server);
    queue.setSite(site);
    queue.setTimeouts(5, 10);

    const QString secrets = folder() + QStringLiteral("/secrets.ini");
    {
        QFile f(secrets);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[server]\npassword=operator-secret\n");
    }
    const QString web = folder() + QStringLiteral("/web");
    QDir().mkpath(web);
    const QString page = web + QStringLiteral("/RunTickerTable.html");
    std::atomic_bool stop{false};
    std::thread swapper([&] {
        const QByteArray link = QFile::encodeName(web + QStringLiteral("/.swap"));
        const QByteArray name = QFile::encodeName(page);
        const QByteArray target = QFile::encodeName(secrets);
        while (!stop) {
            ::unlink(link.constData());
            if (::symlink(target.constData(), link.constData()) == 0)
                ::rename(link.constData(), name.constData());
        }
    });
    int wrong = 0;
    QByteArray firstWrong;
    for (int i = 0; i < 40; ++i) {
        const QByteArray bytes = "<tr><td>run " + QByteArray::number(i) + "</td></tr>\n";
        QString error;
        bool queued = false;
        ASSERT_TRUE(WritePageAndQueue(page, bytes, &queue, QString(), &error, &queued)) << error.toStdString();
        ASSERT_TRUE(queued);
        const QDeadlineTimer deadline(15000);
        while (!queue.waitForIdle(50) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        QFile sent(server.root() + QStringLiteral("/RunTickerTable.html"));
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        const QByteArray got = sent.readAll();
        if (got != bytes) {
            ++wrong;
            if (firstWrong.isEmpty())
                firstWrong = got;
        }
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(wrong, 0) << "first wrong upload: " << firstWrong.toStdString();
}

} // namespace
