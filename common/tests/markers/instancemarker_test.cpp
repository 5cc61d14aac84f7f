// Running-instance markers in the data folder: the name, the lock that keeps a
// second instance out, stale requests, and the shutdown watch ending a
// program within one tick only for a request of its own user.
#include "core/instancemarker.h"
#include "fixtures.h"
#include "plants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>

#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class Markers : public vm::test::TempDataFolder
{
protected:
    void TearDown() override
    {
        vm::RemoveInstanceMarker();
        TempDataFolder::TearDown();
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
};

TEST(MarkerName, JoinsFirstNonLoopbackAddressComputerAndProgram)
{
    struct Case {
        QStringList addresses;
        const char *name;
    };
    const Case cases[] = {
        { { QStringLiteral("10.0.0.5"), QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.20") },
            "10.0.0.5-TIMING1-VmEntry" },
        { { QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.20") }, "192.168.1.20-TIMING1-VmEntry" },
        { { QStringLiteral("127.0.0.1") }, "-TIMING1-VmEntry" },
        { {}, "-TIMING1-VmEntry" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(vm::BuildMarkerName(c.addresses, QStringLiteral("TIMING1"), QStringLiteral("VmEntry")),
            QString::fromLatin1(c.name));
}

TEST(MarkerName, AddressesAreSortedByValue)
{
    const QStringList list = vm::LocalIpAddresses();
    EXPECT_TRUE(list.contains(QStringLiteral("127.0.0.1")));
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LT(QHostAddress(list[i - 1]).toIPv4Address(), QHostAddress(list[i]).toIPv4Address());
    EXPECT_FALSE(vm::ComputerName().isEmpty());
}

TEST_F(Markers, CreateHoldsTheMarkerAndKeepsASecondInstanceOut)
{
    ASSERT_TRUE(vm::CreateInstanceMarker(QStringLiteral("VmLive")));
    const QString expected
        = vm::BuildMarkerName(vm::LocalIpAddresses(), vm::ComputerName(), QStringLiteral("VmLive"));
    EXPECT_EQ(vm::InstanceMarkerName(), expected);
    const QString marker = folder() + QStringLiteral("/VmMon/") + expected;
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(vm::ShutdownRequestPath(), marker + QStringLiteral("-sdn"));

    // The same program again (as a second process would) cannot take the lock.
    EXPECT_FALSE(vm::CreateInstanceMarker(QStringLiteral("VmLive")));

    vm::RemoveInstanceMarker();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(vm::CreateInstanceMarker(QStringLiteral("VmLive")));
}

TEST_F(Markers, AStaleRequestDoesNotEndTheNewRun)
{
    const QString name
        = vm::BuildMarkerName(vm::LocalIpAddresses(), vm::ComputerName(), QStringLiteral("VmAdmin"));
    QDir().mkpath(folder() + QStringLiteral("/VmMon"));
    const QString request = folder() + QStringLiteral("/VmMon/") + name + QStringLiteral("-sdn");
    touch(request);
    QFile::setPermissions(request, QFile::ReadOwner); // read-only is cleared first
    ASSERT_TRUE(vm::CreateInstanceMarker(QStringLiteral("VmAdmin")));
    EXPECT_FALSE(QFileInfo::exists(request));

    vm::ShutdownWatcher watcher;
    watcher.setQuitApplication(false);
    EXPECT_FALSE(watcher.checkOnce());
}

TEST_F(Markers, ARequestEndsTheProgramWithinOneTick)
{
    ASSERT_TRUE(vm::CreateInstanceMarker(QStringLiteral("VmAnnounce")));
    const QString marker = vm::MarkerFolder() + QLatin1Char('/') + vm::InstanceMarkerName();

    vm::ShutdownWatcher watcher;
    watcher.setQuitApplication(false);
    watcher.setNoticeDelay(50);
    QStringList notices;
    QObject::connect(&watcher, &vm::ShutdownWatcher::shuttingDown, [&](const QString &t) { notices << t; });
    QEventLoop program;
    bool ended = false;
    QObject::connect(&watcher, &vm::ShutdownWatcher::endProgram, &program, [&] {
        ended = true;
        program.quit();
    });
    watcher.start(100);
    QTimer::singleShot(150, [&] { touch(vm::ShutdownRequestPath()); });
    QTimer::singleShot(3000, &program, &QEventLoop::quit); // bound of the test
    QElapsedTimer clock;
    clock.start();
    program.exec();

    EXPECT_TRUE(ended);
    EXPECT_LT(clock.elapsed(), 150 + 100 + 50 + 500); // one tick plus the notice time
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("Shutting\r\nDown..."));
    EXPECT_FALSE(QFileInfo::exists(vm::ShutdownRequestPath()));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(Markers, ARequestOfAnotherUserIsIgnored)
{
    ASSERT_TRUE(vm::CreateInstanceMarker(QStringLiteral("VmEntry")));
    const QString marker = vm::MarkerFolder() + QLatin1Char('/') + vm::InstanceMarkerName();
    touch(vm::ShutdownRequestPath());

    vm::ShutdownWatcher watcher;
    watcher.setQuitApplication(false);
    watcher.setNoticeDelay(0);
    int ends = 0;
    QEventLoop wait;
    QObject::connect(&watcher, &vm::ShutdownWatcher::endProgram, [&] {
        ++ends;
        wait.quit();
    });
    watcher.setExpectedOwner(uint(::geteuid()) + 1); // the file is ours, the program "someone else's"
    EXPECT_FALSE(watcher.checkOnce());
    EXPECT_TRUE(QFileInfo::exists(vm::ShutdownRequestPath()));
    EXPECT_TRUE(QFileInfo::exists(marker));

    watcher.setExpectedOwner(uint(::geteuid()));
    EXPECT_TRUE(watcher.checkOnce());
    EXPECT_FALSE(watcher.checkOnce()); // already ending: a second tick does nothing
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(ends, 1);
}

// What another account can leave at the marker's name before the program
// starts: none of it is a running instance. The program starts, holds a
// marker of its own (a regular file of this user with one name), the file a
// link or a second name leads to is untouched, and a second instance is
// still kept out.
TEST_F(Markers, APlantAtTheMarkerNameIsReplacedAndNeverWrittenThrough)
{
    struct Case {
        const char *what;
        std::function<bool(const QString &marker, const QString &victim)> plantAt;
    };
    QList<Case> cases;
    for (const vm::test::Plant p : vm::test::allPlants())
        cases.append({vm::test::plantName(p), [p](const QString &m, const QString &v) { return vm::test::plant(p, m, v); }});
    cases.append({"second name of a victim of this user", [](const QString &m, const QString &v) {
                      const QString own = QFileInfo(v).path() + QStringLiteral("/own.txt");
                      QFile f(own);
                      return f.open(QIODevice::WriteOnly) && f.write("OWN\n") == 4 && (f.close(), true)
                          && ::link(QFile::encodeName(own).constData(), QFile::encodeName(m).constData()) == 0;
                  }});
    const QString victims = folder() + QStringLiteral("/elsewhere");
    const QString victim = vm::test::makeVictim(victims);
    const QString name = vm::BuildMarkerName(vm::LocalIpAddresses(), vm::ComputerName(), QStringLiteral("VmAnnounce"));
    const QString marker = folder() + QStringLiteral("/VmMon/") + name;
    std::cout << "\nPlants at the VmMon marker name, then VmAnnounce starts\n"
              << "| plant | started | victim untouched |\n|---|---|---|\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/VmMon")));
        if (!c.plantAt(marker, victim)) {
            std::cout << "skipped (cannot be planted here): " << c.what << "\n";
            continue;
        }
        const auto victimBefore = vm::test::stateOf(victim);
        const auto ownBefore = vm::test::stateOf(victims + QStringLiteral("/own.txt"));
        const bool started = vm::CreateInstanceMarker(QStringLiteral("VmAnnounce"));
        EXPECT_TRUE(started);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(marker).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_nlink, 1u);
        const bool untouched = vm::test::stateOf(victim) == victimBefore
            && vm::test::stateOf(victims + QStringLiteral("/own.txt")) == ownBefore;
        EXPECT_TRUE(untouched);
        EXPECT_FALSE(vm::CreateInstanceMarker(QStringLiteral("VmAnnounce"))); // a second instance
        std::cout << "| " << c.what << " | " << (started ? "yes" : "NO") << " | " << (untouched ? "yes" : "NO") << " |\n";
        vm::RemoveInstanceMarker();
        EXPECT_FALSE(QFileInfo::exists(marker));
        QFile::remove(victims + QStringLiteral("/own.txt"));
    }
}

// The marker's name swapped for a link while the program runs (to a setgid
// file, to a sticky folder): at exit nothing is changed through the link and
// the link is not removed as if it were the marker.
TEST_F(Markers, AMarkerSwappedForALinkIsNotTouchedAtExit)
{
    const QString stickyFolder = folder() + QStringLiteral("/sticky");
    ASSERT_TRUE(QDir().mkpath(stickyFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(stickyFolder).constData(), 01777), 0);
    for (const QString &victim : {vm::test::makeVictim(folder() + QStringLiteral("/victim")), stickyFolder}) {
        SCOPED_TRACE(victim.toStdString());
        ASSERT_TRUE(vm::CreateInstanceMarker(QStringLiteral("VmEntry")));
        const QString marker = vm::MarkerFolder() + QLatin1Char('/') + vm::InstanceMarkerName();
        const vm::test::FileState before = vm::test::stateOf(victim);
        ASSERT_EQ(::unlink(QFile::encodeName(marker).constData()), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(marker).constData()), 0);
        vm::RemoveInstanceMarker();
        vm::RemoveInstanceMarker(); // the second removal at the end of a shutdown
        EXPECT_EQ(vm::test::stateOf(victim), before);
        EXPECT_TRUE(QFileInfo(marker).isSymLink());
        ASSERT_EQ(::unlink(QFile::encodeName(marker).constData()), 0);
    }
}

} // namespace
