// The lane display boards: the message for each kind of display setting,
// and what a start sends with and without a lane's display file.
#include "qtprint.h"
#include "engine/lanedisplay.h"

#include <gtest/gtest.h>

using namespace vm::twolane;

namespace {

TEST(LaneDisplay, MessagePerDisplayType)
{
    struct Case {
        const char *name;
        DisplayFormat format;
        QString text;
        QByteArray message;
    };
    const QList<Case> cases = {
        {"plain texts", {QStringLiteral("T"), QStringLiteral("s"), QString(), false}, QStringLiteral("12.345"),
         "T12.345s"},
        {"code prefix, CR terminator", {QStringLiteral("2h"), QString(), QStringLiteral("13h"), false},
         QStringLiteral("12.345"), QByteArray("\x02" "12.345\r")},
        {"written CR LF terminator", {QString(), QString(), QStringLiteral("<CR><LF>"), false}, QStringLiteral("1.5"),
         "1.5\r\n"},
        {"code CR LF terminator", {QString(), QString(), QStringLiteral("13h10h"), false}, QStringLiteral("1.5"),
         "1.5\r\n"},
        {"reversed time", {QString(), QString(), QString(), true}, QStringLiteral("0.123"), "3210"},
        {"lone h is no character", {QStringLiteral("h"), QString(), QString(), false}, QStringLiteral("9.9"), "9.9"},
        {"two codes", {QStringLiteral("2h65h"), QString(), QString(), false}, QStringLiteral("1"), "\x02" "A1"},
        {"number without h is text", {QStringLiteral("13"), QString(), QString(), false}, QStringLiteral("1"), "131"},
        {"codes out of range are skipped", {QStringLiteral("300h2hxh"), QString(), QString(), false},
         QStringLiteral("1"), "\x02" "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DisplayMessageFor(c.format, c.text), c.message) << c.name;
}

TEST(LaneDisplay, TextsSentAtAStart)
{
    const QString rt = QStringLiteral("0.512");
    EXPECT_EQ(DisplayTextsAtStart(nullptr, QStringLiteral("12"), QStringLiteral("AS"), rt), QStringList{rt});
    const QStringList hello = {QStringLiteral("12,AS,HELLO")};
    EXPECT_EQ(DisplayTextsAtStart(&hello, QStringLiteral("12"), QStringLiteral("AS"), rt),
              QStringList{QStringLiteral("HELLO")});
    const QStringList other = {QStringLiteral("7,AS,NOPE"), QStringLiteral("12,AS,HELLO")};
    EXPECT_EQ(DisplayTextsAtStart(&other, QStringLiteral("12"), QStringLiteral("AS"), rt), QStringList{rt});
    const QStringList empty;
    EXPECT_TRUE(DisplayTextsAtStart(&empty, QStringLiteral("12"), QStringLiteral("AS"), rt).isEmpty());
}

} // namespace
