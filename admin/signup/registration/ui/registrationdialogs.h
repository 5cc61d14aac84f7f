#pragma once
// The registration desk's dialogs in VmAdmin: dlgChangeMemberID,
// DlgMoveNoShows, frmDrSwap, dlgContingency and frmDrSel. Each forwards the
// user's actions to the headless registration library and draws what it
// answers; messages go through the message sink.

#include "codriverswap.h"
#include "contingency.h"
#include "driverselection.h"
#include "noshows.h"

#include <QDialog>
#include <QVector>
#include <memory>

namespace Ui {
class dlgChangeMemberID;
class DlgMoveNoShows;
class frmDrSwap;
class dlgContingency;
class frmDrSel;
}

namespace vm {
class ClassTable;
class DbConnection;
}

namespace vm::registration {

class DlgChangeMemberId : public QDialog {
    Q_OBJECT
public:
    explicit DlgChangeMemberId(DbConnection &event, QWidget *parent = nullptr);
    ~DlgChangeMemberId() override;
    Ui::dlgChangeMemberID &ui() { return *ui_; }

signals:
    // The member number of an entry was changed (the tree may show it).
    void memberChanged(const QString &classDes, const QString &number);

private:
    void classEntered();
    void ok();

    std::unique_ptr<Ui::dlgChangeMemberID> ui_;
    DbConnection &event_;
};

class DlgMoveNoShows : public QDialog {
    Q_OBJECT
public:
    // checkInColumn: the setting RegistrationCheckin (empty: Dr_CheckIn).
    DlgMoveNoShows(DbConnection &event, const QString &checkInColumn, QWidget *parent = nullptr);
    ~DlgMoveNoShows() override;
    Ui::DlgMoveNoShows &ui() { return *ui_; }
    // 0 nothing written, 1 entries moved, 2 entries removed.
    int changeState() const { return changeState_; }

signals:
    // Close: the main window rebuilds its tree (1) or reopens the event (2).
    void closedWithChanges(int changeState);

private:
    NoShowMode mode() const;
    void ok();
    void closeDialog();

    std::unique_ptr<Ui::DlgMoveNoShows> ui_;
    DbConnection &event_;
    QString column_;
    int changeState_ = 0;
};

class FrmDrSwap : public QDialog {
    Q_OBJECT
public:
    FrmDrSwap(DbConnection &event, const ClassTable &classes, QWidget *parent = nullptr);
    ~FrmDrSwap() override;
    Ui::frmDrSwap &ui() { return *ui_; }
    bool swapped() const { return swapped_; }

private:
    void draw();

    std::unique_ptr<Ui::frmDrSwap> ui_;
    CoDriverSwapModel model_;
    bool swapped_ = false;
};

class DlgContingency : public QDialog {
    Q_OBJECT
public:
    DlgContingency(DbConnection &master, DbConnection &event, QWidget *parent = nullptr);
    ~DlgContingency() override;
    Ui::dlgContingency &ui() { return *ui_; }
    // The stored sign-up a sponsor cell shows.
    bool ticked(int row, int column) const;
    // A click in a cell (as the grid's click gives it).
    void clickCell(int row, int column);
    void find();

signals:
    void printRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    void setTick(int row, int column, bool on);

    std::unique_ptr<Ui::dlgContingency> ui_;
    DbConnection &master_;
    DbConnection &event_;
    QVector<ContingencyRow> rows_;
};

class FrmDrSel : public QDialog {
    Q_OBJECT
public:
    FrmDrSel(int family, DriverSelectionModel::AcceptHook accept, std::function<void()> reset,
             QWidget *parent = nullptr);
    ~FrmDrSel() override;
    Ui::frmDrSel &ui() { return *ui_; }
    DriverSelectionModel &model() { return model_; }
    // Cancel (also Escape): hides the window and asks for it to be unloaded.
    void reject() override;

signals:
    // Cancel: the window is to be unloaded (the next opening starts afresh).
    void unloaded();

private:
    void draw();

    std::unique_ptr<Ui::frmDrSel> ui_;
    DriverSelectionModel model_;
};

} // namespace vm::registration
