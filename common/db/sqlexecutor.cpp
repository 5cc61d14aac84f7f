#include "db/sqlexecutor.h"

#include "core/datafolder.h"
#include "core/safefile.h"
#include "db/statementcache.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

namespace vm {

namespace {

bool g_logging = false;
QString g_logPath;

QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

bool appendLog(const QString &line)
{
    return AppendFileSafely(sqlLogPath(), (line + QStringLiteral("\r\n")).toUtf8());
}

// A MariaDB connection that is not open any more (its server went and it
// could not be opened again yet): every statement on it is lost, whatever
// the driver says (it says nothing at all).
bool serverConnectionClosed(const DbConnection &conn)
{
    return conn.engine() == DbEngine::MariaDb && !conn.db().isOpen();
}

QString closedConnectionText(const DbConnection &conn)
{
    return QStringLiteral("The connection to the server ") + conn.location()
           + QStringLiteral(" is closed: the server went away and has not answered since.");
}

void fail(SqlResult &r, const DbConnection &conn, const QSqlError &e)
{
    const Dialect &d = conn.dialect();
    const bool closed = serverConnectionClosed(conn);
    r.status = d.isLockError(e)                   ? SqlResult::Status::Locked
               : d.isConnectionLost(e) || closed ? SqlResult::Status::Lost
                                                 : SqlResult::Status::Error;
    r.error = e.text();
    r.nativeCode = e.nativeErrorCode();
    // Never a failure without a word: say what failed.
    if (r.error.trimmed().isEmpty())
        r.error = closed ? closedConnectionText(conn)
                         : QStringLiteral("The database refused the statement without giving a reason") +
                               (r.nativeCode.isEmpty() ? QString() : QStringLiteral(" (error ") + r.nativeCode + u')') +
                               QStringLiteral(" on ") + conn.location() + u'.';
}

// Hands rows to a visitor (or a typed reader), counting them; neither: rows
// kept in the result.
struct RowSink {
    const SqlRowVisitor *visit = nullptr;
    int handed = 0;
    const SqlRowReader *read = nullptr;
    bool hands() const { return visit || read; }
    void hand(const QVariant *values, int count)
    {
        ++handed;
        if (read)
            (*read)(SqlRowRef(values, count));
        else
            (*visit)(values, count);
    }
};

// Reads the rows (or the counts) of an executed query into the result, or
// hands them to the sink's visitor.
bool collect(QSqlQuery &q, SqlResult &r, const DbConnection &conn, RowSink *sink)
{
    if (q.isSelect()) {
        std::vector<QVariant> values;
        while (q.next()) {
            if (!sink || !sink->hands()) {
                r.rows.push_back(q.record());
                continue;
            }
            if (values.empty())
                values.resize(size_t(q.record().count()));
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = q.value(int(i));
            sink->hand(values.data(), int(values.size()));
        }
        if (q.lastError().isValid()) {
            fail(r, conn, q.lastError());
            r.rows.clear();
            return false;
        }
    } else {
        r.rowsAffected = q.numRowsAffected();
        r.lastInsertId = q.lastInsertId();
    }
    r.status = SqlResult::Status::Ok;
    return true;
}

int bindText(sqlite3_stmt *stmt, int index, const QString &s)
{
    return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// Binds a value the way the query layer's SQLite driver does: a null value
// (also a null text) as NULL, numbers as numbers, bytes as a blob, the rest
// as its text.
int bindNative(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString *s = static_cast<const QString *>(v.constData());
        return s->isNull() ? sqlite3_bind_null(stmt, index) : bindText(stmt, index, *s);
    }
    case QMetaType::QByteArray: {
        const QByteArray *b = static_cast<const QByteArray *>(v.constData());
        if (b->isNull())
            return sqlite3_bind_null(stmt, index);
        return sqlite3_bind_blob(stmt, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int(stmt, index, v.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.isNull() ? sqlite3_bind_null(stmt, index) : bindText(stmt, index, d.toString(Qt::ISODateWithMs));
    }
    default:
        return bindText(stmt, index, v.toString());
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    }
}

// A lock held by another connection is Locked; every other failure Error.
SqlResult::Status failureOf(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? SqlResult::Status::Locked : SqlResult::Status::Error;
}

void failNative(SqlResult &r, sqlite3 *db, int rc, const char *what)
{
    r.status = failureOf(rc);
    r.error = QString::fromUtf8(sqlite3_errmsg(db)) + u' ' + QLatin1String(what);
    r.nativeCode = QString::number(rc);
}

// Runs a statement on the SQLite handle directly. Kept statements are
// reset and cleared after the run, so none keeps a read open.
SqlResult runNative(DbConnection &conn, sqlite3 *db, const QString &sql, const QVariantList &binds, RowSink *sink)
{
    SqlResult r;
    StatementCache &cache = *conn.statements();
    NativeStatement *st = cache.native(sql, &r.error, &r.nativeCode);
    if (!st) {
        r.status = failureOf(r.nativeCode.toInt());
        return r;
    }
    sqlite3_stmt *stmt = st->stmt;
    if (!stmt) { // only a comment or white space
        r.status = SqlResult::Status::Ok;
        r.rowsAffected = 0;
        return r;
    }
    const int params = sqlite3_bind_parameter_count(stmt);
    if (params != binds.size()) {
        r.status = SqlResult::Status::Error;
        r.error = QStringLiteral(" Parameter count mismatch");
        r.nativeCode = QString::number(SQLITE_RANGE);
        return r;
    }
    for (int i = 0; i < params; ++i) {
        const int rc = bindNative(stmt, i + 1, binds[i]);
        if (rc != SQLITE_OK) {
            failNative(r, db, rc, "Parameter count mismatch");
            sqlite3_clear_bindings(stmt);
            return r;
        }
    }
    int rc;
    int columns = -1;
    const bool visiting = sink && sink->visit;
    const bool reading = sink && sink->read;
    std::vector<QVariant> values; // the row handed to the visitor
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (columns < 0) {
            // A schema change since the last run prepares the statement
            // anew inside the step; its columns may differ now.
            st->refreshColumns();
            columns = sqlite3_column_count(stmt);
            values.resize(visiting ? size_t(columns) : 0);
        }
        if (reading) {
            ++sink->handed;
            (*sink->read)(SqlRowRef(stmt, columns));
            continue;
        }
        if (visiting) {
            for (int i = 0; i < columns; ++i)
                values[size_t(i)] = columnValue(stmt, i);
            ++sink->handed;
            (*sink->visit)(values.data(), columns);
            continue;
        }
        QSqlRecord rec = st->columns;
        for (int i = 0; i < columns; ++i)
            rec.setValue(i, columnValue(stmt, i));
        r.rows.push_back(std::move(rec));
    }
    if (rc != SQLITE_DONE) {
        // The statement's own code, not the reset's.
        failNative(r, db, sqlite3_extended_errcode(db), "Unable to fetch row");
        r.rows.clear();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        cache.forgetNative(sql);
        return r;
    }
    if (columns < 0)
        st->refreshColumns();
    if (sqlite3_column_count(stmt) == 0) {
        r.rowsAffected = sqlite3_changes(db);
        const qint64 id = sqlite3_last_insert_rowid(db);
        if (id != 0)
            r.lastInsertId = QVariant(qlonglong(id));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    r.status = SqlResult::Status::Ok;
    return r;
}

// Why a statement text cannot run as one statement with `values` bound
// values: a second statement after a ";", or a count of "?" placeholders
// other than the count of values (quoted texts and names are skipped).
// Empty when it can.
QString notOneStatement(const QString &sql, qsizetype values)
{
    qsizetype marks = 0;
    QChar quote;
    bool ended = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (ended) {
            if (!c.isSpace())
                return QStringLiteral("Only one statement can run at a time.");
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'?')
            ++marks;
        else if (c == u';')
            ended = true;
    }
    if (marks != values)
        return QStringLiteral("The statement has %1 placeholders but %2 values were given.").arg(marks).arg(values);
    return QString();
}

SqlResult runOnce(DbConnection &conn, const QString &sql, const QVariantList &binds, RowSink *sink)
{
    SqlResult r;
    if (!conn.isOpen()) {
        r.status = SqlResult::Status::Error;
        r.error = QStringLiteral("No database connection is open.");
        return r;
    }
    if (conn.engine() == DbEngine::Sqlite && conn.statements()) {
        if (sqlite3 *db = conn.statements()->sqliteHandle())
            return runNative(conn, db, sql, binds, sink);
    }
    if (serverConnectionClosed(conn)) {
        r.status = SqlResult::Status::Lost;
        r.error = closedConnectionText(conn);
        return r;
    }
    // The server would run a second statement of the text, or a statement
    // whose values do not match its placeholders, without a word: refused
    // here as SQLite refuses them.
    if (const QString refused = notOneStatement(sql, binds.size()); !refused.isEmpty()) {
        r.status = SqlResult::Status::Error;
        r.error = refused;
        return r;
    }
    // Statements with values are prepared once per connection and reused.
    const bool keep = conn.statements() && !binds.isEmpty();
    if (!keep) {
        QSqlQuery q(conn.db());
        q.setForwardOnly(true);
        bool ok;
        if (binds.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (int i = 0; ok && i < binds.size(); ++i)
                q.bindValue(i, binds[i]);
            ok = ok && q.exec();
        }
        if (!ok)
            fail(r, conn, q.lastError());
        else
            collect(q, r, conn, sink);
        return r;
    }
    QSqlQuery *q = conn.statements()->prepared(sql, &r.error, &r.nativeCode);
    if (!q) {
        // The prepare reaches the server too: a lock or a lost connection
        // met there is told as such.
        const QString text = r.error;
        fail(r, conn, QSqlError(QString(), text, QSqlError::StatementError, r.nativeCode));
        r.error = text;
        return r;
    }
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds[i]);
    if (!q->exec()) {
        fail(r, conn, q->lastError());
        q->finish();
        conn.statements()->forget(sql);
        return r;
    }
    collect(*q, r, conn, sink);
    // The MariaDB client lets a kept statement's rows go when it is done with
    // them only while a row is still unread; rows read to the end stay until
    // the statement runs again, so a kept statement would hold its last
    // result (a car's runs, growing all day) between runs. Back at the first
    // row they go at once: at most one row stays.
    const size_t read = sink && sink->hands() ? size_t(sink->handed) : r.rows.size();
    if (conn.engine() == DbEngine::MariaDb && read > 1)
        q->first();
    // Done with it: no statement of ours keeps a read open on the database.
    q->finish();
    return r;
}

} // namespace

