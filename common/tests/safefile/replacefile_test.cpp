// Whole-file replacement, flushed (ReplaceFileSafely) and not flushed
// (ReplaceFileAtomically; ExchangeFileAtomically, the page writer's): each
// gives a reader the old file or the whole new one and never no file, leaves
// no temporary file behind, replaces a link at the name without writing
// through it, and refuses a folder at the name. And FileExistsOnDisk, the
// upload's question before it sends.
#include "core/pagewriter.h"
#include "core/safefile.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace vm;
using namespace vm::test;

namespace {

using Replace = std::function<bool(const QString &path, const QByteArray &bytes, QString *error)>;

struct Writer {
    const char *name;
    Replace replace;
};

const Writer kWriters[] = {
    {"flushed", [](const QString &p, const QByteArray &b, QString *e) { return ReplaceFileSafely(p, b, 0644, e); }},
    {"atomic", [](const QString &p, const QByteArray &b, QString *e) { return ReplaceFileAtomically(p, b, 0644, e); }},
    {"exchanged", [](const QString &p, const QByteArray &b, QString *e) { return ExchangeFileAtomically(p, b, 0644, e); }},
    {"page", [](const QString &p, const QByteArray &b, QString *e) { return WritePageFile(p, b, e); }},
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class ReplaceFile : public TempDataFolder {
protected:
    // The names in the folder besides `keep`.
    QStringList others(const QStringList &keep) const
    {
        QStringList out;
        for (const QString &n : QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (!keep.contains(n))
                out << n;
        return out;
    }
};

TEST_F(ReplaceFile, CreatesAndReplacesWholeWithNoTemporaryLeft)
{
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString path = folder() + QStringLiteral("/C7.html");
        QFile::remove(path);
        QString error = QStringLiteral("stale");
        ASSERT_TRUE(w.replace(path, QByteArray("first page"), &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(readAll(path), QByteArray("first page"));
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0077, mode_t(0044) & ~mode_t(::umask(::umask(0)))) << "readable by everyone";
        const QByteArray big(200000, 'x');
        ASSERT_TRUE(w.replace(path, big, &error)) << error.toStdString();
        EXPECT_EQ(readAll(path), big);
        ASSERT_TRUE(w.replace(path, QByteArray(), &error)) << error.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), 0);
        EXPECT_EQ(others({QStringLiteral("C7.html")}), QStringList());
    }
}

// A reader that opens the name again and again while it is replaced sees a
// whole version each time, never a missing file nor a mix of two.
TEST_F(ReplaceFile, AReaderMeanwhileSeesAWholeVersionEveryTime)
{
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString path = folder() + QStringLiteral("/C8.html");
        // Versions of different sizes, each byte its version's letter.
        const auto version = [](int i) { return QByteArray(3000 + 700 * (i % 5), char('a' + i % 26)); };
        ASSERT_TRUE(w.replace(path, version(0), nullptr));
        std::atomic_bool done{false};
        std::atomic_int reads{0}, bad{0};
        std::thread reader([&] {
            while (!done || reads == 0) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) {
                    ++bad; // no file at the name
                    continue;
                }
                const QByteArray got = f.readAll();
                const bool whole = !got.isEmpty() && got.size() >= 3000 && (got.size() - 3000) % 700 == 0
                                   && got.count(got.front()) == got.size();
                if (!whole)
                    ++bad;
                ++reads;
            }
        });
        bool written = true;
        for (int i = 1; i <= 60 && written; ++i)
            written = w.replace(path, version(i), nullptr);
        done = true;
        reader.join();
        ASSERT_TRUE(written);
        EXPECT_EQ(bad, 0) << "of " << reads << " reads";
        EXPECT_EQ(readAll(path), version(60));
        EXPECT_EQ(others({QStringLiteral("C8.html")}), QStringList());
    }
}

TEST_F(ReplaceFile, LinkAtTheNameIsReplacedAndItsTargetKept)
{
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString victim = folder() + QStringLiteral("/victim.txt");
        const QString path = folder() + QStringLiteral("/page.html");
        QFile::remove(path);
        QFile::remove(victim);
        {
            QFile v(victim);
            ASSERT_TRUE(v.open(QIODevice::WriteOnly));
            v.write("keep me");
        }
        ASSERT_TRUE(QFile::link(victim, path));
        QString error;
        ASSERT_TRUE(w.replace(path, QByteArray("new page"), &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(readAll(path), QByteArray("new page"));
        EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    }
}

TEST_F(ReplaceFile, FolderAtTheNameOrMissingFolderFailsAndChangesNothing)
{
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.name);
        const QString dir = folder() + QStringLiteral("/web.html");
        ASSERT_TRUE(QDir().mkpath(dir));
        QString error;
        EXPECT_FALSE(w.replace(dir, QByteArray("x"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QFileInfo(dir).isDir());
        error.clear();
        EXPECT_FALSE(w.replace(folder() + QStringLiteral("/none/page.html"), QByteArray("x"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(others({QStringLiteral("web.html")}), QStringList());
    }
}

// What the upload asks before it sends: is there a file at the name.
TEST_F(ReplaceFile, FileExistsOnDiskForFilesAndLinksToThemOnly)
{
    const QString file = folder() + QStringLiteral("/page.html");
    const QString empty = folder() + QStringLiteral("/empty.html");
    ASSERT_TRUE(ReplaceFileSafely(file, QByteArray("page"), 0644));
    ASSERT_TRUE(ReplaceFileSafely(empty, QByteArray(), 0644));
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/site")));
    ASSERT_TRUE(QFile::link(file, folder() + QStringLiteral("/link.html")));
    ASSERT_TRUE(QFile::link(folder() + QStringLiteral("/gone.html"), folder() + QStringLiteral("/broken.html")));
    const struct {
        const char *name;
        bool exists;
    } cases[] = {{"page.html", true},     {"empty.html", true},   {"link.html", true}, {"missing.html", false},
                 {"broken.html", false}, {"site", false},        {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(FileExistsOnDisk(*c.name ? folder() + u'/' + QString::fromUtf8(c.name) : QString()), c.exists) << c.name;
}

TEST_F(ReplaceFile, MakeTempFileNameMakesANewEmptyPrivateFileEachTime)
{
    const QString first = MakeTempFileName(QStringLiteral("webx"));
    const QString second = MakeTempFileName(QStringLiteral("webx"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    for (const QString &path : {first, second}) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile()) << path.toStdString();
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("web"))) << path.toStdString();
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".TMP"))) << path.toStdString();
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        QFile::remove(path);
    }
    // A prefix with a path in it stays a name in the temporary folder.
    const QString odd = MakeTempFileName(QStringLiteral("../x"));
    ASSERT_FALSE(odd.isEmpty());
    EXPECT_EQ(QFileInfo(odd).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QFile::remove(odd);
}

} // namespace
