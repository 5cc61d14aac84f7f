// Remote commands from a real FTP server (Debian's pyftpdlib on 127.0.0.1):
// REFRESH of one class and of ALL republish exactly those classes, the file
// is removed on the server and locally, an unknown class is not shown, a
// failed delete does not run the commands again, and a server that cannot be
// reached is told once and asked again later, not on every tick.
#include "announcerfixture.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/stores/announce/announcerstore.h"
#include "localservers.h"
#include "threadclock.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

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
    // Runs `start` and waits for the remote check it started to end: true
    // when a command file was run; false at once when nothing started.
    static bool finish(AnnounceController &ann, const std::function<bool()> &start)
    {
        QEventLoop loop;
        bool ended = false, taken = false;
        const QMetaObject::Connection c =
            QObject::connect(&ann, &AnnounceController::remoteCheckFinished, &loop, [&](bool t) {
                ended = true;
                taken = t;
                loop.quit();
            });
        if (start()) {
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            if (!ended)
                loop.exec();
        }
        QObject::disconnect(c);
        return taken;
    }
    static bool poll(AnnounceController &ann)
    {
        return finish(ann, [&] { return ann.pollRemoteCommands(); });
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
    ASSERT_TRUE(poll(ann));
    QStringList expected{QStringLiteral("GS")};
    expected += every;
    EXPECT_EQ(shown_.size(), expected.size()) << shown_.join(u'|').toStdString();
    EXPECT_EQ(ann.currentClass(), every.last());
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("REFRESH: no class NOPE")));
    EXPECT_FALSE(QFileInfo::exists(commandFile()));
    EXPECT_FALSE(QFileInfo::exists(DataFolder::path() + QStringLiteral("/web/VmAnnounce.cmd")));
    // Nothing on the server: the next check runs nothing.
    shown_.clear();
    EXPECT_FALSE(poll(ann));
    EXPECT_TRUE(shown_.isEmpty());
    // The same file put there again is a new request; ALL within 30 s is not run again.
    putCommands("REFRESH SM\r\nREFRESH ALL\r\n");
    ASSERT_TRUE(poll(ann));
    EXPECT_EQ(shown_.size(), 1);
    EXPECT_EQ(ann.currentClass(), QStringLiteral("SM"));
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(RemoteCommandsTest, AFailedDeleteDoesNotRunTheCommandsAgain)
{
    AnnounceController &ann = remoteController(kKeeper);
    putCommands("REFRESH GS\r\n");
    ASSERT_TRUE(poll(ann));
    EXPECT_EQ(shown_.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(commandFile())); // this user may not delete
    EXPECT_TRUE(ann.statusText().contains(QStringLiteral("Cannot delete the remote command file")));
    for (int tick = 0; tick < 3; ++tick)
        poll(ann);
    EXPECT_EQ(shown_.size(), 1);
    // A changed file is a new request.
    putCommands("REFRESH SM\r\n");
    poll(ann);
    EXPECT_EQ(shown_.size(), 2);
}

TEST_P(RemoteCommandsTest, AnUnreachableServerIsToldOnceAndAskedLessOften)
{
    AnnounceController &ann = remoteController(kUser, QStringLiteral("127.0.0.1:%1").arg(test::freeLocalPort()));
    const QDateTime start = QDateTime::currentDateTimeUtc();
    finish(ann, [&] {
        ann.tick();
        return true;
    });
    const qint64 first = start.msecsTo(ann.nextRemotePoll());
    poll(ann);
    const qint64 second = start.msecsTo(ann.nextRemotePoll());
    ann.tick(); // not due yet: no connection attempt, no message
    EXPECT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("ERROR connecting to ") + ann.settings().ftpSite);
    EXPECT_GE(first, AnnounceController::kRemotePollMs);
    EXPECT_GT(second, first);
    EXPECT_TRUE(shown_.isEmpty());
}

