#pragma once
// One event's points by place: the entrants ranked by ZDX time (within
// their group or overall), each place's slot of a points table turned into
// a formula and evaluated, the table's minimum applied. Every points pass of
// the suite runs here (the CSV results export's ZDX and class points, the
// season's class and ZDX points); what differs between them is chosen by
// PassOptions. The caller reads the entrants and stores the points.

#include "points/pointstable.h"

#include <QString>

#include <optional>
#include <vector>

namespace vm::points {

struct PassEntrant {
    QString group;                 // the ranking group (a class); unused when ranked overall
    std::optional<double> zdxTime; // none: no ZDX time; such an entrant ranks last
    double total = 0;              // the entrant's total (the no-time rules read it)
    QString totalText;             // what "DR_TOTAL" stands for
    double winnerTime = 0;         // what "%1" stands for when this entrant wins its group
};

// The best ZDX time of "%TOPZDX%" and "%TOPZDXRND%".
enum class TopZdx {
    FirstRanked,  // the first ranked entrant's (0 without one)
    BestPositive  // the lowest above 0 over every entrant, 999 when none is
};

// Entrants whose total says they have no valid time.
enum class NoTimeRule {
    None,               // scored like every other entrant
    MinimumOrOneAbove,  // total above noTimeAbove: the minimum, or 1 without one; no formula
    ZeroAbove           // total above noTimeAbove: 0 after the formula, then the minimum
};

struct PassOptions {
    bool byGroup = false;        // places count within each group, else overall
    bool classPlaceRules = false; // a "DR_TOTAL" slot is used up to place 100, any other up
                                  // to 99; later places score "1"
    bool replaceWinner = false;   // "%1" (in a slot that uses "DR_TOTAL") is the group winner's time
    bool replaceZdxWords = true;  // "%TOPZDX%", "%TOPZDXRND%", "%ZDXTIME%", "%ZDXTIMERND%"
    TopZdx top = TopZdx::FirstRanked;
    bool topRounded = false;      // the best ZDX time rounded to three decimals first
    bool zdxTimeRounded = false;  // "%ZDXTIME%" as "###.000" (else in full)
    NoTimeRule noTime = NoTimeRule::None;
    double noTimeAbove = 0;
    bool failPastTable = false;   // a place the table has no slot for stops the pass
    bool divideOverflowScoresZero = false; // such a formula error scores 0 and the pass goes on
};

struct PassResult {
    bool ok = true;
    QString error;               // the formula that failed and why
    std::vector<int> order;      // the entrants (their indices) in ranked order
    std::vector<double> points;  // by entrant; 0 for one the pass did not reach
    std::vector<int> place;      // by entrant; 0 for one the pass did not reach
    int scored = 0;              // how many of `order` were scored
};

// The entrants' indices by group (when asked; a null group first, then
// groups without regard to case) and ZDX time; without a ZDX time last;
// equal keys keep the given order.
std::vector<int> RankByZdxTime(const std::vector<PassEntrant> &entrants, bool byGroup);

// Ranks the entrants and scores every place. A formula error stops the pass
// (unless it divides or overflows and the options let that score 0):
// entrants scored before keep their points, the others 0.
PassResult ScorePlaces(const std::vector<PassEntrant> &entrants, const PointsTable &table, const PassOptions &options);

} // namespace vm::points
