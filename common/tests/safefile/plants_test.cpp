// Files of shared folders opened safely: for every kind of file the suite
// keeps in the data folder, VmMon/ or the user's settings folder, each thing
// another user can leave at its name (a link to a victim, a file of another
// user, a pipe, a folder, an oversized file) is refused or left alone, the
// victim is never touched, and the program goes on (nothing hangs) with a
// message that names the file.
#include "core/auditlog.h"
#include "db/eventlog.h"
#include "core/datafolder.h"
#include "core/datafile.h"
#include "core/instancemarker.h"
#include "core/profile.h"
#include "core/safefile.h"
#include "core/secrets.h"
#include "core/tracelog.h"
#include "db/serversettings.h"
#include "fixtures.h"
#include "plants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vm;
using namespace vm::test;

namespace {

struct Outcome {
    bool refused = false; // the file was not used
    QString message;
};

struct Kind {
    QString name;
    std::function<QString(const QString &folder)> path;
    std::function<Outcome(const QString &name, const QString &base)> act;
    qint64 oversize;              // the size of the oversized plant
    bool oversizedIsUsed = false; // a format without a natural bound: a big file of ours is used
};

class Plants : public TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder() + QStringLiteral("/config")));
        QDir().mkpath(folder() + QStringLiteral("/config/velmar"));
        reloadSecretSettings();
    }
    void TearDown() override
    {
        RemoveInstanceMarker();
        setApiLogging(false);
        setApiLogPath(QString());
        qputenv("XDG_CONFIG_HOME", savedConfig_);
        reloadSecretSettings();
        TempDataFolder::TearDown();
    }
    QByteArray savedConfig_;
};

QString markerName()
{
    return BuildMarkerName(LocalIpAddresses(), ComputerName(), QStringLiteral("VmEntry"));
}