QVariant SqlResult::value(size_t row, const QString &column) const
{
    if (row >= rows.size())
        return QVariant();
    const QSqlRecord &rec = rows[row];
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return rec.value(i);
    }
    return QVariant();
}

QVariant SqlResult::value(size_t row, int column) const
{
    if (row >= rows.size() || column < 0 || column >= rows[row].count())
        return QVariant();
    return rows[row].value(column);
}

QVariant SqlResult::scalar(const QVariant &fallback) const
{
    if (rows.empty() || rows.front().count() == 0)
        return fallback;
    return rows.front().value(0);
}

namespace {

SqlResult execute(DbConnection &conn, const QString &sql, const QVariantList &binds, const ExecOptions &opt,
                  RowSink *sink)
{
    const bool logging = g_logging;
    if (logging && !appendLog(stamp() + QStringLiteral(" - ") + sql)) {
        SqlResult r;
        r.error = QStringLiteral("Cannot write the SQL log ") + sqlLogPath();
        return r;
    }
    if (conn.inTransaction() && conn.retryableFailureSeen()) {
        // The engine has given up this transaction (MariaDB has already
        // rolled it back after a deadlock): a statement run now would be
        // stored on its own, outside it.
        SqlResult r;
        r.status = SqlResult::Status::Error;
        r.error = QStringLiteral("The transaction met another connection's lock or lost its connection;"
                                 " it must run again from its start.");
        return r;
    }
    if (!conn.inTransaction() && conn.connectionLostSeen()) {
        // The server lost this connection earlier: open it again before a
        // new statement (never inside a transaction, whose work is gone).
        QString why;
        if (!conn.reopen(0, &why)) {
            SqlResult r;
            r.status = SqlResult::Status::Lost;
            r.error = QStringLiteral("The connection to the server is lost and cannot be opened again: ") + why;
            return r;
        }
    }
    SqlResult r = runOnce(conn, sql, binds, sink);
    if (r.status == SqlResult::Status::Lost)
        conn.noteConnectionLost();
    if (r.retryable() && conn.inTransaction()) {
        // Never this statement alone: the whole transaction runs again.
        conn.noteRetryableFailure();
        return r;
    }
    if (r.status == SqlResult::Status::Locked && (!sink || sink->handed == 0)) {
        // Another PC holds the rows: wait and run it once more, unlogged
        // (never after rows were handed over: they would come twice).
        QThread::msleep(static_cast<unsigned long>(qMax(0, opt.lockRetryDelayMs)));
        return runOnce(conn, sql, binds, sink);
    }
    if (r.ok() && logging)
        appendLog(stamp() + QStringLiteral(" - DONE"));
    return r;
}

} // namespace

