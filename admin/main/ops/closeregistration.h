#pragma once
// Close Registration: normal classes (Class_Scoring 0) with 1 to 4 entrants
// move their entrants into the bump class the settings' bump-class map names,
// keeping the old class as index class.
//
// Guarantees:
// - Each entrant's move is one unit of work that reads what it decides on
//   (the row, its runs, the numbers of the bump class and, when the event
//   asks for unique car numbers, of the whole event) inside the transaction,
//   so two PCs closing registration at once never give two cars one number.
// - An entrant with recorded runs is never moved (its runs would be left
//   behind under the old class): it stays and a message says so.
// - When the event asks for unique car numbers (Event_Score_Method bit 1),
//   a car keeps its number only when no other entrant of the event holds
//   it, and a temporary number is one no entrant of the event holds.
// - A class whose name holds "Marque", "Junior" or "SAE" (exact letter case)
//   is never bumped.

#include "db/eventsettings.h"

#include <QString>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::adminops {

struct CloseRegistrationHooks {
    // The Yes/No question before anything changes; true on Yes.
    std::function<bool(const QString &)> confirm;
    // One message (OK button) per class and per entrant that is renumbered,
    // cannot be moved, or has runs.
    std::function<void(const QString &)> message;
};

struct CloseRegistrationResult {
    bool ran = false;   // confirmed
    int moved = 0;      // entrants moved keeping their number
    int renumbered = 0; // entrants moved with a temporary number
    int kept = 0;       // entrants of small classes left where they are
    int failed = 0;     // moves that could not be stored
};

// mnuCloseRegistration_Click. bumpMap: the KASBUMPCLASSMAP pairs;
// scoreMethod: Event_Score_Method of the event. After it ran, the caller
// rebuilds the class and driver tree.
CloseRegistrationResult CloseRegistration(DbConnection &event, const ClassMap &bumpMap, int scoreMethod,
                                          const CloseRegistrationHooks &hooks);

// The temporary number of a clashing car: the bump class's highest number
// plus one, at least 200 (201 when the sum is below 200).
int TemporaryCarNumber(double highestInBumpClass);

} // namespace vm::adminops
