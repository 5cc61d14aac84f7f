// The on-course clock boxes: which box stands for a row, and over which
// row a running clock is drawn on a tick.
#include "deskcore/carclocks.h"

#include <gtest/gtest.h>

namespace vm
{
namespace
{

TEST(CarClocks, FindClockSlotForRow)
{
    const struct {
        std::array<const char *, 4> tags;
        int row;
        int slot;
    } cases[] = {
        { { "7", "9", "4", "" }, 4, 2 },
        { { "", "4", "4", "" }, 4, 1 },        // the first box that stands for the row
        { { "7", "9", "4", "" }, 5, -1 },
        { { "Text1", "TEXT", " text ", "" }, 0, -1 }, // placeholders are never matched
        { { "", "", "", "Text1" }, 0, -1 },
        { { "", "", "", " 3 " }, 3, 3 },
    };
    for (const auto &c : cases) {
        std::array<QString, 4> tags;
        for (size_t i = 0; i < 4; ++i)
            tags[i] = QString::fromLatin1(c.tags[i]);
        EXPECT_EQ(FindClockSlotForRow(tags, c.row), c.slot) << "row " << c.row;
    }
}

TEST(CarClocks, RowOfARunningClock)
{
    const struct {
        const char *what;
        const char *tag;
        int firstWaiting, dataRows, lastRunning;
        const char *keptTag;
        int row;
    } cases[] = {
        { "the only car on course takes the first waiting row", "", 4, 5, 0, "4", 4 },
        { "a second car on course takes the next one", "", 4, 5, 1, "5", 5 },
        { "a box with a row keeps it", "3", 4, 5, 1, "3", 3 },
        { "a Tag of 0 is no row", "0", 2, 5, 0, "2", 2 },
        { "every row timed: the header row", "", -1, 5, 0, "0", 0 },
        { "an empty list: the header row", "", -1, 0, 0, "0", 0 },
        { "a row beyond the list is drawn where a new box goes", "7", 4, 5, 1, "7", 5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CarClockPlace p = PlaceCarClock(QString::fromLatin1(c.tag), c.firstWaiting, c.dataRows, c.lastRunning);
        EXPECT_EQ(p.tag.toStdString(), c.keptTag);
        EXPECT_EQ(p.row, c.row);
    }
}

} // namespace
} // namespace vm
