// VmStartAnnounce with the real announcer, offscreen, on both engines: it
// starts VmAnnounce on an event, ends it through its shutdown request and
// starts it again, and with "/KILL" only ends it. A program in the same
// folder whose name only ends like the announcer's keeps running throughout.
#include "startannounce.h"

#include "announcesettings.h"
#include "core/instancemarker.h"
#include "core/processend.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vm::test {
namespace {

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QThread::msleep(50);
    return done();
}

class StartAnnounceTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        programs_ = folder() + QStringLiteral("/programs");
        ASSERT_TRUE(QDir().mkpath(programs_));
        const QDir built(QCoreApplication::applicationDirPath());
        for (const char *name : {"VmStartAnnounce", "VmAnnounce"})
            ASSERT_TRUE(QFile::copy(built.filePath(QString::fromLatin1(name)),
                                    QDir(programs_).filePath(QString::fromLatin1(name))));
        // A program whose name only ends like the announcer's.
        decoy_.start(copyOfSleep(QStringLiteral("MyVmAnnounce")), {QStringLiteral("120")});
        ASSERT_TRUE(decoy_.waitForStarted(5000));
        QString error;
        ASSERT_TRUE(SaveProfileText(announcer::AnnounceSettingsText(announcer::AnnounceSettings()),
                                    announcer::AnnounceSettingsPath(), &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        ProcessEndOptions quick;
        quick.folder = programs_;
        quick.lockWaitMs = 2000;
        quick.exitWaitMs = 500;
        KillProcess(QStringLiteral("VmAnnounce"), quick);
        decoy_.kill();
        decoy_.waitForFinished(3000);
        EventTest::TearDown();
    }
    QString copyOfSleep(const QString &name)
    {
        const QString path = QDir(programs_).filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // VmStartAnnounce from the programs' folder, with the data folder, the
    // offscreen platform and the event server of this test.
    int runStartAnnounce(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_HOME"), folder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder() + QStringLiteral("/config"));
        if (engine() == DbEngine::MariaDb) {
            const ServerSettings s = testServer();
            env.insert(QStringLiteral("VELMAR_DB_HOST"), s.host);
            env.insert(QStringLiteral("VELMAR_DB_PORT"), QString::number(s.port));
            env.insert(QStringLiteral("VELMAR_DB_USER"), s.user);
            env.insert(QStringLiteral("VELMAR_DB_PASSWORD"), s.password);
        }
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QDir(programs_).filePath(QStringLiteral("VmStartAnnounce")), args);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    QList<qint64> announcers() const
    {
        return ProcessesRunning(QFileInfo(QDir(programs_).filePath(QStringLiteral("VmAnnounce"))).canonicalFilePath());
    }
    // The announcer's instance marker is held (its start-up went through).
    static QString markerPath()
    {
        return MarkerFolder() + QLatin1Char('/')
               + BuildMarkerName(LocalIpAddresses(), ComputerName(), QStringLiteral("VmAnnounce"));
    }
    static bool markerHeld()
    {
        const int fd = ::open(QFile::encodeName(markerPath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }
    QStringList eventArgs() const
    {
        return {QStringLiteral("EVENT=") + event_->name(), QStringLiteral("DIR=") + folder()};
    }

    QString programs_;
    QProcess decoy_;
};

TEST_P(StartAnnounceTest, StartsEndsAndRestartsTheAnnouncerAndLeavesOtherProgramsAlone)
{
    // Started: one announcer, holding its marker.
    ASSERT_EQ(runStartAnnounce(eventArgs()), 0);
    ASSERT_TRUE(waitFor([&] { return announcers().size() == 1 && markerHeld(); }, 30000));
    const qint64 first = announcers().first();

    // Started again: the first one ended, a new one runs.
    ASSERT_EQ(runStartAnnounce(eventArgs()), 0);
    ASSERT_TRUE(waitFor([&] { return announcers().size() == 1 && markerHeld(); }, 30000));
    EXPECT_NE(announcers().first(), first);
    EXPECT_EQ(decoy_.state(), QProcess::Running);

    // "/KILL": ended, nothing started.
    ASSERT_EQ(runStartAnnounce({QStringLiteral("/KILL")}), 0);
    EXPECT_TRUE(announcers().isEmpty());
    EXPECT_FALSE(markerHeld());
    // It ended through its shutdown request: it removed its own marker (a
    // process ended by a signal leaves it behind).
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
    QThread::msleep(500);
    EXPECT_TRUE(announcers().isEmpty());
    EXPECT_EQ(decoy_.state(), QProcess::Running);
}

TEST(StartAnnounceArgs, PassesEverythingButKillOnBehindTheStartSwitch)
{
    struct Case {
        QStringList args;
        bool killOnly;
        QStringList passed;
    } cases[] = {
        {{}, false, {QStringLiteral("/VmStartAnnounce")}},
        {{QStringLiteral("READONLY"), QStringLiteral("DIR=/tmp/a b; rm -rf ~")},
         false,
         {QStringLiteral("/VmStartAnnounce"), QStringLiteral("READONLY"), QStringLiteral("DIR=/tmp/a b; rm -rf ~")}},
        {{QStringLiteral("/kill")}, true, {QStringLiteral("/VmStartAnnounce")}},
        {{QStringLiteral("/KILLER")}, false, {QStringLiteral("/VmStartAnnounce"), QStringLiteral("/KILLER")}},
    };
    for (const Case &c : cases) {
        const tools::StartAnnounceCall call = tools::ParseStartAnnounceArgs(c.args);
        EXPECT_EQ(call.killOnly, c.killOnly) << c.args.join(u' ').toStdString();
        EXPECT_EQ(call.announceArgs, c.passed);
    }
}

VM_INSTANTIATE_ENGINES(StartAnnounceTest);

} // namespace
} // namespace vm::test
