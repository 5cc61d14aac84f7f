#pragma once
// The two-lane time slip: one page of plain text, 40 characters wide, that
// shows two result panes side by side (the first under "LEFT", the second
// under "RIGHT"): car number and class, name, time, reaction time, red light
// and 60 ft, under the club's name and the event line, above the moment of
// printing and the club's web address. The text is built here, without a
// printer, so it can be checked; the window prints it (PrintTimeSlip) in
// Courier New.
//
// Each value is printed as its pane shows it: a time with its cones on a
// second line keeps that line break. The panes are read, never changed.

#include "panemodel.h"

#include <QDateTime>
#include <QString>

namespace vm::twolane {

inline constexpr int kSlipWidth = 40;
inline constexpr int kSlipColumn = 16;

// The text preceded by (40 - its length) / 2 blanks, an exact half going to
// the even neighbour (a text of 27 characters gets 6 blanks, one of 25 gets
// 8); a text of 40 characters or more gets none.
QString CentredSlipLine(const QString &text);

// The event line: "name - date" when it fits in 40 characters, else the
// name alone.
QString SlipEventLine(const QString &eventName, const QString &eventDate);

// The slip's twenty lines, each ended by CR LF. `now` gives the "Run on"
// line (MM/DD/YYYY at hh:mm:ss AM/PM).
QString LaneSlipText(const PaneRecord &left, const PaneRecord &right, const QString &eventName,
                     const QString &eventDate, const QDateTime &now, const QString &webAddress);

} // namespace vm::twolane
