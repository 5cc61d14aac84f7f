#pragma once
// The two-lane desk without its window: what VmKas's main window holds and
// does at start-up and shutdown, and the commands of the shell (Reset All,
// Find Tree, Send to COM Port, the simulated input). It owns the settings
// and their profile, the event connection, the result panes, the ports, the
// timer input buffer and both logs; the window draws them and forwards the
// operator's actions here.
//
// Start-up (startUp): the settings profile is read first, then the event
// chosen by the caller is opened, its Event row read, the panes emptied and
// refilled from their snapshot, and the ports of the timer type opened.
// Shutdown: the ports closed (timers, displays, scanners) and the settings
// written back; Options OK writes them too.
//
// The panes change only through commands: activating the window again (after
// a dialog, or switching programs) never empties them, so a run not yet
// stored or just decided stays on its pane; Reset All empties them on its
// button only.

#include "barcodelanes.h"
#include "kasevent.h"
#include "kasports.h"
#include "kassettings.h"
#include "kastreelog.h"
#include "paneactions.h"
#include "ladder.h"
#include "panemodel.h"
#include "startree.h"
#include "timerinput.h"
#include "timerloop.h"
#include "waitingcars.h"

#include "db/connection.h"
#include "timerlink/dropfile.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace vm {
class SerialPort;
}

namespace vm::twolane {

enum class KasStartOutcome {
    Started,
    NoEvent,        // no file chosen, or the file is missing: the program ends quietly
    CannotConnect,  // "Cannot connect to Database" shown; the program ends
    NoEventRow,     // the event file holds no Event row: shown; the program ends
};

class KasDesk : public QObject {
    Q_OBJECT
public:
    // settingsPath: "VmKas.ECF" in the data folder. clock: the millisecond
    // counter of the pane clocks (tests pass their own).
    explicit KasDesk(QString settingsPath, std::function<qint64()> clock = {}, QObject *parent = nullptr);
    ~KasDesk() override;

    // Step 1 of the start-up: the settings profile read.
    void readSettings();
    // The rest, with the event file chosen (empty when the choice was
    // cancelled).
    KasStartOutcome startUp(const QString &eventPath);
    // Form_Unload: ports closed, settings written. Once only.
    void shutdown();
    // Options OK: the settings are written to the profile at once (a desk
    // ended without its shutdown keeps them), and each port whose setting
    // differs from `before` is closed and opened again on its new setting
    // when the timer type opens it; one that cannot open says which.
    void optionsConfirmed(const KasSettings &before);

    // cmdResetAll: tree-log line, the RaceAmerica reset to the timer, the
    // input buffer emptied; without shift also the panes 0 to 5 emptied and
    // the snapshot deleted.
    void resetAll(bool shift);
    // Find Tree (cmdOpenPort_MouseUp): a right click chooses the next port
    // for the caption; another click opens the timer port.
    void findTree(bool rightButton);
    // Send to COM Port (cmdSendtoCom): the text unchanged on the timer port
    // and into the serial log; false (nothing sent, nothing logged) for an
    // empty text or a closed port.
    bool sendToCom(const QString &text);
    // The simulation's Send (cmdFakeCom): the input buffer replaced by the
    // text and the timer's line end.
    void sendSimulated(const QString &text);
    // The DDI test buttons (cmdDDIStart / cmdDDIFinish): "A" or "C" (a start
    // of the left or right lane, which also stops a running tree) or "B" or
    // "D" (a finish) with the millisecond counter, as the simulated input.
    void ddiTestLine(bool start, int lane);
    // WriteKasScreen on the open event; false (nothing else done) when it
    // could not be written.
    bool writeSnapshot();
    // SendToTimerDisplay: the text as a message of the display settings in
    // force on the lane's display port; a closed port sends nothing.
    void SendToTimerDisplay(int lane, const QString &text);
    // The live-timing pages of two panes' cars (livetiming.h) in the folder
    // "timeslip" of the data folder. A page that cannot be written is
    // reported in the tree log and the serial log; the loop goes on.
    bool postTimeSlip(int first, int second);
    // The time slip of two panes as text (laneslip.h), at `now`.
    QString timeSlipText(int first, int second, const QDateTime &now) const;

