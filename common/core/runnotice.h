#pragma once
// The notice of one finished run, as the timing desk tells it to the display
// programs: built once by the recorder, written into the announce file
// (core/announcerecord.h) and the Announce row, and read back from either by
// the announcer and the live results program. The same value all the way:
// times stay RunTime (whole milliseconds), the car's bests ScoredTime, status
// and cones stay numbers; texts and numbers are made only where a notice is
// written or read (core/announcerecord.h, the Announce store).
//
// With no car number, no run and no time stamp it is the notice of an
// entrant whose stored runs changed after the finish (IsEntrantUpdate).

#include "core/runtime.h"
#include "core/scoredtime.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace vm {

struct RunNotice {
    QString action = QStringLiteral("Update"); // "Update", "PrintChallenge", "DeleteGrid"
    QString classDes;
    QString number;
    int course = 0;
    int run = 0;
    RunTime raw = RunTime::fromMs(0);
    int status = 0;
    int cones = 0;
    RunTime corrected = RunTime::fromMs(0);
    // The car's bests: none when the desk had none (written 0), no time
    // (ScoredTime()), a mark for a void or DNS course, or a time. A two-lane
    // notice carries its lane total as the course-1 best.
    std::optional<ScoredTime> c1Best;
    std::optional<ScoredTime> c2Best;
    bool hasC3Best = false; // event type 1 notices carry a third best
    // The third best as the file holds it: empty (no time), 0 (the desk had
    // none) and a value are three different lines, so it stays a RunTime.
    RunTime c3Best;
    // The total stays a plain sum of seconds: it holds values above any
    // best's stored form (a lane best plus 10000 for the lane not run, as
    // 10032.345), which rank as their numbers say.
    RunTime total = RunTime::fromMs(0);
    QString timeStamp;
    QString memberId;
    // The event the notice belongs to (NoticeEventKey of the writer's
    // connection); empty when the writer did not say. A reader takes only
    // its own event's notices.
    QString event;

    // The third best in seconds; no time (stored form) when the notice has none.
    double c3BestValue() const;
};

// What VmKas's notices carry where a lane has no time (the course-2 best of
// a lane run; the corrected time and course-1 best of a ladder change
// notice): 999 s, written "999" in the file and the Announce row, which its
// readers take as a time no run beats.
inline constexpr qint64 kLaneNoTimeMs = 999000;
inline constexpr RunTime kLaneNoTime = RunTime::fromMs(kLaneNoTimeMs);

// A time as a notice writes it: the shortest exact decimal of the seconds
// (45.5, 45, 9999.997, 10000, -1); "0" for no time.
QString NoticeTimeText(RunTime time);
// A scored time as a notice carries it: its stored form (StoredBest); 0
// when the desk has none.
RunTime NoticeBest(std::optional<ScoredTime> value);
// The time of a number column or a computed figure, to the nearest
// millisecond (halves away from zero); no time for a value that is not
// finite or beyond any time.
RunTime NoticeTimeOf(double seconds);
// The time of a notice's text value: an optional "-", digits and at most one
// "." with digits after it (as the announce file writes them); digits below
// the millisecond round to the nearer one. No time for any other text.
RunTime NoticeTimeOfText(QStringView text);

// The notice of an entrant changed after the finish: class (trimmed) and
// member number only.
RunNotice EntrantUpdateNotice(const QString &classDes, const QString &memberId);
bool IsEntrantUpdate(const RunNotice &notice);

} // namespace vm
