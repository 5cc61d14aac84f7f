// A pane's time text read into its parts and made again: the forms the
// desk writes come back as they went in under both readings, and the texts
// where the cone buttons' lenient reading and the store's strict one part.
// A pane's figures as values: every caption the desk's writers make is read
// into the values written out by hand here and made again unchanged, and
// what each reader takes of the values is what it took of the caption; a
// caption in none of those forms is kept whole and read as before.
#include "qtprint.h"
#include "engine/panetime.h"

#include "core/numformat.h"
#include "results/chalms.h"
#include "results/scoringrules.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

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

// What the readers took of a time caption, from the caption itself.
void ExpectReadingsOfTheCaption(const PaneClock &clock, const QString &caption)
{
    EXPECT_EQ(PaneClockLenient(clock), *ReadPaneTime(caption, kLenient));
    EXPECT_EQ(PaneClockStrict(clock), ReadPaneTime(caption, kStrict));
    EXPECT_EQ(PaneClockValue(clock), vm::Val(caption));
    EXPECT_EQ(PaneClockMs(clock), vm::ValueMs(caption));
    const qsizetype cut = caption.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    EXPECT_EQ(PaneClockLeadValue(clock), vm::Val(cut < 0 ? caption : caption.left(cut)));
    EXPECT_EQ(PaneClockShowsWord(clock, QStringLiteral("DNF")), caption.trimmed() == QStringLiteral("DNF"));
    EXPECT_EQ(clock.isEmpty(), caption.isEmpty());
}

PaneClock Clock(std::optional<qint64> ms, PaneDigits digits, PanePenaltyLine line, int cones, int offCourse,
                const char *word = "")
{
    PaneClock c;
    c.ms = ms;
    c.digits = digits;
    c.line = line;
    c.cones = cones;
    c.offCourse = offCourse;
    c.word = QString::fromLatin1(word);
    return c;
}

TEST(PaneClock, EveryCaptionTheDeskWritesComesBackFromItsValues)
{
    using enum PaneDigits;
    constexpr auto below = PanePenaltyLine::Below, inline_ = PanePenaltyLine::Inline;
    struct Case {
        const char *caption;
        PaneClock clock;
    };
    const Case cases[] = {
        {"", Clock(std::nullopt, One, below, 0, 0)},
        // The clock and a finish ("#0.000"), Stop Time, the ladder's cones ("0.000").
        {"45.123", Clock(45123, One, below, 0, 0)},
        {"0.000", Clock(0, One, below, 0, 0)},
        {"0.512", Clock(512, One, below, 0, 0)},
        {"123.456", Clock(123456, One, below, 0, 0)},
        {"-1.250", Clock(-1250, One, below, 0, 0)},
        // The desk's cone and off-course buttons.
        {"45.123\r\n+2", Clock(45123, One, below, 2, 0)},
        {"47.123\r\n+99", Clock(47123, One, below, 99, 0)},
        {"32.345\r\n+2 +1oc", Clock(32345, One, below, 2, 1)},
        {"30.000\r\n+0 +3oc", Clock(30000, One, below, 0, 3)},
        {"\r\n+1", Clock(std::nullopt, One, below, 1, 0)},
        {"RL\r\n+1", Clock(std::nullopt, One, below, 1, 0, "RL")},
        // The ladder's cones from a tag above 99 or below 0: the store refuses them.
        {"45.123\r\n+100", Clock(45123, One, below, 100, 0)},
        {"45.123\r\n+-2", Clock(45123, One, below, -2, 0)},
        // The manual entry: two digits, the cones right after the time.
        {"05.123", Clock(5123, Two, below, 0, 0)},
        {"05.123+2", Clock(5123, Two, inline_, 2, 0)},
        {"13.100+1", Clock(13100, One, inline_, 1, 0)},
        {"00.000", Clock(0, Two, below, 0, 0)},
        // A word in place of the time.
        {"DNF", Clock(std::nullopt, One, below, 0, 0, "DNF")},
        {" DNF ", Clock(std::nullopt, One, below, 0, 0, " DNF ")},
    };
    for (const Case &c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        SCOPED_TRACE(c.caption);
        const PaneClock read = ReadPaneClock(caption);
        EXPECT_EQ(read, c.clock);
        EXPECT_EQ(PaneClockCaption(c.clock), caption);
        ExpectReadingsOfTheCaption(c.clock, caption);
    }
}

