// The places of a bracket board's slot labels and lines.
#include "results/bracketboard.h"

#include "core/numformat.h"

namespace vm {

LadderLayout DrawChallengeLadder(int size, int spacing, int mode)
{
    const int s = spacing <= 0 ? 240 : spacing;
    LadderLayout out;
    auto half = [](double v) { return int(RoundHalfEven(v)); };
    const int y33 = half(240 + s / 2.0);
    const int d = y33 + 28 * s;
    struct Group {
        int first, last, x1, y, step, length, labelLeft;
        bool shown;
    };
    const Group groups[] = {
        {1, 32, 120, 240, s, s, 120, size > 31},
        {33, 48, 2280, y33, 2 * s, 2 * s, 2320, size > 15},
        {49, 56, 4440, half(240 + 1.5 * s), 4 * s, 4 * s, 4480, size > 7},
        {57, 60, 6600, 4 * s + 120, 8 * s, 8 * s, 6640, size > 3},
        {61, 62, 8760, 8 * s + 120, 16 * s, 16 * s, 8800, true},
        {63, 63, 10920, 16 * s + 120, 0, 0, 10960, true},
        {65, 66, 9010, d + 100, 480, 480, 9010, true},
        {67, 67, 11170, d + 340, 0, 960, 11210, true},
        {69, 70, 9010, d - 800, 480, 480, 9010, false},
        {71, 71, 11170, d - 560, 0, 960, 11210, false},
    };
    for (const Group &g : groups) {
        for (int n = g.first; n <= g.last; ++n) {
            SlotPlace &p = out.places[std::size_t(n)];
            p.x1 = g.x1;
            p.x2 = g.x1 + 2160;
            p.y = g.y + (n - g.first) * g.step;
            p.length = g.length;
            p.labelLeft = g.labelLeft;
            p.labelTop = p.y - 150;
            p.labelShown = g.shown;
            p.hLineShown = g.shown;
            // One vertical line joins a pair: the odd slot's, up to 65.
            p.vLineShown = g.shown && n % 2 == 1 && n <= 65;
        }
    }
    out.places[67].hLineShown = size > 7;
    out.runoffCaptionTop = d + 250;
    out.marqueCaptionTop = d - 1030;
    if (mode == 2) {
        out.runoffCaptionShown = false;
        for (int n : {65, 66, 67})
            out.places[std::size_t(n)].labelShown = out.places[std::size_t(n)].hLineShown =
                out.places[std::size_t(n)].vLineShown = false;
    }
    out.frameHeight = d + 725;
    return out;
}

int BracketRoundFirstSlot(int round)
{
    static constexpr int firsts[] = {1, 33, 49, 57, 61, 63, 64};
    return round >= 0 && round <= 6 ? firsts[round] : 0;
}

SheetSlotPlace BracketSheetPlace(int slot)
{
    SheetSlotPlace p;
    if (slot == 65 || slot == 66) {
        p.row = 66 + 2 * (slot - 65);
        return p;
    }
    if (slot == 67) {
        p.row = 67;
        return p;
    }
    for (int k = 0; k <= 5; ++k) {
        if (slot < BracketRoundFirstSlot(k) || slot >= BracketRoundFirstSlot(k + 1))
            continue;
        p.round = k;
        p.row = 3 + (1 << k) + (slot - BracketRoundFirstSlot(k)) * (1 << (k + 1));
        if (k >= 1) {
            const int half = 1 << (k - 1);
            p.connectorFrom = p.row - (half - 1);
            p.connectorTo = p.row + half;
        }
        break;
    }
    return p;
}

int LadderSizeOf(int rows, int smallestPosition)
{
    if (rows <= 0)
        return 8;
    switch (smallestPosition) {
    case 1:
        return 32;
    case 33:
        return 16;
    case 49:
        return 8;
    case 57:
        return 4;
    case 61:
        return 2;
    default:
        return 0;
    }
}

int ChallengeBoardSizeOf(int rows, int smallestPosition)
{
    if (rows <= 0)
        return 8;
    if (smallestPosition >= 1 && smallestPosition <= 32)
        return 32;
    if (smallestPosition >= 33 && smallestPosition <= 48)
        return 16;
    if (smallestPosition >= 49 && smallestPosition <= 56)
        return 8;
    if (smallestPosition >= 57 && smallestPosition <= 60)
        return 4;
    return 2;
}

} // namespace vm
