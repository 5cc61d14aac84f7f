// Whole copies of event databases.
#include "db/eventcopy.h"

#include "core/safefile.h"
#include "db/connection.h"
#include "db/eventfile.h"
#include "db/sqlexecutor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

bool plainName(const QString &name)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_]+$"));
    return ok.match(name).hasMatch();
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool CompactEventFileInPlace(const QString &path, QString *error)
{
    ConnectionOptions opt;
    opt.writeAheadLog = false; // the file's journal mode is kept
    opt.lockWaitMs = 30000;    // a desk storing a run holds the lock for a moment only
    OpenError why = OpenError::None;
    DbConnection c = DbConnection::openSqlite(path, opt, &why, error);
    if (!c.isOpen())
        return false;
    const SqlResult r = ExecuteSql(c, QStringLiteral("VACUUM"));
    if (!r.ok())
        return fail(error, r.error.isEmpty() ? QStringLiteral("Cannot compact ") + path : r.error);
    // The rebuilt pages into the file itself, which then shrinks as far as
    // no reader still needs the old ones (never waiting for one).
    ExecuteSql(c, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return true;
}

bool EventDatabaseExists(const EventLocation &where, QString *error)
{
    if (!where.isServer())
        return QFileInfo::exists(where.path);
    DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
    if (!server.isOpen())
        return false;
    const SqlResult r = ExecuteSql(
        server, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
        {where.database});
    if (!r.ok())
        return fail(error, r.error);
    return !r.empty();
}

bool CopyTargetTaken(const EventLocation &where, QString *error)
{
    if (!where.isServer())
        return EventDatabaseExists(where, error);
    DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
    if (!server.isOpen())
        return false;
    // A database without tables is what a copy killed between making the
    // database and moving its tables in leaves: the next copy takes it over.
    const SqlResult r = ExecuteSql(
        server, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"),
        {where.database});
    if (!r.ok())
        return fail(error, r.error);
    return r.scalar(0).toInt() > 0;
}

bool CopyEventDatabase(const EventLocation &from, const EventLocation &to, QString *error)
{
    if (from.engine != to.engine)
        return fail(error, QStringLiteral("An event can only be copied to the same kind of database."));
    if (!to.isServer()) {
        // The copy is made whole in a private folder beside the target and
        // only then given the target's name, never over anything there: a
        // link planted at the name is refused, not written through, and a
        // copy ended part way leaves nothing under the name.
        return CopyEventFile(from.path, to.path, false, error);
    }
    if (!from.hasValidDatabaseName() || !to.hasValidDatabaseName())
        return fail(error, QStringLiteral("Not a valid event database name: ") + to.database);
    DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
    if (!server.isOpen())
        return false;
    // Only a database with tables is an event (see EventDatabaseExists).
    const SqlResult exists = ExecuteSql(
        server, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"), {to.database});
    if (!exists.ok())
        return fail(error, exists.error);
    if (exists.scalar(0).toInt() > 0)
        return fail(error, QStringLiteral("The event database ") + to.database + QStringLiteral(" exists already."));
    const SqlResult tables = ExecuteSql(
        server,
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = "
                       "'BASE TABLE'"),
        {from.database});
    if (!tables.ok())
        return fail(error, tables.error);
    QStringList names;
    for (size_t i = 0; i < tables.size(); ++i) {
        const QString table = tables.value(i, 0).toString();
        if (!plainName(table))
            return fail(error, QStringLiteral("Unexpected table name in the event: ") + table);
        names << table;
    }
    // The copy is made in a database of its own and gets its name only when
    // complete: a backup ended part way leaves nothing under the name.
    const QString temp = TemporaryServerDatabaseName();
    const SqlResult made = ExecuteSql(
        server, QStringLiteral("CREATE DATABASE \"%1\" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(temp));
    if (!made.ok())
        return fail(error, made.error);
    auto dropTemp = [&] { ExecuteSql(server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(temp)); };
    // Every name was checked above: letters, digits, '_' and '-' only.
    auto qualified = [](const QString &db, const QString &table) {
        return QStringLiteral("\"%1\".\"%2\"").arg(db, table);
    };
    for (const QString &table : names) {
        const SqlResult like = ExecuteSql(
            server, QStringLiteral("CREATE TABLE %1 LIKE %2").arg(qualified(temp, table), qualified(from.database, table)));
        if (!like.ok()) {
            dropTemp();
            return fail(error, like.error);
        }
    }
    bool ok = false;
    {
        // The rows: every table read at one moment of the event, written in
        // one transaction of a second connection.
        DbConnection target = DbConnection::openMariaDb(eventServer(), temp, {}, nullptr, error);
        if (target.isOpen()) {
            ConsistentRead snapshot(server);
            SqlTransaction tx(target);
            ok = snapshot.active() && tx.active();
            if (!snapshot.active() && error)
                *error = snapshot.error();
            for (const QString &table : names) {
                if (!ok)
                    break;
                ok = CopyTableRows(server, qualified(from.database, table), {}, target,
                                   QStringLiteral("\"%1\"").arg(table), {}, error);
            }
            ok = ok && tx.commit(error);
        }
    }
    if (!ok) {
        dropTemp();
        return false;
    }
    return LandServerDatabase(server, temp, to.database, error);
}

QString TemporaryServerDatabaseName()
{
    return QStringLiteral("vmpart_") + RandomFileSuffix();
}

bool LandServerDatabase(DbConnection &server, const QString &temp, const QString &name, QString *error)
{
    auto drop = [&](const QString &db) { ExecuteSql(server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(db)); };
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!ok.match(temp).hasMatch() || !ok.match(name).hasMatch()) {
        drop(temp);
        return fail(error, QStringLiteral("Not a valid event database name: ") + name);
    }
    const SqlResult tables = ExecuteSql(
        server,
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = "
                       "'BASE TABLE'"),
        {temp});
    if (!tables.ok()) {
        drop(temp);
        return fail(error, tables.error);
    }
    QStringList moves;
    for (size_t i = 0; i < tables.size(); ++i) {
        const QString table = tables.value(i, 0).toString();
        if (!plainName(table)) {
            drop(temp);
            return fail(error, QStringLiteral("Unexpected table name in the event: ") + table);
        }
        moves << QStringLiteral("\"%1\".\"%3\" TO \"%2\".\"%3\"").arg(temp, name, table);
    }
    // The tables arrive under the name in one RENAME TABLE, which the server
    // does as a whole. The database has to be there first; an empty one
    // under the name (a landing killed before its tables came) is taken over.
    const SqlResult taken = ExecuteSql(
        server, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"), {name});
    const SqlResult made =
        taken.ok() && taken.scalar(0).toInt() == 0
            ? ExecuteSql(server, QStringLiteral("CREATE DATABASE IF NOT EXISTS \"%1\" CHARACTER SET utf8mb4 COLLATE "
                                                "utf8mb4_general_ci")
                                     .arg(name))
            : ExecuteSql(server, QStringLiteral("CREATE DATABASE \"%1\" CHARACTER SET utf8mb4 COLLATE "
                                                "utf8mb4_general_ci")
                                     .arg(name));
    if (!made.ok()) {
        drop(temp);
        return fail(error, made.error);
    }
    const SqlResult moved =
        moves.isEmpty() ? made : ExecuteSql(server, QStringLiteral("RENAME TABLE ") + moves.join(QStringLiteral(", ")));
    if (!moved.ok()) {
        drop(temp);
        drop(name);
        return fail(error, moved.error);
    }
    drop(temp);
    return true;
}

ConsistentRead::ConsistentRead(DbConnection &conn) : conn_(conn)
{
    const SqlResult begin = ExecuteSql(conn_, conn_.dialect().beginConsistentRead());
    active_ = begin.ok();
    error_ = begin.error;
    // SQLite fixes the moment at the first read.
    if (active_ && conn_.engine() == DbEngine::Sqlite) {
        const SqlResult first = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        active_ = first.ok();
        error_ = first.error;
    }
    conn_.setInTransaction(active_);
}

ConsistentRead::~ConsistentRead()
{
    if (!active_)
        return;
    conn_.setInTransaction(false);
    conn_.clearRetryableFailure();
    ExecuteSql(conn_, QStringLiteral("ROLLBACK"));
}

bool CopyTableRows(DbConnection &source, const QString &fromTable, const QStringList &fromColumns,
                   DbConnection &target, const QString &toTable, const QStringList &toColumns, QString *error)
{
    auto quoted = [](const QStringList &names) {
        QStringList out;
        for (const QString &n : names)
            out << QLatin1Char('"') + n + QLatin1Char('"');
        return out.join(QLatin1Char(','));
    };
    const SqlResult rows = ExecuteSql(
        source, QStringLiteral("SELECT %1 FROM %2").arg(fromColumns.isEmpty() ? QStringLiteral("*") : quoted(fromColumns),
                                                        fromTable));
    if (!rows.ok())
        return fail(error, rows.error);
    QStringList into = toColumns;
    if (fromColumns.isEmpty()) {
        if (rows.empty())
            return true;
        const QSqlRecord &first = rows.rows.front();
        for (int i = 0; i < first.count(); ++i) {
            if (!plainName(first.fieldName(i)))
                return fail(error, QStringLiteral("Unexpected column name in ") + fromTable + QStringLiteral(": ")
                                       + first.fieldName(i));
            into << first.fieldName(i);
        }
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(toTable, quoted(into),
                                    QStringList(into.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    const int n = int(into.size());
    QVariantList binds;
    binds.reserve(n);
    for (const QSqlRecord &row : rows.rows) {
        binds.clear();
        for (int i = 0; i < n; ++i)
            binds << row.value(i);
        const SqlResult r = ExecuteSql(target, insert, binds);
        if (!r.ok())
            return fail(error, r.error);
    }
    return true;
}

bool RemoveEventDatabase(const EventLocation &where, QString *error)
{
    if (!where.isServer()) {
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(where.path + suffix);
        if (QFileInfo::exists(where.path) && !QFile::remove(where.path))
            return fail(error, QStringLiteral("Cannot delete ") + where.path);
        return true;
    }
    if (!where.hasValidDatabaseName())
        return fail(error, QStringLiteral("Not a valid event database name: ") + where.database);
    DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
    if (!server.isOpen())
        return false;
    const SqlResult r = ExecuteSql(server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(where.database));
    return r.ok() || fail(error, r.error);
}

} // namespace vm
