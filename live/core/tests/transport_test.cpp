// VmLive's transport: folder arguments, status lines, the uploader check,
// and class names that are not plain file names never reaching the local
// FTP server (pyftpdlib on 127.0.0.1).

#include "transport.h"

#include "core/pagewriter.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "fixtures.h"
#include "localservers.h"
#include "sitetestutil.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace vm;
using namespace vm::live;
using vm::test::LocalFtpServer;

using namespace vm::live::sitetest;

// ---------------------------------------------------------------- transport

TEST(LiveTransportFolders, FolderArguments)
{
    struct Case {
        const char *ftpDir;
        const char *argument;
        const char *want;
        bool ok;
    };
    const Case cases[] = {
        {"live", "", "", true},
        {"live", "live", "", true},
        {"live/", " live/ ", "", true},
        {"live", "live/timeslip", "timeslip", true},
        {"live", "event", "event", true},
        {"live", "event/", "event", true},
        {"live", "./event", "event", true},
        {"live", ".", "", true},
        {"live", "/www/event", "/www/event", true},
        {"", "timeslip", "timeslip", true},
        {"/", "/", "", true},
        {"live", "../etc", "", false},
        {"live", "a/../../b", "", false},
        {"live", "x\r\ny", "", false},
    };
    for (const Case &c : cases) {
        LivePublishSettings s;
        s.ftpDir = QString::fromLatin1(c.ftpDir);
        bool ok = false;
        EXPECT_EQ(LiveTransport::RemoteFolder(s, QString::fromLatin1(c.argument), &ok), QString::fromLatin1(c.want))
            << c.ftpDir << " | " << c.argument;
        EXPECT_EQ(ok, c.ok) << c.ftpDir << " | " << c.argument;
    }
    LivePublishSettings s;
    s.ftpDir = QStringLiteral(" ./live/ ");
    s.ftpSite = QStringLiteral(" host ");
    s.uploadUsingSSL = true;
    const UploadSite site = LiveTransport::SiteFor(s);
    EXPECT_EQ(site.folder, QStringLiteral("live"));
    EXPECT_EQ(site.site, QStringLiteral("host"));
    EXPECT_TRUE(site.usable());
    EXPECT_TRUE(site.requireTls);
    EXPECT_FALSE(LiveTransport::SiteFor(LivePublishSettings()).usable());
}

class LiveTransportTest : public test::TempDataFolder {};

// Status lines and the quiet flag; the uploader check.
TEST_F(LiveTransportTest, StatusLinesAndTheUploaderCheck)
{
    UploadQueue queue;
    QStringList lines;
    LiveTransport t(&queue, [&](const QString &l) { lines << l; }, folder());
    LivePublishSettings s;
    s.ftpSite = QStringLiteral("127.0.0.1:1");
    t.applySettings(s);
    const QString file = dataPath(QStringLiteral("page.html"));
    writeFile(file, QByteArray(12345, 'x'));
    struct Case {
        const char *quiet;
        bool line;
    };
    for (const Case &c : {Case{"FALSE", false}, Case{"false", true}, Case{"", true}}) {
        lines.clear();
        EXPECT_TRUE(t.UploadFile(file, false, QString(), QString::fromLatin1(c.quiet)));
        EXPECT_EQ(lines, c.line ? QStringList({QStringLiteral("Uploading...") + file + QStringLiteral(" ( 12.345K)")})
                                : QStringList())
            << c.quiet;
        lines.clear();
        EXPECT_TRUE(t.DownloadFile(QStringLiteral("ccblk.aip"), QString(), QString::fromLatin1(c.quiet)));
        EXPECT_EQ(lines.size(), c.line ? 1 : 0) << c.quiet;
    }
    EXPECT_EQ(t.DownloadTarget(QStringLiteral("ccblk.aip")), QDir(folder()).filePath(QStringLiteral("ccblk.aip")));
    lines.clear();
    EXPECT_TRUE(t.DeleteRemoteFile(QStringLiteral("S1.php")));
    EXPECT_EQ(lines, QStringList({QStringLiteral("Deleting...S1.php")}));

    // SFTP with either tool, when the transfer library speaks it (else
    // nothing is queued and the message is shown once).
    const bool sftp = FtpClient::SftpOffered();
    for (const int method : {1, 0}) {
        s.uploadMethod = method;
        s.uploadUsingSFTP = true;
        t.applySettings(s);
        EXPECT_EQ(t.UploadFile(file), sftp);
        EXPECT_EQ(t.DeleteRemoteFile(QStringLiteral("S1.php")), sftp);
        EXPECT_EQ(t.IsUploaderPresent(), sftp);
        EXPECT_TRUE(LiveTransport::SiteFor(s).sftp);
    }
    EXPECT_EQ(messages_.messages,
              sftp ? QStringList() : QStringList({QStringLiteral("Uploader module missing.  Data not uploaded.")}));
}

// Class designations with noise around valid ones: only the valid names are
// deleted, nothing outside the folder is touched, and every noisy name is
// refused before it is queued.
TEST_F(LiveTransportTest, OnlyPlainClassNamesReachTheServer)
{
    LocalFtpServer server;
    ASSERT_TRUE(server.ready()) << server.output().toStdString();
    UploadQueue queue;
    queue.setProbeInterval(20);
    LiveTransport t(&queue, nullptr, folder());
    t.applySettings(siteSettings(server));
    const QString root = server.root();
    writeFile(root + QStringLiteral("/sentinel.php"), "keep");
    writeFile(root + QStringLiteral("/live/keep.php"), "keep");
    const QStringList noise = {QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("\r\n"), QStringLiteral(":"),
                               QStringLiteral("\n"), QStringLiteral("../"), QStringLiteral("\t"), QString(QChar(0x7f))};
    auto *rng = QRandomGenerator::global();
    QStringList valid;
    for (int i = 0; i < 60; ++i) {
        QString des;
        const int len = 1 + int(rng->bounded(5));
        for (int k = 0; k < len; ++k)
            des += QChar(u'A' + rng->bounded(26));
        valid << des;
        writeFile(root + QStringLiteral("/live/") + des + QStringLiteral(".php"), "old");
        QString noisy = des;
        noisy.insert(int(rng->bounded(des.size() + 1)), noise[int(rng->bounded(noise.size()))]);
        EXPECT_FALSE(t.DeleteRemoteFile(noisy + QStringLiteral(".php"))) << noisy.toStdString();
        EXPECT_FALSE(t.DeleteRemoteFile(QStringLiteral("sentinel.php"), QStringLiteral("..")));
        EXPECT_TRUE(t.DeleteRemoteFile(des + QStringLiteral(".php")));
    }
    ASSERT_TRUE(spinUntil([&] { return queue.pendingCount() == 0 && queue.waitForIdle(10); }, 30000));
    for (const QString &des : valid)
        EXPECT_FALSE(QFile::exists(root + QStringLiteral("/live/") + des + QStringLiteral(".php"))) << des.toStdString();
    EXPECT_EQ(readAll(root + QStringLiteral("/sentinel.php")), QByteArray("keep"));
    EXPECT_EQ(readAll(root + QStringLiteral("/live/keep.php")), QByteArray("keep"));
}

