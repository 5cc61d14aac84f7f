// The announce record file on disk: staged under a hidden name (a spare made
// ahead of time when one is ready), renamed into place by publish(), removed
// by discard(); the spare pool's own files never show to a reader, never
// outlive the pool, and the spares of crashed processes are cleared.
#include "recording/announce.h"
#include "recording/announcespares.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vm;

namespace {

constexpr int kWaitMs = 10000;

QByteArray noticeBytes(int run)
{
    RunNotice rec;
    rec.classDes = QStringLiteral("C7");
    rec.number = QStringLiteral("107");
    rec.course = 1;
    rec.run = run;
    rec.raw = rec.corrected = rec.total = NoticeTimeOf(45.123);
    rec.status = 1;
    rec.c1Best = ScoredTime::ofMs(45123);
    rec.c2Best = ScoredTime();
    rec.timeStamp = QStringLiteral("12/16/2026 10:00:00");
    rec.memberId = QStringLiteral("M107");
    return AnnounceRecordBytes(rec, false);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool isOwnSpare(const QString &name)
{
    long pid = 0;
    return AnnounceSparePool::isSpareName(QFile::encodeName(name).toStdString(), &pid)
           && pid == long(::getpid());
}

// A pid that no process has: a child that has exited and been reaped.
long deadPid()
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return long(child);
}

// Each test starts and ends with no pool in the process, so the pool of a
// test's folder is started by the test and stopped before its folder goes.
class AnnounceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnnounceSparePool::stopProcessPool();
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    void TearDown() override { AnnounceSparePool::stopProcessPool(); }

    QString folder() const { return dir_.path() + QStringLiteral("/tmp"); }
    // What a reader of the folder sees: the names not starting with ".".
    QStringList visible(const QString &in) const { return QDir(in).entryList(QDir::Files, QDir::Name); }
    QStringList hidden(const QString &in) const
    {
        QStringList names;
        for (const QString &name : QDir(in).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden
                                                      | QDir::NoDotAndDotDot))
            if (name.startsWith(u'.'))
                names << name;
        return names;
    }
    // The pool of `in` started when missing, and full (or given up).
    void settle(const QString &in) { ASSERT_TRUE(AnnounceSparePool::forFolder(in)->waitIdle(kWaitMs)); }

    QTemporaryDir dir_;
};

TEST_F(AnnounceFileTest, PublishedThroughASpareHasTheBytesAndTheName)
{
    struct Case {
        const char *what;
        QString name;
        QByteArray bytes;
        QByteArray before; // a file of that name already there; empty: none
    };
    const Case cases[] = {
        {"a record", QStringLiteral("C7107.9"), noticeBytes(9), {}},
        {"over an older file of the name", QStringLiteral("C7107.8"), noticeBytes(8), QByteArray(5000, 'x')},
        {"no bytes", QStringLiteral("C7107.7"), QByteArray(), {}},
        {"a megabyte", QStringLiteral("C7107.6"), QByteArray(1 << 20, '7'), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(writeFile(folder() + u'/' + c.name, c.before));
        }
        const QStringList seenBefore = visible(folder());
        settle(folder());
        const QStringList spares = hidden(folder());
        ASSERT_EQ(spares.size(), AnnounceSparePool::kSpares);

        StagedAnnounceFile file;
        QString error;
        ASSERT_TRUE(file.stage(folder(), c.name, c.bytes, &error)) << error.toStdString();
        EXPECT_TRUE(spares.contains(QFileInfo(file.tempPath()).fileName())) << file.tempPath().toStdString();
        EXPECT_EQ(readAll(file.tempPath()), c.bytes);
        EXPECT_EQ(visible(folder()), seenBefore);
        EXPECT_EQ(readAll(folder() + u'/' + c.name), c.before.isEmpty() ? QByteArray("(missing)") : c.before);
        // No new spare while the run is being stored: the pool is refilled
        // once the file is in place.
        settle(folder());
        EXPECT_EQ(hidden(folder()).size(), AnnounceSparePool::kSpares);

        const QString temp = file.tempPath();
        ASSERT_TRUE(file.publish(&error)) << error.toStdString();
        EXPECT_EQ(file.finalPath(), folder() + u'/' + c.name);
        EXPECT_EQ(readAll(file.finalPath()), c.bytes);
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_TRUE(file.tempPath().isEmpty());
        EXPECT_TRUE(visible(folder()).contains(c.name));
    }
}

