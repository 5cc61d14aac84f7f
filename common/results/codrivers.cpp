// Co-driver links from car numbers.
#include "results/codrivers.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"

#include <QHash>
#include <QSet>

namespace vm {

qint64 CoDriverNumber(const QString &carNumber)
{
    const double v = Val(carNumber);
    return RoundToInteger(v > 99 ? v - 100 : v + 100);
}

bool FixCoDriverNumbers(DbConnection &conn, QString *error)
{
    auto entrantKey = [](const QString &cls, const QString &number) {
        return cls.trimmed().toUpper() + QChar(0x1f) + number.trimmed().toUpper();
    };
    QString failure;
    const TxResult tx = RunInTransaction(conn, [&] {
        db::DriverStore drivers(conn);
        QVector<db::DriverKey> rows;
        if (!drivers.listKeys(&rows, &failure))
            return false;
        QSet<QString> present;
        for (const db::DriverKey &row : std::as_const(rows))
            present.insert(entrantKey(row.classDes, row.number));
        for (const db::DriverKey &row : std::as_const(rows)) {
            const QString partner = QString::number(CoDriverNumber(row.number));
            if (present.contains(entrantKey(row.classDes, partner)) && !drivers.setOtherNumber(row.id, partner, &failure))
                return false;
        }
        return true;
    });
    if (tx.committed())
        return true;
    if (error)
        *error = tx.error.isEmpty() ? failure : tx.error;
    return false;
}

} // namespace vm
