#pragma once
// Finishing positions, win margins and points by place.
//
// Entrants of a class are numbered 1, 2, 3 ... by total (total x index factor
// in indexed classes; a disqualified entrant's key is 10000 times his own),
// never sharing a place: equal keys go by car number. An entrant without a
// total (or a total of 0 or below) gets no position; an entrant whose total
// is a sentinel (9999.997 and above) is placed behind every timed entrant and
// gets no margin, but the points of his place. Margins and points are stored per entry
// (class and car number), so a member entered in two classes keeps each
// class's own.

#include "results/bests.h"
#include "results/scoringrules.h"

#include <QString>
#include <functional>
#include <vector>

namespace vm {

class DbConnection;

// 20, 16, 13, 11, 9, 7, 6, 5, 4, 3, 2 for places 1 to 11, then 1; 0 for no place.
int PointsForPlace(int place);

// One entry of a class as the ranking sees it.
struct ClassEntry {
    QString classDes;
    QString carNumber;
    QString memberId;
    QString name;
    QString lastName;
    bool hasTotal = false;
    double total = 0;
    bool dsq = false;
    bool hasIndex = true; // the index class exists and has a factor
    double index = 1.0;   // factor of the entry's index class (1 in a normal class)
    // results
    int finPos = 10000;
    double margin = 0;
    int points = 0;
};

struct ClassRanking {
    double leaderValue = kNoTime;   // leader's total (x index in an indexed class)
    double runnerUpValue = kNoTime; // the same for place 2
    int leader = -1;                // index of the leader in the entries
    int missingIndex = -1;          // an entry of an indexed class without index: nothing ranked
};

// Ranks one class (Class_Scoring 0 normal, 1 indexed, 99 index only) and
// fills finPos, margin and points of every entry.
ClassRanking RankClass(int scoring, std::vector<ClassEntry> &entries);

// Margins and points of entries already numbered (positions in finPos),
// with the leader and runner-up values of the ranking.
void ApplyMarginsAndPoints(int scoring, std::vector<ClassEntry> &entries, double leaderValue,
                           double runnerUpValue);

struct FinishOptions {
    bool tourChallenge = false;   // "Tour Challenge" ticked
    bool onlyInclude1st = false;  // "Only Include 1st Place and Natl's Winners" ticked
    QString tourChallengeList;    // path of TourChallenge.lst (may not exist)
    std::function<void(const QString &)> progress; // shows the class being worked on
};

// Positions, margins, points and class bests of every class, written in one
// transaction. False after a message when the pass cannot run or an indexed
// entrant has no index.
bool ComputeFinishPositions(DbConnection &conn, const ScoringRules &rules, const FinishOptions &options = {});

// Bests and totals (as UpdateAllBestTimes) and then positions, margins and
// points (as ComputeFinishPositions) in one pass: the runs and entrants are
// read once and every Driver row is written once.
bool ScoreEvent(DbConnection &conn, const ScoringRules &rules, const FinishOptions &options = {});

// Margins and points of one class from its stored positions.
bool ComputeWinMarginsAndPoints(DbConnection &conn, const QString &classDes, double leaderValue,
                                double runnerUpValue, int rowCount);

// Class_Index of the class (exact designation); 0 when there is none.
double GetClassIndex(DbConnection &conn, const QString &classDes, bool *ok = nullptr);

} // namespace vm
