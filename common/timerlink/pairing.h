#pragma once
// Start and finish pairing of the trigger timers, the four car clocks and the
// desk's reset commands.
//
// Starts and finishes are kept as counter texts in arrival order; a used entry
// ends in "x". RaceAmerica and Chrono pair each finish with the oldest free
// start; the Start/Multi Finish types time every finish from the first start.
// The run time is the counter difference in thousandths (eighths of a
// millisecond for HD), with the six-digit counter's wrap at 1,000,000 allowed
// for. The clock board is the state the window draws: clock starts, RA labels,
// floating boxes and the cars-on-course count.

#include "deskhooks.h"
#include "core/runtime.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

namespace vm {

struct ClockBoard {
    std::array<qint64, 4> starts{};        // CarClockStarts: start tick, 0 idle, running above 1
    std::array<QString, 4> raLabel{QStringLiteral("0.000"), QStringLiteral("0.000"),
                                   QStringLiteral("0.000"), QStringLiteral("0.000")};
    std::array<QString, 4> floatingText{}; // lbDisplay boxes
    std::array<bool, 4> floatingHidden{true, true, true, true};
    QString oneStartLabel = QStringLiteral("0.000");
    int carsOnCourse = 0;
    int raNextIdx = 0;     // RANextDisplayIdx
    int raNextStopIdx = 0; // RANextDisplayStopIdx

    int freeSlot() const;             // GetFreeClockSlot
    int runningSlot() const;          // GetRunningClockSlot
    int lastRunningIndex() const;     // GetLastRunningClockIndex
    qint64 elapsed(int slot, qint64 now) const; // runningClock
};

// Index of the first entry not ending in "x"; -1 when none.
int GetRaceAmericaNextIndex(const QStringList &list);
// Index of the last entry ending in "x"; -1 when none.
int GetRaceAmericaLastIndex(const QStringList &list);

class StartFinishPairing {
public:
    // `now` gives the millisecond tick count of the car clocks (never 0 or 1).
    explicit StartFinishPairing(std::function<qint64()> now = {});

    void setTimerType(TimerType t) { type_ = t; }
    void setSkipFinishes(int n) { skipFinishes_ = n; }

    enum class Outcome { Ignored, Time, EndIndexError };
    struct Result {
        Outcome outcome = Outcome::Ignored;
        QString time;    // Outcome::Time: the seconds as their shortest exact text (audit log)
        RunTime runTime; // Outcome::Time: the run time
    };

    // A trigger line beginning with "A" (before its start or finish).
    void aLine();
    void start(const QString &counter);
    // The time is handed over by the caller; afterwards it calls
    // afterHandOver(result) for the clocks.
    Result finish(const QString &counter);
    void afterHandOver(const Result &r);

    // JAC tracked starts.
    void trackStart();
    void trackStop();

    // Resets.
    void initClear();    // Init/Clear
    void resetStart();   // Reset START
    // Reset FINISH; returns the finish-list row whose time is to be cleared
    // (0 for none), given the row count and the first row without a time.
    int resetFinish(int firstRowWithoutTime);
    void resetRound();   // Reset Round answered Yes
    void resetTimer();   // Reset Timer answered Yes

    const QStringList &starts() const { return starts_; }
    const QStringList &finishes() const { return finishes_; }
    int skippedFinishes() const { return skipped_; }
    ClockBoard &board() { return board_; }
    const ClockBoard &board() const { return board_; }
    qint64 now() const { return now_(); }

private:
    TimerType type_ = TimerType::RaceAmerica;
    int skipFinishes_ = 0;
    int skipped_ = 0;
    QStringList starts_, finishes_;
    ClockBoard board_;
    std::function<qint64()> now_;
};

} // namespace vm
