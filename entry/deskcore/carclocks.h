#pragma once
// The on-course clock boxes of the finish list: which box stands for a row,
// and over which row a running clock is drawn. Each box keeps, as text, the
// number of the finish-list row its car will receive (its Tag); an empty
// Tag or one of value 0 means no row has been given yet.

#include <QString>

#include <array>

namespace vm
{

// FindClockSlotForRow: the first box 0 to 3 whose Tag stands for `row`,
// -1 when none does. Tags that are empty, "TEXT" or "TEXT1" (blanks
// removed, any letter case) are never matched.
int FindClockSlotForRow(const std::array<QString, 4> &tags, int row);

struct CarClockPlace {
    QString tag;          // the Tag the box keeps after this tick
    int row = 0;          // the row the box stands over on this tick (0: the header row)
};

// The row of a running clock on one tick. `tag` the box's Tag;
// `firstWaitingRow` the first row without a time (-1 when every row has
// one); `dataRows` the rows of the list; `lastRunningIndex` the running
// clocks less one. A box without a row takes the first waiting row plus the
// number of other running clocks, so the k-th car on course gets the k-th
// waiting row; with every row timed, or no row at all, it stands over the
// header row and looks again on the next tick (the list gets no row of its
// own: a row without a car and without a finish-table row would take the
// next time and lose it). A Tag beyond the list keeps its number but the
// box is drawn at the row a new box would take.
CarClockPlace PlaceCarClock(const QString &tag, int firstWaitingRow, int dataRows, int lastRunningIndex);

} // namespace vm
