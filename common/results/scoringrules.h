#pragma once
// What the scoring rules read of an event, and the run as the scoring sees it.
//
// Every program that scores (VmAdmin, the timing desk, the two-lane program)
// fills one ScoringRules from the event and hands it to the same functions,
// so a run, a best and a total get the same value whichever program wrote
// them last. Times are worked in whole milliseconds; a double reaches the
// caller only as the result.

#include "core/scoredtime.h"
#include "db/stores/runs/runstore.h"

#include <QString>
#include <QtGlobal>

namespace vm {

class DbConnection;

// Run status codes of CombTimes.CT_Stat.
enum RunStatus : int {
    StatNoRun = 0,
    StatClean = 1,
    StatDnf = 2,
    StatDsq = 3,
    StatRerun = 4, // red light in two-lane events
    StatPlaceholder = 5,
    StatDns = 8,
};

struct ScoringRules {
    int family = 0;          // event-type family (0 standard, 1 two-lane, 2 RallyCross, 6 flat track, 9 Motorkhana ...)
    int eventType = 0;       // Event_Type as stored
    int style = 0;           // Event_Style: 1 two courses added together
    int numCourses = 1;      // Event_NumCourses
    int runsPerCourse = 0;   // Event_NumRunsPerCourse
    double conePenalty = 2.0;  // Event_ConePenality
    double gatePenalty = 10.0; // Event_GatePenality
    bool showMissedGates = false; // Event_ShowMissedGates above 0
    bool showDnfTimes = false;    // Event_ShowDNFTimes above 0
    bool readOnly = false;        // the event is locked: time changes are refused

    // The cone field packs gates x 100 + cones.
    bool gatesCounted() const { return family == 2 || showMissedGates; }
};

// The family of an Event_Type value when no event-type list says otherwise:
// 1, 2, 5, 6 and 9 are themselves, everything else 0.
int DefaultFamilyOf(int eventType);

// Reads the Event row on `conn` into `rules` (missing or empty columns keep
// the defaults). The family is DefaultFamilyOf(Event_Type) unless
// familyOverride is 0 or more. False (with the engine's text) when there is
// no Event row.
bool ReadScoringRules(DbConnection &conn, ScoringRules *rules, QString *error = nullptr,
                      int familyOverride = -1);

// Seconds to whole milliseconds, exact for every time written with three
// decimals; a value that lies on a half thousandth is rounded away from zero
// on its decimal text, as the number masks do, never by float noise.
qint64 ToMs(double seconds);
inline double FromMs(qint64 ms) { return double(ms) / 1000.0; }

// One stored run (the data layer's record of a CombTimes row).
using RunRecord = db::RunRecord;

} // namespace vm
