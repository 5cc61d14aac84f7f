// The grid windows' run heat, class order and print.
#include "gridwindows.h"

#include "db/sqlexecutor.h"
#include "db/stores/heats/gridstore.h"

#include <algorithm>

namespace vm::grids {

QString RunHeatCaption(int heat) { return QStringLiteral("Run heat: ") + QString::number(heat); }

int RunHeatOf(const QString &caption)
{
    bool ok = false;
    const int n = caption.right(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString RunHeatUp(const QString &caption)
{
    bool ok = false;
    const int n = caption.right(2).trimmed().toInt(&ok);
    if (!ok)
        return RunHeatCaption(1);
    return RunHeatCaption(std::min(std::max(n, 0) + 1, 10));
}

QString RunHeatDown(const QString &caption)
{
    const int n = RunHeatOf(caption);
    return n > 1 ? RunHeatCaption(std::min(n - 1, 10)) : (n == 1 ? RunHeatCaption(1) : caption);
}

bool ClassOrderLists::load(DbConnection &conn, const ClassTable &table, QString *error)
{
    const int h = RunHeatOf(caption);
    gridClassOrder.clear();
    std::vector<db::GridHeatRow> rows;
    QString err;
    const TxResult tx = RunInTransaction(conn, [&] { return db::GridStore(conn).heatRows(&rows, &err); });
    if (!tx.committed()) {
        if (error)
            *error = err.isEmpty() ? tx.describe() : err;
        return false;
    }
    std::vector<db::GridHeatRow> own;
    for (const db::GridHeatRow &r : rows) {
        if (r.heat.trimmed() == QString::number(h))
            own.push_back(r);
    }
    std::stable_sort(own.begin(), own.end(), [](const db::GridHeatRow &a, const db::GridHeatRow &b) {
        if (!a.runOrder || !b.runOrder)
            return !a.runOrder && b.runOrder;
        return *a.runOrder < *b.runOrder;
    });
    QStringList found;
    for (const db::GridHeatRow &r : own) {
        if (r.drNums.trimmed().isEmpty() || r.drNums.contains(QLatin1String("100+")))
            continue;
        found << r.classDes.trimmed();
    }
    gridClassOrder = found.join(QLatin1Char(','));
    if (found.isEmpty()) {
        order.clear();
        classes.clear();
        for (const ClassRecord &c : table.records()) {
            if (!c.isEmpty() && c.runHeat == h)
                classes << c.designation;
        }
        return true;
    }
    order = found;
    printEnabled = true;
    return true;
}

void ClassOrderLists::orderToClasses(int row)
{
    if (row < 0 || row >= order.size())
        return;
    classes << order.takeAt(row);
}

void ClassOrderLists::classesToOrder(int row)
{
    if (row < 0 || row >= classes.size())
        return;
    order << classes.takeAt(row);
    printEnabled = classes.isEmpty();
}

void ClassOrderLists::selectAll()
{
    order << classes;
    classes.clear();
    printEnabled = true;
}

void ClassOrderLists::deselectAll()
{
    classes << order;
    order.clear();
    printEnabled = classes.isEmpty();
}

QString ClassOrderLists::orderText() const
{
    QStringList trimmed;
    for (const QString &c : order)
        trimmed << c.trimmed();
    return trimmed.join(QLatin1Char(','));
}

} // namespace vm::grids
