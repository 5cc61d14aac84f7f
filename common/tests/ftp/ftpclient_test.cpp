// The FTP client against a real local FTP server (Debian's pyftpdlib on
// 127.0.0.1 at a free port, serving a temporary folder): upload, download, listing and pattern
// deletion of real files, log-in and connection failures, and the results-site
// upload built on it.
#include "fixtures.h"
#include "net/ftpclient.h"
#include "net/resultsupload.h"
#include "restartableftp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace
{

const QString kUser = QStringLiteral("user");
const QString kPassword = QStringLiteral("s3cr3t-pw");

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// One FTP server for the whole suite; each test gets its own client, data
// folder and message sink.
class FtpTest : public vm::test::TempDataFolder
{
protected:
    static void SetUpTestSuite()
    {
        root_ = new QTemporaryDir;
        port_ = freePort();
        server_ = new QProcess;
        server_->setProcessChannelMode(QProcess::MergedChannels);
        // Debian's interpreter, which carries python3-pyftpdlib, before any other.
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
            ? QStringLiteral("/usr/bin/python3")
            : QStringLiteral("python3");
        // pyftpdlib as its command line starts it, but without the pause after
        // a rejected log-in (so the log-in failure cases stay fast), and with
        // a store that answers "Timeout" for names starting "timeout" and
        // "timeout" for names starting "lowtimeout", noting each attempt.
        static const char *script
            = "import os, sys\n"
              "from pyftpdlib.authorizers import DummyAuthorizer\n"
              "from pyftpdlib.handlers import FTPHandler\n"
              "from pyftpdlib.servers import FTPServer\n"
              "class Handler(FTPHandler):\n"
              "    auth_failed_timeout = 0\n"
              "    def ftp_STOR(self, file, mode='w'):\n"
              "        name = os.path.basename(file)\n"
              "        if name.startswith('timeout') or name.startswith('lowtimeout'):\n"
              "            with open(os.path.join(sys.argv[2], 'attempts.log'), 'a') as f:\n"
              "                f.write(name + '\\n')\n"
              "            word = 'Timeout' if name.startswith('timeout') else 'timeout'\n"
              "            self.respond('451 ' + word + ' waiting for the data.')\n"
              "            return\n"
              "        return FTPHandler.ftp_STOR(self, file, mode)\n"
              "a = DummyAuthorizer()\n"
              "a.add_user(sys.argv[3], os.environ['VELMAR_FTP_TEST_PASSWORD'], sys.argv[2], perm='elradfmwMT')\n"
              "Handler.authorizer = a\n"
              "FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()\n";
        // The password through the environment: a command line is visible to
        // every user of the machine.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_FTP_TEST_PASSWORD"), kPassword);
        server_->setProcessEnvironment(env);
        server_->start(python,
            { QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_), root_->path(), kUser });
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && server_->state() != QProcess::NotRunning) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(200)) {
                ready_ = true;
                break;
            }
            QThread::msleep(50);
        }
    }
    static void TearDownTestSuite()
    {
        server_->terminate();
        if (!server_->waitForFinished(3000))
            server_->kill();
        delete server_;
        delete root_;
    }

    void SetUp() override
    {
        TempDataFolder::SetUp();
        ASSERT_TRUE(ready_) << "the local FTP server (python3 -m pyftpdlib) did not start: "
                            << server_->readAll().toStdString() << " (needs Debian's python3-pyftpdlib)";
        client_.openInternetHandle();
        client_.setTimeouts(5, 10);
    }

    static QString server() { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    static QString served(const QString &name) { return root_->path() + QLatin1Char('/') + name; }

    vm::FtpClient client_;

    static inline QTemporaryDir *root_ = nullptr;
    static inline QProcess *server_ = nullptr;
    static inline quint16 port_ = 0;
    static inline bool ready_ = false;
};

QByteArray everyByte()
{
    QByteArray bytes;
    for (int round = 0; round < 300; ++round) // ~75 KB: more than one network read
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
    return bytes + "\r\nend\n";
}

