#pragma once
// The match-series shootouts: the index results of a competition, its three
// ranking methods (ZDX, DIFF, NUMBER), the lookups of the current heat and
// knockout round, the Super Shootout transfer list, the seeding of one
// shootout bracket and its clearing, and the qualifier pass the index reports
// print from. Ranked sets are plain vectors of IndexResult in rank order.
//
// The values the shootout control panel holds (current heat and round, the
// override heats and the LCQ run number) are passed in as ShootoutBoxes; the
// prompts the lookups may need go through ShootoutContext::ask.

#include "challenges/bracketslot.h"
#include "core/profile.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::challenges {

// ---- Numbers ---------------------------------------------------------------

// A count rounded up to a whole number: 10.56 gives 11, 16 gives 16, 16.01
// gives 17 (the digits before the point plus one when any digit after the
// point is above 0).
int RoundUp(double number);
// A bracket result as seconds: the number at its start plus 2 seconds for
// every cone after the first "+" ("45.123+2" gives 49.123); "DNF", "RL" and
// the empty text give 0.
double ParseTimeWithCones(const QString &result);

// ---- The panel's values ------------------------------------------------------

// The boxes of the shootout control panel that qualification, rankings,
// lookups and seeding read, as the texts typed into them.
struct ShootoutBoxes {
    QString currentHeat;  // tbCurrentHeat
    QString currentRound; // tbCurrentKnockOutRound
    QString ssHeat;       // tbSSHeatNum, the Super Shootout's override heat
    QString lcqHeat;      // tbLCQHeatNum
    QString lcqRun;       // tbLCQRunNum
};

struct ShootoutContext {
    DbConnection &conn;
    ShootoutBoxes boxes;
    PairingTables pairings;
    // An input box: the prompt shown, the text typed returned (empty when
    // cancelled). Unset: every prompt is answered with the empty text.
    std::function<QString(const QString &prompt)> ask;
    // The report's record-selection condition on the run heat, when the
    // report printer calls the qualifier pass for a report of one run heat
    // (0: none).
    int selectionRunHeat = 0;
};

// ---- Index results ------------------------------------------------------------

// What a missing index time counts in the ranking and in the gaps the
// qualifying stores: more than any index time.
inline constexpr double kNoIndexTime = 999;

// One member's row of the index results.
struct IndexResult {
    int runHeat = 0;           // Class_Run_Heat of the entry's class
    QString memberId;          // DR_ZOVA_No
    QString carNumber;         // Dr_Number
    QString classDes;          // Dr_ClassDes
    QString lastName;          // Dr_LName
    QString firstName;         // Dr_Name
    // The gap to the leader (the leader's to the second), three decimals, as
    // the qualifying margin stores it: a number, a missing index time
    // counting kNoIndexTime in it.
    double zdxDiff = 0;
    int gridPos = 999;
    std::optional<double> bestCorrectedTime; // none without a clean run
    std::optional<double> realIndex;         // the index factor that applies
    std::optional<double> zdxTime;           // best x index; none without either
};
// The index time as the ranking and the gaps count it: kNoIndexTime for none.
inline double IndexTimeFigure(const IndexResult &r)
{
    return r.zdxTime.value_or(kNoIndexTime);
}
using RankedSet = std::vector<IndexResult>;

// The index results of a competition (1, 2, 3) for one run heat ("" all):
// one row per eligible member (Dr_Skip_Challenge below 1), its best time the
// smallest corrected time of its clean runs on course 1 (junior classes left
// out for 1 and 2, only ladies classes for 3), times its index factor, in
// index-time order, with each row's gap to the leader. A member that ran in
// several classes stands once, with the entry that ran its best time. An
// entry whose index class names no class counts as without time. Ladies: a
// car that stands in another shootout drops out and loses its qualifying
// time and rank. Empty when there is no row.
RankedSet BuildIndexResultsQuery(DbConnection &conn, int compType, const QString &heat, QString *error = nullptr);

// ---- Rankings -------------------------------------------------------------------

// All heats by gap to the overall leader; writes rank and margin of every
// row's member. Nothing (nullopt) without index results.
std::optional<RankedSet> RankByZdxMethod(ShootoutContext &ctx, int compType, QString *error = nullptr);
std::optional<RankedSet> RankByDiffMethod(ShootoutContext &ctx, int compType, QString *error = nullptr);
// Every run heat (or `heat` alone; 0 all) on its own: the first 8 of each heat
// transfer, ranked by gap across heats, then the rest. With `writeDriver`
// every rank and margin is first set to 0, then rank, margin and rank in its
// heat written. Writes the round and heat into table Data. Nothing when run
// heat 1 has no index results.
std::optional<RankedSet> RankByNumberMethod(ShootoutContext &ctx, int compType, int numTransfer, bool writeDriver,
                                            int heat, QString *error = nullptr);

// ---- Lookups ----------------------------------------------------------------------

// The method and number of transfers of a competition; both outs kept when it
// has no row.
void ReadCompTypeData(DbConnection &conn, int compType, QString &method, int &numTransfer);
// The member numbers of the first n Super Shootout qualifiers, each quoted,
// joined by commas. `runHeat` is the heat of the print window that asked (0
// all heats).
QString GetShootoutTransferList(ShootoutContext &ctx, int n, int runHeat);
// The member's lowest corrected time above 0 on the course of the selector (1
// or 3 course 1, 2 or 4 course 2), 9999.997 when there is none.
double GetMemberBestCourseTime(DbConnection &conn, int selector, const QString &memberId);
int DetermineKnockOutRound(ShootoutContext &ctx);
int DetermineSuperShootoutHeat(ShootoutContext &ctx);
int DetermineLcqHeat(ShootoutContext &ctx);
// The run numbers of a knockout round: 5 and 6 in round 1, else round +
// runs per course + 1.
std::vector<int> LcqRunNumbers(int round, int runsPerCourse);
// The same as the text "(5,6)" or "(7)" for the current round.
QString GetLcqRunNumberList(ShootoutContext &ctx);

// ---- Seeding and clearing ------------------------------------------------------------

// 49 + the first position of the seed in the 8-car pairing list; 0 when the
// list does not hold it.
int GetEightCarSeedSlot(const PairingTables &pairings, int seed);

// Seeds the bracket of a shootout and run heat (0 for the Ladies) from its
// ranking: up to 8 cars into slots 49-56 by the 8-car pairing list, byes in
// the slots no car takes. Refused with a message when the pairing list does
// not name seeds 1 to 8 once each, and when the bracket already has rows.
// `status` gets the progress texts. Shows the panel's messages.
void SeedShootout(ShootoutContext &ctx, int compType, const std::function<void(const QString &)> &status, int heat);

// Asks "Clear <name> challenge records?"; on Yes removes the rows of the
// shootout's source, the seeded marks of their members and the saved rounds
// of their brackets. True when cleared.
bool ClearShootout(DbConnection &conn, int compType);

// ---- Qualifier pass ---------------------------------------------------------------------

// Marks the candidates of a competition (qualifying time or "No Time", and
// the bracket-size code) and ranks the competition by its method.
QString BuildShootoutQualifiers(ShootoutContext &ctx, int compType);
void RunShootoutQualifier(ShootoutContext &ctx, int compType);

} // namespace vm::challenges
