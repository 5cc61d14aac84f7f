// Events copied between the engines.
#include "db/eventexport.h"

#include "core/safefile.h"
#include "db/eventcopy.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <cerrno>
#include <unistd.h>

namespace vm {

namespace {

bool exportFail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}\\z"));
    return ok.match(name).hasMatch();
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// One table to copy: how the target makes it and which columns go over
// (source spelling, target spelling).
struct TablePlan {
    QString source;
    TableDef target;
    QStringList sourceColumns;
    QStringList targetColumns;
};

// A column the schema does not know, typed from what the source's driver
// reports.
ColumnDef columnFromField(const QSqlField &f)
{
    ColumnDef c;
    c.name = f.name();
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        c.type = ColumnType::Int;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        c.type = ColumnType::Real;
        break;
    default:
        c.type = ColumnType::Memo;
        break;
    }
    return c;
}

// The plans of every table of the source; false on a name that is not a
// plain one (nothing is made then).
bool planTables(DbConnection &source, std::vector<TablePlan> *plans, QString *error)
{
    const QStringList tables = source.db().tables(QSql::Tables);
    for (const QString &name : tables) {
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        if (!isPlainName(name))
            return exportFail(error, QStringLiteral("Unexpected table name in the event: ") + name);
        const QSqlRecord rec = source.db().record(name);
        TablePlan p;
        p.source = name;
        if (const TableDef *known = SchemaCatalog::event().table(name)) {
            p.target = *known;
            for (int i = 0; i < rec.count(); ++i) {
                if (const ColumnDef *c = known->column(rec.fieldName(i))) {
                    p.sourceColumns << rec.fieldName(i);
                    p.targetColumns << c->name;
                }
            }
        } else {
            p.target.name = name;
            for (int i = 0; i < rec.count(); ++i) {
                if (!isPlainName(rec.fieldName(i)))
                    return exportFail(error, QStringLiteral("Unexpected column name in table ") + name + QStringLiteral(": ")
                                           + rec.fieldName(i));
                p.target.columns.push_back(columnFromField(rec.field(i)));
                p.sourceColumns << rec.fieldName(i);
                p.targetColumns << rec.fieldName(i);
            }
        }
        if (!p.sourceColumns.isEmpty())
            plans->push_back(std::move(p));
    }
    return true;
}

bool createTables(DbConnection &target, const std::vector<TablePlan> &plans, QString *error)
{
    for (const TablePlan &p : plans) {
        for (const QString &statement : SchemaCatalog::createStatements(target.dialect(), p.target)) {
            const SqlResult r = ExecuteSql(target, statement);
            if (!r.ok())
                return exportFail(error, r.error);
        }
    }
    return true;
}

// Every table's rows, all read at one moment of the source (a desk may be
// storing meanwhile: each run goes over with its announce row and bests).
bool copyRows(DbConnection &source, DbConnection &target, const std::vector<TablePlan> &plans, QString *error)
{
    ConsistentRead snapshot(source);
    if (!snapshot.active())
        return exportFail(error, snapshot.error());
    for (const TablePlan &p : plans) {
        if (!CopyTableRows(source, quotedName(p.source), p.sourceColumns, target, quotedName(p.target.name),
                           p.targetColumns, error))
            return false;
    }
    return true;
}

// The new file is made complete under a temporary name, then given its
// name with link(), which never replaces a file that appeared there.
bool exportToFile(DbConnection &source, const std::vector<TablePlan> &plans, const QString &path, QString *error)
{
    const QString temp = path + QStringLiteral(".part-") + RandomFileSuffix();
    bool ok = false;
    {
        DbConnection target = DbConnection::createSqlite(temp, error);
        if (!target.isOpen())
            return false;
        SqlTransaction tx(target);
        ok = tx.active() && createTables(target, plans, error) && copyRows(source, target, plans, error)
             && tx.commit(error);
        if (!ok && tx.active())
            tx.rollback();
        target.close();
    }
    const QByteArray tempName = QFile::encodeName(temp);
    if (ok && ::link(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = exportFail(error, errno == EEXIST ? QStringLiteral("Database ") + path + QStringLiteral(" already exists.")
                                         : QStringLiteral("Cannot write ") + path);
    }
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(temp + suffix);
    return ok;
}

bool exportToServer(DbConnection &source, const std::vector<TablePlan> &plans, const EventLocation &to,
                    QString *error)
{
    DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
    if (!server.isOpen())
        return false;
    // Made whole in a database of its own, then given the target's name
    // (which must not exist): an export ended part way leaves nothing under
    // the name.
    const QString temp = TemporaryServerDatabaseName();
    const SqlResult made = ExecuteSql(
        server, QStringLiteral("CREATE DATABASE \"%1\" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(temp));
    if (!made.ok())
        return exportFail(error, made.error);
    bool ok = false;
    {
        DbConnection target = DbConnection::openMariaDb(eventServer(), temp, {}, nullptr, error);
        if (target.isOpen() && createTables(target, plans, error)) {
            SqlTransaction tx(target);
            ok = tx.active() && copyRows(source, target, plans, error) && tx.commit(error);
            if (!ok && tx.active())
                tx.rollback();
        }
    }
    if (!ok) {
        ExecuteSql(server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(temp));
        return false;
    }
    return LandServerDatabase(server, temp, to.database, error);
}

} // namespace

bool ExportEventDatabase(const EventLocation &from, const EventLocation &to, QString *error)
{
    if (from.engine == to.engine)
        return exportFail(error, QStringLiteral("An event is exported to the other kind of database."));
    if (to.isServer() && !to.hasValidDatabaseName())
        return exportFail(error, QStringLiteral("Not a valid event database name: ") + to.database);
    QString why;
    if (CopyTargetTaken(to, &why))
        return exportFail(error, QStringLiteral("Database ") + (to.isServer() ? to.database : to.path)
                               + QStringLiteral(" already exists."));
    if (!why.isEmpty())
        return exportFail(error, why);
    OpenResult opened = OpenEventConnection(from, true);
    if (!opened.conn.isOpen() || opened.notAnEvent)
        return exportFail(error, opened.error.isEmpty() ? QStringLiteral("Cannot open event ") + from.path : opened.error);
    std::vector<TablePlan> plans;
    if (!planTables(opened.conn, &plans, error))
        return false;
    return to.isServer() ? exportToServer(opened.conn, plans, to, error)
                         : exportToFile(opened.conn, plans, to.path, error);
}

bool CompactServerEvent(const EventLocation &where, QString *error)
{
    if (!where.isServer())
        return exportFail(error, QStringLiteral("Not a server event: ") + where.path);
    OpenResult opened = OpenEventConnection(where, false);
    if (!opened.conn.isOpen() || opened.notAnEvent)
        return exportFail(error, opened.error.isEmpty() ? QStringLiteral("Cannot open event ") + where.path : opened.error);
    const QStringList tables = opened.conn.db().tables(QSql::Tables);
    for (const QString &name : tables) {
        if (!isPlainName(name))
            return exportFail(error, QStringLiteral("Unexpected table name in the event: ") + name);
        const SqlResult r = ExecuteSql(opened.conn, QStringLiteral("OPTIMIZE TABLE ") + quotedName(name));
        if (!r.ok())
            return exportFail(error, r.error);
    }
    return true;
}

} // namespace vm
