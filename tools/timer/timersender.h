#pragma once
// What VmTimer's window does when Send is pressed, without the window: the
// line of the chosen form is checked, written as the drop file of the chosen
// desk side in the data folder (where the timing programs look for it), and
// the outcome is given as the status text the window shows.

#include "dropsend.h"

#include <QString>

namespace vm::tools {

struct TimerEntry {
    DropForm form = DropForm::Time;
    QString text;     // the time, the timer line, or the two-car form's timer line
    QString leftCar;  // two-car form only
    QString rightCar; // two-car form only
    QString side;     // empty: "timeSend.xxx"
};

struct TimerSendResult {
    bool sent = false;
    QString status; // "Sent: <line>" or why nothing was sent
};

class TimerSender {
public:
    // folder: where the drop file goes; empty: the data folder.
    explicit TimerSender(QString folder = {});
    TimerSendResult send(const TimerEntry &entry) const;

private:
    QString folder_;
};

} // namespace vm::tools
