#include "results/winmargin.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/resultcolumnstore.h"

#include <optional>
#include <vector>

namespace vm {

bool ComputeCumulativeWinMargin(DbConnection &conn, const QString &mode, QString *error)
{
    const bool fromLeader = mode == QLatin1String("CUMLATIVE");
    QString workError;
    const TxResult tx = RunInTransaction(conn, [&]() -> bool {
        workError.clear();
        if (!db::ResetWinMargins(conn, &workError))
            return false;
        std::vector<db::TotalRow> rows;
        if (!db::ReadTotalsByClass(conn, &rows, &workError))
            return false;
        std::optional<QString> previousClass;
        QString leaderNumber;
        double reference = 0;
        int position = 0;
        for (const db::TotalRow &row : rows) {
            const double margin = RoundHalfAwayFromZero(row.total - reference, 3);
            if (!previousClass || *previousClass != row.classDes) {
                leaderNumber = row.number;
                reference = row.total;
                position = 1;
            } else {
                if (position == 2 && !db::SetWinMargin(conn, row.classDes, leaderNumber, -margin == 0 ? 0 : -margin, &workError))
                    return false;
                if (!fromLeader)
                    reference = row.total;
                if (!db::SetWinMargin(conn, row.classDes, row.number, margin, &workError))
                    return false;
            }
            previousClass = row.classDes;
            ++position;
        }
        return true;
    });
    if (tx.committed())
        return true;
    if (error)
        *error = tx.describe(workError);
    return false;
}

} // namespace vm
