// Every transfer of VmAdmin, VmAnnounce and VmLive to a site whose settings
// ask for TLS, each set up through the program's own settings: against a
// server that speaks only clear FTP the user name and the password are never
// sent and nothing is transferred; against a server that requires FTPS,
// with a certificate made for the test and trusted through
// VELMAR_FTPS_CA_FILE, the transfer is done and the log-in comes after AUTH.
#include "admin/config/runorderpages.h"
#include "admin/grids/siteupload.h"
#include "admin/main/ops/entrantinbox.h"
#include "announce/announcer/announcecontroller.h"
#include "announce/announcer/remotecommandlink.h"
#include "live/core/livesettings.h"
#include "live/core/sitecommands.h"
#include "live/core/transport.h"

#include "core/datafolder.h"
#include "admin/entrants/entrants.h"
#include "fixtures.h"
#include "net/ftpclient.h"
#include "net/ftpworker.h"
#include "net/uploadqueue.h"
#include "restartableftp.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <optional>

namespace vm {
namespace {

using test::RestartableFtpServer;

// What one transfer did: whether it ended as the program's success (the file
// where it belongs), and what the program said.
struct Outcome {
    bool ok = false;
    QString why;
};

class SiteTransfersTest : public test::EventTest {
protected:
    void TearDown() override
    {
        qunsetenv(kFtpsCaFileVariable);
        EventTest::TearDown();
    }