    // Start Button (cmdStartButton): opens the start-button port named by
    // the caption's "COM<n>" (or the device after "COM "), "9600,N,8,1";
    // the caption then reads "SB->" and the port. False (reported) when it
    // cannot be opened.
    bool openStartButton(const QString &caption);
    QString startButtonCaption() const { return startButtonCaption_; }
    bool startButtonOpen() const;
    // A reading of the button's carrier-detect line: a change starts the
    // tree (startTreeRequested) unless a press did within the lockout.
    void startButtonLine(bool carrier);
    // startButtonTimer: the lockout ends.
    void startButtonTick() { lockout_.tick(); }

    // The test mode: the drop file "timeSend.xxx" of the data folder is read
    // every 100 ms (timerReadFile). Its first line is the timer line, or two
    // car entries, "|" and the timer line: the cars are handed on
    // (dropCars) and the timer line fed half a second later. The line is
    // handed over once, a kill anywhere in between: the file goes to its
    // working name at once (dropfile.h) and stays there until the line is
    // acted on; what the line starts or stores (the pane snapshot, the
    // runs' transaction) notes it as handed over in the event, and a desk
    // started again asks the event whether a left working file's line was
    // acted on before it hands the line over.
    void setTestMode(bool on);
    bool testMode() const { return testMode_; }
    // The drop-file reader alone (TEST MODE shown, the test mode itself left
    // as it is); it reads until the test mode is switched off.
    void startDropFileReader();
    bool dropFileReaderRunning() const { return dropFileReader_; }
    // One tick of the drop-file reader.
    void readDropFile();

    KasSettings &settings() { return settings_; }
    // The event's values; QObject::event, which this name hides, stays
    // callable beside it.
    using QObject::event;
    const KasEvent &event() const { return event_; }
    // The last word on storing while the server is away (empty: none yet).
    const QString &storeStatus() const { return storeStatus_; }
    // The last word for the operator (noticeShown).
    const QString &notice() const { return notice_; }
    PaneModel &panes() { return panes_; }
    // The waiting-car list of a lane (0 left, 1 right).
    WaitingCarList &waitingCars(int lane) { return waiting_[std::size_t(lane)]; }
    // The two scanners' handling, the hand entry of the waiting-car lists
    // and the car number tips (barcodelanes.h); the scanner ports' bytes
    // reach it as they arrive.
    BarcodeLanes &barcodes() { return barcodes_; }
    // HighlightCarInput: car input box 0 to 3 highlighted and given the
    // focus (carInputHighlighted); nothing while a challenge ladder is
    // loaded.
    void HighlightCarInput(int box);
    int highlightedCarInput() const { return highlighted_; }
    // HighlightNextInput: the box after `box` highlighted (0 to 1, 1 to 2,
    // 2 to 3, 3 to 0); nothing for a box outside 0 to 3.
    void HighlightNextInput(int box);

    // A car input box typed into: its text as it stands (the name and car
    // labels stay until the entry is accepted).
    void setCarInputText(int box, const QString &text);
    // Enter or Tab in a car input box: the entry accepted ("B" or "BYE" a
    // bye; else looked up with the class fall-backs), the next box
    // highlighted (not while a ladder is loaded).
    void acceptCarEntry(int box);
    // Delete in a car input box: the box and its labels emptied.
    void clearCarInput(int box);
    // tbCarOverride_KeyPress: Enter or Tab applies the entry to the pane
    // (ChangeRunningCarClass), Esc only closes the box; both are logged and
    // the focus goes back to car input box 0.
    void overrideEntered(int pane, const QString &text, bool escape);

