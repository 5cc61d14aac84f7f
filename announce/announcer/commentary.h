#pragma once
// The announcer's commentary on one run and the notes on the cars on course:
// pure functions of the run's record, the car's stored standing (as the last
// display left it, so it tells of the car before this run) and the event.

#include "results/announceevent.h"
#include "core/announcerecord.h"
#include "db/stores/announce/announcerstore.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace vm::announcer {

// "1st", "2nd", "3rd", "4th", "11th", "21st", "0th", and "101th": the suffix
// follows n only up to 93.
QString AnnouncerOrdinal(int n);

// The run's result text by status ("45.5+2=49.500", "DNF", "DNS", "?e?").
QString RunResultText(const standings::AnnounceEvent &ev, const RunNotice &rec);
// The run's corrected time: raw + cones x cone penalty (+ gates x gate penalty).
double RunCorrectedTime(const standings::AnnounceEvent &ev, const RunNotice &rec);

// The comparison with the car's stored bests (" (Improves by 0.250)",
// " (Slower by 1.000)", " (Improves over No Time)"); empty without a status.
// In a match-series event with earlier days (weekend->present) a course-1
// run is compared with the member's best of the weekend instead
// (", Improves over best of weekend by 0.250").
QString ComparisonText(const standings::AnnounceEvent &ev, const RunNotice &rec,
                       const db::DriverStatus *status, const QString &resultText,
                       const db::WeekendBests *weekend = nullptr);
// The best-of-weekend comparison alone.
QString WeekendComparisonText(double corrected, const db::WeekendBests &weekend);

// "Ann Lee (STR 12) was in 3rd. " with the day-1 part; announceType is the
// VarName "VmAnnounceType".
QString NameLine(const standings::AnnounceEvent &ev, const RunNotice &rec, const db::DriverStatus *status,
                 const QString &announceType);
// "  with run #2 of 45.500 (Improves by 0.250)".
QString RunLine(const standings::AnnounceEvent &ev, const RunNotice &rec, const db::DriverStatus *status,
                const db::WeekendBests *weekend = nullptr);
// "  moves from 3rd to 1st in STR." (no CR LF).
// classText replaces the record's class in the closing words when given.
QString PositionLine(const RunNotice &rec, const db::DriverStatus *status, int previous, int now,
                     bool overall, const QString &classText = QString());

// The note of one car on course: two lines (the second without CR LF), ""
// without a status. toFirst / toMoveUp give the class ranking's gaps when the
// stored ones are 0; courseTwoRuns says whether the class has runs on course
// 2 (asked only for a car that made all course-1 runs and none on course 2).
struct GapLookups {
    std::function<double()> toFirst;
    std::function<double()> toMoveUp;
    std::function<bool()> courseTwoRuns;
    // Single-course two-lane events: the class's smallest total and the car's
    // own course-1 best, once the class has a second-lane best between 10 and
    // 999 and both values exist; none otherwise.
    std::function<std::optional<std::pair<double, double>>()> twoLaneGap;
};
QString BuildGridCarText(const standings::AnnounceEvent &ev, const db::DriverStatus *status, const GapLookups &gaps);

} // namespace vm::announcer
