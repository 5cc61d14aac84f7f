#pragma once
// A time as the scoring ranks it: a run's value, a course's best. It is a
// time, or one of the outcomes without a time, which rank after every time in
// this order: a void run (DNF, red light; a course whose runs are used up),
// a DNS run, a DSQ run, and no time at all (no best yet).
//
// The stored form is one number, the way the Driver and run rows' best
// columns, the announce notices and the pages hold it: the time's seconds,
// 9999.997 void, 9999.998 DNS, 9999.999 DSQ, 10000 no time. Only the two
// functions StoredBest and BestFromStored go between the two forms.

#include "core/runtime.h"

#include <QtGlobal>

#include <optional>

namespace vm {

// The stored forms of the outcomes without a time, in seconds and in whole
// milliseconds.
inline constexpr double kVoidTime = 9999.997;   // a void run; a course whose runs are used up
inline constexpr double kDnsTime = 9999.998;    // a DNS run
inline constexpr double kNoTime = 10000.0;      // no valid time yet
inline constexpr qint64 kVoidMs = 9999997;
inline constexpr qint64 kDnsMs = 9999998;
inline constexpr qint64 kDsqMs = 9999999;        // a DSQ lane run (two-lane events)
inline constexpr qint64 kNoTimeMs = 10000000;

class ScoredTime {
public:
    enum class Mark : quint8 { Time, Void, Dns, Dsq, None };

    // No time.
    constexpr ScoredTime() = default;
    // A time of whole milliseconds.
    static constexpr ScoredTime ofMs(qint64 ms) { return ScoredTime(Mark::Time, ms); }
    // The time; no time when it has none.
    static constexpr ScoredTime of(RunTime time) { return time.hasTime() ? ofMs(time.ms()) : ScoredTime(); }
    static constexpr ScoredTime marked(Mark mark) { return ScoredTime(mark, markMs(mark)); }

    constexpr Mark mark() const { return mark_; }
    constexpr bool hasTime() const { return mark_ == Mark::Time; }
    constexpr bool isNone() const { return mark_ == Mark::None; }
    // The time; none for a mark.
    constexpr RunTime time() const { return hasTime() ? RunTime::fromMs(ms_) : RunTime(); }

    // In the ranking order of the stored form, so a time beyond the marks'
    // numbers ranks as its number says.
    friend constexpr bool operator<(ScoredTime a, ScoredTime b) { return a.ms_ < b.ms_; }
    friend constexpr bool operator==(ScoredTime a, ScoredTime b) = default;

    // The stored form in whole milliseconds.
    constexpr qint64 rankMs() const { return ms_; }

private:
    static constexpr qint64 markMs(Mark mark)
    {
        switch (mark) {
        case Mark::Void: return kVoidMs;
        case Mark::Dns: return kDnsMs;
        case Mark::Dsq: return kDsqMs;
        case Mark::Time: return 0;
        case Mark::None: break;
        }
        return kNoTimeMs;
    }
    constexpr ScoredTime(Mark mark, qint64 ms) : mark_(mark), ms_(ms) {}
    Mark mark_ = Mark::None;
    qint64 ms_ = kNoTimeMs; // the time, or the mark's number: the ranking key
};

// The stored form of a scored time, in seconds (see above).
inline double StoredBest(ScoredTime value)
{
    return double(value.rankMs()) / 1000.0;
}
// The stored form of a best worked out in seconds: the seconds as they are;
// no best yet: 10000.
double StoredBest(std::optional<double> seconds);
// A best as a column, a notice or a page stored it, to the nearest
// millisecond: the marks' numbers are their marks; 10000 and above (a lane
// best or a course never timed) and 0 and below (a row never rated) are no
// best; any other value is its time.
ScoredTime BestFromStored(double stored);

} // namespace vm
