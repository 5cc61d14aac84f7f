#pragma once
// The one way every statement of the suite reaches a database.
//
// ExecuteSql runs a statement with bound values and returns a complete
// snapshot of its rows. Outside a transaction, when the engine reports a lock
// held by another connection it waits (1000 ms by default) and runs the
// statement once more; when that fails too the lock is reported to the
// caller. Inside a transaction (SqlTransaction) a statement is never run
// again: a lock, a lock wait that timed out, a deadlock or a lost connection
// fails the whole transaction. The connection notes it, every later statement
// of that transaction is refused without reaching the engine, and the commit
// rolls back; RunInTransaction then runs the whole unit of work again. Every
// other error is reported to the caller as well: nothing is swallowed.
//
// While SQL logging is on, each statement is appended to SqlLog.txt in the
// data folder: a line "<date time> - <statement>" before the run and
// "<date time> - DONE" after it. Bound values are never logged.

#include "db/connection.h"

#include <QByteArrayView>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace vm {

struct SqlResult {
    // Locked: another connection's lock, a lock wait time-out or a deadlock.
    // Lost: the connection to the server went during the statement.
    enum class Status { Ok, Error, Locked, Lost };
    Status status = Status::Error;
    QString error;      // the engine's text; empty on success
    QString nativeCode; // the engine's error number
    std::vector<QSqlRecord> rows;
    QVariant lastInsertId;
    int rowsAffected = -1;

    bool ok() const { return status == Status::Ok; }
    // The work it was part of may succeed when run again.
    bool retryable() const { return status == Status::Locked || status == Status::Lost; }
    explicit operator bool() const { return ok(); }
    bool empty() const { return rows.empty(); }
    size_t size() const { return rows.size(); }
    // Column of a row by name (case-insensitive) or index; null when absent.
    QVariant value(size_t row, const QString &column) const;
    QVariant value(size_t row, int column) const;
    // First column of the first row, or `fallback` when there is none.
    QVariant scalar(const QVariant &fallback = QVariant()) const;
};

struct ExecOptions {
    int lockRetryDelayMs = 1000;
};

SqlResult ExecuteSql(DbConnection &conn, const QString &sql, const QVariantList &binds = {},
                     const ExecOptions &opt = {});

// A row of a read as ExecuteSqlRows hands it over: the `count` values in
// column order, valid only during the call.
using SqlRowVisitor = std::function<void(const QVariant *values, int count)>;

// ExecuteSql for a read of many rows (a whole event's runs): each row is
// handed to `visit` as the engine returns it, and no record is built or
// kept for it; the result holds no rows. Failures as ExecuteSql tells them;
// a lock met outside a transaction is waited for and the statement run
// once more only when no row has been handed over yet.
SqlResult ExecuteSqlRows(DbConnection &conn, const QString &sql, const QVariantList &binds, const SqlRowVisitor &visit,
                         const ExecOptions &opt = {});

// A row of a read as ExecuteSqlRowsTyped hands it over, valid only during the
// call: each column taken as the reader wants it, as the value ExecuteSqlRows
// would hand over converts (a NULL is a null value, 0 and an empty text). On
// SQLite a number or text is taken straight from the engine's row, with no
// value made for it first: a car's runs are read at every stored run.
class SqlRowRef {
public:
    SqlRowRef(sqlite3_stmt *stmt, int count) : stmt_(stmt), count_(count) {}
    SqlRowRef(const QVariant *values, int count) : values_(values), count_(count) {}
    int count() const { return count_; }
    QVariant value(int i) const;
    bool isNull(int i) const;
    qint64 toLongLong(int i) const;
    int toInt(int i) const;
    double toDouble(int i) const;
    QString toString(int i) const;
    // A stored number; none when the value is NULL or not a number (a text).
    std::optional<double> number(int i) const;
    // The column's text as SQLite holds it (its UTF-8 bytes, good until the
    // next row), with no QString made; none unless the value is a text of an
    // SQLite statement (toString gives it then).
    std::optional<QByteArrayView> utf8Text(int i) const;

private:
    int nativeType(int i) const; // SQLite's storage class of the column; -1 on another engine
    sqlite3_stmt *stmt_ = nullptr;
    const QVariant *values_ = nullptr;
    int count_ = 0;
};
using SqlRowReader = std::function<void(const SqlRowRef &row)>;

