// The SQL executor: results, errors reported, lock wait and retry, the log.
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "fixtures.h"
#include "heapinuse.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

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

// Values go in and come out as the query layer's own driver would give
// them: a reader cannot tell which way a row was read.
TEST_F(Executor, ValuesReadAsTheQueryLayerReadsThem)
{
    ASSERT_TRUE(ExecuteSql(conn_, "CREATE TABLE V (k INTEGER, t VARCHAR(20), d DOUBLE, i INTEGER, b BLOB)").ok());
    struct Case {
        const char *name;
        QVariant text, real, whole, bytes;
    } cases[] = {
        {"plain", QStringLiteral("O'Neil \"x\""), 45.123, 7, QByteArray("\x01\x00\x02", 3)},
        {"null text binds NULL", QString(), QVariant(), QVariant(), QVariant()},
        {"empty text stays empty", QStringLiteral(""), 0.0, 0, QByteArray("")},
        {"bool and long long", QStringLiteral("\u00e9t\u00e9 \u20ac"), 9999.997, qlonglong(1) << 40, QByteArray("z")},
        {"true", true, -0.5, true, QByteArray()},
        {"float", QStringLiteral("12"), QVariant(float(0.25)), QVariant(uint(4000000000u)), QByteArray()},
    };
    int key = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SqlResult ins = ExecuteSql(conn_, "INSERT INTO V VALUES (?, ?, ?, ?, ?)", {++key, c.text, c.real, c.whole, c.bytes});
        ASSERT_TRUE(ins.ok()) << qPrintable(ins.error);
        EXPECT_EQ(ins.rowsAffected, 1);
        EXPECT_EQ(ins.lastInsertId.toLongLong(), key);
        const SqlResult mine = ExecuteSql(conn_, "SELECT * FROM V WHERE k = ?", {key});
        ASSERT_EQ(mine.size(), 1u);
        QSqlQuery q(conn_.db());
        ASSERT_TRUE(q.prepare("SELECT * FROM V WHERE k = ?"));
        q.addBindValue(key);
        ASSERT_TRUE(q.exec() && q.next());
        const QSqlRecord theirs = q.record();
        ASSERT_EQ(mine.rows[0].count(), theirs.count());
        // A row handed over one at a time holds the same values.
        std::vector<QVariant> handed;
        int rows = 0;
        const SqlResult streamed = ExecuteSqlRows(conn_, "SELECT * FROM V WHERE k = ?", {key}, [&](const QVariant *v, int n) {
            ++rows;
            handed.assign(v, v + n);
        });
        ASSERT_TRUE(streamed.ok()) << qPrintable(streamed.error);
        EXPECT_TRUE(streamed.rows.empty());
        ASSERT_EQ(rows, 1);
        ASSERT_EQ(int(handed.size()), theirs.count());
        for (int i = 0; i < theirs.count(); ++i) {
            SCOPED_TRACE(theirs.fieldName(i).toStdString());
            EXPECT_EQ(mine.rows[0].fieldName(i), theirs.fieldName(i));
            const QVariant a = mine.rows[0].value(i), b = theirs.value(i);
            EXPECT_EQ(a.isNull(), b.isNull());
            EXPECT_EQ(a.typeId(), b.typeId());
            EXPECT_EQ(a, b);
            const QVariant &h = handed[size_t(i)];
            EXPECT_EQ(h.isNull(), b.isNull());
            EXPECT_EQ(h.typeId(), b.typeId());
            EXPECT_EQ(h, b);
        }
        // A row read typed gives each column as the query layer's value
        // converts: a stored number as a number, a text (even "12") and
        // NULL as none.
        int typedRows = 0;
        const SqlResult typed = ExecuteSqlRowsTyped(conn_, "SELECT * FROM V WHERE k = ?", {key}, [&](const SqlRowRef &row) {
            ++typedRows;
            ASSERT_EQ(row.count(), theirs.count());
            for (int i = 0; i < theirs.count(); ++i) {
                SCOPED_TRACE(theirs.fieldName(i).toStdString());
                const QVariant b = theirs.value(i);
                EXPECT_EQ(row.isNull(i), b.isNull());
                EXPECT_EQ(row.toLongLong(i), b.toLongLong());
                EXPECT_EQ(row.toInt(i), b.toInt());
                EXPECT_EQ(row.toDouble(i), b.toDouble());
                EXPECT_EQ(row.toString(i), b.toString());
                EXPECT_EQ(row.toString(i).isNull(), b.toString().isNull());
                const bool numeric = b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Double;
                EXPECT_EQ(row.number(i), !b.isNull() && numeric ? std::optional<double>(b.toDouble()) : std::nullopt);
                EXPECT_EQ(row.value(i), b);
            }
        });
        ASSERT_TRUE(typed.ok()) << qPrintable(typed.error);
        EXPECT_EQ(typedRows, 1);
    }
    // A null text is NULL in the database, an empty one is not.
    EXPECT_EQ(ExecuteSql(conn_, "SELECT COUNT(*) FROM V WHERE t IS NULL").scalar().toInt(), 1);
    EXPECT_EQ(ExecuteSql(conn_, "SELECT COUNT(*) FROM V WHERE t = ''").scalar().toInt(), 1);
}

