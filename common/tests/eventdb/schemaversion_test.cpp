// The schema version an event carries: written when it is made, checked at
// every open; a newer event is refused, an older one upgraded, on both
// engines.
#include "db/eventcheck.h"
#include "db/eventdatabase.h"
#include "db/newevent.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QCoreApplication>

using namespace vm;

namespace {

class SchemaVersion : public test::EventTest {
protected:
    static int current() { return SchemaCatalog::event().version(); }

    void exec(const QString &sql)
    {
        const SqlResult r = ExecuteSql(db(), sql);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    }

    // A connection of its own that does not go through the event open.
    DbConnection plainConnection()
    {
        if (engine() == DbEngine::Sqlite)
            return DbConnection::openSqlite(event().name(), {.readOnly = true});
        return DbConnection::openMariaDb(test::testServer(), event().database());
    }

    // Event_DB_Version as stored ("<null>" for NULL, "<no column>" when the
    // column is missing).
    QString storedVersion()
    {
        DbConnection c = plainConnection();
        if (!ColumnExists(c, "Event", "Event_DB_Version"))
            return "<no column>";
        const QVariant v = ExecuteSql(c, "SELECT Event_DB_Version FROM Event").scalar();
        return v.isNull() ? QString("<null>") : v.toString();
    }

    // What the event holds of the parts an upgrade adds.
    QStringList parts()
    {
        DbConnection c = plainConnection();
        QStringList out;
        for (const char *col : {"Event_Remote_ID", "Event_DB_Version"})
            if (ColumnExists(c, "Event", col))
                out << col;
        if (ColumnExists(c, "Driver", "Dr_Medical"))
            out << "Dr_Medical";
        for (const char *table : {"VarName", "ClassStatuses", "CombTimesSAT", "WorkDriver"})
            if (ConnectionTableExists(c, table))
                out << table;
        return out;
    }
};

TEST_P(SchemaVersion, ANewEventCarriesTheVersionOfThisBuild)
{
    ASSERT_GE(current(), 1);
    EXPECT_EQ(storedVersion(), QString::number(current())); // base file copy or server tables

    // Made by the new-event command: a copy of the base file, or a new
    // database on the server.
    const QString database = QString("vtv_%1").arg(QCoreApplication::applicationPid());
    const QString name = engine() == DbEngine::Sqlite ? dataPath("new.TMR") : dataPath(database + "!.TMR");
    const auto dropServerEvent = [&] {
        if (engine() == DbEngine::MariaDb) {
            DbConnection admin = DbConnection::openMariaDb(test::testServer(), QString());
            ExecuteSql(admin, QString("DROP DATABASE IF EXISTS \"%1\"").arg(database));
        }
    };
    dropServerEvent();
    ASSERT_TRUE(CreateEventDatabase(name, 0, "")) << messages_.messages.join('\n').toStdString();
    const QVariant v = ExecuteSql(EventDatabase::current().connection(), "SELECT Event_DB_Version FROM Event").scalar();
    EventDatabase::current().CloseEventDatabase();
    dropServerEvent();
    EXPECT_EQ(v.toString(), QString::number(current()));
}

// A newer event is refused, for writing and for reading, naming both
// versions, and left as it was.
TEST_P(SchemaVersion, ANewerEventIsRefusedNamingBothVersions)
{
    const QString newer = QString::number(current() + 1);
    exec("UPDATE Event SET Event_DB_Version = '" + newer + "'");
    const QString expected = QString("The event file is of version %1, newer than version %2 this program reads: "
                                     "open it with a newer version of the program.")
                                 .arg(current() + 1)
                                 .arg(current());
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "read and write");
        OpenResult r = OpenEventConnection(EventLocation::fromName(event().name()), readOnly);
        EXPECT_FALSE(r.conn.isOpen());
        EXPECT_TRUE(r.notAnEvent);
        EXPECT_EQ(r.error, expected);
    }
    EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(event().name()));
    EXPECT_EQ(messages_.messages, QStringList{"Cannot open event " + event().name() + ": " + expected});
    EXPECT_EQ(storedVersion(), newer);
}

