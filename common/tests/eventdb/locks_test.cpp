// Outside a transaction, a statement that meets another desk's lock waits a
// second and runs once more; only a lock still held then reaches the caller.
// Inside a transaction a statement is never run again: the lock fails the
// whole transaction, which RunInTransaction runs again from its start. Both
// engines.
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <future>
#include <thread>

using namespace vm;

namespace {

class Locks : public test::EventTest {
protected:
    // A contender that gives up on a lock after the engine's shortest wait.
    DbConnection contender()
    {
        ConnectionOptions o;
        o.lockWaitMs = 100;
        if (engine() == DbEngine::Sqlite)
            return DbConnection::openSqlite(event().name(), o);
        return DbConnection::openMariaDb(eventServer(), event().database(), o);
    }
    // Holds the Event row (and on SQLite the whole file) for `holdMs`.
    void holdEventRow(int holdMs, std::promise<void> &held)
    {
        OpenResult r = OpenEventConnection(EventLocation::fromName(event().name()));
        SqlTransaction tx(r.conn);
        ExecuteSql(r.conn, "UPDATE Event SET Event_Name = ?", {"held"});
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        tx.commit();
    }
};

TEST_P(Locks, LockHeldThroughTheRetryReachesTheCaller)
{
    DbConnection c = contender();
    ASSERT_TRUE(c.isOpen());
    std::promise<void> held;
    // Longer than the first try, the wait and the second try together.
    const int holdMs = engine() == DbEngine::Sqlite ? 1800 : 3800;
    std::thread other([&] { holdEventRow(holdMs, held); });
    held.get_future().wait();
    QElapsedTimer t;
    t.start();
    const SqlResult r = ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {"mine"});
    const qint64 waited = t.elapsed();
    other.join();
    EXPECT_EQ(r.status, SqlResult::Status::Locked) << r.error.toStdString();
    EXPECT_GE(waited, 1000);
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "held");
}

TEST_P(Locks, LockReleasedDuringTheWaitStores)
{
    DbConnection c = contender();
    ASSERT_TRUE(c.isOpen());
    std::promise<void> held;
    // Released after the first try failed, before the retry.
    const int holdMs = engine() == DbEngine::Sqlite ? 500 : 1500;
    std::thread other([&] { holdEventRow(holdMs, held); });
    held.get_future().wait();
    const SqlResult r = ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {"mine"});
    other.join();
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "mine");
}

TEST_P(Locks, LockInsideATransactionFailsItWholeAndItRunsAgainWhole)
{
    DbConnection c = contender();
    ASSERT_TRUE(c.isOpen());
    std::promise<void> held;
    std::thread other([&] { holdEventRow(1500, held); });
    held.get_future().wait();
    int runs = 0;
    TxOptions opt;
    opt.attempts = 12;
    opt.backoffMinMs = 100;
    opt.backoffMaxMs = 200;
    const TxResult r = RunInTransaction(
        c,
        [&](SqlTransaction &) {
            ++runs;
            // Written before the lock is met: must not stay from a failed run.
            return ExecuteSql(c, "INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('T', ?)", {runs}).ok()
                   && ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {"mine"}).ok();
        },
        opt);
    other.join();
    EXPECT_TRUE(r.committed()) << r.error.toStdString();
    // A run whose start met the lock never reached the work.
    EXPECT_LE(runs, r.attempts);
    if (engine() == DbEngine::MariaDb) {
        // SQLite's write transaction waits for the file before the work
        // starts; on the server the rows are met inside the work.
        EXPECT_GE(runs, 2);
    }
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'T'").scalar().toInt(), 1);
    EXPECT_EQ(ExecuteSql(db(), "SELECT DR_Number FROM Driver WHERE DR_ClassDes = 'T'").scalar().toInt(), runs);
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "mine");
}

// The server drops the connection in the middle of a unit of work (a killed
// connection, a server restart): what the work wrote is gone with it, the
// connection is opened again to the same database with the same session
// settings, and the work runs again whole on it: stored once.
TEST_P(Locks, ConnectionLostInsideTheWorkIsOpenedAgainAndTheWorkRunsAgainWhole)
{
    if (engine() == DbEngine::Sqlite)
        return;
    DbConnection c = DbConnection::openMariaDb(eventServer(), event().database());
    ASSERT_TRUE(c.isOpen());
    const qlonglong first = ExecuteSql(c, "SELECT CONNECTION_ID()").scalar().toLongLong();
    int runs = 0;
    const TxResult r = RunInTransaction(c, [&] {
        ++runs;
        if (!ExecuteSql(c, "INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('T', ?)", {runs}).ok())
            return false;
        if (runs == 1)
            ExecuteSql(db(), QStringLiteral("KILL CONNECTION %1").arg(first));
        // Kept statements are prepared afresh on the new connection.
        return ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {QStringLiteral("run %1").arg(runs)}).ok();
    });
    EXPECT_TRUE(r.committed()) << r.error.toStdString();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(r.reconnects, 1);
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'T'").scalar().toInt(), 1);
    EXPECT_EQ(ExecuteSql(db(), "SELECT DR_Number FROM Driver WHERE DR_ClassDes = 'T'").scalar().toInt(), 2);
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "run 2");
    EXPECT_NE(ExecuteSql(c, "SELECT CONNECTION_ID()").scalar().toLongLong(), first);
    // The session is the suite's own again: "..." quotes a name.
    EXPECT_TRUE(ExecuteSql(c, "SELECT \"Event_Name\" FROM \"Event\"").ok());
}

