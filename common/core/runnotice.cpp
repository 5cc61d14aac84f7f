#include "core/runnotice.h"

#include <cmath>

namespace vm {

namespace {

bool isNoticeDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Beyond any time a notice carries, far below an overflow of the count.
constexpr double kMaxSeconds = 1e12;

} // namespace

double RunNotice::c3BestValue() const
{
    return hasC3Best && c3Best.hasTime() ? c3Best.seconds() : StoredBest(ScoredTime());
}

RunTime NoticeBest(std::optional<ScoredTime> value)
{
    return RunTime::fromMs(value ? value->rankMs() : 0);
}

QString NoticeTimeText(RunTime time)
{
    return time.hasTime() ? time.text() : QStringLiteral("0");
}

RunTime NoticeTimeOf(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) >= kMaxSeconds)
        return {};
    return RunTime::fromMs(std::llround(seconds * 1000.0));
}

RunTime NoticeTimeOfText(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView t = negative ? text.mid(1) : text;
    qsizetype i = 0;
    while (i < t.size() && isNoticeDigit(t[i]))
        ++i;
    const qsizetype before = i;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        const qsizetype point = i;
        while (i < t.size() && isNoticeDigit(t[i]))
            ++i;
        if (i == point)
            return {};
    } else if (before == 0) {
        return {};
    }
    if (i != t.size())
        return {};
    const RunTime value = RunTime::fromText(t);
    if (value.isNone() || !negative)
        return value;
    return RunTime::fromMs(-value.ms());
}

RunNotice EntrantUpdateNotice(const QString &classDes, const QString &memberId)
{
    RunNotice notice;
    notice.classDes = classDes.trimmed();
    notice.memberId = memberId;
    return notice;
}

bool IsEntrantUpdate(const RunNotice &notice)
{
    return notice.action == QLatin1String("Update") && notice.number.trimmed().isEmpty() && notice.run == 0
           && notice.timeStamp.trimmed().isEmpty();
}

} // namespace vm
