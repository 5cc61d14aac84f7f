#pragma once
// The first round of a challenge ladder, built from the scored results:
// which entrants qualify for a group, their seeds, the first-round slot of
// each seed from the profile's pairing lists, the seed and slot on the
// entrant's Driver row, and one Challenge row per placed entrant with its
// ladder position and dial-in.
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

// First Challenge position of the round that `entrants` placed cars start in:
// 32 -> 1, 16 -> 33, 8 -> 49, 4 -> 57, 2 -> 61; 0 for other counts.
int LadderFirstPosition(int entrants);

// Ladder positions of placed entrants, given their first-round slotList in the
// bracket of `bracketSize` in slot order. A full round of 2, 4, 8, 16 or 32
// cars takes the consecutive positions of its round; any other count is
// numbered 1, 2, 3 ... in slot order, so no position is ever below 1.
QVector<int> LadderPositions(const QVector<int> &slotList, int bracketSize);

// Builds the ladder. True when built, or when the user kept the existing
// ladder; false after "Error computing grid positions: ..." was shown.
bool BuildChallengeLadder(DbConnection &conn, const LadderOptions &options);

} // namespace vm