TEST_F(FtpTest, UploadsAndDownloadsByteForByte)
{
    const QByteArray content = everyByte();
    const QString local = dataPath(QStringLiteral("page.bin"));
    writeFile(local, content);
    QDir(root_->path()).mkpath(QStringLiteral("up/sub"));

    // Relative to the log-in folder, and from the root.
    ASSERT_TRUE(client_.FtpUploadFile(server(), kUser, kPassword, local,
        QStringLiteral("up/sub/page one.bin"), vm::FtpClient::kTransferBinary, true));
    EXPECT_FALSE(client_.FtpConnected());
    EXPECT_EQ(readFile(served(QStringLiteral("up/sub/page one.bin"))), content);
    ASSERT_TRUE(client_.FtpUploadFile(server(), kUser, kPassword, local, QStringLiteral("/root.bin"),
        vm::FtpClient::kTransferBinary, true));
    EXPECT_EQ(readFile(served(QStringLiteral("root.bin"))), content);

    const QString back = dataPath(QStringLiteral("back.bin"));
    writeFile(back, "old contents");
    ASSERT_TRUE(client_.FtpDownloadFile(
        server(), kUser, kPassword, back, QStringLiteral("up/sub/page one.bin"), false));
    EXPECT_FALSE(client_.FtpConnected());
    EXPECT_EQ(readFile(back), content);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpTest, FailedDownloadKeepsTheLocalFileAndSaysNothing)
{
    const QString local = dataPath(QStringLiteral("keep.csv"));
    writeFile(local, "earlier copy");
    EXPECT_FALSE(
        client_.FtpDownloadFile(server(), kUser, kPassword, local, QStringLiteral("no/such.csv"), true));
    EXPECT_EQ(readFile(local), QByteArray("earlier copy"));
    EXPECT_FALSE(client_.FtpConnected());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// A server that confirms a stored file it kept only half of (as one whose
// data connection was reset early): the binary upload says so and fails,
// and succeeds again once the server keeps what it is sent.
TEST_F(FtpTest, AnUploadTheServerKeptShorterThanSentFails)
{
    vm::test::RestartableFtpServer site;
    ASSERT_TRUE(site.start()) << site.output().toStdString();
    const QByteArray content = everyByte();
    const QString local = dataPath(QStringLiteral("page.bin"));
    writeFile(local, content);
    const QString user = QLatin1String(vm::test::RestartableFtpServer::kUser);
    const QString password = QLatin1String(vm::test::RestartableFtpServer::kPassword);

    site.setShortStores(true);
    EXPECT_FALSE(client_.FtpUploadFile(site.server(), user, password, local, QStringLiteral("/page.bin"),
        vm::FtpClient::kTransferBinary, true));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].contains(
        QStringLiteral("the site kept %1 of the %2 bytes sent of /page.bin").arg(content.size() / 2).arg(content.size())))
        << messages_.messages[0].toStdString();

    site.setShortStores(false);
    messages_.messages.clear();
    EXPECT_TRUE(client_.FtpUploadFile(site.server(), user, password, local, QStringLiteral("/page.bin"),
        vm::FtpClient::kTransferBinary, true));
    EXPECT_EQ(readFile(site.served(QStringLiteral("page.bin"))), content);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(FtpTest, FailedPutShowsTheServerReplyAndReturnsFalse)
{
    const QString local = dataPath(QStringLiteral("page.html"));
    writeFile(local, "<html></html>");
    EXPECT_FALSE(client_.FtpUploadFile(server(), kUser, kPassword, local,
        QStringLiteral("missing/dir/page.html"), vm::FtpClient::kTransferBinary, false));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Error 550: 550 ")))
        << messages_.messages[0].toStdString();
    EXPECT_EQ(messages_.icons[0], vm::MessageIcon::Critical);
    EXPECT_FALSE(client_.FtpConnected());
}

