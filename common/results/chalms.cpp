#include "results/chalms.h"

#include "core/numformat.h"

#include <QRegularExpression>

#include <cmath>

namespace vm {

qint64 ValueMs(const QString &text)
{
    return std::llround(Val(text) * 1000.0);
}

std::optional<qint64> StrictMs(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const double v = Val(text);
    if (!std::isfinite(v) || std::fabs(v) > 1e12)
        return std::nullopt;
    return std::llround(v * 1000.0);
}

QString FormatMs(qint64 ms, bool twoDigits)
{
    return FormatMsAs(ms, twoDigits ? QStringLiteral("00.000") : QStringLiteral("0.000"));
}

QString FormatMsAs(qint64 ms, const QString &mask)
{
    return FormatNumber(double(ms) / 1000.0, mask);
}

} // namespace vm
