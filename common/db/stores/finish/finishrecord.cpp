#include "db/stores/finish/finishrecord.h"

#include "core/numformat.h"

namespace vm {

QString TreeTime::text() const
{
    if (voided)
        return QStringLiteral("---");
    return time.format(QStringLiteral("0.000"));
}

TreeTime TreeTime::fromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("---"))
        return voidMark();
    return of(RunTime::fromText(t));
}

QString FinishTimeText(RunTime time)
{
    // "#00.000" of a whole count of milliseconds, written digit by digit: a
    // stored run writes it on its finish row and again in its audit line.
    // Below a billion seconds the number formatter gives exactly these
    // digits; beyond that it says how.
    if (time.isNone())
        return QString();
    constexpr qint64 kDigitByDigit = 1'000'000'000'000;
    const qint64 ms = time.ms();
    if (ms <= -kDigitByDigit || ms >= kDigitByDigit)
        return time.format(QStringLiteral("#00.000"));
    char buf[24];
    int len = 0;
    if (ms < 0)
        buf[len++] = '-';
    const qint64 a = ms < 0 ? -ms : ms;
    qint64 whole = a / 1000;
    char digits[16];
    int nd = 0;
    do {
        digits[nd++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (nd < 2)
        buf[len++] = '0';
    while (nd > 0)
        buf[len++] = digits[--nd];
    const int frac = int(a % 1000);
    buf[len++] = '.';
    buf[len++] = char('0' + frac / 100);
    buf[len++] = char('0' + frac / 10 % 10);
    buf[len++] = char('0' + frac % 10);
    return QString::fromLatin1(buf, len);
}

RunTime FinishTimeOfText(const QString &text)
{
    return RunTime::fromText(text);
}

RunTime FinishTimeOfOutcome(ScoredTime::Mark mark)
{
    // Whole milliseconds, as the rows have always stored them.
    constexpr qint64 kDnfRowMs = 999000;
    constexpr qint64 kDnsRowMs = 99999;
    switch (mark) {
    case ScoredTime::Mark::Void: return RunTime::fromMs(kDnfRowMs);
    case ScoredTime::Mark::Dns: return RunTime::fromMs(kDnsRowMs);
    case ScoredTime::Mark::Time:
    case ScoredTime::Mark::Dsq:
    case ScoredTime::Mark::None: break;
    }
    return RunTime();
}

QString FinishWholeText(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QString();
}

std::optional<int> FinishWholeOfText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Read as the cells were always read (Val, halves to even).
    return int(ValWhole(t));
}

} // namespace vm
