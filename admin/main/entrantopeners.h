#pragma once
// The openers of the entrant form ("Driver Information") and the entry
// defaults window ("Set Entry Defaults"): how VmAdmin's tree, check-in desk,
// finders and master registration open the form over the controller's open
// event, and File > Configure opens the entry defaults.

#include "entrantformcontroller.h"
#include "entrants/entrantform.h"

#include <QString>
#include <optional>

class QWidget;

namespace vm::admin {

class AdminController;

// What the entrant form left behind.
struct EntrantFormOutcome {
    bool shown = false;     // false: the entrant could not be read, nothing opened
    bool returned = false;  // closed by Save, Return
    std::optional<LastSavedEntrant> lastSaved;
};

// Opens the entrant form modally over `parent` for the open event of
// `controller`: a new entrant of `classDes` (a non-empty carNumber is put in
// the car-number box), or the stored entrant of classDes and carNumber
// (when it cannot be read, "Cannot Read Driver from Table" is shown and
// nothing opens). The tree and selection of the controller follow every
// stored entrant. Read-only events, the first page and the print scope come
// from the controller's state.
EntrantFormOutcome OpenEntrantForm(QWidget *parent, AdminController &controller, entrantform::EntrantFormMode mode,
                                   const QString &classDes, const QString &carNumber);
// The same for a driver and car carried over from the master database:
// `fill` holds their fields, the keys are kept for the save.
EntrantFormOutcome OpenEntrantFormFromMaster(QWidget *parent, AdminController &controller, const QString &classDes,
                                             const EntrantForm &fill, qint64 masterDriverKey, qint64 masterCarKey);
// File > Configure and the form's Con&fig...: the entry defaults window;
// OK stores the choice in the controller's state.
void OpenEntryDefaults(QWidget *parent, AdminController &controller);

} // namespace vm::admin
