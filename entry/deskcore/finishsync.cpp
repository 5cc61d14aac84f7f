#include "finishsync.h"

#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"

#include "core/numformat.h"
#include "db/stores/finish/finishtablestore.h"

#include <QRegularExpression>

namespace vm {


FinishListSync::FinishListSync(DbConnection &conn, FinishListModel &list)
    : conn_(conn), list_(list)
{
}

QString FinishListSync::carNumberCell(const QString &stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty() || t == QLatin1String("?"))
        return QStringLiteral("?");
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (digits.match(t).hasMatch()) {
        QString n = t;
        while (n.size() > 1 && n.startsWith(u'0'))
            n.remove(0, 1);
        return n;
    }
    return t;
}

bool FinishListSync::tick(const QString &table)
{
    lastError_.clear();
    if (!IsFinishTableName(table)) {
        lastError_ = QStringLiteral("Not a finish table: ") + table;
        return false;
    }
    const int n = db::FinishTableStore(conn_).count(table, &lastError_);
    if (n < 0)
        return false;
    if (n == finishTableRecs_)
        return false;
    if (appendNewRows(table) < 0)
        return false; // tried again on the next tick
    finishTableRecs_ = n;
    return true;
}

int FinishListSync::appendNewRows(const QString &table)
{
    if (!IsFinishTableName(table)) {
        lastError_ = QStringLiteral("Not a finish table: ") + table;
        return -1;
    }
    int lastOrder = 0;
    for (int r = 1; r <= list_.dataRowCount(); ++r)
        lastOrder = qMax(lastOrder, list_.row(r).order);
    std::vector<db::FinishTableRow> rows;
    if (!db::FinishTableStore(conn_).rows(table, &rows, &lastError_, lastOrder))
        return -1;
    int added = 0;
    for (const db::FinishTableRow &stored : rows) {
        FinishRow row;
        static_cast<db::FinishRecord &>(row) = stored;
        row.timeStamp = stored.timeStamp.trimmed();
        row.number = carNumberCell(stored.number.trimmed());
        row.classDes = stored.classDes.trimmed();
        row.name = stored.name.trimmed();
        row.car = stored.car.trimmed();
        row.penalty = stored.penalty.trimmed();
        row.heldTime = stored.time;
        NoteRowEntrant(conn_, row);
        list_.appendRow(row);
        ++added;
    }
    return added;
}

} // namespace vm