// A stored value as the reports print it: text exactly as stored (a
// number in a text column keeps its zeros and its form), a whole number
// without a fraction, other numbers as they read, NULL empty.
TEST(StoredValue, TextAsStoredWholeNumbersWithoutFraction)
{
    const struct {
        QVariant value;
        const char *text;
    } cases[] = {
        {QStringLiteral("007"), "007"},   {QStringLiteral("12.0"), "12.0"}, {QStringLiteral(" 5 "), " 5 "},
        {QStringLiteral("Mazda"), "Mazda"}, {QString(""), ""},               {QVariant(), ""},
        {3.0, "3"},                        {2.5, "2.5"},                     {qlonglong(100042), "100042"},
        {QVariant(int(-4)), "-4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoredValueText(c.value).toStdString(), c.text);
    }
}

// A kept statement over a table whose columns change reads the new
// columns; the statement text alone does not pin them.
TEST_F(Executor, KeptStatementFollowsASchemaChange)
{
    ASSERT_TRUE(ExecuteSql(conn_, "INSERT INTO Driver VALUES ('A', '1')").ok());
    const QString all = QStringLiteral("SELECT * FROM Driver");
    EXPECT_EQ(ExecuteSql(conn_, all).rows.at(0).count(), 2);
    ASSERT_TRUE(ExecuteSql(conn_, "ALTER TABLE Driver ADD COLUMN Dr_Name VARCHAR(20)").ok());
    ASSERT_TRUE(ExecuteSql(conn_, "UPDATE Driver SET Dr_Name = ?", {"Ann"}).ok());
    SqlResult r = ExecuteSql(conn_, all);
    ASSERT_EQ(r.rows.at(0).count(), 3);
    EXPECT_EQ(r.value(0, "Dr_Name").toString(), "Ann");
    ASSERT_TRUE(ExecuteSql(conn_, "ALTER TABLE Driver DROP COLUMN Dr_Number").ok());
    r = ExecuteSql(conn_, all);
    ASSERT_EQ(r.rows.at(0).count(), 2);
    EXPECT_FALSE(RecordsetHasField(r, "Dr_Number"));
    EXPECT_EQ(r.value(0, 1).toString(), "Ann");
    // A table dropped under a kept statement is an error, not a crash.
    ASSERT_TRUE(ExecuteSql(conn_, "DROP TABLE Driver").ok());
    EXPECT_EQ(ExecuteSql(conn_, all).status, SqlResult::Status::Error);
}

// The executor's behaviour that does not depend on the engine, on both.
class ExecutorOnBothEngines : public test::EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        const QString nocase = engine() == DbEngine::Sqlite ? QStringLiteral(" COLLATE NOCASE") : QString();
        ASSERT_TRUE(ExecuteSql(db(), "CREATE TABLE XDriver (Dr_ClassDes VARCHAR(10)" + nocase + ", Dr_Number VARCHAR(10))").ok());
    }
};

