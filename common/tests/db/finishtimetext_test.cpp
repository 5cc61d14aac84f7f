#include "db/stores/finish/finishrecord.h"

#include "core/numformat.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// A finish row's time as its FN_Time cell and the audit line write it: at
// least two whole digits and always three decimals.
TEST(FinishTimeText, WholeMillisecondsAsTheRowWritesThem)
{
    const struct {
        qint64 ms;
        const char *text;
    } cases[] = {
        { 0, "00.000" },
        { 5, "00.005" },
        { 500, "00.500" },
        { 5100, "05.100" },
        { 47500, "47.500" },
        { 99999, "99.999" },
        { 123457, "123.457" },
        { 999000, "999.000" },
        { 9999997, "9999.997" },
        { -500, "-00.500" },
        { -45121, "-45.121" },
        { 999'999'999'999, "999999999.999" },
        { 1'000'000'000'000, "1000000000.000" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FinishTimeText(RunTime::fromMs(c.ms)), QLatin1String(c.text)) << c.ms;
    }
    EXPECT_TRUE(FinishTimeText(RunTime()).isEmpty());
}

// The same text as the number formatter gives the seconds with the row's
// mask, across the times a desk meets.
TEST(FinishTimeText, AgreesWithTheNumberFormatter)
{
    for (qint64 ms = -2000; ms <= 1'200'000; ms += 7) {
        const double seconds = double(ms) / 1000.0;
        ASSERT_EQ(FinishTimeText(RunTime::fromMs(ms)), FormatNumber(seconds, QStringLiteral("#00.000"))) << ms;
    }
}

} // namespace
} // namespace vm
