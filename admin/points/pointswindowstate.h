#pragma once
// What the points window keeps without a window: its two counters, the
// event list and class list it keeps in the settings profile, and the run
// of a season table (never two at once). The window (points/ui) shows this
// state and passes the user's clicks on.

#include "points/seasonrun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vm {
class SettingsProfile;
}

namespace vm::seasonpoints {

// The "# of Event to Count:" counter ("All" or a number of events) after an
// up or down click with `listed` event files; it never shows 0 or less.
QString StepEventsToCount(const QString &label, bool up, int listed);
// The "Min # of Events:" counter ("N/A", a number, or "All"); it never shows
// 0 or less.
QString StepMinEvents(const QString &label, bool up, int listed);

// The profile's section and keys of the window.
inline constexpr int kStoredEventFiles = 13;

struct PointsWindowSettings {
    QStringList eventFiles; // PointsEvent0 upwards, up to the first empty key
    QString classList;      // PointsIncludeExcludeClasses (empty when blank)
};
PointsWindowSettings LoadPointsWindowSettings(const SettingsProfile &profile);
// Sets PointsEvent0 to PointsEvent12 (empty behind the list; files past the
// 13th are not kept, and older keys past 12 are emptied) and the class list,
// and writes the profile once.
bool SavePointsWindowSettings(SettingsProfile &profile, const QStringList &eventFiles, const QString &classList,
                              QString *error = nullptr);

// A season table run, one event per step; a second start while one runs is
// refused.
class SeasonRunner {
public:
    // False (and nothing started) while a run is going on or the list is empty.
    bool start(const SeasonSettings &settings, const SeasonHooks &hooks);
    bool running() const { return running_; }
    // One step; the end of the run when it returns false.
    bool step();
    // The finished run (none before the first run completes).
    const SeasonRun *finished() const { return finished_.get(); }
    SeasonRun::Step lastEnd() const { return lastEnd_; }

private:
    bool running_ = false;
    std::unique_ptr<SeasonRun> run_;
    std::unique_ptr<SeasonRun> finished_;
    SeasonRun::Step lastEnd_ = SeasonRun::Step::Stopped;
};

} // namespace vm::seasonpoints
