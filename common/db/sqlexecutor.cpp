#include "db/sqlexecutor.h"

#include "core/datafolder.h"
#include "db/statementcache.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QThread>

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
    QFile f(sqlLogPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    return f.write(bytes) == bytes.size();
}

void fail(SqlResult &r, const DbConnection &conn, const QSqlError &e)
{
    r.status = conn.dialect().isLockError(e) ? SqlResult::Status::Locked : SqlResult::Status::Error;
    r.error = e.text();
    r.nativeCode = e.nativeErrorCode();
}

// Reads the rows (or the counts) of an executed query into the result.
bool collect(QSqlQuery &q, SqlResult &r, const DbConnection &conn)
{
    if (q.isSelect()) {
        while (q.next())
            r.rows.push_back(q.record());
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

SqlResult runOnce(DbConnection &conn, const QString &sql, const QVariantList &binds)
{
    SqlResult r;
    if (!conn.isOpen()) {
        r.status = SqlResult::Status::Error;
        r.error = QStringLiteral("No database connection is open.");
        return r;
    }
    // Statements with values are prepared once per connection and reused;
    // so are SQLite's transaction statements, which every write runs.
    const bool keep = conn.statements()
                      && (!binds.isEmpty()
                          || (conn.engine() == DbEngine::Sqlite
                              && (sql == QLatin1String("COMMIT") || sql == QLatin1String("ROLLBACK")
                                  || sql == conn.dialect().beginWrite())));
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
            collect(q, r, conn);
        return r;
    }
    QSqlQuery *q = conn.statements()->prepared(sql, &r.error, &r.nativeCode);
    if (!q) {
        r.status = SqlResult::Status::Error;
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
    collect(*q, r, conn);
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

SqlResult ExecuteSql(DbConnection &conn, const QString &sql, const QVariantList &binds,
                     const ExecOptions &opt)
{
    const bool logging = g_logging;
    if (logging && !appendLog(stamp() + QStringLiteral(" - ") + sql)) {
        SqlResult r;
        r.error = QStringLiteral("Cannot write the SQL log ") + sqlLogPath();
        return r;
    }
    SqlResult r = runOnce(conn, sql, binds);
    if (r.status == SqlResult::Status::Locked) {
        // Another PC holds the rows: wait and run it once more, unlogged.
        QThread::msleep(static_cast<unsigned long>(qMax(0, opt.lockRetryDelayMs)));
        return runOnce(conn, sql, binds);
    }
    if (r.ok() && logging)
        appendLog(stamp() + QStringLiteral(" - DONE"));
    return r;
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
    begin_ = ExecuteSql(conn_, conn_.dialect().beginWrite(), {}, opt);
    active_ = begin_.ok();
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
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("COMMIT"));
    if (!r.ok()) {
        if (error)
            *error = r.error;
        rollback();
        return false;
    }
    active_ = false;
    return true;
}

void SqlTransaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    ExecuteSql(conn_, QStringLiteral("ROLLBACK"));
}

} // namespace vm
