#pragma once
// Small text helpers of the timer parsers: the seconds of a counter
// difference as their shortest exact decimal text, and the lenient reading of
// a counter. QtCore only, so the fuzz build stays small.

#include <QString>
#include <QtGlobal>

namespace vm {

// count / unit seconds as the shortest decimal text with a point, computed
// exactly ("45.123", "45.12", "45", "-0.5", "0.000125"). unit is 1000 or
// 8000 (any divisor of 10^6 works).
QString secondsText(qint64 count, qint64 unit);

// The leading number of a text as a whole number (Val, halves to even),
// held to +-10^15 so counter arithmetic cannot overflow.
qint64 counterValue(const QString &text);

} // namespace vm
