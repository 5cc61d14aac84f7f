#pragma once
// The timing desk window (Mainform): the finish list lstFinish over the
// finish-list model, the desk's buttons and labels and the key commands of
// the list. The desk itself (finish list, recorder, timer link and their
// hooks) is the DeskController the window owns; the window forwards the
// operator's actions to it and draws what it asks for (DeskView).

#include <array>
#include "deskcore/celledit.h"
#include "deskcore/deskcontroller.h"
#include "deskcore/desklayout.h"

#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QUrl>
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
class QDialog;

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
class ChallengeDesk;
class ChallengeFrame;

class Mainform : public QMainWindow, public DeskView
{
    Q_OBJECT
public:
    Mainform(std::unique_ptr<DeskStartup> startup, const DeskCommandLine &cmd, QWidget *parent = nullptr);
    ~Mainform() override;

    // The rest of start-up once the window exists: layout, finish list,
    // main timer and serial ports.
    // Loads the finish list and shows the window; false (the window not
    // shown, the desk shut down) when the finish list cannot be read.
    bool finishStartUp();

    DeskController &controller() { return *controller_; }
    FinishListModel &finishList() { return model_; }
    FinishListEditor &desk() { return *desk_; }
    RunRecorder &recorder() { return *recorder_; }
    TimerLink &timing() { return *timing_; }
    BarcodeScanner &scanner() { return *scanner_; }
    DeskAuditLog &auditLog() { return audit_; }
    DeskStartup &startup() { return *st_; }
    const ControlStates &controlStates() const { return states_; }
    void setEdition(const QString &edition) { edition_ = edition; }

    // The layout pass (also run by every resize).
    void redoLayout();

    // ---- DeskView
    int selectedFinishRow() const override;
    void selectFinishRow(int row) override;
    void hiliteFinishRow() override;
    void scrollFinishListToEnd() override;
    void focusFinishList() override;
    void showCarOnCourseClock(int slot, qint64 elapsedMs) override;
    void clearCarClock(int slot) override;
    // The Tags of the clock boxes 0 to 3: the finish-list row each stands for.
    std::array<QString, 4> clockTags() const;
    void showOneStartClock(const QString &text) override;
    void showRaClock(int slot, const QString &text) override;
    void showCarsOnCourse(const QString &text) override;
    void addTreeListLine(const QString &line) override;
    // Where the right button of the start-line tool reads timer lines from
    // (an open-file dialog unless set).
    void setLogFileChooser(std::function<QString()> chooser) { chooseLogFile_ = std::move(chooser); }
    // Where the run import list's questions are answered (an input box
    // unless set): the prompt in, the typed answer out.
    void setTextPrompter(std::function<QString(const QString &)> prompter) { promptText_ = std::move(prompter); }
    void showPortStatus(DeskPort port, const QString &label) override;
    void setPortLabelsVisible(DeskPort port, bool on) override;
    QString barcodeBuffer() const override;
    void setBarcodeBuffer(const QString &text) override;
    void appendDebugText(const QString &text) override;
    void setPausedLook(bool paused) override;
    void showNoticeProblem(const QString &text) override;
    void refreshRunsRemaining() override;
    void printFinishRowTimeSlip(int row) override;
    void beep() override;

    // The operator's actions that the scanner port, the drop file and the
    // keyboard share, forwarded to the desk.
    void addBarCodeScan(const QString &scan) { controller_->addBarCodeScan(scan); }
    void updateFinishCar(const QString &word) { controller_->updateFinishCar(word); }
    int manualGridCar(const QString &car, const QString &carClass)
    {
        return controller_->manualGridCar(car, carClass);
    }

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

    // ---- Challenge mode (mainformchallenge.cpp)
    ChallengeDesk &challenge();
    ChallengeFrame *challengeFrame() const;
    // The Click of cmdChallenge(index): the challenge started and shown.
    void cmdChallenge_Click(int index);
    void cmdExitChallenge_Click();
    // The slot menu's "Change...": the edit dialog over the slot.
    void mnuChalChange_Click(int slot);
    // cmdChalPrint_Click: the loaded bracket written as a new workbook in
    // the data folder and opened (`open`, default the desktop's
    // application); the file's path, or empty when it could not be written
    // (shown).
    QString cmdChalPrint_Click(const std::function<bool(const QUrl &)> &open = {});
    // How the window's modal dialogs run (tests fill and close them).
    void setDialogRunner(std::function<int(QDialog &)> run) { runDialog_ = std::move(run); }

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
    void layOutHeader();
    // The hidden test tools: the switch on the heat label and the start-line
    // tool's log replay.
    void toggleTestTools();
    void loadTimerLog();
    // The run import list (lstdebugEvent): F2 imports the runs of a heat of
    // another event, F3 empties the list, F12 sends the first line's car and
    // time, a double click the time of that line.
    bool importListKey(int key);
    void importRunLines();
    void sendImportLine(int index, bool withCar);
    LayoutInputs layoutInputs() const;
    // A key pressed on any button or box of the window: the digits and the
    // penalty keys go to the finish list's handling; false for the others.
    bool windowKey(QKeyEvent *key);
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
    void buildChallengeFrame();
    // The frame shown over the window for a started challenge (`started`:
    // by a button, also one that loads no challenge), its shortcuts, board
    // and panes drawn.
    void showChallengeStart(bool started);
    void showChallengeBoard();
    // Grows the challenge window so the ladder and the frame's rows fit.
    void fitChallengeWindow();
    void showChallengePanes();
    void shutDown();
    QWidget *control(const QString &name) const;

    std::unique_ptr<DeskController> controller_;
    std::function<QString()> chooseLogFile_;
    std::function<QString(const QString &)> promptText_;
    // The controller's parts the window's commands use.
    DeskStartup *st_;
    FinishListModel &model_;
    DeskAuditLog &audit_;
    RunRecorder *recorder_;
    FinishListEditor *desk_;
    BarcodeScanner *scanner_;
    TimerLink *timing_;
    FinishTimeMoves *moves_;
    FinishListCommands *commands_;
    FinishCellEdit *cellEdit_;
    std::unique_ptr<TimeSlips> slips_;
    DeskCommandLine cmd_;
    QString edition_;
    ControlStates states_;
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
    QLabel *lbDisplayRA_[4] = {};
    QLabel *lbDisplayOneStart_ = nullptr;
    DlgCarInput *carInput_ = nullptr;
    ChallengeFrame *chalFrame_ = nullptr;
    // The board the frame shows: a new one is drawn when the loaded board
    // differs.
    struct DrawnBoard {
        bool active = false;
        int size = 0;
        bool bonus = false;
    } drawnBoard_;
    QSize deskSize_; // the window's size before the challenge frame showed
    std::function<int(QDialog &)> runDialog_ = [](QDialog &d) { return d.exec(); };
    QLineEdit *tbEdit_ = nullptr;
    QMenu *penaltyMenu_ = nullptr;
    DlgShowRunsRemaining *runsRemaining_ = nullptr;
    DlgBarCodeSimulate *scanTest_ = nullptr;
    DlgDeskOptions *options_ = nullptr;
    std::unique_ptr<DeskOptionsHooks> optionsHooks_;
    int clickColumn_ = 0;
    bool clickClosedEditor_ = false; // the last press on the list closed the edit box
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
