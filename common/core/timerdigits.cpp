#include "core/timerdigits.h"

namespace vm {

std::optional<qint64> LowDigitFirstMs(QByteArrayView digits, qsizetype count)
{
    if (count < 0 || count > 18 || digits.size() < count)
        return std::nullopt;
    qint64 ms = 0;
    for (qsizetype i = count - 1; i >= 0; --i) {
        const char c = digits[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        ms = ms * 10 + (c - '0');
    }
    return ms;
}

} // namespace vm