TEST_F(AnnounceFileTest, UnpublishedSpareLeavesNoFile)
{
    struct Case {
        const char *what;
        void (*drop)(std::unique_ptr<StagedAnnounceFile> &file, const QString &folder);
        QStringList published; // what a reader sees afterwards
    };
    const Case cases[] = {
        {"discard", [](std::unique_ptr<StagedAnnounceFile> &f, const QString &) { f->discard(); }, {}},
        {"destroyed", [](std::unique_ptr<StagedAnnounceFile> &f, const QString &) { f.reset(); }, {}},
        {"staged again",
         [](std::unique_ptr<StagedAnnounceFile> &f, const QString &folder) {
             ASSERT_TRUE(f->stage(folder, QStringLiteral("C7107.2"), noticeBytes(2)));
             ASSERT_TRUE(f->publish());
         },
         {QStringLiteral("C7107.2")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settle(folder());
        auto file = std::make_unique<StagedAnnounceFile>();
        ASSERT_TRUE(file->stage(folder(), QStringLiteral("C7107.1"), noticeBytes(1)));
        const QString temp = file->tempPath();
        ASSERT_TRUE(isOwnSpare(QFileInfo(temp).fileName())) << temp.toStdString();
        c.drop(file, folder());
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_EQ(visible(folder()), c.published);
        for (const QString &name : hidden(folder()))
            EXPECT_TRUE(isOwnSpare(name)) << name.toStdString();
        for (const QString &name : c.published)
            EXPECT_EQ(readAll(folder() + u'/' + name), noticeBytes(2));
        for (const QString &name : visible(folder()))
            QFile::remove(folder() + u'/' + name);
    }
}

TEST_F(AnnounceFileTest, RunsInARowShowOnlyPublishedFilesAndSpares)
{
    settle(folder());
    QStringList published;
    int throughSpares = 0;
    for (int run = 1; run <= 50; ++run) {
        const QString name = QStringLiteral("C7107.") + QString::number(run);
        StagedAnnounceFile file;
        QString error;
        ASSERT_TRUE(file.stage(folder(), name, noticeBytes(run), &error))
            << run << ": " << error.toStdString();
        throughSpares += isOwnSpare(QFileInfo(file.tempPath()).fileName());
        ASSERT_EQ(visible(folder()), published) << "before publishing run " << run;
        ASSERT_TRUE(file.publish(&error)) << run << ": " << error.toStdString();
        published << name;
        published.sort();
        EXPECT_EQ(readAll(file.finalPath()), noticeBytes(run)) << run;
    }
    EXPECT_GE(throughSpares, AnnounceSparePool::kSpares);
    settle(folder());
    EXPECT_EQ(visible(folder()), published);
    const QStringList rest = hidden(folder());
    EXPECT_EQ(rest.size(), AnnounceSparePool::kSpares) << rest.join(u' ').toStdString();
    for (const QString &name : rest) {
        EXPECT_TRUE(isOwnSpare(name)) << name.toStdString();
        EXPECT_EQ(QFileInfo(folder() + u'/' + name).size(), 0) << name.toStdString();
    }
    AnnounceSparePool::stopProcessPool();
    EXPECT_TRUE(hidden(folder()).isEmpty()) << hidden(folder()).join(u' ').toStdString();
    EXPECT_EQ(visible(folder()), published);
}

TEST_F(AnnounceFileTest, EmptyStaleSparesOfDeadProcessesAreRemovedAtPoolStart)
{
    const QString dead = QString::number(deadPid());
    const QString live = QString::number(long(::getppid()));
    // Empty files; a spare that holds a notice is the recovery's (it knows
    // whether the notice's run is stored).
    enum Kind { File, Folder, Link, Notice };
    struct Case {
        QString name;
        Kind kind;
        bool kept;
    };
    const Case cases[] = {
        {QStringLiteral(".spare") + dead + QStringLiteral("-1"), File, false},
        {QStringLiteral(".spare") + dead + QStringLiteral("-22"), File, false},
        {QStringLiteral(".spare") + dead + QStringLiteral("-7"), Notice, true},
        {QStringLiteral(".spare") + live + QStringLiteral("-3"), File, true},
        {QStringLiteral(".C7107.9.tmp123-4"), File, true},
        {QStringLiteral(".keep"), File, true},
        {QStringLiteral("spare") + dead + QStringLiteral("-1"), File, true},
        {QStringLiteral(".spare") + dead + QStringLiteral("-1x"), File, true},
        {QStringLiteral(".spare") + dead + QStringLiteral("-1.tmp"), File, true},
        {QStringLiteral(".spare") + dead + QStringLiteral("-"), File, true},
        {QStringLiteral(".spare") + dead, File, true},
        {QStringLiteral(".spare-1"), File, true},
        {QStringLiteral(".spare0") + dead + QStringLiteral("-1"), File, true},
        {QStringLiteral("x.spare") + dead + QStringLiteral("-1"), File, true},
        {QStringLiteral(".spare") + dead + QStringLiteral("-5"), Folder, true},
        {QStringLiteral(".spare") + dead + QStringLiteral("-6"), Link, true},
    };
    const QString target = dir_.path() + QStringLiteral("/target");
    ASSERT_TRUE(writeFile(target, "target"));
    for (const Case &c : cases) {
        const QString path = folder() + u'/' + c.name;
        switch (c.kind) {
        case File:
            ASSERT_TRUE(writeFile(path, "")) << c.name.toStdString();
            break;
        case Notice:
            ASSERT_TRUE(writeFile(path, "old")) << c.name.toStdString();
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkpath(path)) << c.name.toStdString();
            break;
        case Link:
            ASSERT_TRUE(QFile::link(target, path)) << c.name.toStdString();
            break;
        }
    }
    settle(folder());
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo(folder() + u'/' + c.name).exists()
                      || QFileInfo(folder() + u'/' + c.name).isSymLink(),
                  c.kept)
            << c.name.toStdString();
    EXPECT_EQ(readAll(target), QByteArray("target"));
    int own = 0;
    for (const QString &name : hidden(folder()))
        own += isOwnSpare(name);
    EXPECT_EQ(own, AnnounceSparePool::kSpares);
}

