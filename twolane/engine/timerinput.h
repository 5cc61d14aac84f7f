#pragma once
// The timer input buffer (tbSerial) and what feeds it. The timer ports'
// receive handler only appends (FarmTek's lane letters replaced by the
// right lane's port), the simulated input, the test mode's drop file and the
// run-file replay replace it with one line and the timer's line end, and the
// timer loop takes it whole on each tick. Every receive is written to the
// tree log before and after it joins the buffer, and echoed as it came to
// the serial log.

#include "kassettings.h"
#include "kastreelog.h"

#include <QByteArray>
#include <QString>

namespace vm::twolane {

// FarmTek's lane letters: on the right lane's port (1) "A" becomes "U",
// byte 0x80 "V" and "B" "W"; on the left lane's (0) "X", "Y" and "Z".
QByteArray ReplaceFarmTekLaneLetters(const QByteArray &bytes, int lane);
// A timer port's bytes as the loop reads them: FarmTek's with their lane
// letters replaced, any other timer's as they came.
QByteArray TimerPortBytes(const QByteArray &bytes, int lane, KasTimerType type);

class TimerInput {
public:
    TimerInput(const KasSettings &settings, TreeLog &treeLog, SerialLog &serialLog)
        : settings_(settings), treeLog_(treeLog), serialLog_(serialLog)
    {
    }

    // MSComTimer_OnComm with data received on port `lane` (0 left, 1 right).
    void received(int lane, const QByteArray &bytes);
    // The buffer replaced by one line and the timer's line end (cmdFakeCom,
    // the drop file, the replay).
    void feedLine(const QString &line);
    // One line and the line end appended after what the buffer holds.
    void appendLine(const QString &line);

    const QByteArray &buffer() const { return buffer_; }
    // The loop's take: the whole buffer, which is emptied.
    QByteArray takeAll();
    void clear() { buffer_.clear(); }
    // What arrived while the loop worked goes back in front of anything newer.
    void putBack(const QByteArray &bytes) { buffer_.prepend(bytes); }

private:
    const KasSettings &settings_;
    TreeLog &treeLog_;
    SerialLog &serialLog_;
    QByteArray buffer_;
};

// The start button's lockout: set after a press started the tree, cleared
// by the next tick of the 3 s timer (or by opening the port).
class StartButtonLockout {
public:
    bool locked() const { return locked_; }
    // A press: true when it may start the tree (and the lockout is set).
    bool press()
    {
        if (locked_)
            return false;
        locked_ = true;
        return true;
    }
    void tick() { locked_ = false; }

private:
    bool locked_ = false;
};

} // namespace vm::twolane
