// Opening, closing and creating events, on both engines.
#include "core/datafolder.h"
#include "core/recentevents.h"
#include "db/eventdatabase.h"
#include "db/eventschema.h"
#include "db/newevent.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QDir>
#include <QFile>

using namespace vm;

namespace {

class EventOpen : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        EventDatabase::current().setRecentRecorder(
            [this](const QString &path, const QString &display) { recorded_ << path + "|" + display; });
    }
    void TearDown() override
    {
        EventDatabase::current().setRecentRecorder({});
        EventTest::TearDown();
    }
    QStringList recorded_;
};

TEST_P(EventOpen, OpensClosesAndRecordsTheEventLeft)
{
    EventDatabase &ev = EventDatabase::current();
    EXPECT_TRUE(ev.CloseEventDatabase()); // nothing open: true, nothing recorded
    EXPECT_TRUE(recorded_.isEmpty());

    ASSERT_TRUE(ev.OpenEventDatabase(event().name())) << messages_.messages.join('\n').toStdString();
    EXPECT_TRUE(ev.isOpen());
    EXPECT_EQ(ev.currentEventFile(), event().name());
    EXPECT_TRUE(ev.TableExists("driver"));
    EXPECT_TRUE(ev.hasClassStatuses());

    // A second event opened while the first is open closes and records it.
    // Made in a folder of its own inside the test's: the same file name as
    // the first, never one outside the test's folder.
    QString error;
    const QString other = folder() + "/other";
    ASSERT_TRUE(QDir().mkpath(other));
    auto second = test::TestEvent::create(engine(), "Event", other, &error);
    ASSERT_TRUE(second) << error.toStdString();
    ASSERT_TRUE(ev.OpenEventDatabase(second->name()));
    ASSERT_EQ(recorded_.size(), 1);
    EXPECT_TRUE(recorded_[0].startsWith(event().name() + "|"));
    ASSERT_TRUE(ev.CloseEventDatabase());
    ASSERT_EQ(recorded_.size(), 2);
    EXPECT_TRUE(recorded_[1].startsWith(second->name() + "|"));
    EXPECT_FALSE(ev.isOpen());
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(EventOpen, EventWithoutItsRowOrTablesDoesNotOpen)
{
    ASSERT_TRUE(ExecuteSql(db(), "DELETE FROM Event").ok());
    EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(event().name()));
    EXPECT_FALSE(EventDatabase::current().isOpen());
    EXPECT_TRUE(EventDatabase::current().refusedAsNotAnEvent());
    EXPECT_EQ(messages_.messages, QStringList{"Cannot open event " + event().name()
                                              + ": Not an event file: its table Event has no row."});

    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO Event (Event_Name, Event_Score_Method) VALUES ('x', 0)").ok());
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    EventDatabase::current().CloseEventDatabase();
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE Grid").ok());
    EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(event().name()));
}

TEST_P(EventOpen, EventWithoutClassStatusesHidesTheCommand)
{
    ASSERT_TRUE(ExecuteSql(db(), "DROP TABLE ClassStatuses").ok());
    ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()));
    EXPECT_FALSE(EventDatabase::current().hasClassStatuses());
}

// What an event lacks is named, by the opener and by the event open's
// message, and the open refuses it.
TEST_P(EventOpen, AnEventLackingATableOrEventColumnIsRefusedNamingIt)
{
    const struct {
        const char *change;
        const char *missing;
    } cases[] = {
        {"DROP TABLE Driver", "table Driver"},
        {"DROP TABLE CombTimes", "table CombTimes"},
        {"DROP TABLE Announce", "table Announce"},
        {"ALTER TABLE Event DROP COLUMN Event_NumCourses", "column Event_NumCourses of table Event"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        const QString sub = folder() + QString("/case%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(sub));
        QString error;
        auto bad = test::TestEvent::create(engine(), "Event", sub, &error);
        ASSERT_TRUE(bad) << error.toStdString();
        ASSERT_TRUE(ExecuteSql(bad->conn(), c.change).ok());
        bad->conn().close();
        const QString expected = QString("Not an event file: it has no ") + c.missing + ".";

        OpenResult r = OpenEventConnection(EventLocation::fromName(bad->name()));
        EXPECT_FALSE(r.conn.isOpen());
        EXPECT_TRUE(r.notAnEvent);
        EXPECT_EQ(r.error, expected);

        messages_.messages.clear();
        EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(bad->name()));
        EXPECT_FALSE(EventDatabase::current().isOpen());
        EXPECT_EQ(messages_.messages, QStringList{"Cannot open event " + bad->name() + ": " + expected});
    }
}

VM_INSTANTIATE_ENGINES(EventOpen);

class EventFiles : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        test::copyBaseFiles(folder());
        repairsDoneThisRun() = 0;
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        TempDataFolder::TearDown();
    }
};

