#include "db/statementcache.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <sqlite3.h>

namespace vm {

namespace {

// The type of a column as the SQLite driver of the query layer names it,
// so records read either way look alike.
QMetaType columnType(const char *declared)
{
    const QByteArray t = QByteArray(declared ? declared : "").toLower();
    if (t.contains("int"))
        return QMetaType::fromType<qlonglong>();
    if (t.contains("double") || t.contains("real") || t.contains("float") || t.contains("numeric"))
        return QMetaType::fromType<double>();
    if (t.contains("blob"))
        return QMetaType::fromType<QByteArray>();
    if (t.contains("bool"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

} // namespace

NativeStatement::~NativeStatement()
{
    sqlite3_finalize(stmt);
}

std::unique_ptr<NativeStatement> PrepareNative(sqlite3 *db, const QString &sql, bool persistent, QString *error,
                                               QString *nativeCode)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()) + 1,
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" Unable to execute statement");
        *nativeCode = QString::number(rc);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        *error = QStringLiteral("Unable to execute multiple statements at a time");
        *nativeCode = QString::number(SQLITE_MISUSE);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    auto out = std::make_unique<NativeStatement>();
    out->stmt = stmt;
    out->prepares = -1;
    out->refreshColumns();
    return out;
}

void NativeStatement::refreshColumns()
{
    if (!stmt)
        return;
    const int now = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (now == prepares)
        return;
    prepares = now;
    columns.clear();
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        QSqlField f(QString::fromUtf8(sqlite3_column_name(stmt, i)).remove(u'"'),
                    columnType(sqlite3_column_decltype(stmt, i)));
        columns.append(f);
    }
}

struct StatementCache::Entry {
    QString sql;
    std::unique_ptr<QSqlQuery> query;
};

struct StatementCache::NativeEntry {
    QString sql;
    std::unique_ptr<NativeStatement> statement;
};

StatementCache::StatementCache(const QString &connectionName, size_t limit)
    : connection_(connectionName), limit_(limit)
{
}

// The engine's statements go first: the connection closes after this.
StatementCache::~StatementCache()
{
    nativeIndex_.clear();
    native_.clear();
}

QSqlQuery *StatementCache::prepared(const QString &sql, QString *error, QString *nativeCode)
{
    auto it = index_.find(sql);
    if (it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it.value());
        return entries_.front().query.get();
    }
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    auto q = std::make_unique<QSqlQuery>(db);
    // Forward only, except on MariaDB: there the executor goes back to the
    // first row once it has read them all, so that the client lets the rows
    // go (its driver never copies them: it reads the client's own).
    q->setForwardOnly(db.driver() && db.driver()->dbmsType() != QSqlDriver::MySqlServer);
    if (!q->prepare(sql)) {
        *error = q->lastError().text();
        *nativeCode = q->lastError().nativeErrorCode();
        return nullptr;
    }
    entries_.push_front(Entry{sql, std::move(q)});
    index_[sql] = entries_.begin();
    if (entries_.size() > limit_) {
        index_.remove(entries_.back().sql);
        entries_.pop_back();
    }
    return entries_.front().query.get();
}

void StatementCache::forget(const QString &sql)
{
    auto it = index_.find(sql);
    if (it == index_.end())
        return;
    entries_.erase(it.value());
    index_.remove(sql);
}

sqlite3 *StatementCache::sqliteHandle()
{
    if (!handleLooked_) {
        handleLooked_ = true;
        const QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen() && db.driver()) {
            const QVariant h = db.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                handle_ = *static_cast<sqlite3 *const *>(h.constData());
        }
    }
    return handle_;
}

NativeStatement *StatementCache::native(const QString &sql, QString *error, QString *nativeCode)
{
    auto it = nativeIndex_.find(sql);
    if (it != nativeIndex_.end()) {
        native_.splice(native_.begin(), native_, it.value());
        return native_.front().statement.get();
    }
    sqlite3 *db = sqliteHandle();
    if (!db) {
        *error = QStringLiteral("No database connection is open.");
        return nullptr;
    }
    std::unique_ptr<NativeStatement> st = PrepareNative(db, sql, true, error, nativeCode);
    if (!st)
        return nullptr;
    native_.push_front(NativeEntry{sql, std::move(st)});
    nativeIndex_[sql] = native_.begin();
    if (native_.size() > limit_) {
        nativeIndex_.remove(native_.back().sql);
        native_.pop_back();
    }
    return native_.front().statement.get();
}

void StatementCache::forgetNative(const QString &sql)
{
    auto it = nativeIndex_.find(sql);
    if (it == nativeIndex_.end())
        return;
    native_.erase(it.value());
    nativeIndex_.remove(sql);
}

} // namespace vm