    // A key and a certificate for 127.0.0.1 in one file (the server's), the
    // certificate alone beside it (what the client trusts).
    bool makeCertificate(const QString &pem, QString *why)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), pem,
                       QStringLiteral("-out"), pem + QStringLiteral(".crt")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            *why = QString::fromLocal8Bit(openssl.readAllStandardError());
            return false;
        }
        QFile key(pem), crt(pem + QStringLiteral(".crt"));
        if (!key.open(QIODevice::Append) || !crt.open(QIODevice::ReadOnly))
            return false;
        key.write(crt.readAll());
        return true;
    }

    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray served(const RestartableFtpServer &server, const QString &name)
    {
        QFile f(server.served(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // VmAdmin's profile for the server: both key sets name it, both ask for
    // TLS.
    static QString adminProfile(const RestartableFtpServer &server)
    {
        const QString user = QString::fromLatin1(RestartableFtpServer::kUser);
        const QString pw = QString::fromLatin1(RestartableFtpServer::kPassword);
        return QStringLiteral("[APP_SETTINGS]\r\nFTPSite=") + server.server() + QStringLiteral("\r\nFTPUser=") + user
            + QStringLiteral("\r\nFTPPassword=") + pw + QStringLiteral("\r\nFTPDir=pages\r\nFTPEntryDir=incoming/\r\n")
            + QStringLiteral("WebSite=") + server.server() + QStringLiteral("\r\nUserName=") + user
            + QStringLiteral("\r\nPassword=") + pw + QStringLiteral("\r\nDirectory=httpdocs\r\n")
            + QStringLiteral("UploadUsingSSL=1\r\nWebSiteUsingSSL=1\r\n");
    }

    Outcome inboxPass(const RestartableFtpServer &server)
    {
        put(server.served(QStringLiteral("incoming/a.csv")), "S1,12,Ann,Lee,12345");
        adminops::InboxSettings settings = adminops::InboxSettingsFromProfile(adminProfile(server));
        EXPECT_TRUE(settings.ftp.requireTls);
        settings.localFolder = dataPath(QStringLiteral("Entrant"));
        FtpWorker worker;
        worker.setTimeouts(3, 5);
        adminops::EntrantInbox inbox(db(), worker, ReadEntrantSettings(db(), false, QString()));
        std::optional<adminops::InboxPassResult> got;
        QEventLoop loop;
        adminops::InboxHooks hooks;
        QStringList status;
        hooks.status = [&](const QString &line) { status << line; };
        hooks.finished = [&](const adminops::InboxPassResult &r) {
            got = r;
            loop.quit();
        };
        if (inbox.DownloadFTPEntrants(settings, hooks) != adminops::InboxPass::Started)
            return {false, QStringLiteral("not started")};
        if (!got) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const bool fetched = QFile::exists(QDir(settings.localFolder).filePath(QStringLiteral("a.csv")));
        return {got && got->outcome == adminops::InboxPass::Done && fetched, status.join(u'\n')};
    }

    Outcome runOrderPage(const RestartableFtpServer &server)
    {
        const QString local = dataPath(QStringLiteral("Heat1RunOrder.html"));
        put(local, "S1, S2");
        QDir().mkpath(server.served(QStringLiteral("pages"))); // the upload makes no folder
        const bool sent = config::ResultsSiteUploader(adminProfile(server))(local, QStringLiteral("Heat1RunOrder.html"));
        return {sent && served(server, QStringLiteral("pages/Heat1RunOrder.html")) == "S1, S2", {}};
    }

    Outcome queued(const RestartableFtpServer &server, const UploadSite &site, const QString &servedPath)
    {
        EXPECT_TRUE(site.requireTls);
        UploadQueue queue;
        queue.setTimeouts(3, 5);
        const grids::SendResult r = grids::SendAndWait(queue, site, "<p>page</p>", QStringLiteral("page.html"), 8000);
        return {r.sent && served(server, servedPath) == "<p>page</p>", r.reason};
    }

    static announcer::AnnounceSettings announceSettings(const RestartableFtpServer &server)
    {
        announcer::AnnounceSettings s;
        s.ftpOn = true;
        s.ftpSite = server.server();
        s.ftpUser = QString::fromLatin1(RestartableFtpServer::kUser);
        s.ftpPassword = QString::fromLatin1(RestartableFtpServer::kPassword);
        s.ftpDir = QStringLiteral("announce");
        s.ftps = true;
        return s;
    }

    Outcome announceCommands(const RestartableFtpServer &server)
    {
        put(server.served(QStringLiteral("announce/VmAnnounce.cmd")), "REFRESH\r\n");
        const UploadSite site = announcer::AnnounceController::SiteFor(announceSettings(server));
        EXPECT_TRUE(site.requireTls);
        announcer::RemoteCommandLink link(3, 5);
        std::optional<announcer::RemoteFetch> got;
        QEventLoop loop;
        QObject::connect(&link, &announcer::RemoteCommandLink::fetched, &loop,
                         [&](const announcer::RemoteFetch &r) {
                             got = r;
                             loop.quit();
                         });
        if (!link.fetch(site))
            return {false, QStringLiteral("not started")};
        if (!got) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return {got && got->found && got->bytes == "REFRESH\r\n", {}};
    }

    // The options window's Test Connection, on its own connection.
    Outcome liveTestConnection(const RestartableFtpServer &server)
    {
        UploadQueue queue;
        live::LiveTransport transport(&queue, [](const QString &) {}, dataPath(QStringLiteral("live")));
        live::SiteCommands commands(&transport, &db(), dataPath(QStringLiteral("live/web")), {});
        commands.setTimings(5000, 0);
        std::optional<bool> passed;
        QEventLoop loop;
        QObject::connect(&commands, &live::SiteCommands::testFinished, &loop, [&](bool p) {
            passed = p;
            loop.quit();
        });
        messages_.messages.clear();
        commands.TestConnection(false, liveSettings(server));
        if (!passed) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return {passed.value_or(false), messages_.messages.join(u'\n')};
    }

    // Update Results Site's listing of the site folder, on its own connection.
    static Outcome adminSiteListing(const RestartableFtpServer &server)
    {
        QDir().mkpath(server.served(QStringLiteral("httpdocs")));
        put(server.served(QStringLiteral("httpdocs/old.html")), "old");
        QStringList names;
        QString error;
        const bool listed
            = grids::ListSiteFiles(grids::WebSiteSettings::fromProfile(adminProfile(server)).uploadSite(), &names, &error);
        return {listed && names == QStringList{QStringLiteral("old.html")}, error};
    }

    static live::LivePublishSettings liveSettings(const RestartableFtpServer &server)
    {
        live::LivePublishSettings s;
        live::LoadLiveSettings(QStringLiteral("FTPSite=") + server.server() + QStringLiteral("\r\nFTPUser=")
                                   + QString::fromLatin1(RestartableFtpServer::kUser) + QStringLiteral("\r\nFTPPassword=")
                                   + QString::fromLatin1(RestartableFtpServer::kPassword)
                                   + QStringLiteral("\r\nFTPDir=live\r\nUploadUsingSSL=True\r\n"),
                               &s);
        return s;
    }
    static UploadSite liveSite(const RestartableFtpServer &server)
    {
        return live::LiveTransport::SiteFor(liveSettings(server));
    }
};

TEST_P(SiteTransfersTest, WithTlsAskedTheLogInNeverCrossesInTheClearAndFtpsWorks)
{
    const QString pem = dataPath(QStringLiteral("server.pem"));
    QString why;
    ASSERT_TRUE(makeCertificate(pem, &why)) << why.toStdString();
    qputenv(kFtpsCaFileVariable, QFile::encodeName(pem + QStringLiteral(".crt")));

    struct Row {
        const char *transfer;
        std::function<Outcome(const RestartableFtpServer &)> run;
    };
    const std::vector<Row> rows = {
        {"VmAdmin entrant inbox", [&](const RestartableFtpServer &s) { return inboxPass(s); }},
        {"VmAdmin run and work order pages", [&](const RestartableFtpServer &s) { return runOrderPage(s); }},
        {"VmAdmin grid sheets",
         [&](const RestartableFtpServer &s) {
             return queued(s, grids::GridSiteSettings::fromProfile(adminProfile(s)).uploadSite(),
                           QStringLiteral("pages/page.html"));
         }},
        {"VmAdmin Update Results Site",
         [&](const RestartableFtpServer &s) {
             return queued(s, grids::WebSiteSettings::fromProfile(adminProfile(s)).uploadSite(),
                           QStringLiteral("httpdocs/page.html"));
         }},
        {"VmAdmin Update Results Site's listing", [&](const RestartableFtpServer &s) { return adminSiteListing(s); }},
        {"VmAnnounce pages",
         [&](const RestartableFtpServer &s) {
             return queued(s, announcer::AnnounceController::SiteFor(announceSettings(s)),
                           QStringLiteral("announce/page.html"));
         }},
        {"VmAnnounce remote commands", [&](const RestartableFtpServer &s) { return announceCommands(s); }},
        {"VmLive pages", [&](const RestartableFtpServer &s) { return queued(s, liveSite(s), QStringLiteral("live/page.html")); }},
        {"VmLive Test Connection", [&](const RestartableFtpServer &s) { return liveTestConnection(s); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.transfer);
        {
            RestartableFtpServer clear;
            ASSERT_TRUE(clear.start()) << clear.output().toStdString();
            const Outcome o = row.run(clear);
            EXPECT_FALSE(o.ok);
            EXPECT_FALSE(clear.commands().contains(QLatin1String("USER"))) << clear.commands().toStdString();
            EXPECT_FALSE(clear.commands().contains(QLatin1String("PASS"))) << clear.commands().toStdString();
            EXPECT_FALSE(o.why.contains(QLatin1String(RestartableFtpServer::kPassword)));
        }
        RestartableFtpServer secure;
        secure.setCertificate(pem);
        ASSERT_TRUE(secure.start()) << secure.output().toStdString() << " (needs Debian's python3-openssl)";
        const Outcome o = row.run(secure);
        EXPECT_TRUE(o.ok) << o.why.toStdString() << "\n" << secure.commands().toStdString();
        const QStringList commands = secure.commands().split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(commands.isEmpty());
        EXPECT_TRUE(commands[0].startsWith(QLatin1String("AUTH"))) << secure.commands().toStdString();
        EXPECT_TRUE(commands.contains(QStringLiteral("PROT P"))) << secure.commands().toStdString();
    }
}

// A site whose certificate is not the one trusted here: nothing is sent, the
// log-in included, and the message says that the certificate was refused,
// not the server's consent to TLS ("234").
TEST_P(SiteTransfersTest, ARefusedCertificateIsNamedAsSuch)
{
    const QString pem = dataPath(QStringLiteral("server.pem"));
    const QString other = dataPath(QStringLiteral("other.pem"));
    QString why;
    ASSERT_TRUE(makeCertificate(pem, &why)) << why.toStdString();
    ASSERT_TRUE(makeCertificate(other, &why)) << why.toStdString();
    RestartableFtpServer secure;
    secure.setCertificate(pem);
    ASSERT_TRUE(secure.start()) << secure.output().toStdString() << " (needs Debian's python3-openssl)";

    FtpClient client;
    client.setTimeouts(3, 5);
    client.setRequireTls(true, other + QStringLiteral(".crt"));
    QString error;
    EXPECT_FALSE(client.PutFileByRename(secure.server(), QString::fromLatin1(RestartableFtpServer::kUser),
                                        QString::fromLatin1(RestartableFtpServer::kPassword), "page", QStringLiteral("/"),
                                        QStringLiteral("index.html"), &error));
    EXPECT_EQ(client.lastFailure(), FtpClient::Failure::CertificateRefused);
    const QString expected = QStringLiteral("the certificate of ") + secure.server() + QStringLiteral(" was refused");
    EXPECT_TRUE(error.contains(expected)) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("234"))) << error.toStdString();
    EXPECT_FALSE(secure.commands().contains(QLatin1String("USER"))) << secure.commands().toStdString();
    EXPECT_FALSE(QFile::exists(secure.served(QStringLiteral("index.html"))));
}

VM_INSTANTIATE_ENGINES(SiteTransfersTest);

} // namespace
} // namespace vm