TEST_F(EventFiles, MissingOrUnreadableFileGivesTheOpenMessage)
{
    EventDatabase &ev = EventDatabase::current();
    const QString missing = dataPath("none.TMR");
    EXPECT_FALSE(ev.OpenEventDatabase(missing));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_EQ(messages_.messages[0], "Cannot open event " + missing + ", Err=0");
    EXPECT_FALSE(QFile::exists(missing)); // never created by an open
}

// An open that refuses a file leaves every byte of it as it was (no switch to
// the write-ahead log, no header written); an event is switched once it has
// proved to be one.
TEST_F(EventFiles, AFileThatIsNoEventIsLeftAsItWas)
{
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    const QString empty = dataPath("empty.TMR");
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString foreign = dataPath("foreign.TMR");
    {
        DbConnection c = DbConnection::createSqlite(foreign);
        ASSERT_TRUE(ExecuteSql(c, "CREATE TABLE Notes (Note TEXT)").ok());
        ASSERT_TRUE(ExecuteSql(c, "INSERT INTO Notes VALUES ('kept')").ok());
    }
    const QString lacking = dataPath("lacking.TMR");
    ASSERT_TRUE(QFile::copy(dataPath("VmBaseEvent.add"), lacking));
    {
        DbConnection c = DbConnection::openSqlite(lacking, {.writeAheadLog = false});
        ASSERT_TRUE(ExecuteSql(c, "DROP TABLE CombTimes").ok());
    }
    const QString master = dataPath("DRVRMAST.VMD");
    for (const QString &path : {empty, foreign, lacking, master}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = bytes(path);
        ASSERT_NE(before, "<unreadable>");
        OpenResult r = OpenEventConnection(EventLocation::fromName(path));
        EXPECT_FALSE(r.conn.isOpen());
        EXPECT_TRUE(r.notAnEvent);
        EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(path));
        EXPECT_EQ(bytes(path), before);
        EXPECT_FALSE(QFile::exists(path + "-wal"));
    }
    // An event is switched to the log at its open (header bytes 18 and 19:
    // 1 for the rollback journal, 2 for the log).
    const QString event = dataPath("event.TMR");
    ASSERT_TRUE(QFile::copy(dataPath("VmBaseEvent.add"), event));
    ASSERT_EQ(bytes(event).at(18), 1);
    {
        OpenResult r = OpenEventConnection(EventLocation::fromName(event));
        ASSERT_TRUE(r.conn.isOpen()) << r.error.toStdString();
    }
    EXPECT_EQ(bytes(event).at(18), 2);
}

TEST_F(EventFiles, NewEventFromEachBaseKindOpensWithItsSeedRows)
{
    struct Case {
        int type;
        QString base;
        QString copied;
    } cases[] = {
        {0, "", "VmBaseEvent.add"},
        {1, "", "VmBaseKas.add"},
        {5, "", "VmBaseOzm.add"},
        {3, "", "VmBaseEvent.add"},
        {0, "VmBaseTour.add", "VmBaseTour.add"},
        {1, "VmBaseOzm.add", "VmBaseOzm.add"},
    };
    for (const Case &c : cases) {
        const QString path = dataPath(QString("new%1.TMR").arg(c.type));
        ASSERT_TRUE(CreateEventDatabase(path, c.type, c.base)) << messages_.messages.join('\n').toStdString();
        EventDatabase &ev = EventDatabase::current();
        EXPECT_TRUE(ev.isOpen());
        EXPECT_EQ(ev.currentEventFile(), path);
        // The copy holds the chosen base file's tables and seed rows.
        const QString tablesSql = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
        const SqlResult tables = ExecuteSql(ev.connection(), tablesSql);
        const int classes = ExecuteSql(ev.connection(), "SELECT count(*) FROM Classes").scalar().toInt();
        ev.CloseEventDatabase();
        DbConnection base = DbConnection::openSqlite(dataPath(c.copied), {.readOnly = true});
        const SqlResult baseTables = ExecuteSql(base, tablesSql);
        ASSERT_EQ(tables.size(), baseTables.size()) << c.copied.toStdString();
        for (size_t i = 0; i < tables.size(); ++i)
            EXPECT_EQ(tables.value(i, 0), baseTables.value(i, 0));
        EXPECT_EQ(classes, ExecuteSql(base, "SELECT count(*) FROM Classes").scalar().toInt());
    }
    // Every kind the schema names: an event opens and holds one Event row.
    for (const QString &kind : SchemaCatalog::event().kinds()) {
        const QString path = dataPath(kind + ".TMR");
        ASSERT_TRUE(CreateEventDatabase(path, 0, BaseFileName(kind))) << kind.toStdString();
        EXPECT_EQ(ExecuteSql(EventDatabase::current().connection(), "SELECT count(*) FROM Event").scalar().toInt(), 1);
    }
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(EventFiles, RefusalsAndFailuresOfNewEvent)
{
    EventDatabase &ev = EventDatabase::current();
    ASSERT_TRUE(CreateEventDatabase(dataPath("open.TMR"), 0, ""));

    // RallyCross is refused before the open event is closed.
    EXPECT_FALSE(CreateEventDatabase(dataPath("rally.TMR"), 2, "VmBaseRally.add"));
    EXPECT_EQ(messages_.messages.last(), "This version of Dudide dud Irorero does not support RallyCross");
    EXPECT_TRUE(ev.isOpen());
    EXPECT_FALSE(QFile::exists(dataPath("rally.TMR")));

    EXPECT_FALSE(CreateEventDatabase(dataPath("x.TMR"), 0, "VmBaseNone.add"));
    EXPECT_EQ(messages_.messages.last(), "Cannot create new Event database.  Missing base file");
    EXPECT_FALSE(QFile::exists(dataPath("x.TMR")));

    // A copy that cannot be written is reported and nothing is opened.
    const QString blocked = dataPath("no-such-folder/x.TMR");
    EXPECT_FALSE(CreateEventDatabase(blocked, 0, ""));
    EXPECT_TRUE(messages_.messages.last().startsWith("Error trying to create new database "));
    EXPECT_FALSE(ev.isOpen());
}

// A base file whose copy does not open as an event: the open's own message,
// then "Cannot create new Event database"; false, and the copy stays on disk.
TEST_F(EventFiles, ACopyThatDoesNotOpenIsReportedAndStays)
{
    const QString base = dataPath("VmBaseNotes.add");
    {
        QFile f(base);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an event\r\n");
    }
    const QString path = dataPath("notes.TMR");
    EXPECT_FALSE(CreateEventDatabase(path, 0, "VmBaseNotes.add"));
    ASSERT_EQ(messages_.messages.size(), 2) << messages_.messages.join('|').toStdString();
    EXPECT_TRUE(messages_.messages[0].startsWith("Cannot open event " + path)) << messages_.messages[0].toStdString();
    EXPECT_EQ(messages_.messages[1], "Cannot create new Event database");
    EXPECT_FALSE(EventDatabase::current().isOpen());
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("not an event\r\n"));
}

