// The run time value: reading timer and keyboard text, counting, and the
// texts it gives back.
#include "core/runtime.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vm;

TEST(RunTime, ReadsText)
{
    struct Case { const char *text; qint64 ms; }; // -1: no time
    const Case cases[] = {
        {"45.123", 45123}, {"045.123", 45123}, {"45", 45000}, {"45.", 45000}, {".5", 500},
        {" +46.5 ", 46500}, {"0.001", 1}, {"0", 0}, {"45.1235", 45124}, {"45.1234999", 45123},
        {"0.0005", 1}, {"0.0004", 0}, {"59.9995", 60000}, {"999999999999.999", 999999999999999},
        {"", -1}, {"  ", -1}, {".", -1}, {"+", -1}, {"TIMER RESET", -1}, {"45,123", -1},
        {"-45.1", -1}, {"45.1.2", -1}, {"4 5", -1}, {"1e3", -1}, {"45.123x", -1},
        {"1000000000000", -1}, {"000999999999999.5", 999999999999500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RunTime t = RunTime::fromText(QString::fromLatin1(c.text));
        if (c.ms < 0) {
            EXPECT_TRUE(t.isNone());
        } else {
            ASSERT_TRUE(t.hasTime());
            EXPECT_EQ(t.ms(), c.ms);
        }
    }
}

TEST(RunTime, CountsAndTexts)
{
    struct Case { qint64 count, unit; const char *text; const char *mask3; };
    const Case cases[] = {
        {45123, 1000, "45.123", "45.123"}, {45120, 1000, "45.12", "45.120"}, {45000, 1000, "45", "45.000"},
        {360000, 8000, "45", "45.000"}, {4, 8000, "0.001", "00.001"} /* 0.0005 rounds up */,
        {3, 8000, "0", "00.000"}, {-500, 1000, "-0.5", "-00.500"}, {5123, 1000, "5.123", "05.123"},
        {5, 1000, "0.005", "00.005"}, {1050, 1000, "1.05", "01.050"}, {-12005, 1000, "-12.005", "-12.005"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RunTime t = RunTime::fromCount(c.count, c.unit);
        EXPECT_EQ(t.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(t.format(QStringLiteral("#00.000")), QString::fromLatin1(c.mask3));
    }
    EXPECT_TRUE(RunTime().text().isEmpty());
    EXPECT_TRUE(RunTime().format(QStringLiteral("#00.000")).isEmpty());
    EXPECT_TRUE(RunTime::fromCount(1, 0).isNone());
}

// Any millisecond count survives its own text, and the mask shows the same
// digits the value has.
TEST(RunTime, TextRoundTripProperty)
{
    QRandomGenerator rng(16);
    for (int i = 0; i < 2000; ++i) {
        const qint64 ms = qint64(rng.bounded(1000000000));
        const RunTime t = RunTime::fromMs(ms);
        SCOPED_TRACE(ms);
        EXPECT_EQ(RunTime::fromText(t.text()), t);
        EXPECT_EQ(RunTime::fromText(t.format(QStringLiteral("#00.000"))), t);
        // Noise after a valid time makes it no time, never another time.
        const QChar noise = QChar(char16_t(rng.bounded(33, 127)));
        if (!noise.isDigit() && noise != QLatin1Char('.')) {
            EXPECT_TRUE(RunTime::fromText(t.text() + noise).isNone());
        }
    }
}
