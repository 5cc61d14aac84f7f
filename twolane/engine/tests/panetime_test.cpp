// A pane's time text read into its parts and made again: the forms the
// desk writes come back as they went in under both readings, and the texts
// where the cone buttons' lenient reading and the store's strict one part.
#include "qtprint.h"
#include "engine/panetime.h"

#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

constexpr auto kLenient = PaneTextRead::Lenient;
constexpr auto kStrict = PaneTextRead::Strict;

struct RoundTrip {
    const char *text;
    const char *shown;
    std::optional<double> raw;
    int cones, offCourse;
    bool strictTakes; // a status word is no time to the store
};

TEST(PaneTime, TheDesksFormsComeBackAsWritten)
{
    const RoundTrip cases[] = {
        {"", "", std::nullopt, 0, 0, true},
        {"45.123", "45.123", 45.123, 0, 0, true},
        {"0.000", "0.000", 0.0, 0, 0, true},
        {"45.123\r\n+1", "45.123", 45.123, 1, 0, true},
        {"47.123\r\n+12", "47.123", 47.123, 12, 0, true},
        {"32.345\r\n+2 +1oc", "32.345", 32.345, 2, 1, true},
        {"30.000\r\n+0 +3oc", "30.000", 30.0, 0, 3, true},
        {"DNF", "DNF", std::nullopt, 0, 0, false},
        {"RL", "RL", std::nullopt, 0, 0, false},
        {"DSQ", "DSQ", std::nullopt, 0, 0, false},
    };
    for (const RoundTrip &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        const PaneTime want{QString::fromLatin1(c.shown), c.raw, c.cones, c.offCourse};
        const std::optional<PaneTime> lenient = ReadPaneTime(text, kLenient);
        ASSERT_TRUE(lenient.has_value());
        EXPECT_EQ(*lenient, want);
        EXPECT_EQ(PaneTimeCaption(*lenient), text);
        const std::optional<PaneTime> strict = ReadPaneTime(text, kStrict);
        ASSERT_EQ(strict.has_value(), c.strictTakes);
        if (strict) {
            EXPECT_EQ(*strict, want);
            EXPECT_EQ(PaneTimeCaption(*strict), text);
        }
    }
}

// Where the two readings part: the lenient one takes the whole number at
// the start of the first and second penalty and counts "oc" only after the
// second "+"; the strict one adds every part up, each one or two digits.
struct Parting {
    const char *text;
    int lenientCones, lenientOffCourse;
    std::optional<std::pair<int, int>> strict; // cones, off-course; none: refused
};

TEST(PaneTime, TheLenientAndStrictReadingsPart)
{
    using P = std::pair<int, int>;
    const Parting cases[] = {
        {"45.123+1oc", 1, 0, P{0, 1}},
        {"45.123\r\n+1+1", 1, 0, P{2, 0}},
        {"45.123\r\n+2 +1oc +1oc", 2, 1, P{2, 2}},
        {"45.123\r\n+2x", 2, 0, std::nullopt},
        {"45.123\r\n+2.6", 3, 0, std::nullopt},
        {"45.123\r\n+100", 100, 0, std::nullopt},
        {"45.123\r\n+2 +150oc", 2, 99, std::nullopt},
        {"45.123\r\n+", 0, 0, std::nullopt},
        {"abc\r\n+1", 1, 0, std::nullopt},
    };
    for (const Parting &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        const PaneTime lenient = *ReadPaneTime(text, kLenient);
        EXPECT_EQ(lenient.cones, c.lenientCones);
        EXPECT_EQ(lenient.offCourse, c.lenientOffCourse);
        const std::optional<PaneTime> strict = ReadPaneTime(text, kStrict);
        ASSERT_EQ(strict.has_value(), c.strict.has_value());
        if (strict) {
            EXPECT_EQ(strict->cones, c.strict->first);
            EXPECT_EQ(strict->offCourse, c.strict->second);
        }
    }
    // Blanks around the time: the lenient reading keeps them in the shown
    // part, the strict one trims the text first; both read the number.
    const QString blanks = QStringLiteral("  45.5 ");
    EXPECT_EQ(ReadPaneTime(blanks, kLenient)->shown, blanks);
    EXPECT_EQ(ReadPaneTime(blanks, kStrict)->shown, QStringLiteral("45.5"));
    EXPECT_EQ(ReadPaneTime(blanks, kLenient)->raw, 45.5);
    EXPECT_EQ(ReadPaneTime(blanks, kStrict)->raw, 45.5);
}

} // namespace
