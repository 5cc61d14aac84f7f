// The serial time display messages and the hours-minutes-seconds texts.
#include "deskcore/zdxdisplay.h"

#include "timerlink/desksettings.h"

#include <gtest/gtest.h>

namespace vm
{
namespace
{

QByteArray digits(const char *five)
{
    return QByteArray(1, char(0x80)) + five + "\r\n";
}

TEST(ZdxDisplay, DigitMessages)
{
    EXPECT_EQ(ZdxDigitMessage(45.678), digits("87654"));
    EXPECT_EQ(ZdxDigitMessage(5.2), digits("00250"));
    EXPECT_EQ(ZdxDigitMessage(123.456), digits("54321")); // the last decimal is dropped
}

TEST(ZdxDisplay, ClockTexts)
{
    const struct {
        const char *format, *time, *text;
    } cases[] = {
        { "H:MM.SS", "3725.500", "1:02.05" },
        { "H:MM:SS.MMM", "3725.500", "1:02:05.500" },
        { "h:mm:ss.m", "3725.500", "1:02:05.5" },
        { "H:MM:SS.MMM", "84.000", "0:01:24.000" },
        { "H:MM.SS", "45296.000", "2:34.56" },
        { "MM:SS", "84.000", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatTimeHMS(QString::fromLatin1(c.format), QString::fromLatin1(c.time)),
            QString::fromLatin1(c.text))
            << c.format << " " << c.time;
}

TEST(ZdxDisplay, WhatEachSettingSends)
{
    DeskSettings s;
    EXPECT_FALSE(ComputeZdxDisplay(s, QString(), false, QStringLiteral("45.678"), 1).message);
    EXPECT_EQ(*ComputeZdxDisplay(s, QString(), true, QStringLiteral("45.678"), 1).message, digits("87654"));
    s.xtraDisplayZdxTime = true;
    EXPECT_EQ(
        *ComputeZdxDisplay(s, QString(), true, QStringLiteral("50.000"), 0.85).message, digits("00524"));
    s.xtraDisplayZdxTime = false;
    s.xtraDisplayHourMinSec = true;
    EXPECT_EQ(*ComputeZdxDisplay(s, QString(), true, QStringLiteral("3725.500"), 1).message,
        QByteArray("1:02.05\r\n"));
    s.xtraDisplayHourMinSec = false;

    const ZdxOutput fell
        = ComputeZdxDisplay(s, QStringLiteral("FELLMARK"), true, QStringLiteral("10.000"), 1);
    EXPECT_NEAR(*fell.fellmarkFigure, 1.227, 1e-9);
    EXPECT_EQ(*fell.message, digits("72210"));
    const ZdxOutput closed
        = ComputeZdxDisplay(s, QStringLiteral("FELLMARK"), false, QStringLiteral("10.000"), 1);
    EXPECT_FALSE(closed.message);
    EXPECT_TRUE(closed.fellmarkFigure);
    // A zero time gives no figure instead of a division by zero.
    const ZdxOutput zero = ComputeZdxDisplay(s, QStringLiteral("FELLMARK"), true, QStringLiteral("0"), 1);
    EXPECT_FALSE(zero.message);
    EXPECT_FALSE(zero.fellmarkFigure);
}

} // namespace
} // namespace vm
