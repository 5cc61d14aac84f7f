// Events on the shared server: bad server settings give the plain "cannot
// open" path, create nothing, and never show the password.
#include "core/datafolder.h"
#include "db/eventdatabase.h"
#include "db/newevent.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QFile>
#include <QTcpServer>

using namespace vm;

namespace {

class ServerEvent : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        test::copyBaseFiles(folder());
        bool ok = false;
        QString why;
        server_ = test::testServer(&ok, &why);
        ASSERT_TRUE(ok) << why.toStdString();
        setEventServer(server_);
    }
    void TearDown() override
    {
        EventDatabase::current().CloseEventDatabase();
        setEventServer(server_);
        DbConnection admin = DbConnection::openMariaDb(server_, QString());
        for (const QString &db : created_)
            ExecuteSql(admin, QString("DROP DATABASE IF EXISTS \"%1\"").arg(db));
        setSqlLogging(false);
        TempDataFolder::TearDown();
    }
    bool databaseExists(const QString &name)
    {
        DbConnection admin = DbConnection::openMariaDb(server_, QString());
        return !ExecuteSql(admin, "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?", {name})
                    .empty();
    }
    QString sqlLogText()
    {
        QFile f(dataPath("SqlLog.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    ServerSettings server_;
    QStringList created_;
};

TEST_F(ServerEvent, NewServerEventIsCreatedFromTheBaseKindAndOpens)
{
    created_ << "club_spring";
    const QString name = dataPath("club_spring!.TMR");
    ASSERT_TRUE(CreateEventDatabase(name, 1, "")) << messages_.messages.join('\n').toStdString();
    EventDatabase &ev = EventDatabase::current();
    EXPECT_TRUE(ev.isOpen());
    EXPECT_EQ(ev.connection().engine(), DbEngine::MariaDb);
    EXPECT_TRUE(ev.TableExists("KASSCREEN")); // the two-lane kind's tables
    EXPECT_EQ(ExecuteSql(ev.connection(), "SELECT count(*) FROM Event").scalar().toInt(), 1);

    // Created once: a second create of the same name is refused, nothing lost.
    ASSERT_TRUE(ExecuteSql(ev.connection(), "INSERT INTO Driver (Dr_ClassDes, Dr_Number) VALUES ('SS','1')").ok());
    EXPECT_FALSE(CreateEventDatabase(name, 1, ""));
    EXPECT_TRUE(messages_.messages.last().startsWith("Error trying to create new database "));
    ASSERT_TRUE(ev.OpenEventDatabase(name));
    EXPECT_EQ(ExecuteSql(ev.connection(), "SELECT count(*) FROM Driver").scalar().toInt(), 1);
}

TEST_F(ServerEvent, BadSettingsGiveTheOpenMessageAndCreateNothing)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close(); // nothing listens there now

    ServerSettings wrongPassword = server_;
    wrongPassword.password = "Sup3r-Secret-Word";
    ServerSettings unreachable = server_;
    unreachable.port = deadPort;
    unreachable.password = "Sup3r-Secret-Word";

    struct Case {
        const char *what;
        ServerSettings settings;
        QString name;
    } cases[] = {
        {"wrong password", wrongPassword, "vt_absent_a"},
        {"unreachable server", unreachable, "vt_absent_b"},
        {"missing database", server_, "vt_absent_c"},
    };
    setSqlLogging(true);
    for (const Case &c : cases) {
        setEventServer(c.settings);
        messages_.messages.clear();
        const QString name = dataPath(c.name + "!.TMR");
        EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(name)) << c.what;
        ASSERT_EQ(messages_.messages.size(), 1) << c.what;
        EXPECT_EQ(messages_.messages[0], "Cannot open event " + name + ", Err=0") << c.what;
        setEventServer(server_);
        EXPECT_FALSE(databaseExists(c.name)) << c.what;
    }
    EXPECT_FALSE(sqlLogText().contains("Sup3r-Secret-Word"));
    for (const QString &m : messages_.messages)
        EXPECT_FALSE(m.contains("Sup3r-Secret-Word"));
}

TEST_F(ServerEvent, UnsafeDatabaseNamesAreNeverSentToTheServer)
{
    const QString name = dataPath("x\";DROP DATABASE mysql;--!.TMR");
    EXPECT_FALSE(CreateEventDatabase(name, 0, ""));
    EXPECT_FALSE(EventDatabase::current().OpenEventDatabase(name));
    EXPECT_TRUE(databaseExists("mysql"));
}

} // namespace
