// Every program given a file that is not an event: a text, an empty file,
// the master database (a database of another kind), or on the server a
// database without the event's tables. Each program says so once, naming
// the file and what it lacks, in words of the suite (no engine text); the
// file keeps its bytes, nothing is written beside it (no backup copy), and
// a server database gets no table.
//
// The programs run as their start-ups and commands drive them: VmAdmin's
// File > Open, the timing desk's and VmKas's start-ups, the announcer's and
// VmLive's, and VmUtils' Compact, Backup and Export (headless: the desk's
// window shows its start-up's refusal as its one message).
#include "admincontroller.h"
#include "eventcommands.h"

#include "deskcore/deskstartup.h"
#include "engine/kasdesk.h"

#include "announcesettings.h"
#include "announcestartup.h"
#include "livecontroller.h"
#include "livestartup.h"

#include "eventutils.h"

#include "core/datafolder.h"
#include "core/instancemarker.h"
#include "core/profile.h"
#include "db/eventdatabase.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <functional>

namespace vm::test {
namespace {

struct Foreign {
    const char *what;
    QString name;         // what the program is given
    QString expectedWhy;  // the reason its message gives
};

// One program: given the name, it starts (or runs its command) and reports
// whether it went on with the file as an event, and the text of a result
// that its window shows (the timing desk's refusal, VmUtils' status list),
// if any.
struct Program {
    const char *name;
    std::function<bool(const QString &name, QString *statusText)> run;
};

class ForeignFileTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        // What the start-ups read beside themselves and in the data folder.
        const QString shipped = qEnvironmentVariable("VELMAR_DATA_SOURCE");
        ASSERT_TRUE(QFile::copy(shipped + QStringLiteral("/EventTypes.dll"), dataPath(QStringLiteral("EventTypes.dll"))));
        QString error;
        ASSERT_TRUE(SaveProfileText(QStringLiteral("JACComPort=/nonexistent/timer\r\nTimerInterval=10\r\n"),
                                    dataPath(QStringLiteral("VmEntry.ECF")), &error))
            << error.toStdString();
        ASSERT_TRUE(SaveProfileText(announcer::AnnounceSettingsText(announcer::AnnounceSettings()),
                                    announcer::AnnounceSettingsPath(), &error))
            << error.toStdString();
        foreignFolder_ = folder() + QStringLiteral("/foreign");
        ASSERT_TRUE(QDir().mkpath(foreignFolder_));
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        MasterDatabase::program().CloseMasterDatabase();
        if (!serverDatabase_.isEmpty()) {
            DbConnection admin = DbConnection::openMariaDb(eventServer(), QString());
            ExecuteSql(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(serverDatabase_));
        }
        EventTest::TearDown();
    }

    // The files (SQLite) or the server database (MariaDB) of the engine.
    std::vector<Foreign> foreigners()
    {
        std::vector<Foreign> out;
        if (GetParam() == DbEngine::MariaDb) {
            serverDatabase_ = QStringLiteral("vt_foreign_%1").arg(QCoreApplication::applicationPid());
            DbConnection admin = DbConnection::openMariaDb(eventServer(), QString());
            EXPECT_TRUE(ExecuteSql(admin, QStringLiteral("CREATE DATABASE \"%1\"").arg(serverDatabase_)).ok());
            out.push_back({"a server database without the event's tables",
                           foreignFolder_ + QLatin1Char('/') + serverDatabase_ + QStringLiteral("!.TMR"),
                           QStringLiteral("Not an event file: it has no table Event, no table Driver, no table Classes,"
                                          " no table EventCategories, no table CombTimes, no table Announce, no table "
                                          "Grid.")});
            return out;
        }
        auto put = [this](const QString &name, const QByteArray &bytes) {
            QFile f(foreignFolder_ + QLatin1Char('/') + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            return f.fileName();
        };
        const QString noEvent = QStringLiteral("Not an event file: it has no table Event, no table Driver, no table "
                                               "Classes, no table EventCategories, no table CombTimes, no table "
                                               "Announce, no table Grid.");
        out.push_back({"a text", put(QStringLiteral("Results.TMR"), "Club day results\r\nA 12 45.123\r\n"),
                       QStringLiteral("Not an event file: it is not a database.")});
        out.push_back({"an empty file", put(QStringLiteral("Empty.TMR"), QByteArray()), noEvent});
        QFile master(dataPath(QStringLiteral("DRVRMAST.VMD")));
        EXPECT_TRUE(master.open(QIODevice::ReadOnly));
        out.push_back({"the master database", put(QStringLiteral("Master.TMR"), master.readAll()),
                       QStringLiteral("Not an event file: it has no table Event, no table Driver, no table Classes, "
                                      "no table EventCategories, no table CombTimes, no table Announce, no table "
                                      "Grid.")});
        return out;
    }

    // The folder's names and each file's digest; the server database's tables.
    QString state(const Foreign &f)
    {
        if (GetParam() == DbEngine::MariaDb) {
            DbConnection admin = DbConnection::openMariaDb(eventServer(), QString());
            const SqlResult r = ExecuteSql(
                admin, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"),
                {serverDatabase_});
            return QStringLiteral("tables: ") + (r.ok() ? r.scalar(0).toString() : r.error);
        }
        QString out;
        const QDir dir(QFileInfo(f.name).absolutePath());
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::ReadOnly);
            out += name + QLatin1Char('=')
                   + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
                   + QLatin1Char(' ');
        }
        return out;
    }

    QString foreignFolder_;
    QString serverDatabase_;
};

