#include "db/eventschema.h"

#include "db/eventcheck.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QFile>

#include <functional>

namespace vm {

QString BaseFileName(const QString &kind)
{
    return QStringLiteral("VmBase") + kind + QStringLiteral(".add");
}

namespace {

bool runAll(DbConnection &conn, const QStringList &statements, QString *error)
{
    for (const QString &s : statements) {
        const SqlResult r = ExecuteSql(conn, s);
        if (!r.ok()) {
            if (error)
                *error = r.error + QStringLiteral(" in: ") + s.left(200);
            return false;
        }
    }
    return true;
}

// `version`: the schema version written into the Event row with the seeds;
// 0 for the master database, which has none.
bool build(DbConnection &conn, const QStringList &ddl, const QStringList &seedFiles, int version,
           QString *error)
{
    QStringList seeds;
    for (const QString &f : seedFiles) {
        QString err;
        seeds << loadSeedStatements(f, &err);
        if (!err.isEmpty()) {
            if (error)
                *error = err;
            return false;
        }
    }
    // MariaDB commits each CREATE TABLE by itself; the seeds still go in one
    // transaction on both engines.
    if (!runAll(conn, ddl, error))
        return false;
    QString seedError;
    const TxResult tx = RunInTransaction(conn, [&] {
        seedError.clear();
        return runAll(conn, seeds, &seedError)
               && (version == 0 || WriteEventSchemaVersion(conn, version, &seedError));
    });
    if (!tx.committed() && error)
        *error = tx.describe(seedError);
    return tx.committed();
}

bool writeFile(const QString &path, QString *error,
               const std::function<bool(DbConnection &, QString *)> &make)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    DbConnection conn = DbConnection::createSqlite(path, error);
    if (!conn.isOpen())
        return false;
    if (!make(conn, error)) {
        conn.close();
        QFile::remove(path);
        return false;
    }
    ExecuteSql(conn, QStringLiteral("VACUUM"));
    return true;
}

} // namespace

bool CreateEventSchema(DbConnection &conn, const QString &kind, QString *error)
{
    const SchemaCatalog &cat = SchemaCatalog::event();
    if (!kind.isEmpty() && !cat.kinds().contains(kind, Qt::CaseInsensitive)) {
        if (error)
            *error = QStringLiteral("Unknown base kind ") + kind;
        return false;
    }
    return build(conn, cat.createStatements(conn.dialect(), kind),
                 {QStringLiteral(":/schema/seed-common.sql"),
                  QStringLiteral(":/schema/seed-") + kind + QStringLiteral(".sql")},
                 cat.version(), error);
}

bool CreateMasterSchema(DbConnection &conn, QString *error)
{
    return build(conn, SchemaCatalog::master().createStatements(conn.dialect()),
                 {QStringLiteral(":/schema/seed-master.sql")}, 0, error);
}

bool WriteBaseFile(const QString &path, const QString &kind, QString *error)
{
    return writeFile(path, error, [&](DbConnection &c, QString *e) { return CreateEventSchema(c, kind, e); });
}

bool WriteMasterFile(const QString &path, QString *error)
{
    return writeFile(path, error, [](DbConnection &c, QString *e) { return CreateMasterSchema(c, e); });
}

} // namespace vm
