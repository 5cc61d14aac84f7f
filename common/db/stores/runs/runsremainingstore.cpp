#include "db/stores/runs/runsremainingstore.h"

#include "db/sqlexecutor.h"
#include "db/stores/runs/runstore.h"

namespace vm::db {

bool RunsRemainingStore::entrants(std::vector<RemainingEntrant> *out, QString *error)
{
    out->clear();
    return ReadRows(conn_,
                    QStringLiteral("SELECT DR_ZOVA_No, DR_Name, DR_LName, DR_Number FROM Driver"),
                    {}, out, error, [](const QSqlRecord &row) {
                        return RemainingEntrant{row.value(0).toString(), row.value(3).toString(),
                                row.value(1).toString() + u' ' + row.value(2).toString()};
                    });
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