TEST(AnnounceSpareName, OnlyTheExactPatternIsASpare)
{
    struct Case {
        const char *name;
        long pid; // 0: not a spare's name
    };
    const Case cases[] = {
        {".spare1234-5", 1234},
        {".spare1-0", 1},
        {".spare2147483647-99999999999", 2147483647},
        {".spare2147483648-1", 0},
        {".spare12345678901-1", 0},
        {".spare0-1", 0},
        {".spare01234-5", 0},
        {".spare-5", 0},
        {".spare1234-", 0},
        {".spare1234", 0},
        {".spare1234-5-6", 0},
        {".spare1234-5x", 0},
        {".spare+1234-5", 0},
        {".spare 1234-5", 0},
        {"spare1234-5", 0},
        {"..spare1234-5", 0},
        {".Spare1234-5", 0},
        {".C7107.9.tmp1234-5", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        long pid = -1;
        EXPECT_EQ(AnnounceSparePool::isSpareName(c.name, &pid), c.pid != 0) << c.name;
        if (c.pid != 0) {
            EXPECT_EQ(pid, c.pid) << c.name;
        }
    }
}

TEST_F(AnnounceFileTest, MissingFolderIsMadeByTheFirstStageNotByThePool)
{
    struct Case {
        const char *what;
        QString missing;
        QString top; // the first folder on the way that is missing
    };
    const Case cases[] = {
        {"tmp/ missing", dir_.path() + QStringLiteral("/fresh/tmp"),
         dir_.path() + QStringLiteral("/fresh/tmp")},
        {"data folder missing", dir_.path() + QStringLiteral("/data/tmp"),
         dir_.path() + QStringLiteral("/data")},
    };
    ASSERT_TRUE(QDir().mkpath(dir_.path() + QStringLiteral("/fresh")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnnounceSparePool::stopProcessPool();
        // A pool asked for a spare in a folder that does not exist makes
        // none, and never the folder.
        EXPECT_EQ(AnnounceSparePool::forFolder(c.missing)->take().fd, -1);
        settle(c.missing);
        EXPECT_FALSE(QFileInfo::exists(c.top));

        StagedAnnounceFile first;
        QString error;
        ASSERT_TRUE(first.stage(c.missing, QStringLiteral("C7107.1"), noticeBytes(1), &error))
            << error.toStdString();
        EXPECT_TRUE(QFileInfo(c.missing).isDir());
        EXPECT_TRUE(visible(c.missing).isEmpty());
        ASSERT_TRUE(first.publish(&error)) << error.toStdString();
        EXPECT_EQ(readAll(c.missing + QStringLiteral("/C7107.1")), noticeBytes(1));

        // Once the folder is there, the pool fills it.
        settle(c.missing);
        EXPECT_EQ(hidden(c.missing).size(), AnnounceSparePool::kSpares);
        StagedAnnounceFile second;
        ASSERT_TRUE(second.stage(c.missing, QStringLiteral("C7107.2"), noticeBytes(2), &error))
            << error.toStdString();
        EXPECT_TRUE(isOwnSpare(QFileInfo(second.tempPath()).fileName())) << second.tempPath().toStdString();
        ASSERT_TRUE(second.publish(&error)) << error.toStdString();
        EXPECT_EQ(visible(c.missing), (QStringList{QStringLiteral("C7107.1"), QStringLiteral("C7107.2")}));
    }
}

TEST_F(AnnounceFileTest, AnotherFolderStopsThePoolOfTheLast)
{
    const QString other = dir_.path() + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    settle(folder());
    ASSERT_EQ(hidden(folder()).size(), AnnounceSparePool::kSpares);

    StagedAnnounceFile file;
    ASSERT_TRUE(file.stage(other, QStringLiteral("C7107.1"), noticeBytes(1)));
    EXPECT_TRUE(hidden(folder()).isEmpty()) << hidden(folder()).join(u' ').toStdString();
    ASSERT_TRUE(file.publish());
    settle(other);
    EXPECT_EQ(hidden(other).size(), AnnounceSparePool::kSpares);
    EXPECT_EQ(visible(other), QStringList{QStringLiteral("C7107.1")});
}

// Someone empties tmp/ (or replaces it) while the pool holds its spares: a
// spare whose name no longer leads to it is not used, and a file now under
// its name is not the pool's to remove.
TEST_F(AnnounceFileTest, SparesRemovedBehindThePoolAreNotUsed)
{
    struct Case {
        const char *what;
        bool replaceFolder;
        bool newFilesUnderTheNames;
        bool stage; // false: the pool stops with the spares still in it
    };
    const Case cases[] = {
        {"spares removed", false, false, true},
        {"spares replaced by other files", false, true, true},
        {"spares replaced by other files, pool stopped", false, true, false},
        {"folder removed and made again", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnnounceSparePool::stopProcessPool();
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder()));
        settle(folder());
        const QStringList spares = hidden(folder());
        ASSERT_EQ(spares.size(), AnnounceSparePool::kSpares);
        if (c.replaceFolder) {
            ASSERT_TRUE(QDir(folder()).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(folder()));
        }
        for (const QString &name : spares) {
            QFile::remove(folder() + u'/' + name);
            if (c.newFilesUnderTheNames) {
                ASSERT_TRUE(writeFile(folder() + u'/' + name, "not a spare"));
            }
        }

        if (c.stage) {
            StagedAnnounceFile file;
            QString error;
            ASSERT_TRUE(file.stage(folder(), QStringLiteral("C7107.4"), noticeBytes(4), &error))
                << error.toStdString();
            EXPECT_FALSE(spares.contains(QFileInfo(file.tempPath()).fileName()))
                << file.tempPath().toStdString();
            ASSERT_TRUE(file.publish(&error)) << error.toStdString();
            EXPECT_EQ(readAll(folder() + QStringLiteral("/C7107.4")), noticeBytes(4));
        }
        AnnounceSparePool::stopProcessPool();
        for (const QString &name : spares) {
            EXPECT_EQ(readAll(folder() + u'/' + name),
                      c.newFilesUnderTheNames ? QByteArray("not a spare") : QByteArray("(missing)"))
                << name.toStdString();
        }
    }
}

// A desk process that ends normally takes its spares with it; one that
// crashes leaves them, and the next pool of the folder clears them.
TEST_F(AnnounceFileTest, SparesOfAnEndedDeskAreGone)
{
    struct Case {
        const char *what;
        bool crash;
    };
    const Case cases[] = {{"exit", false}, {"crash", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnnounceSparePool::stopProcessPool();
        const QString name = QStringLiteral("C7107.") + QString::number(int(c.crash) + 1);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // No test macros here: the exit code tells the parent.
            StagedAnnounceFile file;
            if (!file.stage(folder(), name, noticeBytes(1)) || !file.publish())
                ::_exit(3);
            if (!AnnounceSparePool::forFolder(folder())->waitIdle(kWaitMs))
                ::_exit(4);
            if (c.crash)
                ::raise(SIGKILL);
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.crash) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(hidden(folder()).size(), AnnounceSparePool::kSpares);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(hidden(folder()).isEmpty()) << hidden(folder()).join(u' ').toStdString();
        }
        EXPECT_EQ(readAll(folder() + u'/' + name), noticeBytes(1));
        settle(folder());
        const QStringList rest = hidden(folder());
        EXPECT_EQ(rest.size(), AnnounceSparePool::kSpares);
        for (const QString &spare : rest)
            EXPECT_TRUE(isOwnSpare(spare)) << spare.toStdString();
    }
}