// With uploads on the full class display's back tells whether the last
// connection to the site worked: dark green (RGB 0, 64, 0) after one that
// did, orange (RGB 255, 153, 0) after one that failed; text white, the red
// icon. With uploads off it is navy whatever the last connection did.
TEST_P(RemoteCommandsTest, TheClassGridIsGreenWhileTheSiteIsReachedAndOrangeAfterAFailure)
{
    AnnounceController &ann = remoteController(kUser);
    ann.settings().suppressErrors = true;
    EXPECT_FALSE(ann.ftpConnected());
    EXPECT_EQ(ann.windowIcon(), WindowIcon::Own);
    EXPECT_FALSE(poll(ann)); // reached; no command file
    EXPECT_TRUE(ann.ftpConnected());
    ann.displayStandings(QStringLiteral("GS"), 1);
    EXPECT_EQ(ann.gridLook().back, 0x004000u);
    EXPECT_EQ(ann.gridLook().fore, 0xFFFFFFu);
    EXPECT_EQ(ann.windowIcon(), WindowIcon::Red);

    ann.settings().ftpSite = QStringLiteral("127.0.0.1:%1").arg(test::freeLocalPort());
    poll(ann);
    EXPECT_FALSE(ann.ftpConnected());
    ann.displayStandings(QStringLiteral("GS"), 1);
    EXPECT_EQ(ann.gridLook().back, 0xFF9900u);

    ann.settings().ftpOn = false;
    ann.displayStandings(QStringLiteral("GS"), 1);
    EXPECT_EQ(ann.gridLook(), GridLook());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(RemoteCommandsTest, NothingIsAskedWhileUploadIsOff)
{
    AnnounceController &ann = remoteController(kUser);
    ann.settings().ftpOn = false;
    putCommands("REFRESH GS\r\n");
    ann.tick();
    EXPECT_FALSE(poll(ann));
    EXPECT_TRUE(QFileInfo::exists(commandFile()));
    EXPECT_TRUE(shown_.isEmpty());
}

// The window thread never waits on the remote site, and never reads more of
// the command file than the announcer accepts.
TEST_P(RemoteCommandsTest, TheWindowNeverWaitsAndReadsNoMoreThanTheCap)
{
    // A site that takes the connection and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QString silentSite = QStringLiteral("127.0.0.1:") + QString::number(silent.serverPort());
    QByteArray atCap = "REFRESH GS\r\n'";
    atCap += QByteArray(kMaxRemoteCommandFileSize - atCap.size(), 'x'); // a comment up to the cap
    const QByteArray overCap = "REFRESH GS\r\n' " + QByteArray(4 * 1024 * 1024, 'x') + "\r\n";
    struct Case {
        const char *name;
        bool silentSite;
        QByteArray file;   // on the server ("" none)
        bool taken;        // the file was run
        int shown;         // classes shown
        bool fileLeft;     // the file is still on the server
        const char *status; // a status line that must be there ("" none)
    } cases[] = {
        {"a site that never answers", true, {}, false, 0, false, ""},
        {"a command file of the largest size read", false, atCap, true, 1, false, ""},
        {"a command file larger than that", false, overCap, false, 0, true, "Remote command file larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        QFile::remove(commandFile());
        if (!c.file.isEmpty())
            putCommands(c.file);
        AnnounceController &ann = remoteController(kUser, c.silentSite ? silentSite : QString());
        // The window's clock ticks all along the check.
        test::ThreadClock clock;
        QElapsedTimer asked;
        asked.start();
        if (c.silentSite) {
            ASSERT_TRUE(ann.pollRemoteCommands());
            EXPECT_LT(asked.elapsed(), 500) << "the window waited on the site";
            test::ThreadClock::runFor(1000);
            EXPECT_GE(clock.ticks(), 20) << "the window thread was held";
        } else {
            EXPECT_EQ(finish(ann,
                             [&] {
                                 const bool started = ann.pollRemoteCommands();
                                 EXPECT_LT(asked.elapsed(), 500) << "the window waited on the site";
                                 return started;
                             }),
                      c.taken);
        }
        EXPECT_EQ(shown_.size(), c.shown);
        EXPECT_EQ(QFileInfo::exists(commandFile()), c.fileLeft);
        if (*c.status) {
            EXPECT_TRUE(ann.statusText().contains(QString::fromLatin1(c.status))) << ann.statusText().toStdString();
        }
        EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    }
}

VM_INSTANTIATE_ENGINES(RemoteCommandsTest);

} // namespace
