#pragma once
// Every difference between the two database engines lives here: column types
// of the DDL, upserts, lock errors, the "not a database" error, creating a
// database. All other SQL of the suite is plain SQL both engines speak.

#include <QString>
#include <QVariantList>

class QSqlError;

namespace vm {

enum class DbEngine { Sqlite, MariaDb };

struct ColumnDef;

// A text for LIKE ... ESCAPE '!' on either engine: the pattern characters
// of the text ("%", "_" and the escape "!") stand for themselves; with
// `wildcards`, "*" and "?" become "%" and "_".
QString LikePattern(const QString &text, bool wildcards = false);

class Dialect {
public:
    static const Dialect &forEngine(DbEngine engine);
    virtual ~Dialect() = default;

    virtual DbEngine engine() const = 0;
    // The type clause of a column in CREATE TABLE (with its default).
    virtual QString columnType(const ColumnDef &c) const = 0;
    // Clause after the closing parenthesis of CREATE TABLE.
    virtual QString tableOptions() const = 0;
    // The engine reported a lock held by another connection, a lock wait
    // that timed out or a deadlock: the work may succeed when run again
    // (inside a transaction: the whole transaction).
    virtual bool isLockError(const QSqlError &e) const = 0;
    // The connection to the server was lost during the statement: whatever
    // the open transaction held is gone.
    virtual bool isConnectionLost(const QSqlError &e) const = 0;
    // The file or database is not one the engine can read.
    virtual bool isNotADatabase(const QSqlError &e) const = 0;
    // INSERT ... or update the row with the same unique key. `columns` are
    // the inserted columns; `keyColumns` the unique key; the other columns are
    // updated. Placeholders are positional (?).
    virtual QString upsert(const QString &table, const QStringList &columns,
                           const QStringList &keyColumns) const = 0;
    // The condition that the text column `column` begins with `prefix`, its
    // letters compared as the column's collation compares them (ASCII letters
    // without regard to case; the wildcard characters of LIKE match
    // themselves), and the values it binds, in order. On SQLite a range of
    // the column's index: a LIKE with a bound pattern there makes the engine
    // prepare the statement again at every search.
    struct PrefixMatch {
        QString condition;
        QVariantList binds;
    };
    virtual PrefixMatch beginsWith(const QString &column, const QString &prefix) const = 0;
    // " FOR UPDATE" where the engine locks rows read in a transaction, else "".
    virtual QString forUpdate() const = 0;
    // The statement that starts a write transaction.
    virtual QString beginWrite() const = 0;
    // The statement run just before beginWrite(), or "" when none is needed:
    // every read of a write transaction sees what other connections
    // committed before it (after the transaction took its locks), never a
    // snapshot taken at its first read. SQLite's write transaction holds the
    // whole file and needs none.
    virtual QString writeIsolation() const = 0;
    // The statement that starts a transaction whose reads all see one moment
    // of the database (every transaction committed before it, none after),
    // taking no lock that keeps a writer waiting.
    virtual QString beginConsistentRead() const = 0;
    // Creating and altering tables joins the open transaction and goes with
    // its rollback; false: each such statement commits by itself.
    virtual bool transactionalDdl() const = 0;
};

} // namespace vm
