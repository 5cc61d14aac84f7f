// The settings file that holds passwords: every file that appears in its
// folder while it is written is owner-only from the moment it exists (seen by
// a watcher of the folder, with a umask that would let a careless write make
// it readable by all), and a file that others can read is still read, with
// one warning per process.
#include "core/safefile.h"
#include "core/secrets.h"
#include "db/serversettings.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vm;

namespace {

class SettingsFile : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder() + QStringLiteral("/config")));
        for (const char *v : {"VELMAR_DB_HOST", "VELMAR_DB_PORT", "VELMAR_DB_USER", "VELMAR_DB_PASSWORD", "VELMAR_DB_SOCKET"})
            qunsetenv(v);
        reloadSecretSettings();
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", saved_);
        reloadSecretSettings();
        TempDataFolder::TearDown();
    }
    QByteArray saved_;
};

TEST_F(SettingsFile, WrittenOwnerOnlyFromItsFirstByte)
{
    const QString file = secretSettingsFilePath();
    const QString dir = QFileInfo(file).path();
    ASSERT_TRUE(QDir().mkpath(dir));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir).constData(), IN_CREATE | IN_MOVED_TO), 0);
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);

    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::atomic<int> loose{0};
    // Every name that appears is looked at as soon as the kernel tells.
    std::thread watcher([&] {
        alignas(inotify_event) char buffer[8192];
        while (!stop) {
            pollfd p{watch, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
                if (e->len > 0) {
                    struct stat st;
                    if (::fstatat(dirFd, e->name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
                        ++seen;
                        if (st.st_mode & 077)
                            ++loose;
                    }
                }
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    });
    const mode_t oldMask = ::umask(0); // a file made 0666 would show
    for (int i = 0; i < 20; ++i) {
        ServerSettings s;
        s.host = QStringLiteral("10.0.0.%1").arg(i);
        s.password = QStringLiteral("secret-%1").arg(i);
        QString error;
        ASSERT_TRUE(SaveEventServerSettings(s, &error)) << error.toStdString();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ::umask(oldMask);
    ::usleep(100000);
    stop = true;
    watcher.join();
    ::close(dirFd);
    ::close(watch);

    struct stat final;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &final), 0);
    std::printf("\nSettings file: %d files seen as they appeared in its folder during 20 saves, %d of them not "
                "owner-only; the file is %03o\n",
                seen.load(), loose.load(), unsigned(final.st_mode & 0777));
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(loose.load(), 0);
    EXPECT_EQ(LoadEventServerSettings().host, QStringLiteral("10.0.0.19"));
    EXPECT_EQ(LoadEventServerSettings().password, QStringLiteral("secret-19"));
}

// Read all the same, and said once (not at every look-up).
TEST_F(SettingsFile, LoosePermissionsAreReadAndSaidOnce)
{
    ServerSettings s;
    s.host = QStringLiteral("10.9.9.9");
    ASSERT_TRUE(SaveEventServerSettings(s));
    const QByteArray path = QFile::encodeName(secretSettingsFilePath());
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    const QString warning = QStringLiteral("The settings file ") + secretSettingsFilePath()
                            + QStringLiteral(" can be read or changed by other users; it should be owner-only (chmod 600).");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoadEventServerSettings().host, QStringLiteral("10.9.9.9"));
        reloadSecretSettings();
        SuitePassPhrase();
    }
    EXPECT_EQ(SecretSettingsNotice().count(warning), 1) << SecretSettingsNotice().toStdString();
    // Written again: owner-only once more.
    ASSERT_TRUE(SaveEventServerSettings(s));
    struct stat st;
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SafeFileNames, TemporaryNamesAreRandomAndNeverReuseAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSet<QString> names;
    for (int i = 0; i < 200; ++i) {
        SafeFile f = SafeFile::createTemporary(dir.path(), QStringLiteral(".x.tmp"), 0600);
        ASSERT_TRUE(f.isOpen()) << f.errorText().toStdString();
        EXPECT_EQ(f.path().size(), dir.path().size() + 1 + 6 + 16);
        names.insert(f.path());
    }
    EXPECT_EQ(names.size(), 200);
    EXPECT_NE(RandomFileSuffix(), RandomFileSuffix());
}

} // namespace
