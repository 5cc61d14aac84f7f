#pragma once
// The entrant form window frmEntry ("Driver Information") and the entry
// defaults window frmHeat ("Set Entry Defaults"): Designer forms and the
// thin classes that forward the user's actions to their models and draw
// them. VmAdmin opens them through its openers (admin/main/entrantopeners.h).

#include "entrantformcontroller.h"
#include "entrydefaults.h"

#include <QDialog>
#include <optional>

namespace Ui {
class frmEntry;
class frmHeat;
}

namespace vm::entrantform {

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
    // The steps of draw().
    void drawClassLists();
    void drawMakerLists();
    void drawFields();
    void drawWorkControls();
    void drawModeControls();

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

} // namespace vm::entrantform
