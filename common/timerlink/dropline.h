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
// Anything else is rejected with a reason.
//
// The two-lane desk reads its own form of the line: a timer line alone, or
// the left and right car entries with "," between them, then "|" and the
// timer line. No file, window or database here.

#include "deskhooks.h"
#include "core/runtime.h"

#include <QString>

#include <array>
#include <optional>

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

// A line of the two-lane form.
struct CarsDropLine {
    std::optional<std::array<QString, 2>> cars; // trimmed, left and right
    QString timerLine;
};
// Nullopt for a line whose car part does not hold two comma-separated
// entries.
std::optional<CarsDropLine> ParseCarsDropLine(const QString &line);
// The line of two car entries and a timer line, as ParseCarsDropLine reads
// it back (the entries are written as given).
QString CarsDropLineText(const QString &leftCar, const QString &rightCar, const QString &timerLine);

} // namespace vm
