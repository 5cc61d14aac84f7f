#pragma once
// VmTimer's drop file: one line a timing program in this folder takes from
// "timeSend.xxx" (or, for one desk of a several-course event,
// "timeSend<side>.xxx").
//
// Only lines the readers accept are written:
// - a typed time: digits with an optional point and decimals, as the timing
//   desk takes a finished time;
// - a raw timer line: a start or finish trigger line ("A" or "B" and the
//   timer's text), as the desk takes it with the trigger timer types;
// - the two-car form the two-lane program reads: left car "," right car "|"
//   timer line, each car entry a number and class as typed into a car box,
//   the timer line one line of a two-lane timer.
// Safe form: the line goes into a new file made exclusively beside the name
// and is renamed onto the name only when the name holds nothing or a regular
// file of this user with one name; a link, folder, pipe or another user's
// file at the name is refused and left exactly as it was. A reader therefore
// never sees half a line.

#include <QString>
#include <QStringList>

namespace vm::tools {

enum class DropForm { Time, TimerLine, TwoCars };

struct DropLine {
    bool ok = false;
    QString line;   // the line to write, without its line end
    QString reason; // why it was refused
};

// The line of each form, checked against the readers' grammar.
DropLine TimeDropLine(const QString &typed);
DropLine TimerDropLine(const QString &raw);
DropLine TwoCarDropLine(const QString &leftCar, const QString &rightCar, const QString &timerLine);

// "timeSend.xxx" for an empty side, else "timeSend" + side + ".xxx"; empty
// when the side is not a plain word (letters and digits, at most 8).
QString DropFileNameFor(const QString &side);

// The temporary files a VmTimer killed while sending left in `folder`: the
// names ".timeSend<side>.xxx.part<16 hexadecimal digits>" the drop file is
// written under before its rename. Removed at VmTimer's start (plain files
// of this user only); the names removed.
QStringList RemoveDropFileTemporaries(const QString &folder);

// Writes the line (CR LF after it) as the drop file `fileName` in `folder`.
// False and *error when nothing was written.
bool WriteDropFile(const QString &folder, const QString &fileName, const DropLine &line, QString *error = nullptr);

} // namespace vm::tools
