#include "pausestate.h"

namespace vm {

void PauseState::setPaused(bool paused)
{
    paused_ = paused;
    audit_.WriteAuditLine(paused ? QStringLiteral("PAUSED   - ") : QStringLiteral("RESUMED  - "));
    hooks_.setPausedLook(paused);
    if (!paused && !held_.isEmpty()) {
        const QList<FinishedTime> times = std::move(held_);
        held_.clear();
        hooks_.releaseHeldTimes(times);
    }
}

bool PauseState::holdIfPaused(const FinishedTime &time)
{
    if (!paused_)
        return false;
    audit_.WriteAuditLine(QStringLiteral("PAUSE FIN- ") + time.text);
    held_ << time;
    return true;
}

} // namespace vm
