#pragma once
// The slots of a challenge bracket, one numbering for every program that
// reads or writes table Challenge: one tree of 63 slots (1-32 the first
// round of 32 cars, 33-48 of 16 or the second round, 49-56 the
// quarter-finals or an 8-car first round, 57-60 the semi-finals or a 4-car
// first round, 61-62 the final, 63 the winner), the third-place runoff 65-66
// with third place 67, and one further pairing 69-70 with its winner 71.
// Slots 64 and 68 never hold a bracket row; on the two-lane desk's ladder
// they are the partners of 63 and 67, and 64 takes a car advanced by hand
// from 63.

namespace vm {

struct BracketSlot {
    static constexpr int kFirst = 1;
    static constexpr int kWinner = 63;
    static constexpr int kRunoffFirst = 65; // the two semi-final losers: 65, 66
    static constexpr int kThirdPlace = 67;
    static constexpr int kExtraFirst = 69;  // the hidden further pairing: 69, 70
    static constexpr int kExtraWinner = 71;

    // A slot that may hold a row: 1-63, 65-67, 69-71.
    static bool isValid(int slot);
    // A slot that belongs to a pairing: 1-62, 65-66, 69-70.
    static bool isPaired(int slot);
    // The other slot of the pairing (GetMatchChalIdx): n + 1 for an odd slot,
    // n - 1 for an even one; 0 for a slot without a pairing.
    static int partner(int slot);
    // The odd slot that names the pairing of `slot`; 0 when it has none.
    static int pairing(int slot);
    // Where the winner of the pairing of `slot` moves: 32 + (n + 1) / 2 for
    // the odd slot n of 1 to 61, 67 for 65-66, 71 for 69-70; 0 otherwise.
    static int winnerSlot(int slot);
    // The semi-finals (pairings 57 and 59): their losers go to the runoff.
    static bool isSemiFinal(int slot);
    // The quarter-finals, slots 49-56.
    static bool isQuarterFinal(int slot);

    // The block a bracket of `cars` starts in: its size (4, 8, 16 or 32, the
    // smallest that holds the cars; 32 for more than 32) and first slot
    // (57, 49, 33 or 1).
    static int blockSize(int cars);
    static int blockStart(int size);
};

// The partner of any ladder slot (GetMatchChalIdx): n + 1 for an odd slot,
// n - 1 for an even one (63 -> 64, 67 -> 68).
int GetMatchChalIdx(int slot);
// The odd slot of the two that face each other on the ladder, for any slot:
// n for an odd slot, n - 1 for an even one (64 -> 63, 68 -> 67).
int GetPairFirstIdx(int slot);
// Where the car of a ladder slot moves on (GetNextSeedBracketIdx):
// 32 + (n + 1) / 2 for 1 to 64 (63 and 64 -> 64), 67 for 65 and 66, 71 for
// 69 and 70; 0 (none) for every other slot.
int GetNextSeedBracketIdx(int slot);

} // namespace vm