TEST(PaneClock, ACaptionInNoFormOfTheDeskIsKeptWholeAndReadAsBefore)
{
    const char *captions[] = {
        "1.000\r\n+2oc", "45.1", "  45.5 ", "45.123+1+1", "05.123+02", "+2", "45.123\r\n+2 +100oc",
        "45.123\r\n+2x", "45.123\r\n+0", "12abc", "DNF\r", "45.123\n+1", "1e3", " +2", "Doc\r\n+1",
    };
    for (const char *text : captions) {
        const QString caption = QString::fromLatin1(text);
        SCOPED_TRACE(text);
        const PaneClock read = ReadPaneClock(caption);
        EXPECT_EQ(read.written, caption);
        EXPECT_EQ(PaneClockCaption(read), caption);
        ExpectReadingsOfTheCaption(read, caption);
    }
}

TEST(PaneClock, AValueIsShownAsTheMaskShowsIt)
{
    // Halves away from zero on the decimal text, as "0.000" and the clock's
    // "#0.000" round.
    struct Case {
        double seconds;
        qint64 ms;
    };
    const Case cases[] = {{12.3445, 12345}, {0.0005, 1},     {-0.0001, 0},   {59.9995, 60000},
                          {2.675, 2675},    {-2.0005, -2001}, {45.1234, 45123}, {0.5, 500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ToMs(c.seconds), c.ms);
        EXPECT_EQ(FormatMs(c.ms), vm::FormatNumber(c.seconds, QStringLiteral("0.000")));
        EXPECT_EQ(FormatMs(c.ms), vm::FormatNumber(c.seconds, QStringLiteral("#0.000")));
        EXPECT_EQ(FormatMs(c.ms, true), vm::FormatNumber(c.seconds, QStringLiteral("00.000")));
    }
}

TEST(PaneFigure, TheReactionAnd60FootCaptions)
{
    struct Case {
        const char *caption;
        std::optional<qint64> ms;
        bool blank;
        bool written;
        std::optional<double> stored; // what a stored run takes
    };
    const Case cases[] = {
        {"", std::nullopt, false, false, std::nullopt},
        {" ", std::nullopt, true, false, std::nullopt}, // a bye
        {"0.512", 512, false, false, 0.512},
        {"2.101", 2101, false, false, 2.101},
        {"0.000", 0, false, false, 0.0},
        {"8.888", 8888, false, false, 8.888},
        {"---", std::nullopt, false, true, std::nullopt},
        {"RT", std::nullopt, false, true, 0.0},
        {"0.5", std::nullopt, false, true, 0.5},
        {" 0.612", std::nullopt, false, true, 0.612},
    };
    for (const Case &c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        SCOPED_TRACE(c.caption);
        const PaneFigure f = ReadPaneFigure(caption);
        EXPECT_EQ(f.ms, c.ms);
        EXPECT_EQ(f.blank, c.blank);
        EXPECT_EQ(f.written, c.written ? caption : QString());
        EXPECT_EQ(PaneFigureCaption(f), caption);
        EXPECT_EQ(PaneFigureSeconds(f), c.stored);
        EXPECT_EQ(PaneFigureValue(f), vm::Val(caption));
        EXPECT_EQ(PaneFigureMs(f), vm::ValueMs(caption));
        EXPECT_EQ(f.isEmpty(), caption.isEmpty());
    }
}

TEST(PaneLight, TheRedLightCaptions)
{
    struct Case {
        const char *caption;
        std::optional<bool> redLit;
        bool stored; // the run stored as a red light
    };
    const Case cases[] = {
        {"", std::nullopt, false}, {"YES", true, true}, {"NO", false, false}, {" YES ", std::nullopt, true},
        {"yes", std::nullopt, false},
    };
    for (const Case &c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        SCOPED_TRACE(c.caption);
        const PaneLight l = ReadPaneLight(caption);
        EXPECT_EQ(l.redLit, c.redLit);
        EXPECT_EQ(PaneLightCaption(l), caption);
        EXPECT_EQ(PaneRedLit(l), c.stored);
    }
}

} // namespace
