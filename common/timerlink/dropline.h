#pragma once
// The grammar of a drop-file line ("timeSend.xxx"), checked before anything
// is carried out. A line is one of:
//   trigger line  "A" or "B" then printable text (trigger timer types only)
//   time          digits with an optional point and decimals, blanks around
//   audit line    "mm/dd/yy hh:mm:ss - <WORD> - <payload>" as the desk's
//                 audit log writes it, with the pieces its word needs:
//     JAC TMR   payload is a time
//     BAR CODE  payload "Add Car, <car entry>, ..."
//     ASSIGN    payload "Run #n, <car entry>, <name>, Time=<time>, ..."
//     PENALTY   payload "<car> <class> [<word>]"
//     ADD CONE, RMV CONE   payload "<car> <class> ..."
//     any other word of capitals, digits and blanks: only scrolls the list
// Anything else is rejected with a reason. No file, window or database here.

#include "deskhooks.h"
#include "core/runtime.h"

#include <QString>

namespace vm {

struct DropCommand {
    enum Kind { Rejected, TriggerLine, Time, JacTime, BarCode, Assign, Penalty, AddCone, RemoveCone, ScrollOnly };
    Kind kind = Rejected;
    QString text;     // TriggerLine: the line; Time, JacTime, Assign: the time as written; Penalty: the word
    RunTime time;     // Time, JacTime, Assign: the time
    QString carEntry; // BarCode, Assign: the car entry
    QString car, carClass; // Penalty, AddCone, RemoveCone
    QString reason;   // Rejected: why
};

DropCommand ParseDropLine(const QString &line, TimerType type);

} // namespace vm
