// "--setting" on the programs themselves: VmKas, VmLive and VmAnnounce write
// the key into their enciphered profile in the data folder (made from
// nothing), without a display, and each program's own reader takes it; a
// copy of the program running on this computer is refused.
#include "announcesettings.h"
#include "core/instancemarker.h"
#include "core/profile.h"
#include "fixtures.h"
#include "livesettings.h"
#include "engine/kassettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace vm;

namespace {

class InstallSettings : public test::TempDataFolder {
protected:
    // The program run with `arguments`; its exit code, *out its output.
    int run(const char *program, const QStringList &arguments, QString *out = nullptr)
    {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(program));
        EXPECT_TRUE(QFileInfo(path).isExecutable()) << path.toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_HOME"), folder());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(path, arguments);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << program << " did not end";
            return -1;
        }
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
};


TEST_F(InstallSettings, EachProgramWritesTheKeyItsOwnReaderTakes)
{
    QString out;
    // VmKas: ladder changes posted for the announcer and VmLive.
    ASSERT_EQ(run("VmKas", {QStringLiteral("--setting"), QStringLiteral("ChalAnnounce=True")}, &out), 0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(dataPath(QStringLiteral("VmKas.ECF")))) << out.toStdString();
    twolane::KasSettings kas;
    EXPECT_FALSE(kas.chalAnnounce); // the default
    twolane::KasProfile(dataPath(QStringLiteral("VmKas.ECF"))).read(kas);
    EXPECT_TRUE(kas.chalAnnounce);

    // VmLive: the two-lane bracket page.
    ASSERT_EQ(run("VmLive", {QStringLiteral("--setting"), QStringLiteral("LiveChal=True")}, &out), 0)
        << out.toStdString();
    SettingsProfile liveProfile(dataPath(QStringLiteral("VmLive.ECF")));
    ASSERT_EQ(liveProfile.load(), ProfileLoad::Loaded);
    EXPECT_TRUE(live::ReadLiveSettingsProfile(liveProfile).liveChal);

    // VmAnnounce: once its file exists the start-up no longer says it is
    // missing, and reads what was set.
    bool found = true;
    EXPECT_TRUE(announcer::ReadSettingsFile(dataPath(QStringLiteral("VmAnnounce.ECF")), &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("VmAnnounce configuration missing")});
    messages_.messages.clear();
    ASSERT_EQ(run("VmAnnounce", {QStringLiteral("--setting"), QStringLiteral("LiveChal=True"), QStringLiteral("DisplayMode=3")},
                  &out),
              0)
        << out.toStdString();
    announcer::AnnounceSettings shown;
    announcer::ParseAnnounceSettings(announcer::ReadSettingsFile(dataPath(QStringLiteral("VmAnnounce.ECF")), &found),
                                     &shown);
    EXPECT_TRUE(found);
    EXPECT_TRUE(shown.liveChal);
    EXPECT_EQ(shown.displayMode, 3);
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join('|').toStdString();

    // A refused word writes nothing and says why.
    const QString before = LoadProfileText(dataPath(QStringLiteral("VmKas.ECF")));
    EXPECT_EQ(run("VmKas", {QStringLiteral("--setting"), QStringLiteral("ChalAnnounce")}, &out), 2);
    EXPECT_FALSE(out.isEmpty());
    EXPECT_EQ(LoadProfileText(dataPath(QStringLiteral("VmKas.ECF"))), before);
}

TEST_F(InstallSettings, ARunningCopyOfTheProgramIsRefused)
{
    // The test holds VmLive's marker in the same data folder, as a running
    // VmLive does.
    ASSERT_TRUE(CreateInstanceMarker(QStringLiteral("VmLive")));
    QString out;
    EXPECT_EQ(run("VmLive", {QStringLiteral("--setting"), QStringLiteral("LiveChal=True")}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("VmLive is running"))) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("VmLive.ECF"))));
    RemoveInstanceMarker();
    EXPECT_EQ(run("VmLive", {QStringLiteral("--setting"), QStringLiteral("LiveChal=True")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dataPath(QStringLiteral("VmLive.ECF"))));
}

} // namespace