    // TakeCarFromGridList: the first waiting car of the lane into the lane's
    // input box, accepted as Enter accepts it there; an empty box for an
    // empty list.
    CarInput TakeCarFromGridList(int lane);
    KasPorts &ports() { return ports_; }
    TimerInput &input() { return input_; }
    // The start tree: Start Tree, Clear Tree, the lamps, Test Tree.
    StartTree &tree() { return *tree_; }
    // The desk's hand work on the panes: cones, DNF, stopped times, Drop,
    // End Finish, Pause, the car labels.
    PaneActions &actions() { return *actions_; }
    // The timer loop over the panes: ticks every 3 ms once the event is
    // open, taking the input buffer whole; its car input boxes are the
    // window's LEFT, RIGHT, NEXT LEFT and NEXT RIGHT.
    TimerLoop &loop() { return loop_; }
    // The challenge ladder over the panes; its window draws it.
    ChallengeLadder &ladder() { return ladder_; }
    TreeLog &treeLog() { return treeLog_; }
    SerialLog &serialLog() { return serialLog_; }
    DbConnection &connection() { return conn_; }
    const PortStartup &portState() const { return portState_; }
    const QString &findTreeCaption() const { return findTreeCaption_; }
    bool findTreeEnabled() const { return portState_.findTreeEnabled; }
    // "&Start Tree" and "&ClearTree" enabled (a timer port opened by Find
    // Tree).
    bool treeButtonsEnabled() const { return treeButtons_; }
    // The window's caption once an event is open.
    QString caption() const;

Q_SIGNALS:
    // Something the window shows changed (port labels, buttons, logs).
    void shellChanged();
    // PrintTimeSlip: the finish's slip of two panes is to be printed now
    // (before its runs are stored), by whoever holds the printer.
    void timeSlipRequested(int first, int second);
    // The car input box to highlight and focus.
    void carInputHighlighted(int box);
    // Reset All ran (shift: the panes were left); the car input boxes and
    // the cars on course follow it.
    void resetAllDone(bool shift);
    // The drop file's car entries for the LEFT and RIGHT input boxes, each
    // to be taken as if Enter had been pressed there.
    void dropCars(const QString &left, const QString &right);
    // The start button was pressed: Start Tree.
    void startTreeRequested();
    // A question for the desk (Yes/No with the program's title); the
    // window answers through *yes (Yes when nobody answers).
    void question(const QString &text, bool *yes);
    // The override box of a pane to be shown and focused.
    void overrideBoxRequested(int pane);
    // The car input boxes changed (Drop, Drop Names, a start).
    void carInputsChanged();
    // The ladder was loaded or left, or its captions or message changed.
    void ladderChanged();
    // Storing while the server is away: "server away, N times waiting", and
    // "server back, N waiting times stored" once it answers.
    void storeStatusChanged(const QString &text);
    // A word for the operator (a start refused), for the status line.
    void noticeShown(const QString &text);

private:
    KasSettings settings_;
    KasProfile profile_;
    KasEvent event_;
    DbConnection conn_;
    PaneModel panes_;
    std::array<WaitingCarList, 2> waiting_;
    BarcodeLanes barcodes_{conn_, waiting_};
    KasPorts ports_;
    TreeLog treeLog_;
    SerialLog serialLog_;
    TimerInput input_;
    std::unique_ptr<StartTree> tree_;
    // What the loop asks of the shell: the tree log, the displays, the
    // snapshot and Start Tree.
    class LoopShell : public LoopHooks {
    public:
        explicit LoopShell(KasDesk &desk) : desk_(desk) {}
        void logTree(const QString &text) override { desk_.treeLog_.LogTree(text); }
        void startTree() override { Q_EMIT desk_.startTreeRequested(); }
        void sendToDisplay(int lane, const QByteArray &message) override;
        void writeKasScreen() override { desk_.writeSnapshot(); }
        CarInput takeCarFromGrid(int lane) override { return desk_.TakeCarFromGridList(lane); }
        void printTimeSlip(int first, int second) override { Q_EMIT desk_.timeSlipRequested(first, second); }
        void postTimeSlip(int first, int second) override { desk_.postTimeSlip(first, second); }
        void runFileProblem(const QString &error) override;
        bool paused() const override { return desk_.actions_->paused(); }
        void redLitInLadder(int pane) override { desk_.actions_->redLitInLadder(pane); }
        bool sameCar() const override { return desk_.ladder_.sameCar(); }
        void swapSides() override { desk_.ladder_.cmdChalSwapSides(); }
        void updateChallenge() override { desk_.ladder_.UpdateChallenge(0); }
        void showStoreStatus(const QString &text) override
        {
            desk_.storeStatus_ = text;
            Q_EMIT desk_.storeStatusChanged(text);
        }
        void notice(const QString &text) override
        {
            desk_.notice_ = text;
            Q_EMIT desk_.noticeShown(text);
        }
        void dropLineActed(const DropLineKey &drop, bool waitsForServer) override
        {
            desk_.dropLineActed(drop, waitsForServer);
        }

