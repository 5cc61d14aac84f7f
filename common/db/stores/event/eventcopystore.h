#pragma once
// Rows that the split and join of event files move between two events:
// entrants (Driver) and runs (CombTimes) read from one event and written into
// another through two connections, and the event's name (the entrants of
// chosen classes are removed by DriverStore::removeOfClasses). Column names come from the two databases' own
// schemas (only columns both hold, plain names only); values are bound.
// Runs inside the caller's transaction.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// Rows of one table, the values in the order of `columns`.
struct TableRows {
    QStringList columns;
    std::vector<QVariantList> rows;
};

class EventCopyStore {
public:
    explicit EventCopyStore(DbConnection &conn) : conn_(conn) {}

    // The wanted columns (every column when `wanted` is empty, without
    // `skip`) that this event's table holds, as it spells them.
    QStringList columnsOf(const QString &table, const QStringList &wanted, const QStringList &skip = {});
    // Every row of Driver or CombTimes with those columns.
    bool readRows(const QString &table, const QStringList &columns, TableRows *out, QString *error = nullptr);
    bool insertRows(const QString &table, const TableRows &rows, QString *error = nullptr);
    // Every row of Driver or CombTimes.
    bool removeAll(const QString &table, QString *error = nullptr);
    bool setEventName(const QString &name, QString *error = nullptr);
    int rowCount(const QString &table);

private:
    bool knownTable(const QString &table) const;
    DbConnection &conn_;
};

} // namespace vm::db
