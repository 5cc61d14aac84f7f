// The SQL executor: results, errors reported, lock wait and retry, the log.
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <future>
#include <thread>

using namespace vm;

namespace {

class Executor : public test::TempDataFolder {
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        path_ = dataPath("x.TMR");
        DbConnection c = DbConnection::createSqlite(path_);
        ASSERT_TRUE(c.isOpen());
        ASSERT_TRUE(ExecuteSql(c, "CREATE TABLE Driver (Dr_ClassDes VARCHAR(10) COLLATE NOCASE, Dr_Number VARCHAR(10))").ok());
        c.close();
        ConnectionOptions o;
        o.lockWaitMs = 100;
        conn_ = DbConnection::openSqlite(path_, o);
        ASSERT_TRUE(conn_.isOpen());
    }
    void TearDown() override
    {
        setSqlLogging(false);
        setSqlLogPath(QString());
        conn_.close();
        TempDataFolder::TearDown();
    }
    QString path_;
    DbConnection conn_;
};

TEST_F(Executor, ReturnsRowsAndBindsValues)
{
    ASSERT_TRUE(ExecuteSql(conn_, "INSERT INTO Driver VALUES (?, ?)", {"SS", "12"}).ok());
    ASSERT_TRUE(ExecuteSql(conn_, "INSERT INTO Driver VALUES (?, ?)", {"ss", "O'NEIL"}).ok());
    const SqlResult r = ExecuteSql(conn_, "SELECT Dr_Number FROM Driver WHERE Dr_ClassDes = ? ORDER BY Dr_Number", {"Ss"});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.value(0, "DR_NUMBER").toString(), "12");
    EXPECT_EQ(r.value(1, 0).toString(), "O'NEIL");
    EXPECT_EQ(ExecuteSql(conn_, "SELECT count(*) FROM Driver").scalar().toInt(), 2);
}

TEST_F(Executor, ReportsEveryErrorToTheCaller)
{
    const SqlResult syntax = ExecuteSql(conn_, "SELEKT 1");
    EXPECT_EQ(syntax.status, SqlResult::Status::Error);
    EXPECT_FALSE(syntax.error.isEmpty());
    const SqlResult missing = ExecuteSql(conn_, "SELECT x FROM NoSuchTable");
    EXPECT_EQ(missing.status, SqlResult::Status::Error);
    DbConnection none;
    EXPECT_EQ(ExecuteSql(none, "SELECT 1").status, SqlResult::Status::Error);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_F(Executor, LockedStatementWaitsOneSecondAndRetriesOnce)
{
    DbConnection holder = DbConnection::openSqlite(path_);
    ASSERT_TRUE(ExecuteSql(holder, "BEGIN IMMEDIATE").ok());
    ASSERT_TRUE(ExecuteSql(holder, "INSERT INTO Driver VALUES ('A','1')").ok());

    // Held through both runs: the lock reaches the caller after one wait.
    QElapsedTimer t;
    t.start();
    const SqlResult twice = ExecuteSql(conn_, "INSERT INTO Driver VALUES ('B','2')");
    EXPECT_EQ(twice.status, SqlResult::Status::Locked);
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 2000); // never a third run

    ASSERT_TRUE(ExecuteSql(holder, "COMMIT").ok());
}

TEST_F(Executor, LockReleasedDuringTheWaitStoresOnTheRetry)
{
    std::promise<void> held;
    std::thread other([&] {
        DbConnection c = DbConnection::openSqlite(path_);
        ExecuteSql(c, "BEGIN IMMEDIATE");
        ExecuteSql(c, "INSERT INTO Driver VALUES ('A','1')");
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ExecuteSql(c, "COMMIT");
    });
    held.get_future().wait();
    QElapsedTimer t;
    t.start();
    const SqlResult r = ExecuteSql(conn_, "INSERT INTO Driver VALUES ('B','2')");
    other.join();
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_EQ(ExecuteSql(conn_, "SELECT count(*) FROM Driver").scalar().toInt(), 2);
}

TEST_F(Executor, LogHoldsStatementsNotValuesAndNoDoneLineForFailures)
{
    setSqlLogging(true);
    ASSERT_TRUE(ExecuteSql(conn_, "INSERT INTO Driver VALUES (?, ?)", {"SECRET", "1"}).ok());
    EXPECT_FALSE(ExecuteSql(conn_, "SELEKT 1").ok());
    setSqlLogging(false);
    ExecuteSql(conn_, "SELECT 2");
    QFile f(dataPath("SqlLog.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" - INSERT INTO Driver VALUES (?, ?)"));
    EXPECT_TRUE(lines[1].endsWith(" - DONE"));
    EXPECT_TRUE(lines[2].endsWith(" - SELEKT 1"));
    EXPECT_FALSE(lines.join(' ').contains("SECRET"));
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - ").match(lines[0]).hasMatch());
}

TEST_F(Executor, SchemaProbesIgnoreCase)
{
    EXPECT_TRUE(ConnectionTableExists(conn_, "driver"));
    EXPECT_FALSE(ConnectionTableExists(conn_, "Drivers"));
    EXPECT_TRUE(ColumnExists(conn_, "DRIVER", "dr_number"));
    EXPECT_FALSE(ColumnExists(conn_, "Driver", "Dr_Name"));
    EXPECT_FALSE(ColumnExists(conn_, "NoTable", "Dr_Number"));
    const SqlResult r = ExecuteSql(conn_, "SELECT Dr_ClassDes FROM Driver");
    EXPECT_FALSE(RecordsetHasField(r, "dr_classdes")); // no rows, no record
    ExecuteSql(conn_, "INSERT INTO Driver VALUES ('A','1')");
    EXPECT_TRUE(RecordsetHasField(ExecuteSql(conn_, "SELECT Dr_ClassDes FROM Driver"), "DR_CLASSDES"));
    DbConnection none;
    EXPECT_FALSE(ConnectionTableExists(none, "Driver"));
}

TEST_F(Executor, TransactionRollsBackUnlessCommitted)
{
    {
        SqlTransaction tx(conn_);
        ASSERT_TRUE(tx.active());
        ExecuteSql(conn_, "INSERT INTO Driver VALUES ('A','1')");
    }
    EXPECT_EQ(ExecuteSql(conn_, "SELECT count(*) FROM Driver").scalar().toInt(), 0);
    {
        SqlTransaction tx(conn_);
        ExecuteSql(conn_, "INSERT INTO Driver VALUES ('A','1')");
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(ExecuteSql(conn_, "SELECT count(*) FROM Driver").scalar().toInt(), 1);
}

} // namespace