    private:
        KasDesk &desk_;
    };
    QString storeStatus_;
    QString notice_;
    LoopShell loopShell_{*this};
    // What the ladder asks of the shell: the tree log, the car boxes, the
    // messages, the displays and the run file.
    class LadderShell : public LadderHooks {
    public:
        explicit LadderShell(KasDesk &desk) : desk_(desk) {}
        void logTree(const QString &text) override { desk_.treeLog_.LogTree(text); }
        void message(const QString &text) override;
        bool confirm(const QString &text) override;
        void enterCarBox(int box, const QString &text, QString *name, QString *car) override;
        void nameAndCar(const QString &entry, QString *name, QString *car) override;
        void sendToDisplay(int lane, const QString &text) override { desk_.SendToTimerDisplay(lane, text); }
        void writeRunLine(int lane, const QString &stamp) override { desk_.loop_.WriteDATFile(lane, stamp); }
        QString timeStamp() override;
        void resetAll() override { desk_.resetAll(false); }
        void ladderChanged() override { Q_EMIT desk_.ladderChanged(); }
        void notice(const QString &text) override
        {
            desk_.notice_ = text;
            Q_EMIT desk_.noticeShown(text);
        }

    private:
        KasDesk &desk_;
    };
    LadderShell ladderShell_{*this};
    ChallengeLadder ladder_;
    // What the pane marks (cones, DNF, red light) ask of the ladder.
    class LadderMarks : public PaneLadder {
    public:
        explicit LadderMarks(ChallengeLadder &ladder) : ladder_(ladder) {}
        void updateChallenge(int round) override { ladder_.UpdateChallenge(round); }
        void advanceCar(int pane, bool clearFollowing) override { ladder_.advanceCar(pane, clearFollowing); }
        void advanceBye(bool stored) override { ladder_.advanceBye(stored); }
        void restoreDecision() override { ladder_.restoreDecision(); }
        void recordDnf(int slot, int round) override { ladder_.recordDnf(slot, round); }
        int currentPairSlot() const override { return ladder_.currentPairSlot(); }
        int runningRound() const override { return ladder_.runningRound(); }
        void noteRedLightAtStart() override { ladder_.noteRedLightAtStart(); }

    private:
        ChallengeLadder &ladder_;
    };
    LadderMarks ladderMarks_{ladder_};
    DeskEvent deskEvent_;
    std::unique_ptr<LaneRunStorage> storage_;
    TimerLoop loop_;
    std::unique_ptr<PaneActions> actions_;
    QTimer loopTimer_; // Timer1, 3 ms
    PortStartup portState_;
    QString findTreeCaption_ = QStringLiteral("Find Tree");
    bool treeButtons_ = true;
    bool started_ = false;
    int highlighted_ = 0;
    bool testMode_ = false;
    bool dropFileReader_ = false;
    QTimer readFileTimer_;
    // The start button: its port, the line read every 10 ms, the lockout
    // ended every 3 s.
    SerialPort *startButton_ = nullptr;
    QString startButtonCaption_ = QStringLiteral("Start Button COM1");
    bool carrier_ = false;
    StartButtonLockout lockout_;
    QTimer startButtonPoll_;
    QTimer startButtonTimer_;
    DropFileReader dropFile_;
    // The drop file whose line is being acted on (its cars handed on, its
    // timer line on its way through the loop, or its runs waiting for the
    // server): newer drop files wait behind it.
    std::optional<DropFilePoll> dropInHand_;
    DropLineKey dropFed_; // its timer line in the input buffer
    QSet<QString> dropMarksLeft_; // notes of finished drop files not yet cleared
    void feedDropLine(const QString &timerLine, const DropLineKey &drop);
    void dropLineActed(const DropLineKey &drop, bool waitsForServer);
    // The working file's line is taken: the file says so, then the event's
    // note goes, then the file.
    void dropFileDone(const DropFilePoll &poll);
    // How many lines of a left working file the event noted as handed over;
    // none while the event cannot say.
    std::optional<int> dropLinesNoted(const QString &batch);
    bool shutDown_ = false;
};

} // namespace vm::twolane
