#include "timetext.h"

#include "core/numformat.h"

#include <algorithm>
#include <cmath>

namespace vm {

QString secondsText(qint64 count, qint64 unit)
{
    if (unit <= 0 || 1000000 % unit != 0)
        return NumberText(double(count) / double(unit ? unit : 1));
    const bool negative = count < 0;
    // |count| fits: callers hold counters to 10^15.
    const quint64 mag = negative ? quint64(-(count + 1)) + 1 : quint64(count);
    const quint64 whole = mag / quint64(unit);
    quint64 micros = (mag % quint64(unit)) * quint64(1000000 / unit);
    QString text = QString::number(whole);
    if (micros) {
        QString frac = QString::number(micros).rightJustified(6, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        text += QLatin1Char('.') + frac;
    }
    if (negative && (whole || micros))
        text.prepend(QLatin1Char('-'));
    return text;
}

qint64 counterValue(const QString &text)
{
    constexpr double kLimit = 1e15;
    double v = Val(text);
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -kLimit, kLimit);
    return qint64(RoundHalfEven(v, 0));
}

} // namespace vm
