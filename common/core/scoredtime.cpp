#include "core/scoredtime.h"

#include <cmath>

namespace vm {

double StoredBest(std::optional<double> seconds)
{
    return seconds ? *seconds : StoredBest(ScoredTime());
}

ScoredTime BestFromStored(double stored)
{
    if (!(stored > 0) || !(stored < kNoTime))
        return {};
    const qint64 ms = std::llround(stored * 1000.0);
    switch (ms) {
    case kVoidMs: return ScoredTime::marked(ScoredTime::Mark::Void);
    case kDnsMs: return ScoredTime::marked(ScoredTime::Mark::Dns);
    case kDsqMs: return ScoredTime::marked(ScoredTime::Mark::Dsq);
    default: break;
    }
    return ms >= kNoTimeMs || ms <= 0 ? ScoredTime() : ScoredTime::ofMs(ms);
}

} // namespace vm
