// Remote commands from a real FTP server (Debian's pyftpdlib on 127.0.0.1):
// REFRESH of one class and of ALL republish exactly those classes, the file
// is removed on the server and locally, an unknown class is not shown, a
// failed delete does not run the commands again, and a server that cannot be
// reached is told once and asked again later, not on every tick.
#include "announcerfixture.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/stores/announcerstore.h"
#include "localservers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vm;
using namespace vm::announcer;

namespace {

const QString kUser = QString::fromLatin1(test::LocalFtpServer::kUser);
const QString kKeeper = QString::fromLatin1(test::LocalFtpServer::kKeeper); // may not delete
const QString kPassword = QString::fromLatin1(test::LocalFtpServer::kPassword);

class RemoteCommandsTest : public test::AnnouncerFixture {
protected:
    static void SetUpTestSuite() { server_ = new test::LocalFtpServer; }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        AnnouncerFixture::SetUp();
        ASSERT_TRUE(server_->ready()) << "the local FTP server did not start: " << server_->output().toStdString();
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
        s.ftpSite = site.isEmpty() ? server_->site() : site;
        s.ftpUser = user;
        s.ftpPassword = kPassword;
        s.ftpDir = QStringLiteral("results");
        QDir(server_->root()).mkpath(QStringLiteral("results"));
        AnnounceController &c = makeController({}, s);
        QObject::connect(&c, &AnnounceController::gridChanged, [this, &c] { shown_ << c.caption(); });
        return c;
    }
    static QString commandFile() { return server_->root() + QStringLiteral("/results/VmAnnounce.cmd"); }
    static void putCommands(const QByteArray &bytes)
    {
        QFile f(commandFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList shown_;
    static inline test::LocalFtpServer *server_ = nullptr;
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
    AnnounceController &ann = remoteController(kUser, QStringLiteral("127.0.0.1:%1").arg(test::freeLocalPort()));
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