TEST_F(FtpTest, OnlyATimeoutReplyIsTriedAgainThreeTimesInAll)
{
    const QString local = dataPath(QStringLiteral("page.html"));
    writeFile(local, "x");
    struct Case {
        const char *remote;
        int attempts;
    };
    const Case cases[] = { { "timeout.html", 3 }, { "lowtimeout.html", 1 } };
    for (const Case &c : cases) {
        QFile::remove(served(QStringLiteral("attempts.log")));
        messages_.messages.clear();
        EXPECT_FALSE(client_.FtpUploadFile(server(), kUser, kPassword, local, QString::fromLatin1(c.remote),
            vm::FtpClient::kTransferBinary, false))
            << c.remote;
        EXPECT_EQ(readFile(served(QStringLiteral("attempts.log"))).count('\n'), c.attempts) << c.remote;
        ASSERT_EQ(messages_.messages.size(), 1) << c.remote;
        EXPECT_TRUE(messages_.messages[0].startsWith(QStringLiteral("Error 451: 451 ")))
            << messages_.messages[0].toStdString();
        EXPECT_FALSE(client_.FtpConnected());
    }
}

TEST_F(FtpTest, LogInFailuresGiveFalseWithTheConnectMessageOnlyWhenAsked)
{
    const QString local = dataPath(QStringLiteral("page.html"));
    writeFile(local, "x");
    struct Case {
        const char *what;
        QString server;
        QString password;
    };
    const Case cases[] = {
        { "wrong password", server(), QStringLiteral("not-the-password") },
        { "nothing listening", QStringLiteral("127.0.0.1:%1").arg(freePort()), kPassword },
    };
    for (const Case &c : cases) {
        messages_.messages.clear();
        client_.FtpConnect(c.server, kUser, c.password, false);
        EXPECT_FALSE(client_.FtpConnected()) << c.what;
        EXPECT_TRUE(messages_.messages.isEmpty()) << c.what;

        EXPECT_FALSE(client_.FtpUploadFile(c.server, kUser, c.password, local, QStringLiteral("page.html"),
            vm::FtpClient::kTransferBinary, true))
            << c.what;
        EXPECT_EQ(messages_.messages, QStringList { QStringLiteral("ERROR connecting to ") + c.server })
            << c.what;
        EXPECT_FALSE(client_.FtpDeleteRemoteFiles(
            c.server, kUser, c.password, QString(), QStringLiteral("*"), nullptr, false))
            << c.what;
        EXPECT_FALSE(client_.FtpDownloadFile(
            c.server, kUser, c.password, dataPath(QStringLiteral("d")), QStringLiteral("page.html"), false))
            << c.what;
        for (const QString &m : messages_.messages)
            EXPECT_FALSE(m.contains(c.password)) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(served(QStringLiteral("page.html"))));
}

// A page put into a folder the site does not have yet makes the folder; a
// failure tells its cause: the log-in refused, nothing listening, a folder
// that cannot be made (a file of that name is in the way).
TEST_F(FtpTest, PutMakesAMissingFolderAndAFailureNamesItsCause)
{
    QString error;
    ASSERT_TRUE(client_.PutFileByRename(server(), kUser, kPassword, "page", QStringLiteral("made/deeper"),
        QStringLiteral("page.html"), &error))
        << error.toStdString();
    EXPECT_EQ(readFile(served(QStringLiteral("made/deeper/page.html"))), QByteArray("page"));
    EXPECT_EQ(client_.lastFailure(), vm::FtpClient::Failure::None);

    writeFile(served(QStringLiteral("blocked")), "a file, not a folder");
    using F = vm::FtpClient::Failure;
    struct Case {
        const char *what;
        QString server, password, folder;
        F failure;
    } const cases[] = {
        { "wrong password", server(), QStringLiteral("not-the-password"), QString(), F::LoginRefused },
        { "nothing listening", QStringLiteral("127.0.0.1:%1").arg(freePort()), kPassword, QString(),
            F::ConnectionRefused },
        { "no such folder, none can be made", server(), kPassword, QStringLiteral("blocked/inside"),
            F::NoSuchFolder },
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(client_.PutFileByRename(
            c.server, kUser, c.password, "page", c.folder, QStringLiteral("page.html"), &error))
            << c.what;
        EXPECT_EQ(int(client_.lastFailure()), int(c.failure)) << c.what << ": " << error.toStdString();
    }
}

