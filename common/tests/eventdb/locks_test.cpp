// A statement that meets another desk's lock waits a second and runs once
// more; only a lock still held then reaches the caller. Both engines.
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QElapsedTimer>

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

VM_INSTANTIATE_ENGINES(Locks);

} // namespace
