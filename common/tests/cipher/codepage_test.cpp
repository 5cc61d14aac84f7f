// Windows-1252 <-> text: one character per byte, every byte survives.
#include "core/codepage.h"

#include <gtest/gtest.h>

using namespace vm;

TEST(Codepage, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    bool lossless = false;
    EXPECT_EQ(toCp1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Codepage, HighBytesAreTheWindowsCharacters)
{
    struct Case {
        uchar byte;
        char16_t ch;
    };
    const Case cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8A, u'\u0160'}, {0x8D, u'\u008D'},
        {0x8F, u'\u008F'}, {0x90, u'\u0090'}, {0x93, u'\u201C'}, {0x96, u'\u2013'}, {0x99, u'\u2122'},
        {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cp1252ToChar(c.byte).unicode(), c.ch) << int(c.byte);
        bool ok = false;
        EXPECT_EQ(charToCp1252(QChar(c.ch), &ok), c.byte) << int(c.byte);
        EXPECT_TRUE(ok);
    }
}

TEST(Codepage, CharactersOutsideBecomeQuestionMarks)
{
    bool lossless = true;
    EXPECT_EQ(toCp1252(QStringLiteral("a\u0100b\u4E2D"), &lossless), QByteArray("a?b?"));
    EXPECT_FALSE(lossless);
    // Outside the basic plane: one "?" per UTF-16 unit, so the length holds.
    const QString emoji = QString::fromUtf8("x\xF0\x9F\x98\x80");
    EXPECT_EQ(toCp1252(emoji), QByteArray("x??"));
    EXPECT_EQ(toCp1252(QString()), QByteArray());
    EXPECT_EQ(fromCp1252(QByteArray()), QString());
}

TEST(Codepage, LinesOfAFile)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},               // no end after the last line
        {"one\n\ntwo\n", {"one", "", "two"}},       // an empty line inside stays
        {"\n", {""}},
        {"a\rb\r\n", {"a\rb"}},                     // a CR alone does not end a line
        {"caf\xe9\r\n\x80\n", {"caf\u00e9", "\u20ac"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Cp1252Lines(c.bytes), c.lines) << c.bytes.toStdString();
}
