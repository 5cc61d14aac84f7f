// Start-tree lines: codes, layout lines, red light and not staged.
#include "timerlink/treeprotocol.h"

#include <gtest/gtest.h>

using namespace vm;

TEST(TreeProtocol, Lines)
{
    struct Case { QByteArray bytes; QStringList rts; QList<QStringList> sixty; QByteArray left; };
    const QList<Case> cases = {
        {"T1456\r", {"0.456"}, {{}}, ""},
        {"A2350\r", {"0.350"}, {{}}, ""},
        {"T1111111\r", {"111.111"}, {{}}, ""},
        {"T21834\r", {""}, {{"1.834"}}, ""},
        {"#T1#456\r", {"0.456"}, {{}}, ""},
        {"A23L7\r512\r", {"", "0.512"}, {{}, {}}, ""},
        {"512\r", {""}, {{}}, ""},
        {"T1xyz\r", {""}, {{}}, ""}, // a code without its value is noise, never a red light
        {"T1456\rT14", {"0.456"}, {{}}, "T14"}, // half line waits, never read as 0.014
        {"T14", {}, {}, "T14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        QByteArray buf = c.bytes;
        const QList<TreeLine> lines = ParseTreeBuffer(buf, TreeCodes{});
        ASSERT_EQ(lines.size(), c.rts.size());
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].reaction, c.rts[i]);
            EXPECT_EQ(lines[i].sixtyFt, c.sixty[i]);
        }
        EXPECT_EQ(buf, c.left);
    }
}

TEST(TreeProtocol, ValueLinesAreCheckedAgainstTheirFrame)
{
    struct Case { QByteArray bytes; QString rt; QString sixty; bool garbled; };
    const QList<Case> cases = {
        {"x?T1456\r", "0.456", "", false},   // bytes before the code dropped
        {"LT1456\r", "0.456", "", false},    // a stray layout letter before the code
        {"T14x6\r", "", "", true},           // a letter among the digits
        {"T14567890\r", "", "", true},       // seven digits: longer than any value
        {"T1\r", "", "", true},              // a code alone
        {"T21834\r", "", "1.834", false},
        {"T14A26\r", "", "", true},          // a code among digits is a damaged value
        {"512\r", "", "", false},            // no code: only logged and listed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        QByteArray buf = c.bytes;
        QList<QByteArray> dropped;
        const QList<TreeLine> lines = ParseTreeBuffer(buf, TreeCodes{}, &dropped);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].reaction, c.rt);
        EXPECT_EQ(lines[0].sixtyFt, c.sixty.isEmpty() ? QStringList() : QStringList{c.sixty});
        EXPECT_EQ(lines[0].garbled, c.garbled);
        EXPECT_EQ(dropped.size(), c.garbled ? 1 : 0);
    }
    // A tail without a terminator is cut back to its next code once it is
    // longer than any line.
    QByteArray buf = QByteArray(50, 'q') + "T14";
    QList<QByteArray> dropped;
    EXPECT_TRUE(ParseTreeBuffer(buf, TreeCodes{}, &dropped).isEmpty());
    EXPECT_EQ(buf, "T14");
    EXPECT_EQ(dropped, QList<QByteArray>{QByteArray(50, 'q')});
}

TEST(TreeProtocol, RedLightAndNotStaged)
{
    const TreeCodes codes;
    EXPECT_TRUE(ParseTreeLine("A2350", {}, codes).redLight());
    EXPECT_FALSE(ParseTreeLine("T1500", {}, codes).redLight());
    const TreeLine ns = ParseTreeLine("T1111111", {}, codes);
    EXPECT_TRUE(ns.notStaged());
    EXPECT_FALSE(ns.redLight());
    EXPECT_TRUE(ParseTreeLine("A23L7", {}, codes).layout);
}

TEST(TreeProtocol, OtherTerminatorAndTestLines)
{
    TreeCodes codes;
    codes.terminator = QStringLiteral("\r\n");
    QByteArray buf = "T1456\r\nT2";
    EXPECT_EQ(ParseTreeBuffer(buf, codes).size(), 1);
    EXPECT_EQ(buf, "T2");
    // The test button replaces a half line and keeps complete ones.
    QByteArray b2 = "T1400\rT1";
    PutTreeTestLines(b2, QStringLiteral("T1456\r\nT21834"), QStringLiteral("\r"));
    EXPECT_EQ(b2, "T1400\rT1456\rT21834\r");
}
