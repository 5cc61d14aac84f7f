#pragma once
// A run time as whole milliseconds, or no time at all. Times travel in this
// form from the timer parsers through pairing and the desk's intake to the
// recording of a run; text exists only where a person or a file reads it
// (cells, audit lines, displays, announce files, the database's text columns).
//
// Reading a text is strict: blanks around, an optional "+", digits with at
// most one point (".5" and "45." are times), and at most 12 digits before the
// point. Anything else is no time. Digits below the millisecond round to the
// nearer millisecond, halves away from zero, as the "#00.000" mask does, so a
// time shows the same text whether it was read from text or counted.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <limits>

namespace vm {

class RunTime {
public:
    // No time.
    constexpr RunTime() = default;

    static constexpr RunTime fromMs(qint64 ms) { return RunTime(ms); }
    // The time of a text (see above); no time when the text is not one.
    static RunTime fromText(QStringView text);
    // count / unit seconds (a timer's counter difference), rounded to the
    // millisecond, halves away from zero. unit > 0.
    static RunTime fromCount(qint64 count, qint64 unit);

    constexpr bool isNone() const { return ms_ == kNone; }
    constexpr bool hasTime() const { return ms_ != kNone; }
    // Whole milliseconds; 0 for no time.
    constexpr qint64 ms() const { return isNone() ? 0 : ms_; }
    // Seconds; 0 for no time.
    double seconds() const { return isNone() ? 0.0 : double(ms_) / 1000.0; }

    // The seconds through a number mask ("#00.000", "0.000"); empty for no time.
    QString format(const QString &mask) const;
    // The shortest exact decimal text of the seconds ("45.123", "45.12",
    // "45", "-0.5"); empty for no time.
    QString text() const;
    // The "#00.000" mask's text, written digit by digit: at least two whole
    // digits and always three decimals ("05.100", "45.123", "-00.250");
    // empty for no time.
    QString paddedText() const;

    friend constexpr bool operator==(RunTime a, RunTime b) { return a.ms_ == b.ms_; }
    friend constexpr bool operator!=(RunTime a, RunTime b) { return a.ms_ != b.ms_; }
    friend constexpr bool operator<(RunTime a, RunTime b) { return a.ms_ < b.ms_; }

private:
    static constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    constexpr explicit RunTime(qint64 ms) : ms_(ms) {}
    qint64 ms_ = kNone;
};

} // namespace vm
