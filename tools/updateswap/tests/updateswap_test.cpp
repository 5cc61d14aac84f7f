// VmUpdateSwap: the program itself refuses without its switch and swaps with
// it, ending the running updater of its folder (not a program whose name
// only ends alike); the headless swap keeps the old updater whenever the new
// file cannot be put in place, and takes no link, folder or second name.
#include "updateswap.h"

#include "core/processend.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace vm::tools {
namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

class UpdateSwapTest : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        folder_ = QFileInfo(folder()).canonicalFilePath() + QStringLiteral("/programs");
        ASSERT_TRUE(QDir().mkpath(folder_));
        write(old(), "old updater");
        write(fresh(), "new updater");
        quick_.lockWaitMs = 500;
        quick_.exitWaitMs = 500;
        quick_.termWaitMs = 2000;
    }
    QString old() const { return folder_ + QStringLiteral("/VmUpdate"); }
    QString fresh() const { return folder_ + QStringLiteral("/VmUpdate.new"); }
    // The program copied into the folder, run with `args`: its exit code.
    int run(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(folder_ + QStringLiteral("/VmUpdateSwap"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    }
    QString folder_;
    ProcessEndOptions quick_;
};

TEST_F(UpdateSwapTest, TheProgramRefusesWithoutItsSwitchAndSwapsWithIt)
{
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/VmUpdateSwap"),
                            folder_ + QStringLiteral("/VmUpdateSwap")));
    // A running updater of the folder, and a program whose name ends alike.
    const QString decoyPath = folder_ + QStringLiteral("/OldVmUpdate");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), decoyPath));
    QFile::setPermissions(decoyPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess decoy;
    decoy.start(decoyPath, {QStringLiteral("60")});
    ASSERT_TRUE(decoy.waitForStarted(5000));

    // Without "/velmar" (a path given instead is not read either).
    for (const QStringList &args : {QStringList(), QStringList{QStringLiteral("/VELMAR")},
                                    QStringList{QStringLiteral("velmar"), fresh()}}) {
        EXPECT_NE(run(args), 0);
        EXPECT_EQ(readAll(old()), QByteArray("old updater"));
        EXPECT_EQ(readAll(fresh()), QByteArray("new updater"));
    }

    // With it: the running updater (the old file, as a program) ends first.
    QFile::remove(old());
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), old()));
    QFile::setPermissions(old(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess updater;
    updater.start(old(), {QStringLiteral("60")});
    ASSERT_TRUE(updater.waitForStarted(5000));
    EXPECT_EQ(run({QStringLiteral("/velmar"), QStringLiteral("/tmp/elsewhere")}), 0);
    EXPECT_TRUE(updater.waitForFinished(5000));
    EXPECT_EQ(readAll(old()), QByteArray("new updater"));
    EXPECT_FALSE(QFileInfo::exists(fresh()));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(old()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(decoy.state(), QProcess::Running);
    decoy.kill();
    decoy.waitForFinished(3000);
}

TEST_F(UpdateSwapTest, TheOldUpdaterStaysUnlessTheNewOneIsPutInPlace)
{
    const QString elsewhere = folder() + QStringLiteral("/elsewhere");
    write(elsewhere, "not the updater");
    struct Plant {
        const char *what;
        std::function<void()> plant;
        SwapOutcome outcome;
    } plants[] = {
        {"no new file", [&] { QFile::remove(fresh()); }, SwapOutcome::NoNewFile},
        {"a link as the new file", [&] { QFile::remove(fresh()); QFile::link(elsewhere, fresh()); },
         SwapOutcome::RefusedNew},
        {"a second name as the new file",
         [&] {
             QFile::remove(fresh());
             ::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(fresh()).constData());
         },
         SwapOutcome::RefusedNew},
        {"a folder as the new file", [&] { QFile::remove(fresh()); QDir().mkdir(fresh()); }, SwapOutcome::RefusedNew},
        {"an empty new file", [&] { write(fresh(), QByteArray()); }, SwapOutcome::RefusedNew},
    };
    for (const Plant &p : plants) {
        SCOPED_TRACE(p.what);
        p.plant();
        EXPECT_EQ(SwapUpdater({QStringLiteral("/velmar")}, folder_, quick_).outcome, p.outcome);
        EXPECT_EQ(readAll(old()), QByteArray("old updater"));
        EXPECT_EQ(readAll(elsewhere), QByteArray("not the updater"));
        QFile::remove(fresh());
        QDir().rmdir(fresh());
        write(fresh(), "new updater");
    }

    // A link at the updater's name is not replaced (nor what it leads to).
    QFile::remove(old());
    ASSERT_TRUE(QFile::link(elsewhere, old()));
    EXPECT_EQ(SwapUpdater({QStringLiteral("/velmar")}, folder_, quick_).outcome, SwapOutcome::RefusedTarget);
    EXPECT_EQ(QFileInfo(old()).symLinkTarget(), elsewhere);
    EXPECT_EQ(readAll(elsewhere), QByteArray("not the updater"));
    EXPECT_EQ(readAll(fresh()), QByteArray("new updater"));
}

} // namespace
} // namespace vm::tools

namespace vm::tools {
namespace {

// The temporary files a VmUpdateSwap killed while writing the new updater
// left (".VmUpdate.tmp<16 hex digits>") go at its next start with
// "/velmar"; nothing else in the folder is touched, and a start without the
// switch does nothing at all.
TEST_F(UpdateSwapTest, TemporariesOfAKilledSwapGoAtTheNextStart)
{
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/VmUpdateSwap"),
                            folder_ + QStringLiteral("/VmUpdateSwap")));
    const QString left1 = folder_ + QStringLiteral("/.VmUpdate.tmp0123456789abcdef");
    const QString left2 = folder_ + QStringLiteral("/.VmUpdate.tmpfedcba9876543210");
    write(left1, QByteArray(4096, 'x'));
    write(left2, "half an updater");
    const QString elsewhere = folder() + QStringLiteral("/elsewhere");
    write(elsewhere, "kept");
    // What must stay: a link and a folder under such a name, a name whose
    // random part is cut short, and another file.
    const QString link = folder_ + QStringLiteral("/.VmUpdate.tmp1111111111111111");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString dir = folder_ + QStringLiteral("/.VmUpdate.tmp2222222222222222");
    ASSERT_TRUE(QDir().mkdir(dir));
    const QString shortName = folder_ + QStringLiteral("/.VmUpdate.tmp0123");
    write(shortName, "kept");
    const QString other = folder_ + QStringLiteral("/notes.txt");
    write(other, "kept");

    EXPECT_NE(run({}), 0);
    EXPECT_TRUE(QFileInfo::exists(left1)) << "removed without the switch";
    EXPECT_EQ(run({QStringLiteral("/velmar")}), 0);
    EXPECT_FALSE(QFileInfo::exists(left1));
    EXPECT_FALSE(QFileInfo::exists(left2));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(elsewhere), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(readAll(shortName), QByteArray("kept"));
    EXPECT_EQ(readAll(other), QByteArray("kept"));
    EXPECT_EQ(readAll(old()), QByteArray("new updater"));
    // No temporary name of its own stays after a swap either.
    const QStringList names = QDir(folder_).entryList({QStringLiteral(".VmUpdate.tmp*")},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(names, QStringList({QStringLiteral(".VmUpdate.tmp0123"), QStringLiteral(".VmUpdate.tmp1111111111111111")}));
}

} // namespace
} // namespace vm::tools
