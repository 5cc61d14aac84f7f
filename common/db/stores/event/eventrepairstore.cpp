#include "db/stores/event/eventrepairstore.h"

#include "db/sqlexecutor.h"
#include "db/storesupport.h"

namespace vm::db {
bool EventRepairStore::clearAllRunTimes(QString *error)
{
    for (const char *table : {"CombTimes", "Announce", "Grid", "Finish"}) {
        const QString name = QLatin1String(table);
        if (!ConnectionTableExists(conn_, name))
            continue;
        if (Failed(ExecuteSql(conn_, QStringLiteral("DELETE FROM ") + name), error))
            return false;
    }
    return !Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_CurrPos = NULL, DR_BestCourse1 = NULL, "
                                                    "DR_BestCourse2 = NULL, DR_Total = NULL, DR_RunToFirst = NULL, "
                                                    "DR_RunToUp = NULL, DR_BestRun1 = NULL, DR_BestRun2 = NULL, "
                                                    "DR_PosDay1 = NULL, DR_RunsCourse1 = NULL, DR_RunsCourse2 = NULL")),
                   error);
}

bool EventRepairStore::moveRunsToCourseTwo(int runsPerCourse, int *moved, QString *error)
{
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("UPDATE CombTimes SET CT_CourseNum = 2 WHERE CT_RunNumber > ?"),
                                   {runsPerCourse});
    if (Failed(r, error))
        return false;
    if (moved)
        *moved = r.rowsAffected;
    return true;
}

bool EventRepairStore::fixCarYears(int *fixed, QString *error)
{
    const SqlResult rows = ExecuteSql(conn_, QStringLiteral("SELECT DR_ID, DR_Car_Year FROM Driver WHERE DR_Car_Year LIKE ?"),
                                      {QStringLiteral("%,%")});
    if (Failed(rows, error))
        return false;
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        QString year = rows.value(i, 1).toString();
        if (!year.contains(QLatin1Char(',')))
            continue;
        year.remove(QLatin1Char(','));
        if (Failed(ExecuteSql(conn_, QStringLiteral("UPDATE Driver SET DR_Car_Year = ? WHERE DR_ID = ?"),
                              {year, rows.value(i, 0)}),
                   error))
            return false;
        ++n;
    }
    if (fixed)
        *fixed = n;
    return true;
}

} // namespace vm::db
