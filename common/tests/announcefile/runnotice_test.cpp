// The run notice's times: read from a notice text or a number column to the
// millisecond, written back as the shortest exact decimal.
#include "core/runnotice.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace vm;

namespace {

TEST(RunNoticeTimes, TextsAreReadToTheMillisecond)
{
    struct Case {
        const char *text;
        std::optional<qint64> ms; // nullopt: no time
    };
    const Case cases[] = {
        {"45.123", 45123},  {"45.5", 45500},         {"45", 45000},         {".5", 500},
        {"-1", -1000},      {"-.25", -250},          {"45.1235", 45124},    {"45.1234", 45123},
        {"10000", 10000000}, {"9999.997", 9999997},  {"0", 0},              {"", std::nullopt},
        {"-", std::nullopt}, {"45.", std::nullopt},  {"+45", std::nullopt}, {" 45", std::nullopt},
        {"45.1.2", std::nullopt}, {"4x", std::nullopt}, {"1234567890123", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RunTime t = NoticeTimeOfText(QString::fromLatin1(c.text));
        ASSERT_EQ(t.hasTime(), c.ms.has_value());
        if (c.ms) {
            EXPECT_EQ(t.ms(), *c.ms);
        }
    }
}

TEST(RunNoticeTimes, NumbersRoundToTheMillisecondAndWriteBackExactly)
{
    const std::pair<double, const char *> cases[] = {
        {45.123, "45.123"}, {45.5, "45.5"}, {10000, "10000"}, {9999.997, "9999.997"}, {-1, "-1"}, {0, "0"},
        // Sums of times and penalties carry binary noise below the millisecond.
        {45.123 + 2 * 2, "49.123"}, {0.1 + 0.2, "0.3"}, {10000 + 45.123, "10045.123"},
    };
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(NoticeTimeText(NoticeTimeOf(value)), QString::fromLatin1(text)) << value;
        EXPECT_EQ(NoticeTimeOfText(QString::fromLatin1(text)), NoticeTimeOf(value)) << value;
    }
    EXPECT_TRUE(NoticeTimeOf(1e13).isNone());
    EXPECT_TRUE(NoticeTimeOf(std::numeric_limits<double>::quiet_NaN()).isNone());
    EXPECT_EQ(NoticeTimeText(RunTime()), QStringLiteral("0"));
}

} // namespace
