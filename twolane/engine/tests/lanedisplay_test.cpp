// The lane display boards: the message for each kind of display setting,
// and what a start sends with and without a lane's display file.
#include "qtprint.h"
#include "engine/lanedisplay.h"

#include <optional>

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

// The file read line by line: each of the car's lines sends its text, the
// first other line sends the reaction time and ends the reading.
TEST(LaneDisplay, TextsSentAtAStart)
{
    const QString rt = QStringLiteral("0.512");
    const struct {
        const char *name;
        std::optional<QStringList> file;
        const char *number, *classDes;
        QStringList sent;
    } cases[] = {
        {"no file", std::nullopt, "12", "AS", {rt}},
        {"the car's one line", QStringList{QStringLiteral("12,AS,HELLO")}, "12", "AS", {QStringLiteral("HELLO")}},
        {"first line another car's: the rest unread",
         QStringList{QStringLiteral("7,AS,NOPE"), QStringLiteral("12,AS,HELLO")}, "12", "AS", {rt}},
        {"two lines of the car", QStringList{QStringLiteral("12,AS,ONE"), QStringLiteral("12, AS ,TWO")}, "12", "AS",
         {QStringLiteral("ONE"), QStringLiteral("TWO")}},
        {"the car's line, then another", QStringList{QStringLiteral("12,AS,ONE"), QStringLiteral("bad line"),
                                                     QStringLiteral("12,AS,TWO")},
         "12", "AS", {QStringLiteral("ONE"), rt}},
        {"number by value", QStringList{QStringLiteral("012,AS,HI")}, "12", "AS", {QStringLiteral("HI")}},
        {"other class", QStringList{QStringLiteral("12,BS,HELLO")}, "12", "AS", {rt}},
        {"four fields", QStringList{QStringLiteral("12,AS,HELLO,X")}, "12", "AS", {rt}},
        {"empty file", QStringList{}, "12", "AS", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DisplayTextsAtStart(c.file ? &*c.file : nullptr, QString::fromLatin1(c.number),
                                      QString::fromLatin1(c.classDes), rt),
                  c.sent)
            << c.name;
}

} // namespace
