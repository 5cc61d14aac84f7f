#pragma once
// The heat dialogs of VmAdmin: DlgRunOrder (run order per heat), DlgWorkHeats
// (work heat planner), frmHeatInfo (heat information), dlgChangeClassStatus,
// DlgLockDatabase and DlgEndOfDay. Each is opened with the open event's
// connection; the window forwards every action to its model and draws it.

#include "classstatus.h"
#include "endofheat.h"
#include "eventlock.h"
#include "heatinfo.h"
#include "runorder.h"
#include "results/scoringrules.h"
#include "workheats.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;

namespace Ui {
class DlgRunOrder;
class DlgWorkHeats;
class frmHeatInfo;
class dlgChangeClassStatus;
class DlgLockDatabase;
class DlgEndOfDay;
}

namespace vm {
class DbConnection;
}

namespace vm::heats {

class DlgRunOrder : public QDialog {
    Q_OBJECT
public:
    // family: the event-type family (the Ozmandra frame shows for 5).
    DlgRunOrder(DbConnection &conn, int family, QWidget *parent = nullptr);
    ~DlgRunOrder() override;
    Ui::DlgRunOrder &ui() { return *ui_; }
    RunOrderModel &model() { return model_; }
    // "RESULTS" when Results Order is ticked, else "CAR".
    QString orderKind() const;

signals:
    // Print and Export Excel of the order shown for a heat.
    void printRequested(const QString &heat, const QString &orderKind);
    void exportRequested(const QString &heat, const QString &orderKind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(int select = -1);
    void add(DriverGroup group);
    void remove();
    void automate();
    void changeHeat(int step);
    void ok();

    Ui::DlgRunOrder *ui_;
    RunOrderModel model_;
};

class DlgWorkHeats : public QDialog {
    Q_OBJECT
public:
    // heatMode "Run Order" plans run heats, any other text work heats;
    // heatCount is the program's number of heats, changed by the dialog.
    DlgWorkHeats(DbConnection &conn, const QString &heatMode, int family, int &heatCount, QWidget *parent = nullptr);
    ~DlgWorkHeats() override;
    Ui::DlgWorkHeats &ui() { return *ui_; }
    WorkHeatPlanner &planner() { return *planner_; }
    QListWidget *heatList(int heat) const;
    // The heat whose caption is bold, -1 when none is selected.
    int GetSelectedHeat() const { return selected_; }
    void selectHeat(int heat);

private:
    void buildLists();
    void redraw();
    void ok();

    Ui::DlgWorkHeats *ui_;
    DbConnection &conn_;
    QString mode_;
    int family_;
    int &heatCount_;
    std::unique_ptr<WorkHeatPlanner> planner_;
    std::vector<QListWidget *> lists_;
    std::vector<QLabel *> captions_;
    int selected_ = -1;
};

class FrmHeatInfo : public QDialog {
    Q_OBJECT
public:
    FrmHeatInfo(std::vector<HeatInfoClass> &classes, QWidget *parent = nullptr);
    ~FrmHeatInfo() override;
    Ui::frmHeatInfo &ui() { return *ui_; }

private:
    void draw();
    Ui::frmHeatInfo *ui_;
    HeatInfoModel model_;
    int work_ = 1;
    int run_ = 1;
};

class DlgChangeClassStatus : public QDialog {
    Q_OBJECT
public:
    explicit DlgChangeClassStatus(DbConnection &conn, QWidget *parent = nullptr);
    ~DlgChangeClassStatus() override;
    Ui::dlgChangeClassStatus &ui() { return *ui_; }
    ClassStatusModel &model() { return model_; }
    // Apply and Reset All Classes write at once; the dialog is then blocked
    // for kPauseAfterChangeMs before it is filled again and Apply is
    // available again.
    void apply();
    void resetAll();
    static constexpr int kPauseAfterChangeMs = 1000;

private:
    void fill();
    void fillAfterPause();
    Ui::dlgChangeClassStatus *ui_;
    ClassStatusModel model_;
};

class DlgLockDatabase : public QDialog {
    Q_OBJECT
public:
    explicit DlgLockDatabase(DbConnection &conn, QWidget *parent = nullptr);
    ~DlgLockDatabase() override;
    Ui::DlgLockDatabase &ui() { return *ui_; }

signals:
    // The event was locked (true) or unlocked: the opener sets its read-only
    // state and opens the event again.
    void lockChanged(bool locked);

private:
    void lock();
    void unlock();
    Ui::DlgLockDatabase *ui_;
    DbConnection &conn_;
};

class DlgEndOfDay : public QDialog {
    Q_OBJECT
public:
    DlgEndOfDay(DbConnection &conn, const ScoringRules &rules, QWidget *parent = nullptr);
    ~DlgEndOfDay() override;
    Ui::DlgEndOfDay &ui() { return *ui_; }

private:
    void start();
    void mark();
    Ui::DlgEndOfDay *ui_;
    EndOfHeatCheck check_;
    ScoringRules rules_;
};

} // namespace vm::heats
