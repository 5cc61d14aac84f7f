#pragma once
// The first round of a challenge ladder, built from the scored results:
// which entrants qualify for a group, their seeds, the first-round slot of
// each seed from the pairing lists (the profile's, else the shipped
// Pairings.dll), the seed and slot on the entrant's Driver row, and one
// Challenge row per placed entrant with its ladder position and dial-in,
// with the rows of the byes a field between ladder sizes gets.
//
// Run ComputeFinishPositions first: the ladder reads the positions, margins
// and class bests that pass stores.

#include "core/profile.h"

#include <QString>
#include <QVector>
#include <functional>

namespace vm {

class DbConnection;

enum class ChallengeGroup { None, Open, Ladies, Cam, Bonus };

// "SUPER", "LADIES", "BONUS"; the empty text for CAM and for no group.
QString ChallengeTypeOf(ChallengeGroup group);

struct LadderOptions {
    ChallengeGroup group = ChallengeGroup::Open; // None: the challenge window is not open
    int bracketSize = 32;                        // 32, 16, 8 or 4
    bool tourChallenge = false;                  // "Tour Challenge"
    bool onlyInclude1st = false;                 // "Only Include 1st Place and Natl's Winners"
    int maxChalPosition = 99;                    // highest class position of the Open group
    int minChalCarsPerClass = 5;                 // smallest class that runs the challenge
    PairingTables pairings;                      // section PAIRINGS of the profile
    std::function<void(const QString &)> progress; // last name of each qualifier
};

// Class_Not_Runnning_Challenge values.
inline constexpr int kClassRunsChallenge = 0;
inline constexpr int kClassOutByHand = -1;    // also 1, as the class window stores its tick
inline constexpr int kClassTooFewEntrants = -2;

// First Challenge position of the round that a ladder of `entrants` cars
// starts in: 32 -> 1, 16 -> 33, 8 -> 49, 4 -> 57, 2 -> 61; 0 for other counts.
int LadderFirstPosition(int entrants);

// The ladder a field of `qualifiers` is drawn into: the smallest of 4, 8,
// 16 and 32 cars that holds it, never more than `bracketSize` (the chosen
// count; anything but 4, 8 or 16 is 32). Seeds beyond it are not placed.
int LadderSizeFor(int qualifiers, int bracketSize);

// The slot the winner of ladder slot `slot` (1 to 64) moves on to.
int LadderNextSlot(int slot);

// Builds the ladder. The field goes into the ladder of LadderSizeFor, each
// seed at its slot of that size's pairing list; a seed the field lacks
// gives its opponent a bye: a "BYE" row in the empty slot and the car's row
// in the next-round slot. Classes kept out for their size, and a pairing
// list that placed nobody, are named in a message. True when built, or
// when the user kept the existing ladder; false after "Error computing grid
// positions: ..." was shown.
bool BuildChallengeLadder(DbConnection &conn, const LadderOptions &options);

} // namespace vm
