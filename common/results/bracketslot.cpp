// Slot arithmetic of the challenge brackets and the two-lane ladder.
#include "results/bracketslot.h"

namespace vm {

bool BracketSlot::isValid(int slot)
{
    return (slot >= kFirst && slot <= kWinner) || (slot >= kRunoffFirst && slot <= kThirdPlace)
           || (slot >= kExtraFirst && slot <= kExtraWinner);
}

bool BracketSlot::isPaired(int slot)
{
    return (slot >= kFirst && slot < kWinner) || slot == kRunoffFirst || slot == kRunoffFirst + 1
           || slot == kExtraFirst || slot == kExtraFirst + 1;
}

int BracketSlot::partner(int slot)
{
    if (!isPaired(slot))
        return 0;
    return slot % 2 == 1 ? slot + 1 : slot - 1;
}

int BracketSlot::pairing(int slot)
{
    if (!isPaired(slot))
        return 0;
    return slot % 2 == 1 ? slot : slot - 1;
}

int BracketSlot::winnerSlot(int slot)
{
    const int odd = pairing(slot);
    if (odd == 0)
        return 0;
    if (odd == kRunoffFirst)
        return kThirdPlace;
    if (odd == kExtraFirst)
        return kExtraWinner;
    return 32 + (odd + 1) / 2;
}

bool BracketSlot::isSemiFinal(int slot)
{
    return slot >= 57 && slot <= 60;
}

bool BracketSlot::isQuarterFinal(int slot)
{
    return slot >= 49 && slot <= 56;
}

int BracketSlot::blockSize(int cars)
{
    if (cars <= 4)
        return 4;
    if (cars <= 8)
        return 8;
    if (cars <= 16)
        return 16;
    return 32;
}

int BracketSlot::blockStart(int size)
{
    switch (size) {
    case 4:
        return 57;
    case 8:
        return 49;
    case 16:
        return 33;
    case 32:
        return 1;
    default:
        return 0;
    }
}

int GetMatchChalIdx(int slot)
{
    return slot % 2 != 0 ? slot + 1 : slot - 1;
}

int GetPairFirstIdx(int slot)
{
    return slot % 2 != 0 ? slot : slot - 1;
}

int GetNextSeedBracketIdx(int slot)
{
    if (slot >= 1 && slot <= 64)
        return 32 + (slot + 1) / 2;
    if (slot == BracketSlot::kRunoffFirst || slot == BracketSlot::kRunoffFirst + 1)
        return BracketSlot::kThirdPlace;
    if (slot == BracketSlot::kExtraFirst || slot == BracketSlot::kExtraFirst + 1)
        return BracketSlot::kExtraWinner;
    return 0;
}

} // namespace vm
