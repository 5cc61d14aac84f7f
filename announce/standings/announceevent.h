#pragma once
// The open event as the standings see it, derived once from the Event row:
// the announcer's own family code, the run and total columns of its grid,
// the penalties and switches, and the client words that switch variants.
// Every rule that tests a client word asks this struct, so each word is
// written down once.

#include "db/stores/standingsstore.h"
#include "scoring/scoringrules.h"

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
    QString customerName; // installation setting

    bool twoLane() const { return family == 1; }
    bool gatesCounted() const { return family == 2 || showMissedGates; }
    // Client words.
    bool dunmereCustomer() const { return customerName == QLatin1String("Dunmere"); }
    bool dunmereClient() const { return client == QLatin1String("Dunmere"); }
    bool farholtChair() const { return chair == QLatin1String("Farholt"); }
    // The scoring rules that compute a run's corrected time for these cells.
    ScoringRules scoringRules() const;
};

AnnounceEvent AnnounceEventFromRow(const db::StandingsEventRow &row, const QString &customerName = QString());

// The live program's family: 4 (type 0, style 0), 0 (type 0, other style),
// 2, 5 and 9 themselves, 1 every other type.
int LiveFamilyOf(int eventType, int style);

} // namespace vm::standings
