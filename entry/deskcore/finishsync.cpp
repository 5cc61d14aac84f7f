#include "finishsync.h"

#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"

#include <QRegularExpression>

namespace vm {

using namespace FinishColumn;

FinishListSync::FinishListSync(DbConnection &conn, const DeskEvent &ev, FinishListModel &list)
    : conn_(conn), ev_(ev), list_(list)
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
    const SqlResult count = ExecuteSql(conn_, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    if (!count.ok()) {
        lastError_ = count.error;
        return false;
    }
    if (count.empty())
        return false;
    const int n = count.scalar(0).toInt();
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
        lastOrder = qMax(lastOrder, list_.row(r).order());
    const SqlResult rows = ExecuteSql(
        conn_,
        QStringLiteral("SELECT FN_RunNum, FN_CourseNum, FN_TimeStamp, FN_DrNum, FN_ClassDes, FN_DrName, FN_Car,"
                       " FN_Time, FN_Penalty, FN_RT, FN_60ft, FN_Order FROM ")
            + table + QStringLiteral(" WHERE FN_Order > ? ORDER BY FN_Order"),
        {lastOrder});
    if (!rows.ok()) {
        lastError_ = rows.error;
        return -1;
    }
    int added = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto text = [&](const char *col) { return rows.value(i, QLatin1String(col)).toString().trimmed(); };
        FinishRow row;
        const int run = int(ValWhole(text("FN_RunNum")));
        row[RunNum] = run != 0 ? QString::number(run) : QString();
        const int course = int(ValWhole(text("FN_CourseNum")));
        row[Course] = course != 0 ? QString::number(course) : QString();
        row[TimeStamp] = text("FN_TimeStamp");
        row[Num] = carNumberCell(text("FN_DrNum"));
        row[Class] = text("FN_ClassDes");
        row[Name] = text("FN_DrName");
        row[Car] = text("FN_Car");
        row[Time] = text("FN_Time");
        row[Penalty] = text("FN_Penalty");
        row[RT] = text("FN_RT");
        row[SixtyFt] = text("FN_60ft");
        row[Ms] = NumberText(Val(row[Time]) * 1000);
        row[Order] = QString::number(ValWhole(text("FN_Order")));
        list_.appendRow(row);
        ++added;
    }
    return added;
}

} // namespace vm