TEST_P(ForeignFileTest, EveryProgramSaysSoOnceAndWritesNothing)
{
    const Program programs[] = {
        {"VmAdmin File > Open",
         [this](const QString &name, QString *) {
             admin::AdminController c;
             if (c.startUp(dataPath(QStringLiteral("VmAdmin.ECF"))) != admin::StartupEnd::Ready)
                 return true;
             messages_.messages.clear(); // the start-up's own notices
             return c.events().openFromMenu(name);
         }},
        {"VmEntry",
         [this](const QString &name, QString *shown) {
             // The start-up's refusal is the one message its window shows
             // before the program ends.
             DeskStartup st;
             if (st.readProfile(dataPath(QStringLiteral("VmEntry.ECF"))) != StartupOutcome::Ready)
                 return true;
             const StartupOutcome outcome = st.openEvent(name);
             *shown = st.refusal;
             return outcome != StartupOutcome::NotAnEvent;
         }},
        {"VmKas",
         [this](const QString &name, QString *) {
             twolane::KasDesk desk(dataPath(QStringLiteral("VmKas.ECF")));
             desk.readSettings();
             const bool started = desk.startUp(name) == twolane::KasStartOutcome::Started;
             desk.shutdown();
             return started;
         }},
        {"VmAnnounce",
         [](const QString &name, QString *) {
             announcer::AnnouncerSession s;
             return announcer::StartAnnouncer({QStringLiteral("/VmStartAnnounce"), QStringLiteral("EVENT=") + name},
                                              nullptr, &s)
                    == announcer::StartResult::Started;
         }},
        {"VmLive",
         [](const QString &name, QString *) {
             live::LiveStartHooks hooks;
             hooks.chooseEvent = [name] { return name; };
             hooks.loadSettings = [] { return live::ParseLiveIntakeSettings(QString()); };
             live::LiveSession s;
             return live::StartLive({}, hooks, &s) == live::LiveStartResult::Started;
         }},
        {"VmUtils Compact",
         [](const QString &name, QString *text) {
             adminops::CompactHooks hooks;
             hooks.ask = [](const QString &, const QString &, adminops::QuestionButtons) {
                 return adminops::QuestionAnswer::Yes;
             };
             hooks.message = [](const QString &t) { showMessage(t); };
             const tools::UtilsResult r = tools::CompactEvent(name, hooks);
             *text = r.text;
             return r.ok;
         }},
        {"VmUtils Backup",
         [this](const QString &name, QString *text) {
             const QString target = GetParam() == DbEngine::MariaDb ? serverDatabase_ + QStringLiteral("_bk!")
                                                                     : foreignFolder_ + QStringLiteral("/Backup.TMR");
             const tools::UtilsResult r = tools::BackupEvent(name, target);
             *text = r.text;
             return r.ok;
         }},
        {"VmUtils Export",
         [this](const QString &name, QString *text) {
             const QString target = GetParam() == DbEngine::MariaDb ? foreignFolder_ + QStringLiteral("/Export.TMR")
                                                                     : serverDatabase_ + QStringLiteral("x_ex!");
             const tools::UtilsResult r = tools::ExportEvent(name, target);
             *text = r.text;
             return r.ok;
         }},
    };
    for (const Foreign &f : foreigners()) {
        for (const Program &p : programs) {
            SCOPED_TRACE(std::string(p.name) + " given " + f.what);
            const QString before = state(f);
            messages_.messages.clear();
            QString statusText;
            EXPECT_FALSE(p.run(f.name, &statusText));
            // One message: a box, the desk's refusal or VmUtils' status line.
            QStringList said = messages_.messages;
            if (!statusText.isEmpty())
                said << statusText;
            // VmAnnounce tells of a server event before it asks the server.
            QStringList expected;
            if (std::string(p.name) == "VmAnnounce" && EventLocation::fromName(f.name).isServer())
                expected << QStringLiteral("MYSQL!!!!!");
            expected << QStringLiteral("Cannot open event ") + f.name + QStringLiteral(": ") + f.expectedWhy;
            EXPECT_EQ(said, expected);
            EXPECT_EQ(state(f), before);
            EXPECT_FALSE(EventDatabase::current().isOpen());
            RemoveInstanceMarker();
        }
    }
}

VM_INSTANTIATE_ENGINES(ForeignFileTest);

} // namespace
} // namespace vm::test
