#include "core/runtime.h"

#include "core/numformat.h"

#include <charconv>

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

QString RunTime::paddedText() const
{
    if (isNone())
        return {};
    char buf[32];
    char *p = buf;
    const quint64 a = ms_ < 0 ? 0 - quint64(ms_) : quint64(ms_);
    if (ms_ < 0)
        *p++ = '-';
    if (a < 10000)
        *p++ = '0';
    p = std::to_chars(p, buf + sizeof buf, a / 1000).ptr;
    const unsigned frac = unsigned(a % 1000);
    *p++ = '.';
    *p++ = char('0' + frac / 100);
    *p++ = char('0' + frac / 10 % 10);
    *p++ = char('0' + frac % 10);
    return QString::fromLatin1(buf, p - buf);
}

QString RunTime::text() const
{
    if (isNone())
        return {};
    // Written digit by digit: a notice carries several of these.
    char buf[32];
    char *p = buf;
    const quint64 a = ms_ < 0 ? 0 - quint64(ms_) : quint64(ms_);
    if (ms_ < 0)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, a / 1000).ptr;
    const unsigned frac = unsigned(a % 1000);
    if (frac != 0) {
        *p++ = '.';
        *p++ = char('0' + frac / 100);
        if (frac % 100 != 0)
            *p++ = char('0' + frac / 10 % 10);
        if (frac % 10 != 0)
            *p++ = char('0' + frac % 10);
    }
    return QString::fromLatin1(buf, p - buf);
}

} // namespace vm