TEST_P(ExecutorOnBothEngines, ReturnsRowsAndBindsValues)
{
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XDriver VALUES (?, ?)", {"SS", "12"}).ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XDriver VALUES (?, ?)", {"ss", "O'NEIL"}).ok());
    const SqlResult r = ExecuteSql(db(), "SELECT Dr_Number FROM XDriver WHERE Dr_ClassDes = ? ORDER BY Dr_Number", {"Ss"});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r.value(0, "DR_NUMBER").toString(), "12");
    EXPECT_EQ(r.value(1, 0).toString(), "O'NEIL");
    EXPECT_EQ(ExecuteSql(db(), "SELECT count(*) FROM XDriver").scalar().toInt(), 2);
}

TEST_P(ExecutorOnBothEngines, HandsEveryRowInOrderOnce)
{
    for (int i = 1; i <= 300; ++i)
        ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XDriver VALUES (?, ?)", {"C" + QString::number(i % 7), QString::number(i)}).ok());
    QStringList seen;
    const SqlResult r = ExecuteSqlRows(db(), "SELECT Dr_Number, Dr_ClassDes FROM XDriver WHERE Dr_ClassDes <> ? ORDER BY Dr_Number",
                                       {"c0"}, [&](const QVariant *v, int n) {
                                           EXPECT_EQ(n, 2);
                                           seen << v[0].toString() + u'/' + v[1].toString();
                                       });
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_TRUE(r.rows.empty());
    QStringList expected;
    for (int i = 1; i <= 300; ++i)
        if (i % 7 != 0)
            expected << QString::number(i) + u'/' + "C" + QString::number(i % 7);
    expected.sort(); // text order of the numbers, as ORDER BY on a text column
    EXPECT_EQ(seen, expected);
    // Read typed, the same rows in the same order.
    QStringList typed;
    const SqlResult t = ExecuteSqlRowsTyped(db(), "SELECT Dr_Number, Dr_ClassDes FROM XDriver WHERE Dr_ClassDes <> ? ORDER BY Dr_Number",
                                            {"c0"}, [&](const SqlRowRef &row) {
                                                EXPECT_EQ(row.count(), 2);
                                                typed << row.toString(0) + u'/' + row.toString(1);
                                            });
    ASSERT_TRUE(t.ok()) << qPrintable(t.error);
    EXPECT_EQ(typed, expected);

    // A failed read says so and hands nothing.
    int handed = 0;
    const SqlResult bad = ExecuteSqlRows(db(), "SELECT x FROM NoSuchTable", {}, [&](const QVariant *, int) { ++handed; });
    EXPECT_EQ(bad.status, SqlResult::Status::Error);
    EXPECT_FALSE(bad.error.isEmpty());
    EXPECT_EQ(handed, 0);
}