SqlResult ExecuteSql(DbConnection &conn, const QString &sql, const QVariantList &binds, const ExecOptions &opt)
{
    return execute(conn, sql, binds, opt, nullptr);
}

SqlResult ExecuteSqlRows(DbConnection &conn, const QString &sql, const QVariantList &binds, const SqlRowVisitor &visit,
                         const ExecOptions &opt)
{
    RowSink sink{&visit, 0};
    return execute(conn, sql, binds, opt, &sink);
}

SqlResult ExecuteSqlRowsTyped(DbConnection &conn, const QString &sql, const QVariantList &binds,
                              const SqlRowReader &read, const ExecOptions &opt)
{
    RowSink sink{nullptr, 0, &read};
    return execute(conn, sql, binds, opt, &sink);
}

// The engine's row taken as columnValue hands it over: a number or text
// straight from it, any other value (a blob, a number asked for as text)
// converted from the value ExecuteSqlRows would hand over.
QVariant SqlRowRef::value(int i) const
{
    return stmt_ ? columnValue(stmt_, i) : values_[i];
}

bool SqlRowRef::isNull(int i) const
{
    return stmt_ ? sqlite3_column_type(stmt_, i) == SQLITE_NULL : values_[i].isNull();
}

int SqlRowRef::nativeType(int i) const
{
    return stmt_ ? sqlite3_column_type(stmt_, i) : -1;
}

