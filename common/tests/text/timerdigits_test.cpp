// The timers' time digits, least significant first: worked by hand from the
// message layouts (45.123 s travels as the digits 3 2 1 5 4 0; the two-lane
// desk reads the five lowest of FarmTek's six, so 99.999 s is its longest).
#include "core/timerdigits.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vm;

namespace {

struct DigitsCase {
    const char *digits;
    int count;
    std::optional<qint64> ms;
};

const DigitsCase kDigitsCases[] = {
    {"321540", 6, 45123},     // the one-car desk's six digits
    {"321540", 5, 45123},     // the two-lane desk's five of six
    {"321541", 6, 145123},    // a time over 100 s on six digits
    {"321541", 5, 45123},     // ... its hundreds not read on five
    {"999999", 5, 99999},     // the two-lane desk's longest time
    {"000001", 6, 100000},    // the last digit is the most significant
    {"100000", 6, 1},         // the first the least
    {"000000", 6, 0},
    {"3215401", 6, 45123},    // bytes past the count are not read
    {"32154x", 5, 45123},     // not even checked
    {"", 0, 0},               // no digits: 0
    {"12345", 6, std::nullopt},  // too few digits
    {"32a540", 6, std::nullopt}, // a letter among them
    {"321 40", 5, std::nullopt}, // a blank among them
    {"-21540", 6, std::nullopt}, // a sign is not a digit
};

TEST(TimerDigits, ReadsTheLowestDigitsFirst)
{
    for (const DigitsCase &c : kDigitsCases) {
        SCOPED_TRACE(std::string(c.digits) + " count " + std::to_string(c.count));
        EXPECT_EQ(LowDigitFirstMs(QByteArrayView(c.digits), c.count), c.ms);
    }
}

} // namespace
