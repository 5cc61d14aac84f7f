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

// Where a printed bracket sheet puts a slot, in rows counted from 1 as a
// spreadsheet counts them (an entry takes its row and the one below): round
// k of the tree (0 the first round of 32 ... 4 the final, 5 the winner)
// starts at row 3 + 2^k and steps 2^(k+1) rows, and a slot of a later round
// hangs its connector (the left edge joining the two entries that feed it)
// from 2^(k-1) - 1 rows above its row to 2^(k-1) rows below. The runoff
// sits below the tree: 65 at row 66, 66 at 68, third place 67 at 67. The
// bracket pages' sheet (LayOutBracket), the one-car desk's bracket workbook
// (PrintChallengeSheets) and the two-lane ladder workbook (two columns
// further right, its runoff placed by the ladder's type) draw the tree from
// it; the board above draws the desks' screens.
struct SheetSlotPlace {
    int round = -1; // -1: no round of the tree (the runoff, or no place)
    int row = 0;    // 0: no place on the sheet
    int connectorFrom = 0, connectorTo = 0; // 0: no connector
};
SheetSlotPlace BracketSheetPlace(int slot);
// The first slot of round k of the tree: 1, 33, 49, 57, 61, 63 for rounds 0
// to 5, and 64 past the winner (the end of round 5).
int BracketRoundFirstSlot(int round);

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