// An event of an older version (no version column at all, or none written)
// gets the tables every kind has and the columns of its tables, keeps its
// rows, and the version of this build; a table of another kind stays away.
TEST_P(SchemaVersion, AnOlderEventIsUpgradedWhenOpened)
{
    const QStringList full = parts();
    ASSERT_TRUE(full.contains("ClassStatuses") && full.contains("Dr_Medical") && !full.contains("WorkDriver"));
    for (const bool versionColumn : {false, true}) {
        SCOPED_TRACE(versionColumn ? "no version written" : "no version column");
        exec("ALTER TABLE Event DROP COLUMN Event_Remote_ID");
        exec(versionColumn ? "UPDATE Event SET Event_DB_Version = NULL"
                           : "ALTER TABLE Event DROP COLUMN Event_DB_Version");
        exec("ALTER TABLE Driver DROP COLUMN Dr_Medical");
        exec("DROP TABLE VarName");
        exec("DROP TABLE ClassStatuses");
        exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name) VALUES ('STS', '7', 'Kept')");

        // Opened for reading only, it is read as it is.
        {
            OpenResult r = OpenEventConnection(EventLocation::fromName(event().name()), true);
            EXPECT_TRUE(r.conn.isOpen()) << r.error.toStdString();
        }
        EXPECT_EQ(storedVersion(), versionColumn ? "<null>" : "<no column>");

        ASSERT_TRUE(EventDatabase::current().OpenEventDatabase(event().name()))
            << messages_.messages.join('\n').toStdString();
        EXPECT_TRUE(EventDatabase::current().hasClassStatuses());
        EventDatabase::current().CloseEventDatabase();
        EXPECT_EQ(parts(), full);
        EXPECT_EQ(storedVersion(), QString::number(current()));
        DbConnection c = plainConnection();
        EXPECT_EQ(ExecuteSql(c, "SELECT count(*) FROM ClassStatuses").scalar().toInt(), 3); // its seed rows
        EXPECT_EQ(ExecuteSql(c, "SELECT DR_Name FROM Driver WHERE DR_Number = '7'").scalar().toString(), "Kept");
        exec("DELETE FROM Driver");
    }
    EXPECT_TRUE(messages_.messages.isEmpty());
}

// A step of the upgrade fails (a view stands where a table is expected):
// the open is refused saying so, and what the steps before it changed is
// gone again.
TEST_P(SchemaVersion, AFailedUpgradeLeavesTheEventAsItWas)
{
    exec("ALTER TABLE Event DROP COLUMN Event_Remote_ID");
    exec("UPDATE Event SET Event_DB_Version = NULL");
    exec("DROP TABLE VarName");
    exec("DROP TABLE DrStatus");
    exec("CREATE VIEW DrStatus AS SELECT DR_ID FROM Driver");
    const QStringList before = parts();
    ASSERT_FALSE(before.contains("Event_Remote_ID") || before.contains("VarName"));

    OpenResult r = OpenEventConnection(EventLocation::fromName(event().name()));
    EXPECT_FALSE(r.conn.isOpen());
    EXPECT_TRUE(r.notAnEvent);
    const QString expected =
        QString("The event file could not be brought from version 0 to version %1: ").arg(current());
    EXPECT_TRUE(r.error.startsWith(expected)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("DrStatus")) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains("taking the upgrade back failed")) << r.error.toStdString();

    EXPECT_EQ(parts(), before);
    EXPECT_EQ(storedVersion(), "<null>");

    EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(event().name()));
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].startsWith("Cannot open event " + event().name() + ": " + expected));
    EXPECT_EQ(parts(), before);
}

VM_INSTANTIATE_ENGINES(SchemaVersion);

} // namespace
