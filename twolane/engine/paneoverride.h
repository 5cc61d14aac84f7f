#pragma once
// ChangeRunningCarClass: the car typed into a pane's override box put on
// the pane, on course or already stored. "BYE" (any case) makes the pane a
// bye and stops its clock. Otherwise the entry is split into number and
// class and looked up as an input box looks it up (in an event with unique
// car numbers by the number alone); a car found shows its name, car, number
// (right-aligned in three characters, a longer number whole) and class.
// With the FarmTek timer a pane that holds a stored run also moves that run
// to the new car (LaneRunStorage::changeRunCar). A car not found leaves what
// the look-up showed and changes no stored run; a failed read ends it
// without a message.

#include "kassettings.h"
#include "panemodel.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

class LaneRunStorage;

// False when nothing but the look-up's labels changed (no car found, or a
// read or the stored run's move failed).
bool ChangeRunningCarClass(DbConnection &conn, PaneModel &panes, int pane, const QString &overrideText,
                           const KasSettings &settings, bool uniqueNumbers, LaneRunStorage *storage);

} // namespace vm::twolane
