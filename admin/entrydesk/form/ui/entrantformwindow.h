#pragma once
// The entrant form window frmEntry ("Driver Information") and the entry
// defaults window frmHeat ("Set Entry Defaults"): Designer forms and the
// thin classes that forward the user's actions to their models and draw
// them. OpenEntrantForm is the one way the administration windows (the
// class and driver tree, the check-in desk, the finders) open the form.

#include "entrantformcontroller.h"
#include "entrydefaults.h"

#include <QDialog>
#include <optional>

namespace Ui {
class frmEntry;
class frmHeat;
}

namespace vm::admin {
class AdminController;
}

namespace vm::entrydesk {

class FrmEntry : public QDialog {
    Q_OBJECT
public:
    // The controller is opened (open()) by the caller; the window activates
    // it when shown. Hooks the caller left empty get message boxes.
    explicit FrmEntry(EntrantFormController &controller, QWidget *parent = nullptr);
    ~FrmEntry() override;

    Ui::frmEntry &ui() { return *ui_; }
    EntrantFormController &controller() { return c_; }
    // The form's fields copied into the controller / drawn from it.
    void collect();
    void draw();

    void reject() override; // Esc: Cancel, Return

    // What SaveRestAPI does (shown only when the entrant push is on).
    void setPushAction(std::function<void()> action) { push_ = std::move(action); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void run(const std::function<void()> &action);
    void leave(EntrantFormController::Leave how);
    void drawNumberColour();

    Ui::frmEntry *ui_;
    EntrantFormController &c_;
    bool drawing_ = false;
    bool activated_ = false;
    std::function<void()> push_;
};

class FrmHeat : public QDialog {
    Q_OBJECT
public:
    FrmHeat(const EntryDefaults &current, const QString &course1, const QString &course2, int eventStyle,
            QWidget *parent = nullptr);
    ~FrmHeat() override;
    Ui::frmHeat &ui() { return *ui_; }
    // OK's result (the defaults given when cancelled).
    const EntryDefaults &result() const { return result_; }

private:
    void draw();
    Ui::frmHeat *ui_;
    EntryDefaultsModel model_;
    EntryDefaults result_;
};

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
EntrantFormOutcome OpenEntrantForm(QWidget *parent, admin::AdminController &controller, EntrantFormMode mode,
                                   const QString &classDes, const QString &carNumber);
// The same for a driver and car carried over from the master database:
// `fill` holds their fields, the keys are kept for the save.
EntrantFormOutcome OpenEntrantFormFromMaster(QWidget *parent, admin::AdminController &controller,
                                             const QString &classDes, const EntrantForm &fill, qint64 masterDriverKey,
                                             qint64 masterCarKey);
// File > Configure and the form's Con&fig...: the entry defaults window;
// OK stores the choice in the controller's state.
void OpenEntryDefaults(QWidget *parent, admin::AdminController &controller);

} // namespace vm::entrydesk
