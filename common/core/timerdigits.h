#pragma once
// The timers' time digits: an elapsed time in thousandths of a second sent
// least significant digit first (FarmTek's finish message on both desks).

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace vm {

// The first `count` bytes of `digits` read as a whole number of thousandths,
// least significant digit first: "321540" is 45123 with a count of 6 or 5.
// Bytes after the first `count` are not read (the two-lane desk reads five of
// FarmTek's six). Nothing when fewer than `count` bytes come or a byte read
// is not a digit 0-9, or the count is over 18; a count of 0 reads 0.
std::optional<qint64> LowDigitFirstMs(QByteArrayView digits, qsizetype count);

} // namespace vm
