#pragma once
// The open event as the standings see it, derived once from the Event row:
// the announcer's own family code, the run and total columns of its grid,
// the penalties and switches, and the client words that switch variants
// (told apart by the predicates of core/customerrules.h).

#include "core/customerrules.h"
#include "db/stores/readmodels/standingsstore.h"
#include "results/scoringrules.h"

#include <QString>

namespace vm::standings {

struct AnnounceEvent {
    // The announcer's family: 9 (type 0, style 0), 0 (type 0, other style),
    // 2 RallyCross, 5 match series, 1 every other type.
    int family = 0;
    int runsPerCourse = 0;
    int runColumns = 3;
    int totalColumn = 9;
    int sixRunLayout = 2;
    int eventType = 0;
    int style = 0;
    double conePenalty = 2.0;
    double gatePenalty = 10.0;
    bool showDnfTimes = false;
    bool showMissedGates = false;
    QString name;
    QString date;
    QString chair;
    QString client;
    QString customerName; // the installation's EditionName setting

    bool twoLane() const { return family == 1; }
    bool gatesCounted() const { return family == 2 || showMissedGates; }
    bool farholtChair() const { return customer::IsFarholtChair(chair); }
    // The scoring rules that compute a run's corrected time for these cells.
    ScoringRules scoringRules() const;
};

AnnounceEvent AnnounceEventFromRow(const db::StandingsEventRow &row, const QString &customerName = QString());

// The values an event without an Event row keeps from before that row is
// read: family 0, three runs per course, no run columns (total in column 6),
// no penalties and both switches off.
AnnounceEvent AnnounceEventWithoutRow(const QString &customerName = QString());

// The live program's family: 4 (type 0, style 0), 0 (type 0, other style),
// 2, 5 and 9 themselves, 1 every other type.
int LiveFamilyOf(int eventType, int style);

} // namespace vm::standings