qint64 SqlRowRef::toLongLong(int i) const
{
    const int t = nativeType(i);
    if (t == SQLITE_INTEGER)
        return sqlite3_column_int64(stmt_, i);
    return t == SQLITE_NULL ? 0 : value(i).toLongLong();
}

int SqlRowRef::toInt(int i) const
{
    const int t = nativeType(i);
    if (t == SQLITE_INTEGER)
        return int(sqlite3_column_int64(stmt_, i));
    return t == SQLITE_NULL ? 0 : value(i).toInt();
}

double SqlRowRef::toDouble(int i) const
{
    const int t = nativeType(i);
    if (t == SQLITE_FLOAT)
        return sqlite3_column_double(stmt_, i);
    if (t == SQLITE_INTEGER)
        return double(sqlite3_column_int64(stmt_, i));
    return t == SQLITE_NULL ? 0 : value(i).toDouble();
}

QString SqlRowRef::toString(int i) const
{
    const int t = nativeType(i);
    if (t == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i)),
                                 sqlite3_column_bytes(stmt_, i));
    return t == SQLITE_NULL ? QString() : value(i).toString();
}

std::optional<QByteArrayView> SqlRowRef::utf8Text(int i) const
{
    if (nativeType(i) != SQLITE_TEXT)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i));
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, i));
}

std::optional<double> SqlRowRef::number(int i) const
{
    const int t = nativeType(i);
    if (t == SQLITE_FLOAT)
        return sqlite3_column_double(stmt_, i);
    if (t == SQLITE_INTEGER)
        return double(sqlite3_column_int64(stmt_, i));
    if (stmt_)
        return std::nullopt;
    const QVariant &v = values_[i];
    return !v.isNull() && IsNumberValue(v) ? std::optional<double>(v.toDouble()) : std::nullopt;
}

bool IsNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

void setSqlLogging(bool on) { g_logging = on; }
bool sqlLogging() { return g_logging; }
void setSqlLogPath(const QString &path) { g_logPath = path; }
QString sqlLogPath()
{
    return g_logPath.isEmpty() ? DataFolder::filePath(QStringLiteral("SqlLog.txt")) : g_logPath;
}

bool ConnectionTableExists(DbConnection &conn, const QString &table)
{
    if (!conn.isOpen())
        return false;
    const QStringList tables = conn.db().tables(QSql::AllTables);
    for (const QString &t : tables) {
        if (t.toUpper() == table.toUpper())
            return true;
    }
    return false;
}

QStringList TableColumns(DbConnection &conn, const QString &table)
{
    QStringList out;
    if (!conn.isOpen() || !ConnectionTableExists(conn, table.trimmed()))
        return out;
    const QSqlRecord rec = conn.db().record(table.trimmed());
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

bool FindColumnInSchema(DbConnection &conn, const QString &table, const QString &column)
{
    const QStringList cols = TableColumns(conn, table);
    for (const QString &c : cols) {
        if (c.toUpper() == column.toUpper())
            return true;
    }
    return false;
}

bool ColumnExists(DbConnection &conn, const QString &table, const QString &column)
{
    return FindColumnInSchema(conn, table, column);
}

QString StoredValueText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // Text is kept as it was stored, never read as a number first.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && d == qint64(d))
        return QString::number(qint64(d));
    return v.toString();
}

bool RecordsetHasField(const QSqlRecord &record, const QString &field)
{
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).toUpper() == field.toUpper())
            return true;
    }
    return false;
}

bool RecordsetHasField(const SqlResult &result, const QString &field)
{
    return !result.rows.empty() && RecordsetHasField(result.rows.front(), field);
}

