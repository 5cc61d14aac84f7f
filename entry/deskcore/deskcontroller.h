#pragma once
// The timing desk without its window: owns the finish list, the audit log,
// the run recorder, the finish-list commands, the barcode scanner and the
// timer link, and answers their hooks. Finish rows are read and written in
// the finish-list model; what only a window can do (which row is selected,
// the clocks over the list, labels, sounds, the printer) is asked of a
// DeskView. A window
// shows the model and forwards the operator's actions here; tests can drive
// the desk with a view of their own.

#include "barcodescan.h"
#include "deskchallenge.h"
#include "celledit.h"
#include "deskstartup.h"
#include "finishlisteditor.h"

#include "recording/deskauditlog.h"
#include "recording/finishlist.h"
#include "recording/runrecorder.h"
#include "timerlink/timerlink.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace vm
{

class FinishListCommands;
class FinishListSync;
class FinishTimeMoves;

// What the desk asks of its window. Rows count from 1.
class DeskView
{
public:
    virtual ~DeskView() = default;
    virtual int selectedFinishRow() const = 0; // 0 when none
    virtual void selectFinishRow(int row) = 0;
    virtual void hiliteFinishRow() = 0;
    virtual void scrollFinishListToEnd() = 0;
    virtual void focusFinishList() = 0;
    virtual void showCarOnCourseClock(int slot, qint64 elapsedMs) = 0;
    // The clock of a slot stopped: its box hidden, its row forgotten.
    virtual void clearCarClock(int) {}
    virtual void showOneStartClock(const QString &text) = 0;
    // lbDisplayRA of a slot (RaceAmerica).
    virtual void showRaClock(int, const QString &) {}
    // lblRACarsOnCourse: the cars-on-course count (the round in challenge mode).
    virtual void showCarsOnCourse(const QString &) {}
    // listTree: a tree line taken in.
    virtual void addTreeListLine(const QString &) {}
    virtual void showPortStatus(DeskPort port, const QString &label) = 0;
    virtual void setPortLabelsVisible(DeskPort port, bool on) = 0;
    // The text of the barcode box, which gathers a scan's characters.
    virtual QString barcodeBuffer() const = 0;
    virtual void setBarcodeBuffer(const QString &text) = 0;
    virtual void appendDebugText(const QString &text) = 0;
    virtual void setPausedLook(bool paused) = 0;
    virtual void showNoticeProblem(const QString &text) = 0;
    virtual void refreshRunsRemaining() = 0;
    virtual void printFinishRowTimeSlip(int row) = 0;
    virtual void beep() = 0;
};

class DeskController : public QObject, public DeskWindowHooks, public RecorderHooks, public DeskFeedback
{
    Q_OBJECT
public:
    DeskController(std::unique_ptr<DeskStartup> startup, const QString &side, DeskView &view,
        QObject *parent = nullptr);
    ~DeskController() override;

    DeskStartup &startup() { return *st_; }
    FinishListModel &finishList() { return model_; }
    DeskAuditLog &auditLog() { return audit_; }
    RunRecorder &recorder() { return *recorder_; }
    FinishListEditor &desk() { return *desk_; }
    FinishTimeMoves &timeMoves() { return *moves_; }
    FinishListCommands &listCommands() { return *commands_; }
    FinishCellEdit &cellEdit() { return *cellEdit_; }
    FinishListSync &sync() { return *sync_; }
    BarcodeScanner &scanner() { return *scanner_; }
    TimerLink &timing() { return *timing_; }

    // ckPause: the intake refuses times while paused (the timer link holds
    // what arrives meanwhile).
    void setPaused(bool paused);
    // The end of the desk: ports closed, profile saved, the exit written
    // to the audit log. Once.
    void shutDown();

    // Challenge mode: the bracket board and panes, the saved rounds, and the
    // challenge intake that JACTimer hands times to while a challenge runs.
    ChallengeDesk &challenge() { return challenge_->challenge(); }
    SavedRounds &savedRounds() { return challenge_->savedRounds(); }
    DeskChallenge &deskChallenge() { return *challenge_; }
    // For the timer link and the recorder alike: 0 while no challenge runs.
    int challengeType() const override { return challenge_->challenge().ChallengeType(); }
    void takeChallengeTime(const QString &text) override { challenge_->takeChallengeTime(text); }
    ChallengePaneView challengePane(int side) const override { return challenge_->paneView(side); }
    void setChallengePaneRT(int side, const QString &text) override { challenge_->setTreeReaction(side, text); }
    void setChallengePaneTime(int side, const QString &text) override { challenge_->setPaneClock(side, text); }

    // ---- DeskWindowHooks: finish rows in the model, the rest to the view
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
    void syncFinishListFromOtherDesks() override;
    void showCarOnCourseClock(int slot, qint64 elapsedMs) override;
    void showOneStartClock(const QString &text) override;
    void showRaClock(int slot, const QString &text) override { view_.showRaClock(slot, text); }
    void clockBoardChanged() override;
    void addTreeListLine(const QString &line) override { view_.addTreeListLine(line); }

    // The desk's reset commands of the trigger timers: Init/Clear, Reset
    // START, Reset FINISH, Reset Round (a double click on the count) and
    // Reset Timer (a double click on the one-start clock).
    void initClear();
    void resetStart();
    void resetFinish();
    void resetRound();
    void resetTimer();
    void portStatusChanged(
        DeskPort port, PortState state, const QString &label, const QString &detail) override;
    void setPortLabelsVisible(DeskPort port, bool on) override;
    void addBarCodeScan(const QString &scan) override;
    void appendDebugText(const QString &text) override;
    void setPausedLook(bool paused) override;
    void releaseHeldTimes(const QList<FinishedTime> &times) override;
    void playSoundFile(const QString &path) override;

    // ---- RecorderHooks
    bool paused() const override { return paused_; }
    void showZdxDisplay(const QString &time, const QString &car, const QString &classDes) override;
    void showLastRow() override;
    void printFinishRowTimeSlip(int row) override;
    void refreshRunsRemaining() override;
    void showNoticeProblem(const QString &text) override;
    void showStoreStatus(const QString &text) override;

    // ---- DeskFeedback
    void beep() override;
    void playSound(const QString &path) override { playSoundFile(path); }
    void focusFinishList() override;

private:
    std::unique_ptr<DeskStartup> st_;
    DeskView &view_;
    FinishListModel model_;
    DeskAuditLog audit_;
    std::unique_ptr<RunRecorder> recorder_;
    std::unique_ptr<FinishListEditor> desk_;
    std::unique_ptr<FinishTimeMoves> moves_;
    std::unique_ptr<FinishListCommands> commands_;
    std::unique_ptr<FinishCellEdit> cellEdit_;
    std::unique_ptr<FinishListSync> sync_;
    std::unique_ptr<BarcodeScanner> scanner_;
    std::unique_ptr<TimerLink> timing_;
    std::unique_ptr<DeskChallenge> challenge_;
    bool paused_ = false;
    bool shutDownDone_ = false;
};

} // namespace vm
