#pragma once
// Storing an entrant's runs after an edit in a time-editing window: the run
// added to the list is inserted, runs removed from it are deleted, every run
// whose row the official changed is rewritten (a row left as it was shown
// keeps its stored values and only gets its corrected time worked out again,
// so a cone or time another PC stored meanwhile stays; a run changed
// here and elsewhere refuses the save, and the list then shows the stored
// values), the entrant's bests and total are recomputed from
// the stored runs (the same rule as every recompute) and an Announce row
// "Update" tells the display programs (with its notice file in the data
// folder's tmp/, written once the save is committed). One transaction: a
// failure writes nothing.
//
// Runs and the Driver row are found by class and car number, so an entrant
// without a member number never touches another entrant's rows.

#include "results/scoringrules.h"

#include <QString>

namespace vm {

class RunsGridModel;

// What a save shows when the car's stored runs are no longer those its list
// was loaded with (RunsGridModel::storedRuns): it writes nothing.
extern const QString kChangedElsewhere;

// The message of a save refused because the runs at these list positions
// (from 1) were changed on another PC as well as in the list.
QString RunChangedElsewhereText(const QStringList &runs);

// One course's list (course layout). True when saved; false after a message,
// also when the event is locked (nothing written, "Event is Readonly.  Time
// changes will not be saved." shown), when another PC stored or removed a run
// of the car since the list was loaded (kChangedElsewhere) and when a run
// changed in the list was changed on another PC too (RunChangedElsewhereText).
bool SaveCombTimesData(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                       const QString &carNumber, RunsGridModel &runs, int course);

// Motorkhana (multi-test layout): every test of the entrant in one list; the
// course is the test of the current row. Each run's corrected time is its
// penalised time (shortest decimal text) and CT_Penalty the code as typed.
bool SaveCombTimesWithPenalty(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                              const QString &carNumber, RunsGridModel &runs, int course);

// The timing desk's and VmAdmin's change notice: an Announce row "Update"
// with the class (blanks trimmed) and the member number.
bool AddAnnounceUpdate(DbConnection &conn, const QString &classDes, const QString &memberId, QString *error = nullptr);

} // namespace vm
