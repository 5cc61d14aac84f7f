// Remote commands from a real FTP server (Debian's pyftpdlib on 127.0.0.1):
// REFRESH of one class and of ALL republish exactly those classes, the file
// is removed on the server and locally, an unknown class is not shown, a
// failed delete does not run the commands again, and a server that cannot be
// reached is told once and asked again later, not on every tick.
#include "announcerfixture.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/stores/announcerstore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

using namespace vm;
using namespace vm::announcer;

namespace {

const QString kUser = QStringLiteral("announcer");
const QString kKeeper = QStringLiteral("keeper"); // may not delete
const QString kPassword = QStringLiteral("pw-7hq2");

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class RemoteCommandsTest : public test::AnnouncerFixture {
protected:
    static void SetUpTestSuite()
    {
        root_ = new QTemporaryDir;
        port_ = freePort();
        server_ = new QProcess;
        server_->setProcessChannelMode(QProcess::MergedChannels);
        static const char *script = "import os, sys\n"
                                    "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                    "from pyftpdlib.handlers import FTPHandler\n"
                                    "from pyftpdlib.servers import FTPServer\n"
                                    "class Handler(FTPHandler):\n"
                                    "    auth_failed_timeout = 0\n"
                                    "a = DummyAuthorizer()\n"
                                    "pw = os.environ['VELMAR_FTP_TEST_PASSWORD']\n"
                                    "a.add_user(sys.argv[3], pw, sys.argv[2], perm='elradfmwMT')\n"
                                    "a.add_user(sys.argv[4], pw, sys.argv[2], perm='elrw')\n"
                                    "Handler.authorizer = a\n"
                                    "FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_FTP_TEST_PASSWORD"), kPassword);
        server_->setProcessEnvironment(env);
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                      : QStringLiteral("python3");
        server_->start(python, {QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_),
                                root_->path(), kUser, kKeeper});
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
        AnnouncerFixture::SetUp();
        ASSERT_TRUE(ready_) << "the local FTP server did not start: " << server_->readAll().toStdString();
        QFile::remove(commandFile());
        prepareEvent({"Family0", 0, 1, false});
        for (const char *cls : {"GS", "SM"}) {
            if (ExecuteSql(db(), QStringLiteral("SELECT COUNT(*) FROM Classes WHERE Class_Designation = ?"),
                           {QString::fromLatin1(cls)})
                    .scalar(0)
                    .toInt()
                == 0) {
                ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("INSERT INTO Classes (Class_Designation, Class_Category,"
                                                            " Cl_Array_Position) VALUES (?, 0, 0)"),
                                       {QString::fromLatin1(cls)})
                                .ok());
            }
        }
    }

    AnnounceController &remoteController(const QString &user, const QString &site = QString())
    {
        AnnounceSettings s;
        s.remoteCmds = true;
        s.ftpOn = true; // as the options dialog sets it
        s.ftpSite = site.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(port_) : site;
        s.ftpUser = user;
        s.ftpPassword = kPassword;
        s.ftpDir = QStringLiteral("results");
        QDir(root_->path()).mkpath(QStringLiteral("results"));
        AnnounceController &c = makeController({}, s);
        QObject::connect(&c, &AnnounceController::gridChanged, [this, &c] { shown_ << c.caption(); });
        return c;
    }
    static QString commandFile() { return root_->path() + QStringLiteral("/results/VmAnnounce.cmd"); }
    static void putCommands(const QByteArray &bytes)
    {
        QFile f(commandFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList shown_;
    static inline QTemporaryDir *root_ = nullptr;
    static inline QProcess *server_ = nullptr;
    static inline quint16 port_ = 0;
    static inline bool ready_ = false;
};

TEST_P(RemoteCommandsTest, RefreshOfAClassAndOfAllFromTheServer)
{
    AnnounceController &ann = remoteController(kUser);
    QStringList every;
    {
        db::AnnouncerStore store(db());
        ASSERT_TRUE(store.classDesignations(&every));
    }
    ASSERT_TRUE(every.contains(QStringLiteral("GS")));
    putCommands("' republish on request\r\nrefresh gs\r\nREFRESH NOPE\r\nREFRESH ALL\r\n");
    ASSERT_TRUE(ann.pollRemoteCommands());
    QStringList expected{QStringLiteral("GS")};
    expected += every;
    EXPECT_EQ(shown_.size(), expected.size()) << shown_.join(u'|').toStdString();
    EXPECT_EQ(ann.currentClass(), every.last());
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("REFRESH: no class NOPE")));
    EXPECT_FALSE(QFileInfo::exists(commandFile()));
    EXPECT_FALSE(QFileInfo::exists(DataFolder::path() + QStringLiteral("/web/VmAnnounce.cmd")));
    // Nothing on the server: the next check runs nothing.
    shown_.clear();
    EXPECT_FALSE(ann.pollRemoteCommands());
    EXPECT_TRUE(shown_.isEmpty());
    // The same file put there again is a new request; ALL within 30 s is not run again.
    putCommands("REFRESH SM\r\nREFRESH ALL\r\n");
    ASSERT_TRUE(ann.pollRemoteCommands());
    EXPECT_EQ(shown_.size(), 1);
    EXPECT_EQ(ann.currentClass(), QStringLiteral("SM"));
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(RemoteCommandsTest, AFailedDeleteDoesNotRunTheCommandsAgain)
{
    AnnounceController &ann = remoteController(kKeeper);
    putCommands("REFRESH GS\r\n");
    ASSERT_TRUE(ann.pollRemoteCommands());
    EXPECT_EQ(shown_.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(commandFile())); // this user may not delete
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("Cannot delete the remote command file")));
    for (int tick = 0; tick < 3; ++tick)
        ann.pollRemoteCommands();
    EXPECT_EQ(shown_.size(), 1);
    // A changed file is a new request.
    putCommands("REFRESH SM\r\n");
    ann.pollRemoteCommands();
    EXPECT_EQ(shown_.size(), 2);
}

TEST_P(RemoteCommandsTest, AnUnreachableServerIsToldOnceAndAskedLessOften)
{
    AnnounceController &ann = remoteController(kUser, QStringLiteral("127.0.0.1:%1").arg(freePort()));
    const QDateTime start = QDateTime::currentDateTimeUtc();
    ann.tick();
    const qint64 first = start.msecsTo(ann.nextRemotePoll());
    ann.pollRemoteCommands();
    const qint64 second = start.msecsTo(ann.nextRemotePoll());
    ann.tick(); // not due yet: no connection attempt, no message
    EXPECT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("ERROR connecting to ") + ann.settings().ftpSite);
    EXPECT_GE(first, AnnounceController::kRemotePollMs);
    EXPECT_GT(second, first);
    EXPECT_TRUE(shown_.isEmpty());
}

TEST_P(RemoteCommandsTest, NothingIsAskedWhileUploadIsOff)
{
    AnnounceController &ann = remoteController(kUser);
    ann.settings().ftpOn = false;
    putCommands("REFRESH GS\r\n");
    ann.tick();
    EXPECT_FALSE(ann.pollRemoteCommands());
    EXPECT_TRUE(QFileInfo::exists(commandFile()));
    EXPECT_TRUE(shown_.isEmpty());
}

VM_INSTANTIATE_ENGINES(RemoteCommandsTest);

} // namespace
