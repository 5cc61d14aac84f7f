#include "localclock.h"

#include <ctime>

namespace vm {

QDateTime LocalNow()
{
    static const bool zoneRead = [] {
        tzset();
        return true;
    }();
    (void)zoneRead;
    timespec now{};
    tm local{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || !localtime_r(&now.tv_sec, &local))
        return QDateTime::currentDateTime();
    const qint64 ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}

} // namespace vm
