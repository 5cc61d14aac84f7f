#include "db/statementcache.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace vm {

struct StatementCache::Entry {
    QString sql;
    std::unique_ptr<QSqlQuery> query;
};

StatementCache::StatementCache(const QString &connectionName, size_t limit)
    : connection_(connectionName), limit_(limit)
{
}

StatementCache::~StatementCache() = default;

QSqlQuery *StatementCache::prepared(const QString &sql, QString *error, QString *nativeCode)
{
    auto it = index_.find(sql);
    if (it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it.value());
        return entries_.front().query.get();
    }
    auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(connection_, false));
    q->setForwardOnly(true);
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

} // namespace vm
