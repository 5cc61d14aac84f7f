#pragma once
// The master database windows and the finders of VmAdmin: FrmMasterEntry
// (master driver editor), FrmMReg (registration from the master database),
// FrmNumSel (find car and class), DlgCarInput (car typed on the main
// window), FrmNameSel (find name) and FrmMfgSel (maker kind of a report).
// Each window copies its controls into its headless model, forwards the
// user's actions to it and draws what it says; none runs SQL.

#include "finders.h"
#include "makerkindpicker.h"
#include "masterentryeditor.h"
#include "masterregistration.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class FrmMasterEntry;
class FrmMReg;
class FrmNumSel;
class DlgCarInput;
class FrmNameSel;
class FrmMfgSel;
} // namespace Ui

namespace vm::entrymaster {

// The seven maker boxes of the master editor, in kind order.
inline constexpr const char *kMakerBoxes[] = {"cmbManTires",  "cmbManCar",    "cmbManShocks", "cmbManOil",
                                              "cmbManOther1", "cmbManOther2", "cmbManOther3"};

class FrmMasterEntry : public QDialog {
    Q_OBJECT
public:
    // The editor has been loaded (MasterEntryEditor::load); the window shows it.
    FrmMasterEntry(MasterEntryEditor &editor, QWidget *parent = nullptr);
    ~FrmMasterEntry() override;
    Ui::FrmMasterEntry &ui() { return *ui_; }
    MasterEntryEditor &editor() { return editor_; }

    // The Yes/No/Cancel question of Cancel and the name prompt of "Add...";
    // tests replace them.
    void setAsk(MasterEntryEditor::AskYesNoCancel ask) { ask_ = std::move(ask); }
    void setAskName(std::function<QString(const QString &prompt)> askName) { askName_ = std::move(askName); }

    void reject() override; // no close box: Escape does nothing

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillControls();
    void readControls();
    void fillMakerBox(int kind);
    void drawPage();
    void makerChosen(int kind, int index);

    Ui::FrmMasterEntry *ui_;
    MasterEntryEditor &editor_;
    MasterEntryEditor::AskYesNoCancel ask_;
    std::function<QString(const QString &)> askName_;
    bool drawing_ = false;
};

class FrmMReg : public QDialog {
    Q_OBJECT
public:
    // hooks.showEditor may be left empty: the window then shows
    // FrmMasterEntry modally over itself.
    FrmMReg(DbConnection &master, const ClassTable &classes, ManufacturerLists &makers,
            MasterRegistrationDesk::Hooks hooks, QWidget *parent = nullptr);
    ~FrmMReg() override;
    Ui::FrmMReg &ui() { return *ui_; }
    MasterRegistrationDesk &desk() { return *desk_; }
    void reject() override; // "&Done" is the only way out

private:
    void drawResults();
    void drawButtons();

    Ui::FrmMReg *ui_;
    std::unique_ptr<MasterRegistrationDesk> desk_;
};

class FrmNumSel : public QDialog {
    Q_OBJECT
public:
    FrmNumSel(FinderHost host, QWidget *parent = nullptr);
    ~FrmNumSel() override;
    Ui::FrmNumSel &ui() { return *ui_; }
    CarClassFinder &finder() { return finder_; }
    // Activation: the number box emptied when a class is typed, the mode
    // option set, the focus on the number.
    void activate();
    void reject() override; // Cancel and Escape: both boxes emptied, closed

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ok();
    Ui::FrmNumSel *ui_;
    FinderHost host_;
    CarClassFinder finder_;
};

class DlgCarInput : public QDialog {
    Q_OBJECT
public:
    // first: the digit typed on the main window.
    DlgCarInput(FinderHost host, QChar first, QWidget *parent = nullptr);
    ~DlgCarInput() override;
    Ui::DlgCarInput &ui() { return *ui_; }
    CarKeyEntry &entry() { return entry_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    Ui::DlgCarInput *ui_;
    CarKeyEntry entry_;
};

class FrmNameSel : public QDialog {
    Q_OBJECT
public:
    FrmNameSel(FinderHost host, QWidget *parent = nullptr);
    ~FrmNameSel() override;
    Ui::FrmNameSel &ui() { return *ui_; }
    NameFinder &finder() { return finder_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();
    Ui::FrmNameSel *ui_;
    FinderHost host_;
    NameFinder finder_;
};

class FrmMfgSel : public QDialog {
    Q_OBJECT
public:
    explicit FrmMfgSel(QWidget *parent = nullptr);
    ~FrmMfgSel() override;
    Ui::FrmMfgSel &ui() { return *ui_; }
    // ChosenManufacturerKind: 0 until "&Ok", then 1 to 7.
    int answer() const { return picker_.answer(); }
    void reject() override; // no close box

private:
    Ui::FrmMfgSel *ui_;
    ManufacturerKindPicker picker_;
};

// Shows the kind picker modally and gives its answer (0: nothing chosen).
int AskManufacturerKind(QWidget *parent);

} // namespace vm::entrymaster