// Whether a value the engines hand over holds a number (a whole number or a
// double), whatever its value.
bool IsNumberValue(const QVariant &v);

// ExecuteSqlRows with the rows handed over as SqlRowRef.
SqlResult ExecuteSqlRowsTyped(DbConnection &conn, const QString &sql, const QVariantList &binds,
                              const SqlRowReader &read, const ExecOptions &opt = {});

// Program-wide SQL logging switch (off at start).
void setSqlLogging(bool on);
bool sqlLogging();
// Log file; default SqlLog.txt in the data folder.
void setSqlLogPath(const QString &path);
QString sqlLogPath();

// Schema probes. Names compare without regard to case.
bool ConnectionTableExists(DbConnection &conn, const QString &table);
bool FindColumnInSchema(DbConnection &conn, const QString &table, const QString &column);
bool ColumnExists(DbConnection &conn, const QString &table, const QString &column);
bool RecordsetHasField(const QSqlRecord &record, const QString &field);
bool RecordsetHasField(const SqlResult &result, const QString &field);
// Column names of a table as the database holds them; empty when none.
QStringList TableColumns(DbConnection &conn, const QString &table);

// A stored value as text, a whole number of a number column without a
// fraction (3 rather than 3.0); "" for null. Text stays as stored.
QString StoredValueText(const QVariant &v);

// A write transaction that rolls back unless committed.
class SqlTransaction {
public:
    explicit SqlTransaction(DbConnection &conn, const ExecOptions &opt = {});
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool active() const { return active_; }
    const SqlResult &beginResult() const { return begin_; }
    // Commits; refused (rolled back, false) when a statement of the
    // transaction met a lock, a deadlock or a lost connection.
    bool commit(QString *error = nullptr);
    void rollback();
    // The connection went while the COMMIT ran: the server may or may not
    // have stored the transaction.
    bool commitOutcomeUnknown() const { return commitUnknown_; }

private:
    DbConnection &conn_;
    SqlResult begin_;
    bool active_ = false;
    bool commitUnknown_ = false;
};

// How a unit of work run by RunInTransaction ended.
enum class TxOutcome {
    Committed, // every statement of the work is stored
    Abandoned, // the work returned false for a reason of its own; nothing stored
    Failed,    // an error that running again cannot mend; nothing stored (but see
               // TxResult::outcomeUnknown)
    GaveUp,    // another connection kept winning: run again whole and still not stored
};

struct TxResult {
    TxOutcome outcome = TxOutcome::Failed;
    QString error; // the engine's text of the last failure
    int attempts = 0;
    // Failed because the connection went during the COMMIT: the server may
    // have stored it. Never run again, so a stored unit is never doubled.
    bool outcomeUnknown = false;
    int reconnects = 0; // times the lost connection was opened again
    // GaveUp because the server could not be reached again.
    bool connectionLost = false;
    bool committed() const { return outcome == TxOutcome::Committed; }
    // What to tell the operator when it did not commit: the engine's text (or
    // `workError`, the work's own reason) and why running it again did not
    // help.
    QString describe(const QString &workError = QString()) const;
};

struct TxOptions {
    int attempts = 5;       // runs of the whole work at the most
    int backoffMinMs = 10;  // random wait between runs
    int backoffMaxMs = 150;
    // How long a lost MariaDB connection is tried again (a server restart)
    // before the attempt counts as failed.
    int reconnectWaitMs = 10000;
};

// Runs `work` inside one write transaction and commits when it returns true.
// When the engine reports a lock, a deadlock or a lost connection anywhere in
// the transaction (its start and its commit included), the whole transaction
// is rolled back and `work` runs again from the start after a short random
// wait, `opt.attempts` runs at the most. `work` must therefore read what it
// needs inside the transaction and show nothing to anyone until the result
// says Committed. A MariaDB connection the server lost is opened again before
// the next run (see DbConnection::reopen). A connection lost during the
// COMMIT itself is not run again (see TxResult::outcomeUnknown); it is
// opened again by the next unit of work or statement.
TxResult RunInTransaction(DbConnection &conn, const std::function<bool(SqlTransaction &)> &work,
                          const TxOptions &opt = {});

// The same for a unit of work made of store calls: the code above the data
// layer says where a unit of work begins and ends, and runs no SQL itself.
TxResult RunInTransaction(DbConnection &conn, const std::function<bool()> &work, const TxOptions &opt = {});

} // namespace vm
