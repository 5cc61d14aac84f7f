// Whole copies of event databases.
#include "db/eventcopy.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

bool CopyEventDatabase(const EventLocation &from, const EventLocation &to, QString *error)
{
    if (from.engine != to.engine)
        return fail(error, QStringLiteral("An event can only be copied to the same kind of database."));
    if (!to.isServer()) {
        if (QFileInfo::exists(to.path))
            return fail(error, QStringLiteral("Database ") + to.path + QStringLiteral(" already exists."));
        OpenError why = OpenError::None;
        DbConnection c = DbConnection::openSqlite(from.path, {}, &why, error);
        if (!c.isOpen())
            return false;
        const SqlResult r = ExecuteSql(c, QStringLiteral("VACUUM INTO ?"), {to.path});
        if (!r.ok()) {
            QFile::remove(to.path);
            return fail(error, r.error);
        }
        return true;
    }
    if (!from.hasValidDatabaseName() || !to.hasValidDatabaseName())
        return fail(error, QStringLiteral("Not a valid event database name: ") + to.database);
    DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
    if (!server.isOpen())
        return false;
    const SqlResult exists = ExecuteSql(
        server, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
        {to.database});
    if (!exists.ok())
        return fail(error, exists.error);
    if (!exists.empty())
        return fail(error, QStringLiteral("The event database ") + to.database + QStringLiteral(" exists already."));
    const SqlResult tables = ExecuteSql(
        server,
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_TYPE = "
                       "'BASE TABLE'"),
        {from.database});
    if (!tables.ok())
        return fail(error, tables.error);
    // Both names were checked above: letters, digits, '_' and '-' only.
    const SqlResult made = ExecuteSql(
        server, QStringLiteral("CREATE DATABASE \"%1\" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(to.database));
    if (!made.ok())
        return fail(error, made.error);
    for (size_t i = 0; i < tables.size(); ++i) {
        const QString table = tables.value(i, 0).toString();
        QString why;
        if (!plainName(table)) {
            why = QStringLiteral("Unexpected table name in the event: ") + table;
        } else {
            const SqlResult like = ExecuteSql(server, QStringLiteral("CREATE TABLE \"%1\".\"%3\" LIKE \"%2\".\"%3\"")
                                                          .arg(to.database, from.database, table));
            const SqlResult rows =
                like.ok() ? ExecuteSql(server, QStringLiteral("INSERT INTO \"%1\".\"%3\" SELECT * FROM \"%2\".\"%3\"")
                                                   .arg(to.database, from.database, table))
                          : like;
            if (!rows.ok())
                why = rows.error;
        }
        if (!why.isEmpty()) {
            ExecuteSql(server, QStringLiteral("DROP DATABASE \"%1\"").arg(to.database));
            return fail(error, why);
        }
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
