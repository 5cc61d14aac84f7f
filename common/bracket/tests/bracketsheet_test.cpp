// The bracket sheet's one drawing on both canvases: one bracket placed at
// the same cells with the same lines on the sheet model and on a
// worksheet, the rounds a size draws and their connectors, and the runoff
// moved down and joined by a connector as the ladder workbook has it.
#include "bracket/bracketsheet.h"

#include "paper/sheetbook.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace vm::pages {
namespace {

// Every slot shows "N<slot>" and "C<slot>" and times "T<slot>" and "U<slot>".
SheetSlotTexts Labelled(int slot)
{
    SheetSlotTexts t;
    const QString n = QString::number(slot);
    t.lines = {QStringLiteral("N") + n, QStringLiteral("C") + n};
    t.times = {QStringLiteral("T") + n, QStringLiteral("U") + n};
    return t;
}

using Place = std::tuple<int, int, QString>; // row, column, text

std::set<Place> ModelTexts(const BracketSheet &s)
{
    std::set<Place> out;
    for (const SheetCell &c : s.cells)
        out.insert({c.row, c.col, c.text});
    return out;
}

std::set<Place> BookTexts(const paper::Workbook &book)
{
    std::set<Place> out;
    for (const auto &[at, c] : book.sheet(1).cells())
        if (!c.value.toString().isEmpty())
            out.insert({at.first, at.second, c.value.toString()});
    return out;
}

// The model's edges as (kind, column, row) per cell.
std::set<std::tuple<int, int, int>> ModelEdges(const BracketSheet &s)
{
    std::set<std::tuple<int, int, int>> out;
    for (const SheetEdge &e : s.edges)
        for (int r = e.rowFrom; r <= e.rowTo; ++r)
            out.insert({int(e.kind), e.col, r});
    return out;
}

std::set<std::tuple<int, int, int>> BookEdges(const paper::Workbook &book)
{
    std::set<std::tuple<int, int, int>> out;
    for (const auto &[at, c] : book.sheet(1).cells()) {
        if (c.format.bottom == paper::LineWeight::Medium)
            out.insert({int(SheetEdge::Bottom), at.second, at.first});
        if (c.format.left == paper::LineWeight::Medium)
            out.insert({int(SheetEdge::Left), at.second, at.first});
        if (c.format.right == paper::LineWeight::Medium)
            out.insert({int(SheetEdge::Right), at.second, at.first});
    }
    return out;
}

TEST(BracketSheetDrawing, OneBracketAlikeOnTheModelAndOnAWorksheet)
{
    BracketSheetDrawing d;
    d.title = QStringLiteral("SUPER CHALLENGE");
    d.eventLine = QStringLiteral("Spring 4/5/2026");
    d.size = 8;
    d.slot = Labelled;
    d.runoff.drawn = true;
    d.runoff.caption.push_back({65, 8, QStringLiteral("3rd PLACE RUNOFF"), QString(), 10, true, 0, QString()});

    BracketSheet model;
    BracketSheetCanvas onModel(model);
    const int rows = DrawBracketSheet(d, onModel);
    paper::Workbook book(1);
    WorkbookCanvas onBook(book, 1, WorkbookCanvas::Writer::SetExcelCell);
    DrawBracketSheet(d, onBook);

    const std::set<Place> texts = ModelTexts(model);
    EXPECT_EQ(texts, BookTexts(book));
    EXPECT_EQ(ModelEdges(model), BookEdges(book));

    // Round k's slot i has its first line in row 3 + 2^k + i * 2^(k+1), in
    // column 2k: slot 49 (round 2) at E7, 56 at E63, 57 (round 3) at G11,
    // 61 (round 4) at I19, the winner 63 at K35; the runoff's 65 and 66 at
    // I66 and I68, its winner 67 at K67.
    const Place expected[] = {
        {1, 0, QStringLiteral("SUPER CHALLENGE")}, {2, 0, QStringLiteral("Spring 4/5/2026")},
        {7, 4, QStringLiteral("N49")},  {8, 4, QStringLiteral("C49")},  {7, 5, QStringLiteral("T49")},
        {8, 5, QStringLiteral("U49")},  {63, 4, QStringLiteral("N56")}, {11, 6, QStringLiteral("N57")},
        {19, 8, QStringLiteral("N61")}, {35, 10, QStringLiteral("N63")}, {36, 10, QStringLiteral("C63")},
        {65, 8, QStringLiteral("3rd PLACE RUNOFF")}, {66, 8, QStringLiteral("N65")}, {68, 8, QStringLiteral("N66")},
        {67, 10, QStringLiteral("N67")},
    };
    for (const Place &p : expected)
        EXPECT_TRUE(texts.count(p)) << std::get<0>(p) << "/" << std::get<1>(p) << " " << std::get<2>(p).toStdString();
    // Nothing of the two rounds an 8-car bracket does not draw, no time
    // beside the winner or the runoff's cars.
    for (const Place &p : texts) {
        if (std::get<0>(p) >= 3) {
            EXPECT_GE(std::get<1>(p), 4) << std::get<2>(p).toStdString();
        }
        const QString t = std::get<2>(p);
        EXPECT_FALSE(t == QStringLiteral("T63") || t == QStringLiteral("T65") || t == QStringLiteral("T67"));
    }
    // 8 entries of round 2, 4, 2, the winner, 3 runoff slots (2 lines each
    // and 2 times up to the final), the title rows and the caption.
    EXPECT_EQ(texts.size(), size_t((8 + 4 + 2) * 4 + 2 + 3 * 2 + 3));
    EXPECT_EQ(rows, 64); // slot 56's first line in row 63

    const auto edges = ModelEdges(model);
    auto has = [&](SheetEdge::Kind k, int col, int row) { return edges.count({int(k), col, row}) == 1; };
    // The lines under an entry and its time column, the winner's alone.
    EXPECT_TRUE(has(SheetEdge::Bottom, 4, 7));
    EXPECT_TRUE(has(SheetEdge::Bottom, 5, 7));
    EXPECT_TRUE(has(SheetEdge::Bottom, 10, 35));
    EXPECT_FALSE(has(SheetEdge::Bottom, 11, 35));
    // Round 2 has no connector (round 1 is not drawn); round 3's slot 57
    // hangs from rows 11 - 3 to 11 + 4, the winner's from 35 - 15 to 35 + 16.
    for (int r = 1; r <= 70; ++r)
        EXPECT_FALSE(has(SheetEdge::Left, 4, r)) << r;
    for (int r = 8; r <= 15; ++r)
        EXPECT_TRUE(has(SheetEdge::Left, 6, r)) << r;
    EXPECT_FALSE(has(SheetEdge::Left, 6, 7));
    EXPECT_FALSE(has(SheetEdge::Left, 6, 16));
    EXPECT_TRUE(has(SheetEdge::Left, 10, 20));
    EXPECT_TRUE(has(SheetEdge::Left, 10, 51));
    EXPECT_FALSE(has(SheetEdge::Left, 10, 52));
    // The runoff's pair joined to its winner by the right edges of J67 and J68.
    EXPECT_TRUE(has(SheetEdge::Right, 9, 67));
    EXPECT_TRUE(has(SheetEdge::Right, 9, 68));
    EXPECT_FALSE(has(SheetEdge::Left, 10, 67));
}

TEST(BracketSheetDrawing, RunoffMovedDownWithItsTimesAndAConnector)
{
    BracketSheetDrawing d;
    d.emptyTitleDrawn = false;
    d.size = 32;
    d.firstCol = 2;
    d.timeNumberFormat = QStringLiteral("0.000");
    d.slot = Labelled;
    d.runoff.drawn = true;
    d.runoff.rowShift = 2;
    d.runoff.times = true;
    d.runoff.connector = true;
    paper::Workbook book(1);
    WorkbookCanvas onBook(book, 1, WorkbookCanvas::Writer::SetExcelCell);
    DrawBracketSheet(d, onBook);
    const paper::Worksheet &ws = book.sheet(1);
    auto text = [&](int row, int col) {
        const paper::Cell *c = ws.find(row, col);
        return c ? c->value.toString() : QString();
    };
    // No title cell, but the row is centred across A to K all the same.
    EXPECT_EQ(text(1, 0), QString());
    ASSERT_NE(ws.find(1, 10), nullptr);
    EXPECT_EQ(ws.find(1, 10)->format.alignment, paper::xlCenterAcrossSelection);
    // Slot 1 at C4 with its times in D4 and D5, in the time format.
    EXPECT_EQ(text(4, 2), QStringLiteral("N1"));
    EXPECT_EQ(text(5, 3), QStringLiteral("U1"));
    EXPECT_EQ(ws.find(4, 3)->format.numberFormat, QStringLiteral("0.000"));
    EXPECT_EQ(ws.find(4, 3)->format.alignment, paper::xlCenter);
    EXPECT_EQ(ws.find(4, 3)->format.fontSize, 8);
    EXPECT_EQ(ws.find(4, 2)->format.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(ws.find(4, 2)->format.fontSize, 9);
    // The runoff two rows down: 65 at K68 with times in L, 66 at K70, 67 at
    // M69 hanging from M69:M70, no right edges.
    EXPECT_EQ(text(68, 10), QStringLiteral("N65"));
    EXPECT_EQ(text(68, 11), QStringLiteral("T65"));
    EXPECT_EQ(text(71, 11), QStringLiteral("U66"));
    EXPECT_EQ(text(69, 12), QStringLiteral("N67"));
    EXPECT_EQ(text(69, 13), QString());
    for (int r : {69, 70})
        EXPECT_EQ(ws.find(r, 12)->format.left, paper::LineWeight::Medium) << r;
    EXPECT_EQ(ws.find(71, 12), nullptr);
    for (int r : {69, 70})
        EXPECT_EQ(ws.find(r, 11)->format.right, paper::LineWeight::None) << r;
    // The winner at M35 hangs from M20 to M51.
    EXPECT_EQ(text(35, 12), QStringLiteral("N63"));
    EXPECT_EQ(ws.find(20, 12)->format.left, paper::LineWeight::Medium);
    EXPECT_EQ(ws.find(51, 12)->format.left, paper::LineWeight::Medium);
}

} // namespace
} // namespace vm::pages
