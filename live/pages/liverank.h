#pragma once
// VmLive's order of a class page's rows and of the event-wide standings,
// through the shared class ranking (results/classranking.h) over the rows
// and ranking times the live results store reads.

#include "db/stores/readmodels/liveresultsstore.h"

#include <QString>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::live {

// The class page's rows in page order, by their ranking time:
// - 1: class, lane sum (equal sums as read);
// - 9: the sum of course bests alone;
// - others, day two: class, time, numeric car number;
// - "FULL": class position, class, time, numeric car number;
// - prefix: time, class, numeric car number;
// - 2: class, runs on course 1 descending, time, car number;
// - others: class, time, numeric car number.
// An entry whose factor is unknown ranks behind every timed entrant of its
// group (its time is +infinity); an entry without a class position after
// every class. The class compares in upper case.
void RankLiveClassRows(const db::LiveResultsQuery &query, std::vector<db::LiveResultRow> &rows);

// The event-wide standings by the day's time, then the numeric car number
// (layout 9: by the time alone); equal rows in stored order.
void RankLiveStandings(const db::LiveStandingsQuery &query, std::vector<db::LiveStandingRow> &rows);

// The store's reads with their rows in that order.
bool ReadRankedLiveClassResults(DbConnection &conn, const db::LiveResultsQuery &query,
                                std::vector<db::LiveResultRow> *out, int *driverCount = nullptr,
                                QString *error = nullptr);
bool ReadRankedLiveStandings(DbConnection &conn, const db::LiveStandingsQuery &query,
                             std::vector<db::LiveStandingRow> *out, QString *error = nullptr);

} // namespace vm::live
