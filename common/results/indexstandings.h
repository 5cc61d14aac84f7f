#pragma once
// Match-series index standings: the knockout rounds and their run numbers,
// the qualifiers of a competition (Super Shootout 1, last-chance qualifier 2,
// Ladies 3) in index-time order with their margins, how many transfer, and
// the fixed-width index list text. The announcer always lists by index time;
// the live program also picks per heat by the competition's method.

#include "db/stores/readmodels/standingsstore.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::standings {

// A recorded knockout value (a round, or a run number beyond the course's
// runs) as a round: v when below runsPerCourse, else v - runsPerCourse; ""
// for an empty value.
QString KnockOutRoundFromValue(const QString &fieldValue, int runsPerCourse);
// The run numbers of a round: round 1 runs 5 and 6; round r otherwise the
// one run runs + r + 1.
QList<int> RoundRunNumbers(int round, int runsPerCourse);
QString RoundRunNumbersText(int round, int runsPerCourse); // "(5,6)", "(7)"

// Number of cars that transfer by the competition's method: "ZDX" 1;
// "NUMBER" NumTransfer (the LCQ 16, 10, 4 in rounds 1 to 3, else 0);
// "DIFF" NumTransfer; anything else 0.
int TransferCount(const QString &method, double numTransfer, int compType, int round);

struct IndexResult {
    QString runHeat;
    QString memberNo, number, classDes, lastName, firstName;
    double zdxDiff = 0; // the margin, a missing index time counting 999 (ZdxFigure)
    int gridPos = 999;
    std::optional<double> bestCorrectedTime; // none without a clean run
    double realIndex = 0;                    // 0 without an index
    std::optional<double> zdxTime;           // best x index; none without either
};

// What a missing index time counts in the ranking, the margins and the
// times to move up: 999, behind every index time.
inline constexpr double kNoZdxTime = 999;
inline double ZdxFigure(const IndexResult &r)
{
    return r.zdxTime.value_or(kNoZdxTime);
}
// A best or index time as the lists show it: three decimals; "No Time" for
// none (or a value not below 999).
QString IndexTimeText(std::optional<double> t, const QString &format);

// Qualifiers in index-time order (stable), with their margins: the leader's
// to the runner-up (0 or negative), everyone else's behind the leader.
std::vector<IndexResult> BuildIndexResults(const std::vector<db::IndexCandidateRow> &rows);
// The same list ordered by margin (the leader first).
std::vector<IndexResult> SortByMargin(std::vector<IndexResult> results);

// The fixed-width list: heading line and one line per qualifier, each ended
// by CR LF; "" without qualifiers. Places within a run heat count every heat,
// whatever the highest heat of the classes.
QString BuildIndexListText(const std::vector<IndexResult> &results);
extern const char *const kIndexListHeading;

// Event-database forms.
QString GetCurrentHeat(DbConnection &conn);
QString GetCurrentKnockOutRound(DbConnection &conn, int runsPerCourse);
QString GetRoundRunNumbers(DbConnection &conn, int round, int runsPerCourse);
int GetTransferCount(DbConnection &conn, int compType, int round, QString *error = nullptr);

// The announcer's list of a competition (index-time order, every heat; the
// LCQ takes the current round's runs). *error set and an empty list when a
// read fails.
std::vector<IndexResult> BuildHeatIndexList(DbConnection &conn, int compType, int runsPerCourse, QString *error = nullptr);

// The live program's list: by the competition's method; "NUMBER" takes a
// quota per heat (the transfer count over the highest run heat, a
// competition without heats counting as one heat) and lists the rest after.
// round and heat are replaced by the current ones when 0 or less.
std::vector<IndexResult> LiveHeatIndexList(DbConnection &conn, int compType, int *round, int *heat, int runsPerCourse,
                                           QString *error = nullptr);

} // namespace vm::standings
