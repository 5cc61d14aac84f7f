#include "liverank.h"

#include "core/numformat.h"
#include "results/classranking.h"

#include <limits>

namespace vm::live {

void RankLiveClassRows(const db::LiveResultsQuery &query, std::vector<db::LiveResultRow> &rows)
{
    const bool full = db::LiveQueryIsWholeEvent(query);
    const bool prefix = db::LiveQueryIsPrefix(query);
    const bool dayTwo = !query.dayOneOnly && query.layout != 1 && query.layout != 9;
    RankOptions options;
    if (prefix && !dayTwo) {
        // Equal times by class, then by car number.
        options.ties = TieOrder::TextThenCar;
        options.textLess = CodeUnitLess;
    }
    rows = InRankedOrder(std::move(rows), [&](const db::LiveResultRow &d) {
        RankEntry e;
        e.time = d.rankTime;
        const QString classKey = d.classDes.toUpper();
        if (query.layout == 9)
            return e;
        if (query.layout == 1) {
            e.group = classKey;
            return e;
        }
        e.car = Val(d.number);
        if (prefix && !dayTwo) {
            e.tieText = classKey;
            return e;
        }
        e.group = classKey;
        if (full && !dayTwo)
            e.groupOrder = d.classArrayPosition.value_or(std::numeric_limits<int>::max());
        else if (query.layout == 2 && !dayTwo)
            e.lead = -d.numRuns;
        return e;
    }, options);
}

void RankLiveStandings(const db::LiveStandingsQuery &query, std::vector<db::LiveStandingRow> &rows)
{
    rows = InRankedOrder(std::move(rows), [&](const db::LiveStandingRow &d) {
        RankEntry e;
        e.time = d.rankTime;
        e.car = query.layout == 9 ? 0 : Val(d.number);
        return e;
    });
}

bool ReadRankedLiveClassResults(DbConnection &conn, const db::LiveResultsQuery &query,
                                std::vector<db::LiveResultRow> *out, int *driverCount, QString *error)
{
    if (!db::ReadLiveClassResults(conn, query, out, driverCount, error))
        return false;
    RankLiveClassRows(query, *out);
    return true;
}

bool ReadRankedLiveStandings(DbConnection &conn, const db::LiveStandingsQuery &query,
                             std::vector<db::LiveStandingRow> *out, QString *error)
{
    if (!db::ReadLiveStandings(conn, query, out, error))
        return false;
    RankLiveStandings(query, *out);
    return true;
}

} // namespace vm::live
