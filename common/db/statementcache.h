#pragma once
// Prepared statements of one connection, kept so that a statement the desk
// runs for every timed run is prepared once, not once per run. Bounded: the
// least recently used statement is dropped past the limit.
//
// On SQLite the statements are the engine's own, run directly on the
// connection's handle: a timed run is a dozen statements, and the generic
// query layer costs more per statement than the statement itself.

#include <QHash>
#include <QSqlRecord>
#include <QString>

#include <list>
#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace vm {

// One SQLite statement, prepared, with the empty record of its columns.
struct NativeStatement {
    sqlite3_stmt *stmt = nullptr;
    QSqlRecord columns; // names and declared types; no values
    int prepares = 0;   // the engine's count of automatic re-prepares
    // Reads the columns again when the engine has prepared the statement
    // anew since they were read.
    void refreshColumns();
    NativeStatement() = default;
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;
    ~NativeStatement();
};

class StatementCache {
public:
    explicit StatementCache(const QString &connectionName, size_t limit = 128);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The prepared query for `sql`, prepared now when it is not kept yet;
    // nullptr (and *error) when the engine refuses to prepare it.
    QSqlQuery *prepared(const QString &sql, QString *error, QString *nativeCode);
    // Drops a statement (after an error that may have left it unusable).
    void forget(const QString &sql);

    // The SQLite handle of the connection; nullptr on another engine or
    // when the connection is not open.
    sqlite3 *sqliteHandle();
    // The SQLite statement for `sql`, prepared now when it is not kept yet;
    // nullptr (and *error, *nativeCode) when the engine refuses it.
    NativeStatement *native(const QString &sql, QString *error, QString *nativeCode);
    void forgetNative(const QString &sql);

private:
    struct Entry;
    struct NativeEntry;
    QString connection_;
    size_t limit_;
    std::list<Entry> entries_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
    std::list<NativeEntry> native_; // most recently used first
    QHash<QString, std::list<NativeEntry>::iterator> nativeIndex_;
    sqlite3 *handle_ = nullptr;
    bool handleLooked_ = false;
};

// Prepares one SQLite statement and the record of its columns. A text
// holding more than one statement is refused.
std::unique_ptr<NativeStatement> PrepareNative(sqlite3 *db, const QString &sql, bool persistent, QString *error,
                                               QString *nativeCode);

} // namespace vm
