#pragma once
// The slots of a challenge bracket and the names around them: one tree of 63
// slots (1-32 the first round of 32 cars, 33-48 of 16 or the second round,
// 49-56 the quarter-finals or an 8-car first round, 57-60 the semi-finals or a
// 4-car first round, 61-62 the final, 63 the winner), the third-place runoff
// 65-66 with third place 67, and one further pairing 69-70 with its winner 71.
// Slots 64 and 68 never hold a row. Also the bracket names (ChalType), the
// sources of seeded cars (ChalInFrom), the VarName keys of challenges and the
// placing of a list of cars into the block of its size, byes included.

#include <QString>
#include <QStringList>
#include <vector>

namespace vm::challenges {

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

// A car placed into a slot; a bye when `bye` is set.
struct SlotPlacement {
    int slot = 0;
    int index = -1;   // position of the car in the list given; -1 for a bye
    bool bye() const { return index < 0; }
};

// The placing of `cars` listed cars (in seed or list order) into the block of
// their size, every empty slot of the block filled with a bye, so that every
// first-round pairing has two rows and the bracket never waits for a car that
// is not coming. With `seedMap` (the pairing table of the block's size: entry
// j, from 0, is the seed that starts in slot start + j) the i-th car (seed
// i + 1) takes the slot whose entry names its seed; without it, cars take the
// slots in order. `size` fixes the block (4, 8, 16 or 32; 0: the smallest
// that holds the cars). Cars beyond the block are not placed.
std::vector<SlotPlacement> PlaceInBlock(int cars, const std::vector<int> &seedMap = {}, int size = 0);

// Why a seed map cannot be used for `size` slots: it must name every seed
// from 1 to `size` exactly once. Empty when it can.
QString SeedMapProblem(const std::vector<int> &seedMap, int size);

// ---- Names ----------------------------------------------------------------

inline const QString kByeText = QStringLiteral("BYE");
inline const QString kFinalFourBracket = QStringLiteral("FINAL4");
inline const QString kLadiesBracket = QStringLiteral("LADIES");
inline const QString kBonusBracket = QStringLiteral("BONUS");

// `ShootoutCompType`: the competition number of a match-series shootout.
enum class ShootoutCompType { None = 0, SuperShootout = 1, Lcq = 2, Ladies = 3, RandomPick = 4 };
ShootoutCompType CompTypeOf(int number);

// The bracket a shootout seeds: "SUPER" + heat, "CLUB" + heat, "LADIES";
// empty for any other competition.
QString ShootoutBracketName(ShootoutCompType type, int heat);
// "BONUS" for list 1, "BONUS" + k for 2 to 8.
QString BonusBracketName(int list);

// ChalInFrom of a competition's rows: "SS", "LCQ", "LADIES", "RANDOM"; empty
// for none.
QString SourceTag(ShootoutCompType type);
// How the timing desk shows a source: "SS" "SuperShootout", "LCQ" "LCQ",
// "LADIES" "Ladies", "RANDOM" "Random"; any other text (also none) nothing.
QString SourceCaption(const QString &tag);

// ---- VarName keys -----------------------------------------------------------

inline const QString kCurrentHeatKey = QStringLiteral("CurrentHeat");
inline const QString kCurrentRoundKey = QStringLiteral("CurrentKnockOutRound");
inline const QString kAnnounceTypeKey = QStringLiteral("VmAnnounceType");
inline const QString kSeedBracketKey = QStringLiteral("ChalSeedBracket");
inline const QString kSavedRoundPrefix = QStringLiteral("SaveChalRound,");
// "SaveChalRound," + bracket + "," + the pairing's odd slot.
QString SavedRoundKey(const QString &bracket, int pairingSlot);

} // namespace vm::challenges