TEST_P(ExecutorOnBothEngines, ReportsEveryErrorToTheCaller)
{
    const SqlResult syntax = ExecuteSql(db(), "SELEKT 1");
    EXPECT_EQ(syntax.status, SqlResult::Status::Error);
    EXPECT_FALSE(syntax.error.isEmpty());
    const SqlResult missing = ExecuteSql(db(), "SELECT x FROM NoSuchTable");
    EXPECT_EQ(missing.status, SqlResult::Status::Error);
    DbConnection none;
    EXPECT_EQ(ExecuteSql(none, "SELECT 1").status, SqlResult::Status::Error);
    EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(ExecutorOnBothEngines, TransactionRollsBackUnlessCommitted)
{
    {
        SqlTransaction tx(db());
        ASSERT_TRUE(tx.active());
        ExecuteSql(db(), "INSERT INTO XDriver VALUES ('A','1')");
    }
    EXPECT_EQ(ExecuteSql(db(), "SELECT count(*) FROM XDriver").scalar().toInt(), 0);
    {
        SqlTransaction tx(db());
        ExecuteSql(db(), "INSERT INTO XDriver VALUES ('A','1')");
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(ExecuteSql(db(), "SELECT count(*) FROM XDriver").scalar().toInt(), 1);
}

TEST_P(ExecutorOnBothEngines, RefusesWhatItCannotRunAsOneStatement)
{
    struct Case {
        const char *sql;
        QVariantList binds;
    } cases[] = {
        {"INSERT INTO XDriver VALUES ('A','1'); DELETE FROM XDriver", {}},
        {"INSERT INTO XDriver VALUES (?, ?)", {"A"}},
        {"INSERT INTO XDriver VALUES (?, ?)", {"A", "1", "extra"}},
        {"INSERT INTO XDriver VALUES ('A', '1')", {"unused"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const SqlResult r = ExecuteSql(db(), c.sql, c.binds);
        EXPECT_EQ(r.status, SqlResult::Status::Error);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(ExecuteSql(db(), "SELECT count(*) FROM XDriver").scalar().toInt(), 0);
    // A constraint failure reports the engine's words and leaves the
    // statement usable.
    ASSERT_TRUE(ExecuteSql(db(), "CREATE UNIQUE INDEX ux ON XDriver (Dr_ClassDes, Dr_Number)").ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XDriver VALUES (?, ?)", {"A", "1"}).ok());
    const SqlResult dup = ExecuteSql(db(), "INSERT INTO XDriver VALUES (?, ?)", {"A", "1"});
    EXPECT_EQ(dup.status, SqlResult::Status::Error);
    EXPECT_TRUE(dup.error.contains(engine() == DbEngine::Sqlite ? "UNIQUE constraint failed" : "Duplicate entry"))
        << qPrintable(dup.error);
    EXPECT_TRUE(ExecuteSql(db(), "INSERT INTO XDriver VALUES (?, ?)", {"A", "2"}).ok());
}

// A statement the executor keeps prepared holds none of the rows it last
// read once the caller has them: a desk runs the same query for a car's
// runs all day, and the rows it held would grow with every run.
TEST_P(ExecutorOnBothEngines, KeptStatementHoldsNoRowsOnceRead)
{
    ASSERT_TRUE(ExecuteSql(db(), "CREATE TABLE XRows (Cls VARCHAR(10), Note VARCHAR(250))").ok());
    const QString note(200, u'n');
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XRows VALUES (?, ?)", {"A", note}).ok());
    ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XRows VALUES (?, ?)", {"B", note}).ok());
    // The row of class A doubled eleven times: 2048 rows of 200 characters,
    // over 400 KB read in one result.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(ExecuteSql(db(), "INSERT INTO XRows SELECT Cls, Note FROM XRows WHERE Cls = 'A'").ok());
    const QString sql = QStringLiteral("SELECT Note FROM XRows WHERE Cls = ?");
    // Prepared and kept on a one-row read first.
    ASSERT_EQ(ExecuteSql(db(), sql, {"B"}).size(), 1u);
    const size_t before = test::HeapInUse();
    {
        const SqlResult all = ExecuteSql(db(), sql, {"A"});
        ASSERT_TRUE(all.ok());
        ASSERT_EQ(all.size(), 2048u);
        EXPECT_EQ(all.value(2047, 0).toString(), note);
    }
    // What stays after the read may be the size of a row or two, never
    // the 2048 rows (410 KB of text alone).
    const qint64 held = qint64(test::HeapInUse()) - qint64(before);
    EXPECT_LT(held, 32 * 1024) << "the kept statement holds " << held << " bytes after its rows were read";
    // Still kept and usable, on both sizes of result.
    EXPECT_EQ(ExecuteSql(db(), sql, {"A"}).size(), 2048u);
    EXPECT_EQ(ExecuteSql(db(), sql, {"B"}).size(), 1u);
}

VM_INSTANTIATE_ENGINES(ExecutorOnBothEngines);

} // namespace
