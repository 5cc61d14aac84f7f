// The bracket board's places as the one-car desk draws them (8 and 16 cars,
// the runoff, a bonus board) and the two size rules: the board's blocks and
// the Print button's exact first slots; the printed sheets' rows and
// connectors.
#include "results/bracketboard.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(BracketBoard, SizeOfBoardByBlockAndOfWorkbookByExactSlot)
{
    struct Case {
        int rows, smallest, board, ladder;
    };
    const Case cases[] = {
        {0, 0, 8, 8},    {3, 1, 32, 32}, {3, 17, 32, 0},  {3, 32, 32, 0}, {3, 33, 16, 16},
        {3, 40, 16, 0},  {3, 49, 8, 8},  {3, 56, 8, 0},   {3, 57, 4, 4},  {3, 60, 4, 0},
        {3, 61, 2, 2},   {3, 63, 2, 0},  {3, 65, 2, 0},   {3, 0, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows from " << c.smallest);
        EXPECT_EQ(ChallengeBoardSizeOf(c.rows, c.smallest), c.board);
        EXPECT_EQ(LadderSizeOf(c.rows, c.smallest), c.ladder);
    }
}

// One slot of the drawing: line from x1 to x1 + 2160 at y, label at
// (labelLeft, y - 150), the connector of its pair hanging `length` down.
struct Place {
    int slot, x1, y, length, labelLeft;
    bool shown8, shown16;
};

TEST(BracketBoard, EightAndSixteenCarPlaces)
{
    const Place places[] = {
        {1, 120, 240, 240, 120, false, false},      {32, 120, 7680, 240, 120, false, false},
        {33, 2280, 360, 480, 2320, false, true},    {48, 2280, 7560, 480, 2320, false, true},
        {49, 4440, 600, 960, 4480, true, true},     {56, 4440, 7320, 960, 4480, true, true},
        {57, 6600, 1080, 1920, 6640, true, true},   {60, 6600, 6840, 1920, 6640, true, true},
        {61, 8760, 2040, 3840, 8800, true, true},   {62, 8760, 5880, 3840, 8800, true, true},
        {63, 10920, 3960, 0, 10960, true, true},    {65, 9010, 7180, 480, 9010, true, true},
        {66, 9010, 7660, 480, 9010, true, true},    {67, 11170, 7420, 960, 11210, true, true},
    };
    for (const int size : {8, 16}) {
        const LadderLayout l = DrawChallengeLadder(size, 240, 4);
        for (const Place &p : places) {
            SCOPED_TRACE(testing::Message() << size << " cars, slot " << p.slot);
            const SlotPlace &s = l.places[std::size_t(p.slot)];
            EXPECT_EQ(s.x1, p.x1);
            EXPECT_EQ(s.x2, p.x1 + 2160);
            EXPECT_EQ(s.y, p.y);
            EXPECT_EQ(s.length, p.length);
            EXPECT_EQ(s.labelLeft, p.labelLeft);
            EXPECT_EQ(s.labelTop, p.y - 150);
            const bool shown = size == 8 ? p.shown8 : p.shown16;
            EXPECT_EQ(s.labelShown, shown);
            EXPECT_EQ(s.hLineShown, shown);
            // A pair's connector hangs from its odd slot only (the winner's
            // is 0 long); third place has none.
            EXPECT_EQ(s.vLineShown, shown && p.slot % 2 == 1 && p.slot != 67);
        }
        // Every line meets the middle of the connector of the pair that
        // feeds it.
        for (int odd = 33; odd <= 61; odd += 2) {
            const int next = 32 + (odd + 1) / 2;
            EXPECT_EQ(l.places[std::size_t(odd)].y + l.places[std::size_t(odd)].length / 2,
                      l.places[std::size_t(next)].y)
                << odd;
        }
        EXPECT_TRUE(l.runoffCaptionShown);
        EXPECT_EQ(l.runoffCaptionLeft, 7260);
        EXPECT_EQ(l.runoffCaptionTop, 7330);
        EXPECT_FALSE(l.places[64].labelShown);
        EXPECT_FALSE(l.places[69].labelShown);
    }
    // Third place's line needs a bracket of 8 or more; a bonus board has no
    // runoff.
    EXPECT_FALSE(DrawChallengeLadder(4, 240, 4).places[67].hLineShown);
    EXPECT_TRUE(DrawChallengeLadder(4, 240, 4).places[67].labelShown);
    const LadderLayout bonus = DrawChallengeLadder(8, 240, 2);
    EXPECT_FALSE(bonus.runoffCaptionShown);
    for (int slot : {65, 66, 67})
        EXPECT_FALSE(bonus.places[std::size_t(slot)].labelShown) << slot;
}

// The sheets' places: rows by round, the runoff below, and every connector
// joining the underlines of the two entries that feed its slot.
TEST(BracketBoard, SheetRowsAndConnectors)
{
    struct Case {
        int slot, round, row;
    };
    const Case cases[] = {{1, 0, 4},   {32, 0, 66},  {33, 1, 5},   {48, 1, 65},  {49, 2, 7},   {56, 2, 63},
                          {57, 3, 11}, {60, 3, 59},  {61, 4, 19},  {62, 4, 51},  {63, 5, 35},  {65, -1, 66},
                          {66, -1, 68}, {67, -1, 67}, {64, -1, 0},  {68, -1, 0},  {0, -1, 0},   {-3, -1, 0}};
    for (const Case &c : cases) {
        const SheetSlotPlace p = BracketSheetPlace(c.slot);
        EXPECT_EQ(p.round, c.round) << c.slot;
        EXPECT_EQ(p.row, c.row) << c.slot;
    }
    for (int slot = 1; slot <= 32; ++slot)
        EXPECT_EQ(BracketSheetPlace(slot).connectorFrom, 0) << slot;
    // Slot t of a later round is fed by 2(t - 32) - 1 and 2(t - 32): its
    // connector runs from the row under the first's underline to the
    // second's row.
    for (int t = 33; t <= 63; ++t) {
        const int first = 2 * (t - 32) - 1;
        const SheetSlotPlace p = BracketSheetPlace(t);
        EXPECT_EQ(p.connectorFrom, BracketSheetPlace(first).row + 1) << t;
        EXPECT_EQ(p.connectorTo, BracketSheetPlace(first + 1).row) << t;
    }
    const std::pair<int, int> firsts[] = {{0, 1}, {1, 33}, {2, 49}, {3, 57}, {4, 61}, {5, 63}, {6, 64}, {7, 0}};
    for (auto [round, slot] : firsts)
        EXPECT_EQ(BracketRoundFirstSlot(round), slot) << round;
}

} // namespace
} // namespace vm