// Outside a transaction a lost statement is reported, never run again; the
// next statement opens the connection again.
TEST_P(Locks, ConnectionLostOutsideATransactionIsReportedAndTheNextStatementReconnects)
{
    if (engine() == DbEngine::Sqlite)
        return;
    DbConnection c = DbConnection::openMariaDb(eventServer(), event().database());
    ASSERT_TRUE(c.isOpen());
    const qlonglong first = ExecuteSql(c, "SELECT CONNECTION_ID()").scalar().toLongLong();
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("KILL CONNECTION %1").arg(first)).ok());
    const SqlResult lost = ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {"lost"});
    EXPECT_EQ(lost.status, SqlResult::Status::Lost) << lost.error.toStdString();
    EXPECT_NE(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "lost");
    const SqlResult next = ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {"next"});
    EXPECT_TRUE(next.ok()) << next.error.toStdString();
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "next");
}

// While the server cannot be reached again the work is not run on a dead
// connection: it gives up, saying the connection is lost, and the next
// statement is reported lost as well, never as stored.
TEST_P(Locks, ConnectionThatCannotBeOpenedAgainGivesUpAndSaysSo)
{
    if (engine() == DbEngine::Sqlite)
        return;
    const QString gone = event().database() + QStringLiteral("_gone");
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("CREATE DATABASE \"%1\"").arg(gone)).ok());
    DbConnection c = DbConnection::openMariaDb(eventServer(), gone);
    ASSERT_TRUE(c.isOpen());
    const qlonglong first = ExecuteSql(c, "SELECT CONNECTION_ID()").scalar().toLongLong();
    ASSERT_TRUE(ExecuteSql(c, "CREATE TABLE T (v INT)").ok());
    // The database goes with the connection: opening it again fails.
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("DROP DATABASE \"%1\"").arg(gone)).ok());
    ASSERT_TRUE(ExecuteSql(db(), QStringLiteral("KILL CONNECTION %1").arg(first)).ok());
    int runs = 0;
    TxOptions opt;
    opt.attempts = 3;
    opt.reconnectWaitMs = 0;
    const TxResult r = RunInTransaction(
        c,
        [&] {
            ++runs;
            return ExecuteSql(c, "INSERT INTO T (v) VALUES (?)", {runs}).ok();
        },
        opt);
    EXPECT_EQ(r.outcome, TxOutcome::GaveUp);
    EXPECT_TRUE(r.connectionLost);
    EXPECT_LE(runs, 1); // only the run that met the lost connection
    EXPECT_TRUE(r.describe().contains("could not be opened again")) << r.describe().toStdString();
    EXPECT_EQ(ExecuteSql(c, "SELECT 1").status, SqlResult::Status::Lost);
}

// On the server a lock met inside a transaction is not waited for a second
// time, and nothing after it reaches the engine: no statement of a given-up
// transaction is stored on its own. (SQLite's write transaction holds the
// whole file from its start: no statement inside it meets a lock.)
TEST_P(Locks, AfterALockInsideATransactionNothingMoreIsRunAndTheCommitRollsBack)
{
    if (engine() == DbEngine::Sqlite)
        return;
    DbConnection c = contender();
    ASSERT_TRUE(c.isOpen());
    std::promise<void> held;
    std::thread other([&] { holdEventRow(2500, held); });
    held.get_future().wait();
    {
        SqlTransaction tx(c);
        ASSERT_TRUE(tx.active());
        ASSERT_TRUE(ExecuteSql(c, "INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('T', '1')").ok());
        QElapsedTimer t;
        t.start();
        const SqlResult locked = ExecuteSql(c, "UPDATE Event SET Event_Name = ?", {"mine"});
        EXPECT_EQ(locked.status, SqlResult::Status::Locked) << locked.error.toStdString();
        EXPECT_LT(t.elapsed(), 2000); // the engine's wait only, never the retry's
        EXPECT_TRUE(c.retryableFailureSeen());
        const SqlResult after = ExecuteSql(c, "INSERT INTO Driver (DR_ClassDes, DR_Number) VALUES ('T', '2')");
        EXPECT_FALSE(after.ok());
        QString error;
        EXPECT_FALSE(tx.commit(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    other.join();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(ExecuteSql(db(), "SELECT COUNT(*) FROM Driver WHERE DR_ClassDes = 'T'").scalar().toInt(), 0);
    EXPECT_EQ(ExecuteSql(db(), "SELECT Event_Name FROM Event").scalar().toString(), "held");
}

// The server's codes: deadlock and lock wait time-out are locks, a lost
// connection is told apart; SQLite's busy and locked are locks.
TEST(LockCodes, EachEngineClassifiesItsOwnCodes)
{
    struct Case {
        DbEngine engine;
        const char *code;
        bool lock, lost;
    } cases[] = {
        {DbEngine::MariaDb, "1213", true, false}, {DbEngine::MariaDb, "1205", true, false},
        {DbEngine::MariaDb, "2006", false, true}, {DbEngine::MariaDb, "2013", false, true},
        {DbEngine::MariaDb, "1062", false, false}, {DbEngine::MariaDb, "1146", false, false},
        {DbEngine::Sqlite, "5", true, false},      {DbEngine::Sqlite, "517", true, false},
        {DbEngine::Sqlite, "6", true, false},      {DbEngine::Sqlite, "19", false, false},
    };
    for (const Case &c : cases) {
        const QSqlError e(QStringLiteral("driver"), QStringLiteral("db"), QSqlError::StatementError,
                          QString::fromLatin1(c.code));
        const Dialect &d = Dialect::forEngine(c.engine);
        EXPECT_EQ(d.isLockError(e), c.lock) << c.code;
        EXPECT_EQ(d.isConnectionLost(e), c.lost) << c.code;
    }
}

VM_INSTANTIATE_ENGINES(Locks);

} // namespace
