#pragma once
// Around the slots of a challenge bracket (their numbering is
// results/bracketslot.h, shared with the two-lane desk's ladder): the bracket
// names (ChalType), the sources of seeded cars (ChalInFrom), the VarName keys
// of challenges and the placing of a list of cars into the block of its size,
// byes included.

#include <QString>
#include <QStringList>
#include <vector>

#include "results/bracketslot.h"

namespace vm::challenges {

using vm::BracketSlot;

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
