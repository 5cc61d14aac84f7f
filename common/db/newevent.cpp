#include "db/newevent.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "db/eventdatabase.h"
#include "db/eventschema.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"
#include "db/eventidentity.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cstdio>

namespace vm {

QString DefaultBaseFileFor(int eventTypeCode)
{
    switch (eventTypeCode) {
    case 1:
        return QStringLiteral("VmBaseKas.add");
    case 5:
        return QStringLiteral("VmBaseOzm.add");
    default:
        return QStringLiteral("VmBaseEvent.add");
    }
}

namespace {

const QString kMissingBase = QStringLiteral("Cannot create new Event database.  Missing base file");
const QString kCannotCreate = QStringLiteral("Cannot create new Event database");
const QString kErrorCreating = QStringLiteral("Error trying to create new database ");

// The kind a base file name stands for: "VmBase<kind>.add".
QString kindOfBaseFile(const QString &baseFile)
{
    static const QRegularExpression re(QStringLiteral("^VmBase(\\w+)\\.add$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QFileInfo(baseFile).fileName());
    if (!m.hasMatch())
        return QString();
    for (const QString &k : SchemaCatalog::event().kinds()) {
        if (k.compare(m.captured(1), Qt::CaseInsensitive) == 0)
            return k;
    }
    return QString();
}

// Copies through an exclusive temporary name next to the target, then one
// rename (core/safefile.h's WriteOutputFile): a failed copy leaves no half
// file under the event's name, the new event is 0644 whatever the umask, and
// a link, folder or another user's file at the event's name is left alone.
bool copyBaseFile(const QString &from, const QString &to, QString *error)
{
    QString why;
    const QByteArray bytes = ReadFileSafely(from, -1, nullptr, &why);
    if (!why.isEmpty() || !WriteOutputFile(to, bytes, &why, 0644)) {
        *error = why;
        return false;
    }
    RemoveNameSafely(to + QStringLiteral("-wal"));
    RemoveNameSafely(to + QStringLiteral("-shm"));
    return true;
}

// A new server event takes the class template of its base file (the data
// folder's edited copy first): the base file's Classes and EventCategories
// rows replace the seed rows, as a copied file carries them. Only columns
// the schema names and the server's table has are copied, in one
// transaction.
bool copyClassTemplate(const QString &basePath, DbConnection &conn, QString *error)
{
    OpenResult base = OpenJetConnection(basePath, true);
    if (!base.conn.isOpen()) {
        *error = QStringLiteral("Cannot open ") + basePath;
        return false;
    }
    QString failure;
    const TxResult tx = RunInTransaction(conn, [&](SqlTransaction &) {
        for (const QString &table : {QStringLiteral("Classes"), QStringLiteral("EventCategories")}) {
            const TableDef *def = SchemaCatalog::event().table(table);
            const SqlResult rows = ExecuteSql(base.conn, QStringLiteral("SELECT * FROM ") + table);
            if (!def || !rows.ok()) {
                failure = rows.error;
                return false;
            }
            const SqlResult cleared = ExecuteSql(conn, QStringLiteral("DELETE FROM ") + table);
            if (!cleared.ok()) {
                failure = cleared.error;
                return false;
            }
            QStringList columns;
            if (!rows.empty()) {
                const QSqlRecord &first = rows.rows.front();
                for (int i = 0; i < first.count(); ++i)
                    if (def->column(first.fieldName(i)) && ColumnExists(conn, table, first.fieldName(i)))
                        columns << def->column(first.fieldName(i))->name;
            }
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (")
                                   + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                   + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            for (const QSqlRecord &row : rows.rows) {
                QVariantList binds;
                for (const QString &c : columns)
                    binds << row.value(c);
                const SqlResult r = ExecuteSql(conn, insert, binds);
                if (!r.ok()) {
                    failure = r.error;
                    return false;
                }
            }
        }
        return true;
    });
    if (!tx.committed())
        *error = failure.isEmpty() ? tx.error : failure;
    return tx.committed();
}

bool createOnServer(const EventLocation &where, const QString &kind, const QString &basePath, QString *error)
{
    if (!where.hasValidDatabaseName()) {
        *error = QStringLiteral("Not a valid event database name: ") + where.database;
        return false;
    }
    {
        DbConnection server = DbConnection::openMariaDb(eventServer(), QString(), {}, nullptr, error);
        if (!server.isOpen())
            return false;
        const SqlResult exists = ExecuteSql(
            server, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"),
            {where.database});
        if (!exists.ok()) {
            *error = exists.error;
            return false;
        }
        if (!exists.empty()) {
            *error = QStringLiteral("The event database ") + where.database + QStringLiteral(" exists already.");
            return false;
        }
        // The name was checked above: letters, digits, '_' and '-' only.
        const SqlResult made = ExecuteSql(server, QStringLiteral("CREATE DATABASE \"%1\" CHARACTER SET utf8mb4 "
                                                                 "COLLATE utf8mb4_general_ci")
                                                      .arg(where.database));
        if (!made.ok()) {
            *error = made.error;
            return false;
        }
    }
    DbConnection conn = DbConnection::openMariaDb(eventServer(), where.database, {}, nullptr, error);
    if (!conn.isOpen())
        return false;
    if (!CreateEventSchema(conn, kind, error)
        || (QFileInfo(basePath).isFile() && !copyClassTemplate(basePath, conn, error))) {
        ExecuteSql(conn, QStringLiteral("DROP DATABASE \"%1\"").arg(where.database));
        return false;
    }
    return true;
}

} // namespace

bool CreateEventDatabase(const QString &eventPath, int eventTypeCode, const QString &baseFileName,
                         const std::function<bool(const QString &)> &openEvent)
{
    if (eventTypeCode == 2) {
        showMessage(QStringLiteral("This version of Dudide dud Irorero does not support RallyCross"));
        return false;
    }
    EventDatabase &ev = EventDatabase::current();
    if (!ev.CloseEventDatabase()) {
        showMessage(QStringLiteral("Cannot close current event to create new event!"));
        return false;
    }
    const QString baseName = baseFileName.isEmpty() ? DefaultBaseFileFor(eventTypeCode) : baseFileName;
    const QString basePath = DataFolder::editableFilePath(baseName);
    const EventLocation where = EventLocation::fromName(eventPath);

    QString error;
    if (where.isServer()) {
        const QString kind = kindOfBaseFile(baseName);
        if (kind.isEmpty()) {
            showMessage(kMissingBase);
            return false;
        }
        if (!createOnServer(where, kind, basePath, &error)) {
            showMessage(kErrorCreating + error);
            return false;
        }
    } else {
        if (!QFileInfo(basePath).isFile()) {
            showMessage(kMissingBase);
            return false;
        }
        if (!copyBaseFile(basePath, eventPath, &error)) {
            showMessage(kErrorCreating + error);
            return false;
        }
    }

    {
        // The new event's own identity, never one its base file carried.
        OpenResult fresh = OpenEventConnection(where);
        if (fresh.conn.isOpen())
            RenewEventIdentity(fresh.conn);
    }
    const bool opened = openEvent ? openEvent(eventPath) : ev.OpenEventDatabase(eventPath);
    if (!opened || (!openEvent && !ev.isOpen())) {
        showMessage(kCannotCreate);
        return false;
    }
    return true;
}

} // namespace vm
