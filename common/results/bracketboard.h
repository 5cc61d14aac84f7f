#pragma once
// Where a bracket board is drawn: the places of its slot labels and
// connector lines, in twips (1/1440 inch) inside the board's frame, for a
// bracket of 32, 16, 8, 4 or 2 first-round cars. The one-car desk's
// challenge board and the two-lane desk's ladder draw the same tree: slot
// n's horizontal line runs from x1 to x2 = x1 + 2160 at height y, the
// vertical connector of a pairing hangs from its odd slot's line end, and
// the label sits 150 twips above its line. Each column's first slot lies
// halfway between the first two slots of the column before it, so every
// line meets the middle of the connector of the pairing that feeds it.

#include <array>

namespace vm {

// Slots a board knows: 1-63 the tree, 64 the hidden partner of the winner,
// 65-66 the third-place runoff, 67 third place, 68-71 the two-lane ladder's
// further pairing.
inline constexpr int kBoardSlots = 71;

struct SlotPlace {
    int x1 = 0, x2 = 0, y = 0, length = 0;
    int labelLeft = 0, labelTop = 0;
    bool labelShown = false, hLineShown = false, vLineShown = false;
};

struct LadderLayout {
    std::array<SlotPlace, kBoardSlots + 1> places{}; // index 0 unused
    int runoffCaptionLeft = 7260, runoffCaptionTop = 0; // "3rd Place Runoff"
    bool runoffCaptionShown = true;
    int marqueCaptionLeft = 11410, marqueCaptionTop = 0; // hidden
    int frameHeight = 0, frameWidth = 13452;
};

// DrawChallengeLadder's places for a bracket of `size` first-round cars
// (32, 16, 8, 4, 2 or 0) with the first round's row spacing `spacing` (0
// means 240); a bonus bracket (mode 2) hides its runoff. A column's labels
// and lines show when the size reaches the column's size; the vertical
// connectors only on odd slots up to 65. Slots 69 to 71 are placed but
// never shown.
LadderLayout DrawChallengeLadder(int size, int spacing, int mode);

// The two-lane ladder's and the bracket workbook's size of a bracket from
// its rows: 8 without rows, else by the smallest position exactly (1 -> 32,
// 33 -> 16, 49 -> 8, 57 -> 4, 61 -> 2, anything else 0).
int LadderSizeOf(int rows, int smallestPosition);

// The one-car desk's board size (DrawChallengeBracket's argument) from its
// rows: 8 without rows, else by the block the smallest position lies in
// (1-32 -> 32, 33-48 -> 16, 49-56 -> 8, 57-60 -> 4, anything else 2), so
// cars that advanced into later rounds never change the size.
int ChallengeBoardSizeOf(int rows, int smallestPosition);

} // namespace vm
