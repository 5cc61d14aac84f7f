// The first-start preparation of a data folder.
#include "desktest.h"

#include "deskcore/deskdemo.h"
#include "deskcore/deskstartup.h"
#include "recording/finishlist.h"
#include "timerlink/deskprofile.h"
#include "timerlink/timerlink.h"

#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace vm::test
{
namespace
{

class DeskDemoTest : public TempDataFolder
{
};

// A folder of shipped files standing apart from the data folder, read-only
// like an installed program's folder.
class ShippedFolder
{
public:
    ShippedFolder()
    {
        copyBaseFiles(dir_.path());
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
        DataFolder::setShippedOverride(dir_.path());
    }
    ~ShippedFolder()
    {
        DataFolder::setShippedOverride(QString());
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

int countRows(const QString &eventFile, const QString &table)
{
    OpenResult opened = OpenJetConnection(eventFile, true);
    const int n = ExecuteSql(opened.conn, QStringLiteral("SELECT COUNT(*) FROM ") + table).scalar(-1).toInt();
    opened.conn.close();
    return n;
}

QStringList folderFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST_F(DeskDemoTest, WritesADefaultProfileAndAnEventOnce)
{
    copyBaseFiles(folder());
    const DemoPreparation first = PrepareDeskDemo(folder());
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_TRUE(first.wroteProfile);
    EXPECT_EQ(first.createdEvent, QDir(folder()).filePath(QStringLiteral("Demo.TMR")));

    DeskSettings settings;
    settings.allowOnlyValidCarNum = false;
    DeskProfile profile(dataPath(QStringLiteral("VmEntry.ECF")));
    ASSERT_TRUE(profile.load(settings));
    EXPECT_TRUE(settings.allowOnlyValidCarNum);
    EXPECT_TRUE(profile.parsed().badLines.isEmpty());

    const DemoPreparation second = PrepareDeskDemo(folder());
    ASSERT_TRUE(second.ok);
    EXPECT_FALSE(second.wroteProfile);
    EXPECT_TRUE(second.createdEvent.isEmpty());
}

// An empty data folder: the base file is read beside the executables, the
// data folder gets only what the desk writes (its profile and the event),
// and the event holds classes and entrants.
TEST_F(DeskDemoTest, EmptyDataFolderUsesTheShippedBaseFile)
{
    ShippedFolder shipped;
    const DemoPreparation prep = PrepareDeskDemo(folder());
    ASSERT_TRUE(prep.ok) << prep.error.toStdString();
    EXPECT_EQ(
        folderFiles(folder()), (QStringList { QStringLiteral("Demo.TMR"), QStringLiteral("VmEntry.ECF") }));
    EXPECT_GE(countRows(prep.createdEvent, QStringLiteral("Classes")), 3);
    EXPECT_EQ(countRows(prep.createdEvent, QStringLiteral("Driver")), 4);
    // Looked up beside the executables, copied only for a writer.
    EXPECT_EQ(DataFolder::shippedFilePath(QStringLiteral("DRVRMAST.VMD")),
        QDir(shipped.path()).filePath(QStringLiteral("DRVRMAST.VMD")));
    EXPECT_EQ(
        DataFolder::writableCopy(QStringLiteral("DRVRMAST.VMD")), dataPath(QStringLiteral("DRVRMAST.VMD")));
    EXPECT_TRUE(QFileInfo(dataPath(QStringLiteral("DRVRMAST.VMD"))).isWritable());
    // The edited data file is read from its copy; programs and templates
    // never are.
    EXPECT_EQ(DataFolder::editableFilePath(QStringLiteral("DRVRMAST.VMD")),
        dataPath(QStringLiteral("DRVRMAST.VMD")));
    EXPECT_EQ(DataFolder::shippedFilePath(QStringLiteral("DRVRMAST.VMD")),
        QDir(shipped.path()).filePath(QStringLiteral("DRVRMAST.VMD")));
    QString error;
    EXPECT_TRUE(DataFolder::writableCopy(QStringLiteral("None.dll"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("None.dll")));
}

// The demo event from a first start reaches the main window, and a car
// added there is timed at once from the manual time entry.
TEST_F(DeskDemoTest, DemoEventOpensAndTimesACar)
{
    ShippedFolder shipped;
    const DemoPreparation prep = PrepareDeskDemo(folder());
    ASSERT_TRUE(prep.ok) << prep.error.toStdString();
    int asked = 0;
    DeskLaunch l = LaunchDesk({}, dataPath(QStringLiteral("VmEntry.ECF")), [&](QWidget *) {
        ++asked;
        return prep.createdEvent;
    });
    ASSERT_NE(l.window, nullptr) << messages_.messages.join(u'\n').toStdString();
    EXPECT_EQ(asked, 1); // the first start asks for the event file
    Mainform &w = *l.window;
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("VmEntry"))) << w.windowTitle().toStdString();
    ASSERT_GT(w.manualGridCar(QStringLiteral("12"), QStringLiteral("S1")), 0);
    w.timing().takeTypedTime(QStringLiteral("45.123"));
    FinishListModel &list = w.finishList();
    ASSERT_EQ(list.dataRowCount(), 1);
    EXPECT_EQ(list.cell(1, FinishColumn::Name).startsWith(QStringLiteral("Ann")), true)
        << list.cell(1, FinishColumn::Name).toStdString();
    EXPECT_EQ(list.cell(1, FinishColumn::Time), QStringLiteral("45.123"));
    w.close();
    l.window.reset();
    EXPECT_EQ(countRows(prep.createdEvent, QStringLiteral("CombTimes")), 1);
}

// The program itself on an empty VELMAR_HOME, and from a read-only folder of
// executables without VELMAR_HOME (the data folder falls back to the user's).
TEST_F(DeskDemoTest, PrepareDemoRunsOnAnEmptyHomeAndFromAReadOnlyProgramFolder)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/VmEntry");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "VmEntry is not built";
    auto run = [&](const QString &exe, const QProcessEnvironment &env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, { QStringLiteral("--prepare-demo") });
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QTemporaryDir home;
    env.insert(QStringLiteral("VELMAR_HOME"), home.path());
    run(program, env);
    EXPECT_EQ(folderFiles(home.path()),
        (QStringList { QStringLiteral("Demo.TMR"), QStringLiteral("VmEntry.ECF") }));
    EXPECT_EQ(countRows(home.filePath(QStringLiteral("Demo.TMR")), QStringLiteral("Driver")), 4);

    // A read-only copy of the program with its shipped files. (Permissions do
    // not bind the superuser: there the folder counts as writable.)
    if (::geteuid() == 0)
        return;
    QTemporaryDir install, user;
    ASSERT_TRUE(QFile::copy(program, install.filePath(QStringLiteral("VmEntry"))));
    for (const QString &f :
        QDir(QCoreApplication::applicationDirPath())
            .entryList(
                { QStringLiteral("*.add"), QStringLiteral("*.VMD"), QStringLiteral("*.dll") }, QDir::Files))
        ASSERT_TRUE(
            QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(f), install.filePath(f)));
    QFile::setPermissions(install.path(), QFile::ReadOwner | QFile::ExeOwner);
    env.remove(QStringLiteral("VELMAR_HOME"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), user.path());
    run(install.filePath(QStringLiteral("VmEntry")), env);
    QFile::setPermissions(install.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString data = user.filePath(QStringLiteral("velmar"));
    EXPECT_EQ(folderFiles(data), (QStringList { QStringLiteral("Demo.TMR"), QStringLiteral("VmEntry.ECF") }));
    EXPECT_EQ(countRows(QDir(data).filePath(QStringLiteral("Demo.TMR")), QStringLiteral("Driver")), 4);
}

TEST_F(DeskDemoTest, MissingBaseFileIsReported)
{
    const DemoPreparation prep = PrepareDeskDemo(folder());
    EXPECT_FALSE(prep.ok);
    EXPECT_TRUE(prep.error.contains(QStringLiteral("VmBaseEvent.add")));
}

} // namespace
} // namespace vm::test
