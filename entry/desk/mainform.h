#pragma once
// The timing desk window (Mainform): the finish list lstFinish over the
// finish-list model, the desk's buttons and labels, the key commands of the
// list, and the hooks the timer link and the run recorder call. The window
// only connects controls to the headless desk (FinishDesk, BarcodeScanner,
// RunRecorder, TimingDesk) and draws their state.

#include "barcodescan.h"
#include "celledit.h"
#include "desklayout.h"
#include "deskstartup.h"
#include "finishdesk.h"

#include "recording/deskauditlog.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/timingdesk.h"

#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>

class QLabel;
class QTableView;
class QPushButton;
class QCheckBox;
class QPlainTextEdit;
class QLineEdit;
class QFrame;
class QKeyEvent;
class QMouseEvent;
class QMenu;
class QAction;

namespace Ui
{
class Mainform;
}

namespace vm
{

class DlgCarInput;
class DlgShowRunsRemaining;
class DlgBarCodeSimulate;
class DlgDeskOptions;
class FinishTimeMoves;
class FinishListCommands;
class FinishListSync;
class TimeSlips;
class DeskOptionsHooks;

class Mainform : public QMainWindow, public DeskWindowHooks, public RecorderHooks, public DeskFeedback
{
    Q_OBJECT
public:
    Mainform(std::unique_ptr<DeskStartup> startup, const DeskCommandLine &cmd, QWidget *parent = nullptr);
    ~Mainform() override;

    // The rest of start-up once the window exists: layout, finish list,
    // main timer and serial ports.
    void finishStartUp();

    FinishListModel &finishList() { return model_; }
    FinishDesk &desk() { return *desk_; }
    RunRecorder &recorder() { return *recorder_; }
    TimingDesk &timing() { return *timing_; }
    BarcodeScanner &scanner() { return *scanner_; }
    DeskAuditLog &auditLog() { return audit_; }
    DeskStartup &startup() { return *st_; }
    const ControlStates &controlStates() const { return states_; }
    void setEdition(const QString &edition) { edition_ = edition; }

    // The layout pass (also run by every resize).
    void redoLayout();

    // ---- DeskWindowHooks
    int finishRowCount() const override;
    QString finishCell(int row, int col) const override;
    void setFinishCell(int row, int col, const QString &text) override;
    void writeBackFinishRow(int row) override;
    void clearFinishRowTime(int row) override;
    int selectedFinishRow() const override;
    void selectFinishRow(int row) override;
    void hiliteFinishRow() override;
    void scrollFinishListToEnd() override;
    int manualGridCar(const QString &car, const QString &carClass) override;
    int isCarOnGrid(const QString &car, const QString &carClass) const override;
    void addCarToFinishListBox(const QString &entry, int row, const QString &mode) override;
    void updateFinishCar(const QString &word) override;
    void splitCarEntry(const QString &entry, QString &car, QString &carClass) const override;
    void showCarOnCourseClock(int slot, qint64 elapsedMs) override;
    void showOneStartClock(const QString &text) override;
    void portStatusChanged(
        DeskPort port, PortState state, const QString &label, const QString &detail) override;
    void setPortLabelsVisible(DeskPort port, bool on) override;
    void addBarCodeScan(const QString &scan) override;
    void appendDebugText(const QString &text) override;
    void setPausedLook(bool paused) override;
    void releaseHeldTimes(const QList<FinishedTime> &times) override;
    void playSoundFile(const QString &path) override;
    void syncFinishListFromOtherDesks() override;

    // ---- RecorderHooks
    bool paused() const override;
    void showZdxDisplay(const QString &time, const QString &car, const QString &classDes) override;
    void showLastRow() override;
    void printFinishRowTimeSlip(int row) override;
    void refreshRunsRemaining() override;
    void showNoticeProblem(const QString &text) override;

    // ---- DeskFeedback
    void beep() override;
    void playSound(const QString &path) override { playSoundFile(path); }
    void focusFinishList() override;

    // PromptInsertCar / the car entry pop-up: opened without blocking; the
    // entry is added when the pop-up is accepted.
    void promptCarEntry(const QString &firstKey, bool insertAtCurrent);
    DlgCarInput *carInput() const { return carInput_; }

