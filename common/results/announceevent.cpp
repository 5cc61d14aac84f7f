#include "announceevent.h"

#include "core/customerrules.h"

#include <algorithm>

namespace vm::standings {

ScoringRules AnnounceEvent::scoringRules() const
{
    ScoringRules r;
    r.family = family == 2 ? 2 : (family == 1 ? 1 : 0);
    r.conePenalty = conePenalty;
    r.gatePenalty = gatePenalty;
    r.showMissedGates = showMissedGates;
    r.showDnfTimes = showDnfTimes;
    r.runsPerCourse = runsPerCourse;
    return r;
}

AnnounceEvent AnnounceEventFromRow(const db::StandingsEventRow &row, const QString &customerName)
{
    AnnounceEvent e;
    e.eventType = row.eventType;
    e.style = row.style;
    if (row.eventType == 0)
        e.family = row.style == 0 ? 9 : 0;
    else if (row.eventType == 2)
        e.family = 2;
    else if (row.eventType == 5)
        e.family = 5;
    else
        e.family = 1;

    switch (e.family) {
    case 5:
        e.runsPerCourse = 4;
        break;
    case 1:
        e.runsPerCourse = row.style == 0 ? 3 : row.numRunsPerCourse;
        break;
    default:
        e.runsPerCourse = row.numRunsPerCourse;
        break;
    }

    // Run columns for 4 to 12 runs per course (runs beyond them wrap).
    static const int byRuns[] = {4, 5, 6, 4, 4, 3, 5, 6, 6};
    const int columnsByRuns = e.runsPerCourse >= 4 && e.runsPerCourse <= 12 ? byRuns[e.runsPerCourse - 4] : 3;
    switch (e.family) {
    case 9:
        // A one-course event of four or more runs shows them side by side
        // too (never fewer columns than the three, or four, it always had).
        e.runColumns = std::max(customer::IsDunmereClient(row.client) ? 4 : 3, columnsByRuns);
        break;
    case 0:
        e.runColumns = columnsByRuns;
        break;
    case 2:
        e.runColumns = 3;
        break;
    case 5:
        e.runColumns = 4;
        break;
    default:
        e.runColumns = row.style == 0 ? 3 : 6;
        break;
    }

    if (e.family == 1)
        e.sixRunLayout = row.style == 0 ? 0 : 1;
    else
        e.sixRunLayout = e.family == 2 ? 4 : 2;

    if (e.family == 1)
        e.totalColumn = e.sixRunLayout != 0 ? 12 : 9;
    else
        e.totalColumn = e.runColumns + 6;

    e.conePenalty = row.conePenalty;
    e.gatePenalty = row.gatePenalty;
    e.showDnfTimes = row.showDnfTimes;
    e.showMissedGates = row.showMissedGates;
    e.name = row.name;
    e.date = row.date;
    e.chair = row.chair;
    e.client = row.client;
    e.customerName = customerName;
    return e;
}

AnnounceEvent AnnounceEventWithoutRow(const QString &customerName)
{
    AnnounceEvent e;
    e.family = 0;
    e.runsPerCourse = 3;
    e.runColumns = 0;
    e.totalColumn = e.runColumns + 6;
    e.sixRunLayout = 0;
    e.conePenalty = 0;
    e.gatePenalty = 0;
    e.showDnfTimes = false;
    e.showMissedGates = false;
    e.customerName = customerName;
    return e;
}

int LiveFamilyOf(int eventType, int style)
{
    if (eventType == 0)
        return style == 0 ? 4 : 0;
    if (eventType == 2 || eventType == 5 || eventType == 9)
        return eventType;
    return 1;
}

} // namespace vm::standings
