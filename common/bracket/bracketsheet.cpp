// The bracket sheet's one drawing of the tree, and the two canvases it
// draws onto.
#include "bracketsheet.h"

#include "paper/sheetbook.h"
#include "results/bracketboard.h"

#include <algorithm>

namespace vm::pages {

const SheetCell *BracketSheet::cellAt(int row, int col) const
{
    for (const SheetCell &c : cells)
        if (c.row == row && c.col == col)
            return &c;
    return nullptr;
}

// ------------------------------------------------------------ canvases

void BracketSheetCanvas::text(const SheetText &t)
{
    sheet_.cells.push_back({t.row, t.col, t.value.toString(), double(t.fontSize), t.bold,
                            t.alignment == paper::xlCenter, t.alignment == paper::xlCenterAcrossSelection});
}

void BracketSheetCanvas::edge(SheetEdge::Kind kind, int col1, int row1, int col2, int row2)
{
    switch (kind) {
    case SheetEdge::Bottom:
        for (int c = col1; c <= col2; ++c)
            sheet_.edges.push_back({SheetEdge::Bottom, c, row1, row1});
        break;
    case SheetEdge::Left:
        sheet_.edges.push_back({SheetEdge::Left, col1, row1, row2});
        break;
    case SheetEdge::Right:
        sheet_.edges.push_back({SheetEdge::Right, col2, row1, row2});
        break;
    }
}

void WorkbookCanvas::text(const SheetText &t)
{
    const QString column = paper::ColumnLetters(t.col), row = QString::number(t.row);
    if (writer_ == Writer::FormatSheetRange)
        paper::FormatSheetRange(book_, sheet_, column, row, t.value.toString(), t.fontName, t.fontSize, t.bold,
                                t.alignment, false, 0);
    else
        paper::SetExcelCell(book_, sheet_, column, row, t.value, t.fontName, t.fontSize, t.bold, t.alignment, false,
                            0);
    if (!t.numberFormat.isEmpty())
        book_.sheet(sheet_).cell(t.row, t.col).format.numberFormat = t.numberFormat;
}

void WorkbookCanvas::centreAcross(int row)
{
    book_.sheet(sheet_).setAlignment(row, 0, row, 10, paper::xlCenterAcrossSelection);
}

void WorkbookCanvas::edge(SheetEdge::Kind kind, int col1, int row1, int col2, int row2)
{
    int index = 9; // the bottom edge
    if (kind == SheetEdge::Left)
        index = 7;
    else if (kind == SheetEdge::Right)
        index = 10;
    paper::SetSheetRangeBorder(book_, sheet_, paper::ColumnLetters(col1) + QString::number(row1),
                               paper::ColumnLetters(col2) + QString::number(row2), index, 1, -4138);
}

// ------------------------------------------------------------ the drawing

namespace {

class TreeDrawer {
public:
    TreeDrawer(const BracketSheetDrawing &d, SheetCanvas &canvas) : d_(d), canvas_(canvas) {}

    // One slot with its first line in row r: the lines in `col`, the times
    // beside them, the line under the entry (both columns when `wide`) and
    // the connector on the entry column's left from row `from` to `to`
    // (none for 0).
    void slot(int slot, int col, int r, bool times, bool wide, int from, int to)
    {
        const SheetSlotTexts t = d_.slot ? d_.slot(slot) : SheetSlotTexts{};
        for (int i = 0; i < 2; ++i)
            if (t.lines[size_t(i)])
                canvas_.text({r + i, col, *t.lines[size_t(i)], QStringLiteral("Arial"), 9, false, 0, QString()});
        if (times)
            for (int i = 0; i < 2; ++i)
                if (t.times[size_t(i)])
                    canvas_.text({r + i, col + 1, *t.times[size_t(i)], QStringLiteral("Arial"), 8, false,
                                  paper::xlCenter, d_.timeNumberFormat});
        canvas_.edge(SheetEdge::Bottom, col, r, wide ? col + 1 : col, r);
        if (from > 0)
            canvas_.edge(SheetEdge::Left, col, from, col, to);
    }

private:
    const BracketSheetDrawing &d_;
    SheetCanvas &canvas_;
};

} // namespace

int DrawBracketSheet(const BracketSheetDrawing &d, SheetCanvas &canvas)
{
    if (!d.title.isEmpty() || d.emptyTitleDrawn)
        canvas.text({1, 0, d.title, QString(), 14, true, paper::xlCenterAcrossSelection, QString()});
    canvas.centreAcross(1);
    canvas.text({2, 0, d.eventLine, QString(), 14, true, paper::xlCenterAcrossSelection, QString()});
    canvas.centreAcross(2);

    TreeDrawer draw(d, canvas);
    // The first three rounds only when the bracket is that large.
    static constexpr int reaches[] = {32, 16, 8};
    int rows = 0;
    bool previousDrawn = false;
    for (int k = 0; k <= 5; ++k) {
        if (k < 3 && d.size < reaches[k]) {
            previousDrawn = false;
            continue;
        }
        const bool winner = k == 5;
        // The connector joins the underlines of the two entries that feed the slot.
        const bool connect = k >= 4 || (k > 0 && previousDrawn);
        for (int s = BracketRoundFirstSlot(k); s < BracketRoundFirstSlot(k + 1); ++s) {
            const SheetSlotPlace place = BracketSheetPlace(s);
            draw.slot(s, d.firstCol + 2 * k, place.row, !winner, !winner, connect ? place.connectorFrom : 0,
                      place.connectorTo);
            rows = std::max(rows, place.row + 1);
        }
        previousDrawn = true;
    }

    const BracketSheetDrawing::Runoff &runoff = d.runoff;
    if (runoff.drawn) {
        for (const SheetText &c : runoff.caption)
            canvas.text(c);
        const int col = d.firstCol + 8, top = 66 + runoff.rowShift;
        draw.slot(65, col, top, runoff.times, true, 0, 0);
        draw.slot(66, col, top + 2, runoff.times, true, 0, 0);
        if (!runoff.connector)
            canvas.edge(SheetEdge::Right, col, top + 1, col + 1, top + 2);
        draw.slot(67, col + 2, top + 1, false, false, runoff.connector ? top + 1 : 0, top + 2);
    }
    return rows;
}

} // namespace vm::pages
