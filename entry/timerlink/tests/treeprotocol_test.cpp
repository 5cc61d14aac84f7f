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
        {"T1xyz\r", {"0.000"}, {{}}, ""},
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
