#pragma once
// The timing desk's timer link: the main tick and the mapping of parsed
// events to desk actions. Each tick, in order: the multi-desk check, the car
// clocks, the drop file, the tree buffer, the timer buffer. Every finished
// time, from the timer, the drop file or the keyboard, leaves through
// handOverTime, which writes its audit word and hands the FinishedTime to the
// TimeIntake.
//
// One thread, no waits: a tick that arrives while the last one is still
// running (a hook that lets window events run) returns at once.

#include "deskhooks.h"
#include "desksettings.h"
#include "dropfile.h"
#include "pairing.h"
#include "pausestate.h"
#include "timerprotocol.h"
#include "treetimes.h"

#include <QObject>
#include <QTimer>

namespace vm {

class DeskPorts;
struct DropCommand;
struct TreeLine;

struct DeskContext {
    int eventType = 0;
    QString eventChair;    // "FELLMARK" selects the fixed-width timer message
    QString eventPath;     // event file (tree log beside it); empty: none open
    QString side = QStringLiteral("A"); // desk side (lblTimerSide)
    QString dropFolder;    // folder of the drop file (the data folder)
};

class TimerLink : public QObject {
    Q_OBJECT
public:
    TimerLink(DeskSettings &settings, DeskWindowHooks &hooks, AuditSink &audit, TimeIntake &intake,
               QObject *parent = nullptr);
    ~TimerLink() override;

    void setContext(const DeskContext &context) { context_ = context; }
    // Where the start tree's reaction and 60-ft times go outside challenge
    // mode; by default the finish rows of the hooks (FinishListTreeTimes).
    void setTreeTimeIntake(TreeTimeIntake *intake) { tree_ = intake ? intake : &hookTree_; }
    const DeskContext &context() const { return context_; }

    // Opens the ports (start-up rules) and starts the tick.
    void startUp(const QString &portSwitch);
    // The tick interval: TimerInterval (10 ms when it is 0 or less); the
    // challenge mode sets 3 ms.
    void startTick();
    void setTickInterval(int ms);
    int tickInterval() const { return tick_.interval(); }
    void stopTick() { tick_.stop(); }

    // One run of the main tick.
    void tick();

    // Every finished time: its audit word ("GRID DNS" for the grid's 0.001,
    // "M FINISH" while the manual time box is shown), the TimeIntake, and
    // the time log (tbJACLog).
    void handOverTime(const FinishedTime &time);
    // cmdTime_Click: a typed text (the manual time box, a test tool), read
    // once here; a text that is no time reaches the intake without a time.
    void takeTypedTime(const QString &text, TimeSource source = TimeSource::ManualBox);
    void setManualBoxVisible(bool on) { manualBoxVisible_ = on; }
    // cmdTime2_Click.
    void takeChallengeBoxTime(const QString &text);
    // StartCar (left button): the line and CR go to the timer buffer.
    void feedTestStartLine(const QString &line);
    // StartCar (right button): the raw timer lines of a log file.
    static QStringList timerLinesOfLog(const QString &path);
    // Tree test buttons.
    void feedTreeTestLines(const QString &boxText);
    void feedTreeTestLine2(const QString &boxText);
    // Reset FINISH (clears the time of the row above the first waiting row).
    void resetFinish();
    // Init/Clear: clocks, lists, slot indexes and the cars-on-course count.
    void initClear();
    // Reset START: the last start taken off.
    void resetStart();
    // Reset Round: asks "Reset Round?"; Yes sets the cars-on-course count
    // to 1. True when it was answered Yes.
    bool resetRound();
    // Reset Timer (Start/Multi Finish timers only): asks "Reset Timer?";
    // Yes empties both lists and stops the one-start clock at "0.000".
    bool resetTimer();

    // processTimeSend, one drop-file line.
    void processTimeSend(const QString &line);

    DeskPorts &ports() { return *ports_; }
    StartFinishPairing &pairing() { return pairing_; }
    PauseState &pause() { return pause_; }
    TimerBuffer &timerBuffer() { return timerBuffer_; }
    QByteArray &treeBuffer() { return treeBuffer_; }
    const QString &jacLog() const { return jacLog_; } // tbJACLog

private:
    void drawClocks();
    void pollDropFile();
    void runTreeBuffer();
    void runTimerBuffer();
    void treeLine(const TreeLine &line);
    void jacTime(const FinishedTime &t);
    void carryOut(const DropCommand &c, const QString &line, const DropLineKey &drop);
    void scrollIfRows();
    void sendDisplay(const QString &shown);
    bool fixedWidth() const;
    TimerType timerType() const { return timerTypeFromCode(settings_.timerType); }

    DeskSettings &settings_;
    DeskWindowHooks &hooks_;
    AuditSink &audit_;
    TimeIntake &intake_;
    FinishListTreeTimes hookTree_{hooks_};
    TreeTimeIntake *tree_ = &hookTree_;
    DeskContext context_;
    DeskPorts *ports_;
    StartFinishPairing pairing_;
    PauseState pause_;
    DropFileReader dropReader_;
    TimerBuffer timerBuffer_;
    QByteArray treeBuffer_;
    QString jacLog_;
    QTimer tick_;
    bool inTick_ = false;
    bool manualBoxVisible_ = false;
};

} // namespace vm
