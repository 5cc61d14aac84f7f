// Ending a running program: only this user's processes whose executable is
// the program in the given folder end; a program whose name only ends like
// it, the same name in another folder, and the caller itself keep running.
#include "core/processend.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

namespace {

using vm::test::TempDataFolder;

class ProcessEnd : public TempDataFolder {
protected:
    void TearDown() override
    {
        for (auto &p : started_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
        TempDataFolder::TearDown();
    }
    // A copy of the system's sleep program under `name` in `folder`, started.
    QProcess *startCopy(const QString &folder, const QString &name)
    {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path)) << path.toStdString();
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        auto p = std::make_unique<QProcess>();
        p->start(path, {QStringLiteral("60")});
        EXPECT_TRUE(p->waitForStarted(5000)) << path.toStdString();
        started_.push_back(std::move(p));
        return started_.back().get();
    }
    static bool running(QProcess *p)
    {
        // A process that ended is reaped here, so its state is current.
        p->waitForFinished(0);
        return p->state() == QProcess::Running;
    }
    std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(ProcessEnd, EndsOnlyTheProgramOfTheFolderAndNoNameThatOnlyEndsAlike)
{
    QTemporaryDir ours;
    QTemporaryDir elsewhere;
    QProcess *target = startCopy(ours.path(), QStringLiteral("VmAnnounce"));
    QProcess *second = startCopy(ours.path(), QStringLiteral("VmAnnounce"));
    QProcess *endsAlike = startCopy(ours.path(), QStringLiteral("MyVmAnnounce"));
    QProcess *otherFolder = startCopy(elsewhere.path(), QStringLiteral("VmAnnounce"));
    QProcess *otherCase = startCopy(ours.path(), QStringLiteral("vmannounce"));

    const QString exe = QFileInfo(QDir(ours.path()).filePath(QStringLiteral("VmAnnounce"))).canonicalFilePath();
    EXPECT_EQ(vm::ProcessesRunning(exe).size(), 2);

    vm::ProcessEndOptions o;
    o.folder = ours.path();
    o.lockWaitMs = 500;
    o.exitWaitMs = 500;
    o.termWaitMs = 2000;
    const vm::ProcessEndReport r = vm::KillProcess(QStringLiteral("VmAnnounce"), o);
    EXPECT_FALSE(r.requested); // no marker held: nothing to ask
    EXPECT_EQ(r.found, 2);
    EXPECT_EQ(r.stillRunning, 0);
    ASSERT_TRUE(target->waitForFinished(3000));
    ASSERT_TRUE(second->waitForFinished(3000));
    EXPECT_TRUE(running(endsAlike));
    EXPECT_TRUE(running(otherFolder));
    EXPECT_TRUE(running(otherCase));
    EXPECT_TRUE(vm::ProcessesRunning(exe).isEmpty());
}

TEST_F(ProcessEnd, NeverEndsTheCallerNorActsOnANameWithAFolder)
{
    const QString self = QCoreApplication::applicationFilePath();
    vm::ProcessEndOptions o;
    o.folder = QFileInfo(self).absolutePath();
    o.lockWaitMs = 200;
    o.exitWaitMs = 200;
    o.termWaitMs = 200;
    // Reaching the next line at all is the proof.
    const vm::ProcessEndReport r = vm::KillProcess(QFileInfo(self).fileName(), o);
    EXPECT_EQ(r.found, 0);
    EXPECT_TRUE(vm::ProcessesRunning(QFileInfo(self).canonicalFilePath()).isEmpty());

    QTemporaryDir ours;
    QProcess *p = startCopy(ours.path(), QStringLiteral("VmLive"));
    o.folder = QStringLiteral("/");
    for (const QString &name : {QDir(ours.path()).filePath(QStringLiteral("VmLive")), QString(), QStringLiteral("..")}) {
        vm::KillProcess(name, o);
        EXPECT_TRUE(running(p)) << name.toStdString();
    }
}

} // namespace