SqlTransaction::SqlTransaction(DbConnection &conn, const ExecOptions &opt) : conn_(conn)
{
    // The start itself is one statement outside a transaction: a lock met
    // there is waited for and tried once more.
    const QString isolation = conn_.dialect().writeIsolation();
    if (!isolation.isEmpty()) {
        begin_ = ExecuteSql(conn_, isolation, {}, opt);
        if (!begin_.ok())
            return;
    }
    begin_ = ExecuteSql(conn_, conn_.dialect().beginWrite(), {}, opt);
    active_ = begin_.ok();
    if (active_) {
        conn_.clearRetryableFailure();
        conn_.setInTransaction(true);
    }
}

SqlTransaction::~SqlTransaction()
{
    if (active_)
        rollback();
}

bool SqlTransaction::commit(QString *error)
{
    if (!active_) {
        if (error)
            *error = begin_.error.isEmpty() ? QStringLiteral("No transaction") : begin_.error;
        return false;
    }
    if (conn_.retryableFailureSeen()) {
        if (error)
            *error = QStringLiteral("The transaction met another connection's lock or lost its connection.");
        rollback();
        return false;
    }
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("COMMIT"));
    if (!r.ok()) {
        commitUnknown_ = r.status == SqlResult::Status::Lost;
        if (error)
            *error = r.error;
        rollback();
        return false;
    }
    active_ = false;
    conn_.setInTransaction(false);
    return true;
}

void SqlTransaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    conn_.setInTransaction(false);
    // A connection the server lost has no transaction left to roll back.
    if (!conn_.connectionLostSeen())
        ExecuteSql(conn_, QStringLiteral("ROLLBACK"));
}

QString TxResult::describe(const QString &workError) const
{
    QString why = error.isEmpty() ? workError : error;
    if (why.isEmpty())
        why = QStringLiteral("the database refused it");
    if (outcomeUnknown)
        why += QStringLiteral(" (the connection went while it was being committed: check whether it is stored"
                              " before doing it again)");
    else if (outcome == TxOutcome::GaveUp && connectionLost)
        why += QStringLiteral(" (the connection to the server was lost and could not be opened again in %1 tries)")
                   .arg(attempts);
    else if (outcome == TxOutcome::GaveUp)
        why += QStringLiteral(" (other desks held the rows through %1 tries)").arg(attempts);
    return why;
}

TxResult RunInTransaction(DbConnection &conn, const std::function<bool(SqlTransaction &)> &work,
                          const TxOptions &opt)
{
    TxResult result;
    const int attempts = qMax(1, opt.attempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        result.attempts = attempt;
        // A connection that does not wait for its server tries it once, at
        // once, and gives up when it does not answer.
        const bool waitForServer = conn.waitsForLostServer();
        if (attempt > 1 && (waitForServer || !conn.connectionLostSeen())) {
            const int lo = qMax(0, opt.backoffMinMs);
            const int hi = qMax(lo, opt.backoffMaxMs);
            QThread::msleep(static_cast<unsigned long>(lo + QRandomGenerator::global()->bounded(hi - lo + 1)));
        }
        if (conn.connectionLostSeen()) {
            // A server restart or a killed connection: the work runs again
            // on a new connection to the same database.
            QString error;
            if (!conn.reopen(waitForServer ? opt.reconnectWaitMs : 0, &error)) {
                result.error = error;
                if (!waitForServer)
                    break;
                continue;
            }
            ++result.reconnects;
        }
        conn.clearRetryableFailure();
        SqlTransaction tx(conn);
        if (!tx.active()) {
            result.error = tx.beginResult().error;
            if (tx.beginResult().retryable())
                continue;
            result.outcome = TxOutcome::Failed;
            return result;
        }
        const bool done = work(tx);
        if (done && !conn.retryableFailureSeen()) {
            QString error;
            if (tx.commit(&error)) {
                result.outcome = TxOutcome::Committed;
                result.error.clear();
                return result;
            }
            result.error = error;
            if (tx.commitOutcomeUnknown()) {
                result.outcome = TxOutcome::Failed;
                result.outcomeUnknown = true;
                return result;
            }
        }
        tx.rollback();
        if (conn.retryableFailureSeen())
            continue;
        result.outcome = done ? TxOutcome::Failed : TxOutcome::Abandoned;
        return result;
    }
    result.outcome = TxOutcome::GaveUp;
    result.connectionLost = conn.connectionLostSeen();
    return result;
}

TxResult RunInTransaction(DbConnection &conn, const std::function<bool()> &work, const TxOptions &opt)
{
    return RunInTransaction(conn, [&work](SqlTransaction &) { return work(); }, opt);
}

} // namespace vm
