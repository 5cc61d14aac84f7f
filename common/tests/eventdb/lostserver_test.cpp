// A MariaDB server that goes away under a connection: every way the client
// or the server reports it is one lost connection; a statement on the lost
// connection says so at once (within the client's time-outs), always with a
// text that names what failed, never an empty one; once the server is back
// the next statement opens the connection again on its own.
#include "db/dialect.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "privatemariadb.h"

#include <QElapsedTimer>
#include <QSqlError>

using namespace vm;

namespace {

TEST(LostServer, EveryWayTheServerIsGoneIsOneLostConnection)
{
    const Dialect &maria = Dialect::forEngine(DbEngine::MariaDb);
    const struct {
        const char *code;
        bool lost;
    } cases[] = {
        {"2002", true}, // cannot connect through the socket
        {"2003", true}, // cannot connect over TCP
        {"2006", true}, // server has gone away
        {"2013", true}, // lost connection during the statement
        {"2026", true}, // the secure connection failed
        {"2055", true}, // lost connection (system error)
        {"1053", true}, // server shutdown in progress
        {"1927", true}, // connection killed
        {"4031", true}, // disconnected for inactivity
        {"1205", false}, // a lock wait: run again, the connection stands
        {"1064", false}, // a syntax error
        {"", false},
    };
    for (const auto &c : cases) {
        const QSqlError e(QStringLiteral("driver"), QStringLiteral("database"), QSqlError::StatementError,
                          QString::fromLatin1(c.code));
        EXPECT_EQ(maria.isConnectionLost(e), c.lost) << c.code;
    }
}

TEST(LostServer, AStatementOnAStoppedServerSaysSoAtOnceAndTheConnectionComesBackWithIt)
{
    test::PrivateMariaDb server;
    ASSERT_TRUE(server.start()) << server.output.toStdString();
    bool ok = false;
    QString why;
    const ServerSettings settings = server.withTestServer([&] { return test::testServer(&ok, &why); });
    ASSERT_TRUE(ok) << why.toStdString();
    DbConnection c = DbConnection::openMariaDb(settings, QString());
    ASSERT_TRUE(c.isOpen());
    c.setWaitForLostServer(false);
    const QString port = server.port();
    ASSERT_TRUE(server.stop()) << server.output.toStdString();

    // Each statement, and a unit of work, fails at once as lost, with a word.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const SqlResult r = ExecuteSql(c, QStringLiteral("SELECT 1"));
        EXPECT_EQ(r.status, SqlResult::Status::Lost) << i << ": " << r.error.toStdString();
        EXPECT_FALSE(r.error.trimmed().isEmpty()) << i;
        EXPECT_LT(t.elapsed(), 2500) << i;
    }
    QElapsedTimer t;
    t.start();
    const TxResult tx = RunInTransaction(c, [&] { return ExecuteSql(c, QStringLiteral("SELECT 1")).ok(); });
    EXPECT_FALSE(tx.committed());
    EXPECT_TRUE(tx.connectionLost);
    EXPECT_FALSE(tx.error.trimmed().isEmpty());
    EXPECT_LT(t.elapsed(), 2500);

    ASSERT_TRUE(server.start(port)) << server.output.toStdString();
    const SqlResult back = ExecuteSql(c, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_FALSE(c.connectionLostSeen());
    EXPECT_TRUE(RunInTransaction(c, [&] { return ExecuteSql(c, QStringLiteral("SELECT 2")).ok(); }).committed());
}

} // namespace
