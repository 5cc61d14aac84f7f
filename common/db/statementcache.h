#pragma once
// Prepared statements of one connection, kept so that a statement the desk
// runs for every timed run is prepared once, not once per run. Bounded: the
// least recently used statement is dropped past the limit.

#include <QHash>
#include <QString>

#include <list>
#include <memory>

class QSqlQuery;

namespace vm {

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

private:
    struct Entry;
    QString connection_;
    size_t limit_;
    std::list<Entry> entries_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
};

} // namespace vm
