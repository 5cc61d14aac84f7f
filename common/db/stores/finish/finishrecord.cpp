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
    // "#00.000": a stored run writes it on its finish row and again in its
    // audit line, so it is written digit by digit. Below a billion seconds
    // the number formatter gives exactly these digits; beyond that it says
    // how.
    constexpr qint64 kDigitByDigit = 1'000'000'000'000;
    if (!time.isNone() && (time.ms() <= -kDigitByDigit || time.ms() >= kDigitByDigit))
        return time.format(QStringLiteral("#00.000"));
    return time.paddedText();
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
