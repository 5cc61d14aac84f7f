#include "db/eventupgrade.h"

#include "db/dialect.h"
#include "db/eventcheck.h"
#include "db/schema.h"
#include "db/sqlexecutor.h"

#include <QRegularExpression>
#include <QVector>

namespace vm {

namespace {

// One change of the upgrade and the statement that takes it back (empty when
// a later undo covers it: an index or a seed row of a created table).
struct Step {
    QString sql;
    QString undo;
};

// The table a seed statement inserts into.
QString seedTable(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool planUpgrade(DbConnection &conn, QVector<Step> *steps, QString *error)
{
    const SchemaCatalog &cat = SchemaCatalog::event();
    const Dialect &d = conn.dialect();
    QStringList created;
    for (const TableDef &t : cat.tables()) {
        if (ConnectionTableExists(conn, t.name)) {
            const QStringList has = TableColumns(conn, t.name);
            for (const ColumnDef &c : t.columns) {
                // A key column cannot be added to a table holding rows.
                if (c.type != ColumnType::Id && !has.contains(c.name, Qt::CaseInsensitive))
                    steps->push_back({SchemaCatalog::addColumnStatement(d, t, c),
                                      SchemaCatalog::dropColumnStatement(t, c)});
            }
        } else if (t.onlyKinds.isEmpty()) {
            const QStringList ddl = SchemaCatalog::createStatements(d, t);
            for (int i = 0; i < ddl.size(); ++i)
                steps->push_back({ddl[i], i == 0 ? SchemaCatalog::dropTableStatement(t) : QString()});
            created << t.name;
        }
    }
    const QStringList seeds = loadSeedStatements(QStringLiteral(":/schema/seed-common.sql"), error);
    if (error && !error->isEmpty())
        return false;
    for (const QString &s : seeds) {
        if (created.contains(seedTable(s), Qt::CaseInsensitive))
            steps->push_back({s, QString()});
    }
    return true;
}

} // namespace

bool UpgradeEventSchema(DbConnection &conn, int fromVersion, QString *error)
{
    const int toVersion = SchemaCatalog::event().version();
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The event file could not be brought from version %1 to version %2: %3")
                         .arg(fromVersion)
                         .arg(toVersion)
                         .arg(why);
        return false;
    };
    QVector<Step> steps;
    QString why;
    int done = 0;
    const auto run = [&] {
        done = 0;
        why.clear();
        steps.clear();
        // Read again where the work starts: another program may have
        // upgraded the event since this one looked.
        int now = 0;
        if (!ReadEventSchemaVersion(conn, &now, nullptr, &why))
            return false;
        if (now > toVersion) {
            why = NewerEventSchemaText(now, toVersion);
            return false;
        }
        if (now == toVersion)
            return true;
        if (!planUpgrade(conn, &steps, &why))
            return false;
        for (const Step &s : steps) {
            const SqlResult r = ExecuteSql(conn, s.sql);
            if (!r.ok()) {
                why = r.error + QStringLiteral(" in: ") + s.sql.left(200);
                return false;
            }
            ++done;
        }
        return WriteEventSchemaVersion(conn, toVersion, &why);
    };

    if (conn.dialect().transactionalDdl()) {
        const TxResult tx = RunInTransaction(conn, run);
        return tx.committed() || fail(tx.describe(why));
    }
    if (run())
        return true;
    // Each change has committed by itself: take them back, the last first.
    QStringList undoFailures;
    for (int i = done - 1; i >= 0; --i) {
        if (steps[i].undo.isEmpty())
            continue;
        const SqlResult r = ExecuteSql(conn, steps[i].undo);
        if (!r.ok())
            undoFailures << r.error + QStringLiteral(" in: ") + steps[i].undo;
    }
    if (!undoFailures.isEmpty())
        why += QStringLiteral("; taking the upgrade back failed too: ") + undoFailures.join(QStringLiteral("; "));
    return fail(why);
}

} // namespace vm
