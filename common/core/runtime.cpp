#include "core/runtime.h"

#include "core/numformat.h"

namespace vm {

namespace {

// Integer digits a time text may have: far beyond any run, far below an
// overflow of the millisecond count.
constexpr int kMaxWholeDigits = 12;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

RunTime RunTime::fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && t[i] == QLatin1Char('+'))
        ++i;
    qint64 whole = 0;
    int wholeDigits = 0;
    int significant = 0; // whole digits after the leading zeros
    while (i < t.size() && isDigit(t[i])) {
        const int d = t[i].unicode() - '0';
        ++i;
        ++wholeDigits;
        if (significant == 0 && d == 0)
            continue;
        if (++significant > kMaxWholeDigits)
            return {};
        whole = whole * 10 + d;
    }
    qint64 frac = 0; // thousandths
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            const int d = t[i].unicode() - '0';
            if (fracDigits < 3)
                frac = frac * 10 + d;
            else if (fracDigits == 3)
                roundUp = d >= 5; // halves away from zero
            ++fracDigits;
            ++i;
        }
    }
    if (i != t.size() || wholeDigits + fracDigits == 0)
        return {};
    for (int k = fracDigits; k < 3; ++k)
        frac *= 10;
    return RunTime(whole * 1000 + frac + (roundUp ? 1 : 0));
}

RunTime RunTime::fromCount(qint64 count, qint64 unit)
{
    if (unit <= 0)
        return {};
    const bool negative = count < 0;
    const qint64 c = negative ? -count : count;
    // ms = c * 1000 / unit, rounded half away from zero, without overflow.
    const qint64 whole = c / unit;
    const qint64 rest = c % unit;
    const qint64 scaled = rest * 1000;
    qint64 ms = whole * 1000 + scaled / unit;
    if ((scaled % unit) * 2 >= unit)
        ++ms;
    return RunTime(negative ? -ms : ms);
}

QString RunTime::format(const QString &mask) const
{
    return isNone() ? QString() : FormatNumber(seconds(), mask);
}

QString RunTime::text() const
{
    if (isNone())
        return {};
    const bool negative = ms_ < 0;
    const qint64 a = negative ? -ms_ : ms_;
    QString out = QString::number(a / 1000);
    qint64 frac = a % 1000;
    if (frac != 0) {
        QString digits = QStringLiteral("%1").arg(frac, 3, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        out += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace vm
