#include "db/stores/runs/runsremainingstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/runs/runstore.h"

namespace vm::db {

bool RunsRemainingStore::entrants(std::vector<RemainingEntrant> *out, QString *error)
{
    out->clear();
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT DR_ZOVA_No, DR_Name, DR_LName, DR_Number FROM Driver"));
    if (Failed(r, error))
        return false;
    out->reserve(r.size());
    for (size_t i = 0; i < r.size(); ++i)
        out->push_back({r.value(i, 0).toString(), r.value(i, 3).toString(),
                        r.value(i, 1).toString() + u' ' + r.value(i, 2).toString()});
    return true;
}

int RunsRemainingStore::runsOnTest(const QString &memberId, int test, QString *error)
{
    const SqlResult c = ExecuteSql(
        conn_, QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_MemberID = ? AND %1 = ?").arg(EffectiveCourseSql()),
        {memberId, test});
    if (Failed(c, error))
        return -1;
    return c.scalar(0).toInt();
}

} // namespace vm::db
