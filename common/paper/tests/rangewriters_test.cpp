// The two range writers of the bracket and ladder workbooks: a value is
// always written, formats only when given, and a border draws the one outer
// edge of its range.
#include "paper/sheetbook.h"

#include <gtest/gtest.h>

namespace vm::paper {
namespace {

TEST(RangeWriters, FormatSheetRangeWritesTheValueAndOnlyTheGivenFormats)
{
    Workbook book(1);
    FormatSheetRange(book, 1, QStringLiteral("B"), QStringLiteral("4"), QStringLiteral("12.5"), QStringLiteral("Arial"),
                     9, true, -4108, false, 6.75);
    const Cell *c = book.sheet(1).find(4, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value.toString(), QStringLiteral("12.5"));
    EXPECT_EQ(c->format.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(c->format.fontSize, 9);
    EXPECT_TRUE(c->format.bold);
    EXPECT_EQ(c->format.alignment, -4108);
    EXPECT_EQ(book.sheet(1).columnWidth(1), 6.75);
    // The value alone: bold stays, the width stays, an empty value empties.
    FormatSheetRange(book, 1, QStringLiteral("B"), QStringLiteral("4"), QString(), QString(), 0, false, 0, false, 0);
    c = book.sheet(1).find(4, 1);
    EXPECT_EQ(c->value.toString(), QString());
    EXPECT_TRUE(c->format.bold);
    EXPECT_EQ(c->format.fontSize, 9);
    EXPECT_EQ(c->format.alignment, -4108);
    EXPECT_EQ(book.sheet(1).columnWidth(1), 6.75);
}

TEST(RangeWriters, AnEmptyValueStillTakesItsFormatsAndFitWidensTheWholeColumn)
{
    Workbook book(1);
    FormatSheetRange(book, 1, QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("12345678901234567890"),
                     QString(), 0, false, 0, false, 0);
    FormatSheetRange(book, 1, QStringLiteral("C"), QStringLiteral("9"), QStringLiteral("x"), QString(), 0, false, 0,
                     false, 3);
    EXPECT_EQ(book.sheet(1).columnWidth(2), 3.0);
    // An empty value empties C9 and still sets its font, size, bold and
    // alignment; fitting the column measures C2, the longest text in C.
    FormatSheetRange(book, 1, QStringLiteral("C"), QStringLiteral("9"), QString(), QStringLiteral("Arial"), 11, true,
                     7, true, 0);
    const Cell *c = book.sheet(1).find(9, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value.toString(), QString());
    EXPECT_EQ(c->format.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(c->format.fontSize, 11);
    EXPECT_TRUE(c->format.bold);
    EXPECT_EQ(c->format.alignment, 7);
    ASSERT_TRUE(book.sheet(1).columnWidth(2).has_value());
    EXPECT_GE(*book.sheet(1).columnWidth(2), 20.0);
}

TEST(RangeWriters, SetSheetRangeBorderDrawsTheOuterEdgeOnly)
{
    struct Case {
        const char *from, *to;
        int index;
        std::vector<std::pair<int, int>> drawn; // (row, col)
        std::vector<std::pair<int, int>> clear;
    };
    const Case cases[] = {
        {"K35", "K35", 9, {{35, 10}}, {}},
        {" I67 ", "J67", 10, {{67, 9}}, {{67, 8}}},             // right edge: column J only
        {"G8", "G15", 7, {{8, 6}, {15, 6}}, {}},                // a connector down the left edge
        {"E7", "F7", 9, {{7, 4}, {7, 5}}, {}},                  // an underline across two columns
        {"C5", "D6", 9, {{6, 2}, {6, 3}}, {{5, 2}, {5, 3}}},    // bottom edge: the last row only
    };
    for (const Case &c : cases) {
        Workbook book(1);
        SetSheetRangeBorder(book, 1, QString::fromLatin1(c.from), QString::fromLatin1(c.to), c.index, 1, -4138);
        const Worksheet &s = book.sheet(1);
        auto edgeOf = [&](int row, int col) {
            const Cell *cell = s.find(row, col);
            if (!cell)
                return LineWeight::None;
            return c.index == 7 ? cell->format.left : c.index == 9 ? cell->format.bottom : cell->format.right;
        };
        for (auto [row, col] : c.drawn)
            EXPECT_EQ(edgeOf(row, col), LineWeight::Medium) << c.from << ":" << c.to << " " << row << "/" << col;
        for (auto [row, col] : c.clear)
            EXPECT_EQ(edgeOf(row, col), LineWeight::None) << c.from << ":" << c.to << " " << row << "/" << col;
    }
    // An address that names no cell, or an unknown edge, draws nothing.
    Workbook book(1);
    SetSheetRangeBorder(book, 1, QStringLiteral("4B"), QStringLiteral("B4"), 9, 1, -4138);
    SetSheetRangeBorder(book, 1, QStringLiteral("B4"), QStringLiteral("B4"), 3, 1, -4138);
    EXPECT_TRUE(book.sheet(1).cells().empty());
}

} // namespace
} // namespace vm::paper
