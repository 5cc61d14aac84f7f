#include "carclocks.h"

#include "core/numformat.h"

namespace vm
{

int FindClockSlotForRow(const std::array<QString, 4> &tags, int row)
{
    for (int i = 0; i < 4; ++i) {
        const QString key = QString(tags[size_t(i)]).remove(u' ').toUpper();
        if (key.isEmpty() || key == QLatin1String("TEXT") || key == QLatin1String("TEXT1"))
            continue;
        if (Val(tags[size_t(i)]) == double(row))
            return i;
    }
    return -1;
}

CarClockPlace PlaceCarClock(const QString &tag, int firstWaitingRow, int dataRows, int lastRunningIndex)
{
    CarClockPlace p;
    auto newRow = [&] { return firstWaitingRow < 0 ? 0 : firstWaitingRow + lastRunningIndex; };
    int r = 0;
    if (!tag.trimmed().isEmpty() && Val(tag) != 0) {
        r = int(Val(tag));
        p.tag = tag;
    } else {
        r = newRow();
        p.tag = QString::number(r);
    }
    // A row at or beyond the grid's rows (the header row and the data rows).
    p.row = r > dataRows ? qMax(0, newRow()) : r;
    return p;
}

} // namespace vm