    // The list commands, the time moves and the in-place editor.
    FinishListCommands &listCommands() { return *commands_; }
    FinishTimeMoves &timeMoves() { return *moves_; }
    FinishCellEdit &cellEdit() { return *cellEdit_; }
    TimeSlips &timeSlips() { return *slips_; }
    // The remembered click column (0 when none) and the in-place editor.
    int clickColumn() const { return clickColumn_; }
    void setClickColumn(int column) { clickColumn_ = column; }
    void openCellEditor();  // a double click on the list, or Space
    void closeCellEditor(); // nothing stored
    QLineEdit *editBox() const { return tbEdit_; }
    // The selected test of event type 9 (tbCourseNum) and the selector.
    int testNumber() const;
    void stepTestNumber(bool up);
    DlgShowRunsRemaining *runsRemainingWindow() const { return runsRemaining_; }
    DlgDeskOptions *optionsDialog() const { return options_; }
    DlgBarCodeSimulate *scanTestDialog() const { return scanTest_; }
    QMenu *penaltyMenu() const { return penaltyMenu_; }
    // The commands of the finish list, one action each, its keys the
    // action's shortcuts.
    const QList<QAction *> &listActions() const { return listActions_; }
    // The in-place editor's commands (store, cancel, remove the time).
    const QList<QAction *> &editActions() const { return editActions_; }

Q_SIGNALS:
    void carEntryDone();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildListActions();
    bool triggerActionOfKey(const QList<QAction *> &actions, QKeyEvent *key);
    void connectControls();
    void applyStates();
    void applyColumnWidths();
    LayoutInputs layoutInputs() const;
    bool finishListKey(QKeyEvent *key);
    bool editBoxKey(QKeyEvent *key);
    bool listMouse(QMouseEvent *mouse, QEvent::Type type);
    void commitCellEditor();
    void connectButtons();
    void moveTimeKey(bool up);
    void shiftSelectedBlockUp();
    void stopRowClock(int row);
    void openOptions();
    void showRunsRemainingWindow();
    void newHeat(Qt::KeyboardModifiers mods);
    void reportMove(int result, int selectRow);
    // The double-click gestures that show the test controls.
    void toggleHiddenControls(const QString &doubleClicked);
    void trace(const QString &text) const; // ShowStartupTrace
    void shutDown();
    QWidget *control(const QString &name) const;

    std::unique_ptr<DeskStartup> st_;
    DeskCommandLine cmd_;
    QString edition_;
    FinishListModel model_;
    DeskAuditLog audit_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<FinishDesk> desk_;
    std::unique_ptr<BarcodeScanner> scanner_;
    std::unique_ptr<TimingDesk> timing_;
    ControlStates states_;
    bool shutDownDone_ = false;
    std::unique_ptr<Ui::Mainform> ui_;
    QList<QAction *> listActions_;
    QList<QAction *> editActions_;

    QTableView *lstFinish_ = nullptr;
    QPlainTextEdit *debugBox_ = nullptr;
    QLineEdit *tbBarcodeInput_ = nullptr;
    QLineEdit *tbJACTime_ = nullptr;
    QCheckBox *ckPause_ = nullptr;
    QCheckBox *ckPracticeMode_ = nullptr;
    QLabel *lbDisplay_[4] = {};
    QLabel *lbDisplayOneStart_ = nullptr;
    DlgCarInput *carInput_ = nullptr;
    QLineEdit *tbEdit_ = nullptr;
    QMenu *penaltyMenu_ = nullptr;
    DlgShowRunsRemaining *runsRemaining_ = nullptr;
    DlgBarCodeSimulate *scanTest_ = nullptr;
    DlgDeskOptions *options_ = nullptr;
    std::unique_ptr<FinishTimeMoves> moves_;
    std::unique_ptr<FinishListCommands> commands_;
    std::unique_ptr<FinishCellEdit> cellEdit_;
    std::unique_ptr<FinishListSync> sync_;
    std::unique_ptr<TimeSlips> slips_;
    std::unique_ptr<DeskOptionsHooks> optionsHooks_;
    int clickColumn_ = 0;
    int editRow_ = 0;
    EditKind editKind_ = EditKind::None;
    int dragOrigin_ = 0;
    QPoint dragStart_;
    Qt::KeyboardModifiers clickMods_;
    // What the right or middle button does on a button that has a second
    // command.
    QHash<QObject *, std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)>> otherButton_;
    // What an accepted car entry does: append, insert at the selected row,
    // or insert the missed car at missedRow_ and hand the times up.
    enum class CarEntryMode { Append, Insert, MissedCar };
    CarEntryMode carEntryMode_ = CarEntryMode::Append;
    int missedRow_ = 0;
};

// What start-up needs from outside: the event file dialog.
using EventChooser = std::function<QString(QWidget *parent)>;

struct DeskLaunch {
    StartupOutcome outcome = StartupOutcome::Ready;
    std::unique_ptr<Mainform> window; // set when the outcome is Ready
};

// The whole start-up: profile, event choice, connection, Event row, window.
// Messages of the outcomes that end the program are shown through the
// message sink; the program then ends (the caller returns).
DeskLaunch LaunchDesk(
    const QStringList &arguments, const QString &profilePath, const EventChooser &chooseEvent);

} // namespace vm