TEST_F(FtpTest, NothingHappensWithoutTheInternetHandle)
{
    const QString local = dataPath(QStringLiteral("page.html"));
    writeFile(local, "x");
    client_.closeInternetHandle();
    client_.FtpConnect(server(), kUser, kPassword, true);
    EXPECT_FALSE(client_.FtpConnected());
    EXPECT_FALSE(client_.FtpUploadFile(server(), kUser, kPassword, local, QStringLiteral("nohandle.html"),
        vm::FtpClient::kTransferBinary, false));
    EXPECT_FALSE(QFileInfo::exists(served(QStringLiteral("nohandle.html"))));
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(FtpTest, ListsMatchingNamesAndNeverAnUnsafeOne)
{
    QDir(root_->path()).mkpath(QStringLiteral("inbox"));
    for (const char *name : { "a.csv", "B.CSV", "c.json", "..\\evil.csv", "notes.csv.txt" })
        writeFile(served(QStringLiteral("inbox/") + QString::fromLatin1(name)), "1,2,3,4,5");

    client_.FtpConnect(server(), kUser, kPassword, true);
    ASSERT_TRUE(client_.FtpConnected());
    QStringList list { QStringLiteral("earlier") };
    client_.FtpListRemoteFiles(QStringLiteral(" inbox "), QStringLiteral("*.csv"), list);
    list.sort(Qt::CaseInsensitive);
    EXPECT_EQ(list, (QStringList { QStringLiteral("a.csv"), QStringLiteral("B.CSV") }));

    list = QStringList { QStringLiteral("earlier") };
    client_.FtpListRemoteFiles(QStringLiteral("inbox"), QStringLiteral("*.xml"), list);
    EXPECT_EQ(list, QStringList { QStringLiteral("earlier") });
    client_.FtpListRemoteFiles(QStringLiteral("no-such-folder"), QStringLiteral("*"), list);
    EXPECT_EQ(list, QStringList { QStringLiteral("earlier") });
    EXPECT_TRUE(client_.FtpConnected()); // a listing leaves the connection open
    client_.FtpDisconnect();
    EXPECT_FALSE(client_.FtpConnected());
}

TEST_F(FtpTest, DeletesWhatMatchesAndReportsTheFirstName)
{
    QDir(root_->path()).mkpath(QStringLiteral("del"));
    for (const char *name : { "x1.csv", "x2.csv", "x3.csv", "keep.json" })
        writeFile(served(QStringLiteral("del/") + QString::fromLatin1(name)), "data");

    QString status = QStringLiteral("before");
    EXPECT_TRUE(client_.FtpDeleteRemoteFiles(
        server(), kUser, kPassword, QStringLiteral("del"), QStringLiteral("nothing*"), &status, true));
    EXPECT_EQ(status, QStringLiteral("before"));

    EXPECT_TRUE(client_.FtpDeleteRemoteFiles(
        server(), kUser, kPassword, QStringLiteral("del/"), QStringLiteral("x?.CSV"), &status, true));
    EXPECT_TRUE(status.startsWith(QStringLiteral("Removing x"))) << status.toStdString();
    EXPECT_EQ(status.size(), QStringLiteral("Removing x1.csv").size());
    EXPECT_EQ(QDir(served(QStringLiteral("del"))).entryList(QDir::Files),
        QStringList { QStringLiteral("keep.json") });
    EXPECT_FALSE(client_.FtpConnected());

    // The inbox form: the name itself as pattern, no status control.
    EXPECT_TRUE(client_.FtpDeleteRemoteFiles(
        server(), kUser, kPassword, QStringLiteral("del/"), QStringLiteral("keep.json"), nullptr, false));
    EXPECT_TRUE(QDir(served(QStringLiteral("del"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(FtpTest, AnOperationStartedWhileAnotherLetsEventsRunIsRefused)
{
    QDir(root_->path()).mkpath(QStringLiteral("busy"));
    writeFile(served(QStringLiteral("busy/one.csv")), "data");
    const QString local = dataPath(QStringLiteral("page.html"));
    writeFile(local, "x");

    // A timer event that fires while the delete shows its status text.
    int nestedResult = -1;
    QTimer::singleShot(0, [&] {
        nestedResult = client_.FtpUploadFile(server(), kUser, kPassword, local,
            QStringLiteral("busy/nested.html"), vm::FtpClient::kTransferBinary, false);
    });
    QString status;
    EXPECT_TRUE(client_.FtpDeleteRemoteFiles(
        server(), kUser, kPassword, QStringLiteral("busy"), QStringLiteral("*.csv"), &status, false));
    EXPECT_EQ(nestedResult, 0);
    EXPECT_FALSE(QFileInfo::exists(served(QStringLiteral("busy/nested.html"))));
    EXPECT_FALSE(QFileInfo::exists(served(QStringLiteral("busy/one.csv"))));
}

TEST_F(FtpTest, ResultsSiteUploadGoesToTheSiteFolder)
{
    const QString local = dataPath(QStringLiteral("Heat1RunOrder.html"));
    writeFile(local, "<html>heat 1</html>");
    QDir(root_->path()).mkpath(QStringLiteral("web/results"));
    vm::FtpSiteSettings site;
    site.site = server();
    site.user = kUser;
    site.password = kPassword;

    site.dir = QStringLiteral("web/results");
    EXPECT_TRUE(vm::LoadFtpSettings(client_, site, local, QStringLiteral("Heat1RunOrder.html"), true));
    EXPECT_EQ(readFile(served(QStringLiteral("web/results/Heat1RunOrder.html"))),
        QByteArray("<html>heat 1</html>"));

    site.dir.clear();
    EXPECT_TRUE(vm::LoadFtpSettings(client_, site, local, QStringLiteral("Heat1RunOrder.html"), true));
    EXPECT_TRUE(QFileInfo::exists(served(QStringLiteral("Heat1RunOrder.html"))));
    EXPECT_TRUE(messages_.messages.isEmpty());
    EXPECT_FALSE(client_.internetHandleOpen());
}

TEST_F(FtpTest, ResultsSiteUploadFailsWithoutSendingOrAfterAFailedTransfer)
{
    const QString local = dataPath(QStringLiteral("Heat2WorkOrder.html"));
    writeFile(local, "x");
    vm::FtpSiteSettings good;
    good.site = server();
    good.user = kUser;
    good.password = kPassword;

    struct Case {
        const char *what;
        vm::FtpSiteSettings settings;
        QString local;
        int messages;
    };
    vm::FtpSiteSettings noSite = good, noUser = good, noPassword = good, badPassword = good, badDir = good;
    noSite.site.clear();
    noUser.user.clear();
    noPassword.password.clear();
    badPassword.password = QStringLiteral("wrong");
    badDir.dir = QStringLiteral("no/such/dir");
    // A link at the page's name (to a private file of this account): never
    // followed, nothing sent, and the message says the file cannot be opened.
    const QString private_ = dataPath(QStringLiteral("private.txt"));
    writeFile(private_, "private");
    const QString linked = dataPath(QStringLiteral("linked.html"));
    ASSERT_TRUE(QFile::link(private_, linked));
    const Case cases[] = {
        { "the page is a link", good, linked, 1 },
        { "site empty", noSite, local, 0 },
        { "user empty", noUser, local, 0 },
        { "password empty", noPassword, local, 0 },
        { "local file missing", good, dataPath(QStringLiteral("absent.html")), 0 },
        { "log-in rejected", badPassword, local, 1 },
        { "folder missing on the server", badDir, local, 1 },
    };
    for (const Case &c : cases) {
        messages_.messages.clear();
        EXPECT_FALSE(
            vm::LoadFtpSettings(client_, c.settings, c.local, QStringLiteral("Heat2WorkOrder.html"), true))
            << c.what;
        EXPECT_EQ(messages_.messages.size(), c.messages) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(served(QStringLiteral("Heat2WorkOrder.html"))));
}

TEST(FtpSiteDefaults, RemoteFolderAndDefaultUser)
{
    EXPECT_EQ(vm::FtpRemoteFolder(QString()), QStringLiteral("/"));
    EXPECT_EQ(vm::FtpRemoteFolder(QStringLiteral("web/results")), QStringLiteral("web/results/"));
    EXPECT_EQ(vm::FtpRemoteFolder(QStringLiteral("web/")), QStringLiteral("web/"));
    qunsetenv("VELMAR_FTP_USER");
    EXPECT_EQ(QString::fromLatin1(vm::kFtpDefaultUserSetting.defaultValue), QStringLiteral("gskqlqo"));
    EXPECT_STREQ(vm::kFtpDefaultPasswordSetting.defaultValue, "");
}

TEST(FtpSiteDefaults, ReadFromTheProfileText)
{
    qunsetenv("VELMAR_FTP_USER");
    qunsetenv("VELMAR_FTP_PASSWORD");
    const vm::FtpSiteSettings absent
        = vm::FtpSiteSettings::fromProfile(QStringLiteral("[APP_SETTINGS]\r\nX=1\r\n"), QStringLiteral("VmAdmin"));
    EXPECT_TRUE(absent.site.isEmpty());
    EXPECT_EQ(absent.user, QStringLiteral("gskqlqo"));
    EXPECT_TRUE(absent.dir.isEmpty());

    const vm::FtpSiteSettings set = vm::FtpSiteSettings::fromProfile(
        QStringLiteral("[APP_SETTINGS]\r\nFTPSite=ftp.example.org\r\nFTPUser=club\r\nFTPPassword=pw\r\n"
                       "FTPDir=web/results\r\n"),
        QStringLiteral("VmAdmin"));
    EXPECT_EQ(set.site, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(set.user, QStringLiteral("club"));
    EXPECT_EQ(set.password, QStringLiteral("pw"));
    EXPECT_EQ(set.dir, QStringLiteral("web/results"));
}

TEST(RemoteNames, NeverLeaveTheChosenFolder)
{
    const std::pair<const char *, const char *> cases[] = {
        { "entry.csv", "/data/Entrant/entry.csv" },
        { "with blank.json", "/data/Entrant/with blank.json" },
        { "../evil.csv", "" },
        { "..\\evil.csv", "" },
        { "/etc/passwd", "" },
        { "..", "" },
        { ".", "" },
        { "", "" },
        { "a\r\nDELE b", "" },
        { "C:evil.csv", "" },
        { "sub/entry.csv", "" },
    };
    for (const auto &[name, path] : cases)
        EXPECT_EQ(vm::LocalPathForRemoteName(QStringLiteral("/data/Entrant/"), QString::fromLatin1(name)),
            QString::fromLatin1(path))
            << name;
}

TEST(RemoteNames, WildcardsMatchWholeNamesIgnoringCase)
{
    struct Case {
        const char *name, *pattern;
        bool match;
    };
    const Case cases[] = {
        { "a.csv", "*.csv", true },
        { "A.CSV", "*.csv", true },
        { "a.csv.txt", "*.csv", false },
        { "x1.csv", "x?.csv", true },
        { "x12.csv", "x?.csv", false },
        { "anything", "", true },
        { "keep.json", "keep.json", true },
        { "keep.jsonx", "keep.json", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(vm::FtpNameMatches(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

} // namespace