TEST_F(Plants, EveryFileKindLeavesEveryPlantAndItsVictimAlone)
{
    const QList<Kind> kinds = {
        {"data file (read)", [](const QString &f) { return f + QStringLiteral("/Points.dll"); },
         [](const QString &name, const QString &) {
             ReadStatus status = ReadStatus::Ok;
             QString why;
             ReadDataFileBytes(name, &status, &why);
             return Outcome{status != ReadStatus::Ok, why};
         },
         kMaxDataFileSize + 1},
        {"profile (read, then a change)", [](const QString &f) { return f + QStringLiteral("/VmAdmin.ECF"); },
         [](const QString &name, const QString &) {
             SettingsProfile p(name);
             QString why;
             p.load(&why);
             QString saveWhy;
             const bool saved = p.replaceText(QStringLiteral("[APP_SETTINGS]\r\nx=1\r\n"), &saveWhy);
             return Outcome{!saved && p.loadResult() == ProfileLoad::Unreadable, why};
         },
         kMaxProfileSize + 1},
        {"event audit log (.TLG)", [](const QString &f) { return f + QStringLiteral("/event.TLG"); },
         [](const QString &, const QString &base) {
             QString why;
             const bool ok = AppendLogLine(EventLogPath(base + QStringLiteral("/event.TMR"), kTimeLog), QStringLiteral("TEST"),
                                          QStringLiteral("line"), &why);
             return Outcome{!ok, why};
         },
         64 * 1024 * 1024, true},
        {"trace log (logApi.txt)", [](const QString &f) { return f + QStringLiteral("/logApi.txt"); },
         [](const QString &name, const QString &) {
             setApiLogPath(name);
             setApiLogging(true);
             const bool ok = WriteApiLog(QStringLiteral("line"));
             setApiLogging(false);
             return Outcome{!ok, ok ? QString() : QStringLiteral("(the line is not written)")};
         },
         64 * 1024 * 1024, true},
        {"settings file (read)", [](const QString &f) { return f + QStringLiteral("/config/velmar/secrets.ini"); },
         [](const QString &, const QString &) {
             reloadSecretSettings();
             const ServerSettings s = LoadEventServerSettings();
             const QString notice = SecretSettingsNotice();
             return Outcome{s.host == QStringLiteral("127.0.0.1"), notice.split(QStringLiteral("\r\n")).last()};
         },
         kMaxSecretsFileSize + 1},
        {"settings file (write)", [](const QString &f) { return f + QStringLiteral("/config/velmar/secrets.ini"); },
         [](const QString &, const QString &) {
             ServerSettings s;
             s.host = QStringLiteral("10.1.1.1");
             s.password = QStringLiteral("pw");
             QString why;
             return Outcome{!SaveEventServerSettings(s, &why), why};
         },
         kMaxSecretsFileSize + 1},
        {"instance marker", [](const QString &f) { return f + QStringLiteral("/VmMon/") + markerName(); },
         [](const QString &, const QString &) {
             const bool held = CreateInstanceMarker(QStringLiteral("VmEntry"));
             RemoveInstanceMarker();
             return Outcome{!held, held ? QStringLiteral("(the name is replaced, nothing followed)")
                                        : QStringLiteral("(the marker is not taken: as a second instance)")};
         },
         64 * 1024 * 1024, true},
        {"leftover shutdown request at start", [](const QString &f) { return f + QStringLiteral("/VmMon/") + markerName() + QStringLiteral("-sdn"); },
         [](const QString &, const QString &) {
             const bool held = CreateInstanceMarker(QStringLiteral("VmEntry"));
             RemoveInstanceMarker();
             return Outcome{!held, held ? QStringLiteral("(the name is removed, nothing followed)") : QString()};
         },
         64 * 1024 * 1024, true},
        {"shutdown request", [](const QString &f) { return f + QStringLiteral("/VmMon/") + markerName() + QStringLiteral("-sdn"); },
         [](const QString &, const QString &) {
             ShutdownWatcher w;
             w.setQuitApplication(false);
             w.setNoticeDelay(0);
             const bool taken = w.checkOnce();
             return Outcome{!taken, taken ? QString() : QStringLiteral("(not a request: ignored)")};
         },
         64 * 1024 * 1024, true},
    };

    QList<PlantRow> rows;
    int round = 0;
    for (const Kind &kind : kinds) {
        for (const Plant p : allPlants()) {
            SCOPED_TRACE(kind.name.toStdString() + " / " + plantName(p));
            // A fresh place for every case.
            const QString base = folder() + QStringLiteral("/r") + QString::number(++round);
            QDir().mkpath(base);
            DataFolder::setOverride(base);
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
            QDir().mkpath(base + QStringLiteral("/config/velmar"));
            QDir().mkpath(base + QStringLiteral("/VmMon"));
            const QString victim = makeVictim(folder() + QStringLiteral("/victims") + QString::number(round));
            const QString name = kind.path(base);
            // The kinds' paths are built on the data folder of the case.
            ASSERT_TRUE(name.startsWith(base));
            if (!plant(p, name, victim, kind.oversize)) {
                ASSERT_EQ(p, Plant::ForeignFile) << "cannot plant at " << name.toStdString();
                continue; // needs root
            }
            const FileState victimBefore = stateOf(victim);
            const FileState plantBefore = stateOf(name);
            Outcome out;
            runBounded([&] { out = kind.act(name, base); }, 5000, kind.name.toStdString() + " / " + plantName(p));

            PlantRow row{kind.name, p, stateOf(victim) == victimBefore, true, out.message};
            rows << row;
            EXPECT_TRUE(row.victimUntouched);
            const bool expectUsed = p == Plant::Oversized && kind.oversizedIsUsed;
            // A leftover request, or anything at the marker's name that is
            // not a running instance, never keeps the program from starting.
            if (kind.name.startsWith(QStringLiteral("leftover")) || kind.name.startsWith(QStringLiteral("instance")))
                EXPECT_FALSE(out.refused);
            else
                EXPECT_EQ(out.refused, !expectUsed) << out.message.toStdString();
            // What was planted is left as it was (a leftover request is
            // removed: only its name, never what it points to).
            const FileState plantAfter = stateOf(name);
            if (plantAfter.exists && p != Plant::Oversized) {
                EXPECT_EQ(plantAfter, plantBefore);
            }
            if (p == Plant::ForeignFile && plantAfter.exists) {
                EXPECT_EQ(plantAfter.bytes, kForeignBytes);
            }
            if (out.refused && !kind.name.startsWith(QStringLiteral("shutdown"))
                && !kind.name.startsWith(QStringLiteral("instance")) && !kind.name.startsWith(QStringLiteral("trace"))) {
                EXPECT_TRUE(out.message.contains(name)) << out.message.toStdString();
            }
        }
    }
    DataFolder::setOverride(folder());
    printPlantTable(QStringLiteral("Plants at the names of the shared folders' files"), rows);
}

} // namespace
