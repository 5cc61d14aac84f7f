// VmLive with "Use SSL" ticked in its options publishes over FTPS: the local
// server (pyftpdlib's TLS handler, a certificate made for the test and
// trusted through VELMAR_FTPS_CA_FILE) speaks TLS on its control and data
// connections, the class page arrives whole and the log-in is sent only
// inside TLS.
#include "liveoptions.h"
#include "pagespublisher.h"
#include "transport.h"

#include "core/datafolder.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"
#include "restartableftp.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace vm::live {
namespace {

class FtpsPublishTest : public test::EventTest {
protected:
    void TearDown() override
    {
        qunsetenv(kFtpsCaFileVariable);
        EventTest::TearDown();
    }
    // A key and a certificate for 127.0.0.1 in one file (the server's), the
    // certificate alone beside it (what the client trusts).
    bool makeCertificate(QString *pem, QString *why)
    {
        *pem = dataPath(QStringLiteral("server.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), *pem,
                       QStringLiteral("-out"), *pem + QStringLiteral(".crt")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            *why = QString::fromLocal8Bit(openssl.readAllStandardError());
            return false;
        }
        QFile key(*pem), crt(*pem + QStringLiteral(".crt"));
        if (!key.open(QIODevice::Append) || !crt.open(QIODevice::ReadOnly))
            return false;
        key.write(crt.readAll());
        return true;
    }
};

TEST_P(FtpsPublishTest, AClassPageGoesOverFtpsWhenUseSslIsTicked)
{
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No)"
                                                " VALUES ('STR', '12', 'Ann', 'Lee', 'M12')"))
                    .ok());
    QString pem, why;
    ASSERT_TRUE(makeCertificate(&pem, &why)) << why.toStdString();
    test::RestartableFtpServer server;
    server.setCertificate(pem);
    ASSERT_TRUE(server.start()) << server.output().toStdString() << " (needs Debian's python3-openssl)";
    qputenv(kFtpsCaFileVariable, QFile::encodeName(pem + QStringLiteral(".crt")));

    // The options window's controls: the site, cURL and "Use SSL".
    LivePublishSettings settings;
    OptionsForm form = LoadOptionsForm(&settings, false);
    form.ckFTPOn = true;
    form.tbSite = server.server();
    form.tbUser = QString::fromLatin1(test::RestartableFtpServer::kUser);
    form.tbPasswd = QString::fromLatin1(test::RestartableFtpServer::kPassword);
    form.opUploadMethod = 1;
    form.ckUploadUsingSSL = true;
    ApplyOptionsForm(form, &settings);
    ASSERT_TRUE(settings.uploadUsingSSL);

    UploadQueue queue;
    const UploadSite site = LiveTransport::SiteFor(settings);
    ASSERT_TRUE(site.requireTls);
    queue.setSite(site);
    queue.setTimeouts(5, 5);
    QStringList failures;
    QObject::connect(&queue, &UploadQueue::failed, [&](const QString &, const QString &reason) { failures << reason; });
    LiveSettings page;
    page.layout = 0;
    PagesPublisher pages(db(), page, DataFolder::path(), &queue);
    QStringList status;
    pages.setStatus([&status](const QString &line) { status << line; });
    RunNotice pick;
    pick.classDes = QStringLiteral("STR");
    pages.publishClass(pick, QString());
    ASSERT_TRUE(queue.waitForIdle(20000)) << failures.join(u'\n').toStdString() << server.commands().toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    const QString local = QDir(DataFolder::path()).filePath(QStringLiteral("web/STR.html"));
    QFile written(local), served(server.served(QStringLiteral("STR.html")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << status.join(u'\n').toStdString();
    ASSERT_TRUE(served.open(QIODevice::ReadOnly)) << server.servedNames().join(u' ').toStdString();
    const QByteArray bytes = served.readAll();
    EXPECT_EQ(bytes, written.readAll());
    EXPECT_TRUE(bytes.contains("Ann Lee")) << bytes.toStdString();
    // The log-in came after AUTH, and the data connections were protected.
    const QStringList commands = server.commands().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(commands.size(), 2);
    EXPECT_TRUE(commands[0].startsWith(QLatin1String("AUTH"))) << server.commands().toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("PROT P"))) << server.commands().toStdString();
}

VM_INSTANTIATE_ENGINES(FtpsPublishTest);

} // namespace
} // namespace vm::live
