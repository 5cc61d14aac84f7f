// The desks' local clock: the same wall time and offset as the system's own
// local time, in zones either side of UTC and off the whole hour.
#include "core/localclock.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace vm;

namespace {

// The zone of the process, set for the test and put back after it.
class ZoneOfProcess {
public:
    explicit ZoneOfProcess(const char *zone) : had_(std::getenv("TZ") != nullptr)
    {
        if (had_)
            old_ = std::getenv("TZ");
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneOfProcess()
    {
        if (had_)
            setenv("TZ", old_.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(LocalClock, ShowsTheWallTimeAndOffsetOfTheZone)
{
    for (const char *zone : {"UTC", "Europe/Amsterdam", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        ZoneOfProcess z(zone);
        // Read twice around the system's clock; a second boundary between
        // them is taken again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QDateTime ours = LocalNow();
            const QDateTime system = QDateTime::currentDateTime();
            if (ours.time().second() != system.time().second())
                continue;
            EXPECT_EQ(ours.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                      system.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            EXPECT_EQ(ours.offsetFromUtc(), system.offsetFromUtc());
            EXPECT_LE(ours.toMSecsSinceEpoch(), system.toMSecsSinceEpoch());
            EXPECT_GT(ours.toMSecsSinceEpoch(), system.toMSecsSinceEpoch() - 1000);
            break;
        }
    }
}
