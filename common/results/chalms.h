#pragma once
// Challenge times in whole milliseconds, for both desks' pairing panes: a
// time, dial-in or margin read from a pane text, and written back. Worked in
// whole milliseconds, two equal margins are exactly equal and a margin of 0
// is exactly 0.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vm {

// The number at the start of a text in whole milliseconds (0 when the text
// starts with none): "47.123+2" reads 47123.
qint64 ValueMs(const QString &text);
// The whole text read as a number (blanks around it allowed); none
// otherwise.
std::optional<qint64> StrictMs(const QString &text);
// Milliseconds as "0.000", or "00.000" with twoDigits.
QString FormatMs(qint64 ms, bool twoDigits = false);
// Milliseconds by a number mask ("000.000").
QString FormatMsAs(qint64 ms, const QString &mask);

} // namespace vm
