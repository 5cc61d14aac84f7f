#pragma once
// A small master database for the tests, on the engine of the test: a new
// SQLite file, or the master tables in the test's MariaDB database (where
// the event's own Mfg_Tire and Mfg_Car serve both).
#include "db/schema.h"
#include "entranttestutil.h"
#include "fixtures.h"

namespace vm::test {

inline DbConnection makeMaster(TestEvent &event, const QString &folder, QString *error)
{
    DbConnection master;
    if (event.engine() == DbEngine::Sqlite)
        master = DbConnection::createSqlite(folder + QStringLiteral("/master.VMD"), error);
    else
        master = event.open();
    if (!master.isOpen())
        return master;
    for (const TableDef &t : SchemaCatalog::master().tables()) {
        if (ConnectionTableExists(master, t.name))
            continue;
        for (const QString &sql : SchemaCatalog::createStatements(master.dialect(), t)) {
            const SqlResult r = ExecuteSql(master, sql);
            if (!r.ok()) {
                *error = r.error;
                return DbConnection();
            }
        }
        if (t.name.startsWith(QLatin1String("Mfg_")))
            ExecuteSql(master, QStringLiteral("INSERT INTO %1 (Mfg_Code, Mfg_Desc) VALUES (0, 'None')").arg(t.name));
    }
    return master;
}

} // namespace vm::test