TEST_F(EventFiles, AnExistingEventFileIsReplacedByTheCopy)
{
    const QString path = dataPath("e.TMR");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old contents");
    f.close();
    ASSERT_TRUE(CreateEventDatabase(path, 0, ""));
    EXPECT_EQ(ExecuteSql(EventDatabase::current().connection(), "SELECT count(*) FROM Event").scalar().toInt(), 1);
}

TEST_F(EventFiles, ClosingAnEventPutsItOnTopOfTheRecentList)
{
    ASSERT_TRUE(CreateEventDatabase(dataPath("a.TMR"), 0, ""));
    ASSERT_TRUE(CreateEventDatabase(dataPath("b.TMR"), 0, "")); // closes a
    ASSERT_TRUE(EventDatabase::current().CloseEventDatabase()); // closes b
    QStringList names, paths;
    LoadRecentEvents(names, paths);
    ASSERT_GE(paths.size(), 2);
    EXPECT_EQ(paths[0], dataPath("b.TMR"));
    EXPECT_EQ(names[0], "b.TMR");
    EXPECT_EQ(paths[1], dataPath("a.TMR"));
}

TEST_F(EventFiles, RecentListTextIsRelativeBelowTheDataFolder)
{
    EXPECT_EQ(EventDatabase::displayTextFor(dataPath("events/a.TMR")), "events/a.TMR");
    EXPECT_EQ(EventDatabase::displayTextFor("/elsewhere/a.TMR"), "/elsewhere/a.TMR");
}

TEST(EventLocation, ServerNamesAndSideFiles)
{
    struct Case {
        QString chosen;
        bool server;
        QString database;
        bool valid;
    } cases[] = {
        {"/events/club.TMR", false, "", false},
        {"/events/club!.TMR", true, "club", true},
        {"C:\\events\\!Spring_2026!.tmr", true, "Spring_2026", true},
        {"/x/a!b.Tmr", true, "ab", true},
        {"/x/bad name!.TMR", true, "bad name", false},
        {"/x/x;DROP!.TMR", true, "x;DROP", false},
    };
    for (const Case &c : cases) {
        const EventLocation l = EventLocation::fromName(c.chosen);
        EXPECT_EQ(l.isServer(), c.server) << c.chosen.toStdString();
        EXPECT_EQ(l.database, c.database) << c.chosen.toStdString();
        if (c.server) {
            EXPECT_EQ(l.hasValidDatabaseName(), c.valid) << c.chosen.toStdString();
        }
    }
    EXPECT_EQ(EventLocation::fromName("/events/club.TMR").sidePath(".DLG"), "/events/club.DLG");
    EXPECT_EQ(EventLocation::fromName("/events/club.v2.TMR").sidePath(".TLG"), "/events/club.v2.TLG");
}

} // namespace