// A notice whose temporary file vanished before it was put in place (tmp/
// emptied, or removed, by someone) is written again: a stored run never
// loses its notice that way. Spare-backed and own temporary files alike.
TEST_F(AnnounceFileTest, VanishedTemporaryFileIsWrittenAgain)
{
    struct Case {
        const char *what;
        bool (*remove)(const QStringList &temps, const QString &folder);
    } cases[] = {
        {"temporary files removed",
         [](const QStringList &temps, const QString &) {
             bool all = true;
             for (const QString &temp : temps)
                 all = QFile::remove(temp) && all;
             return all;
         }},
        {"folder removed",
         [](const QStringList &, const QString &folder) { return QDir(folder).removeRecursively(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(folder()));
        settle(folder());
        // The spares go to the first files; the last one makes its own.
        std::vector<std::unique_ptr<StagedAnnounceFile>> files;
        for (int run = 1; run <= AnnounceSparePool::kSpares + 1; ++run) {
            files.push_back(std::make_unique<StagedAnnounceFile>());
            ASSERT_TRUE(files.back()->stage(folder(), QStringLiteral("C7107.%1").arg(run), noticeBytes(run)));
        }
        EXPECT_TRUE(isOwnSpare(QFileInfo(files.front()->tempPath()).fileName()));
        EXPECT_FALSE(isOwnSpare(QFileInfo(files.back()->tempPath()).fileName()));
        QStringList temps, expected;
        for (auto &f : files)
            temps << f->tempPath();
        ASSERT_TRUE(c.remove(temps, folder()));
        int run = 0;
        for (auto &f : files) {
            ++run;
            QString error;
            ASSERT_TRUE(f->publish(&error)) << error.toStdString();
            const QString name = QStringLiteral("C7107.%1").arg(run);
            EXPECT_EQ(readAll(folder() + u'/' + name), noticeBytes(run));
            expected << name;
        }
        EXPECT_EQ(visible(folder()), expected);
        for (const QString &name : hidden(folder()))
            EXPECT_TRUE(isOwnSpare(name)) << name.toStdString();
        AnnounceSparePool::stopProcessPool();
        ASSERT_TRUE(QDir(folder()).removeRecursively());
    }
}

} // namespace
