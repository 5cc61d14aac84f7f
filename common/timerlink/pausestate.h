#pragma once
// Pause of time intake. While paused, the intake hands each finished time
// here after its own minimum and maximum checks: it is written to the audit
// log as "PAUSE FIN- <time>" and held, in order. On resume the held times go
// to the window in arrival order, which lists them for the operator; they
// are never given to a car by themselves.

#include "deskhooks.h"

#include <QList>

namespace vm {

class PauseState {
public:
    PauseState(AuditSink &audit, DeskWindowHooks &hooks) : audit_(audit), hooks_(hooks) {}

    // ckPause_Click with the box's new value.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // True when the time was held (paused); false: the intake goes on.
    bool holdIfPaused(const FinishedTime &time);
    const QList<FinishedTime> &held() const { return held_; }

private:
    AuditSink &audit_;
    DeskWindowHooks &hooks_;
    bool paused_ = false;
    QList<FinishedTime> held_;
};

} // namespace vm
