#pragma once
// The bracket sheet: the knockout tree drawn on a sheet of cells, once for
// every output that shows it (the bracket pages' sheet with its HTML page,
// PDF and workbook; the one-car desk's bracket workbook; the two-lane
// ladder workbook). DrawBracketSheet writes the title and event rows, each
// round of the tree two columns further right at the rows BracketSheetPlace
// gives (an entry's two lines, its two time cells beside them, the line
// under it and the connector of the pairing that feeds it), the winner and
// the third-place runoff. What a slot says is the output's own (a callback
// gives its texts), and so is what the drawing goes onto: the sheet model
// (BracketSheetCanvas) or a worksheet of a workbook (WorkbookCanvas, through
// SetExcelCell or FormatSheetRange and SetSheetRangeBorder).

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vm::paper {
class Workbook;
}

namespace vm::pages {

// ------------------------------------------------------------ the sheet model

struct SheetCell {
    int row = 1; // 1-based, as a spreadsheet counts
    int col = 0; // 0 = A
    QString text;
    double fontSize = 9;
    bool bold = false;
    bool centred = false;       // centred in its cell
    bool centredAcross = false; // centred across columns A to K
};
struct SheetEdge {
    enum Kind { Bottom, Left, Right };
    Kind kind = Bottom;
    int col = 0;
    int rowFrom = 1, rowTo = 1;
};
struct BracketSheet {
    QString title;     // A1's title
    QString sheetName; // title + " CHALLENGE"
    std::array<double, 11> colWidths{};
    int rows = 0;
    std::vector<SheetCell> cells;
    std::vector<SheetEdge> edges; // medium lines
    bool timeNumberFormat = false; // match series: B, D, F, H and J take "0.000"
    const SheetCell *cellAt(int row, int col) const;
};

// ------------------------------------------------------------ canvases

// A cell the drawing writes, with the look it gives it. An empty font or
// number format and a size or alignment of 0 leave the cell's own.
struct SheetText {
    int row = 1, col = 0;
    QVariant value;
    QString fontName;
    int fontSize = 0;
    bool bold = false;
    int alignment = 0; // paper::Alignment: xlCenter, or xlCenterAcrossSelection for a title row
    QString numberFormat;
};

// Where the drawing goes.
class SheetCanvas {
public:
    virtual ~SheetCanvas() = default;
    virtual void text(const SheetText &t) = 0;
    // Row `row` centred across columns A to K.
    virtual void centreAcross(int row) = 0;
    // A medium line: Bottom under row1's cells col1 to col2, Left on col1's
    // cells row1 to row2, Right on col2's cells row1 to row2.
    virtual void edge(SheetEdge::Kind kind, int col1, int row1, int col2, int row2) = 0;
};

// The sheet model: texts become cells (centred by xlCenter, centred across
// by xlCenterAcrossSelection; font and number format are the writers'),
// a bottom line one edge per column, in the order they are drawn.
class BracketSheetCanvas : public SheetCanvas {
public:
    explicit BracketSheetCanvas(BracketSheet &sheet) : sheet_(sheet) {}
    void text(const SheetText &t) override;
    void centreAcross(int) override {}
    void edge(SheetEdge::Kind kind, int col1, int row1, int col2, int row2) override;

private:
    BracketSheet &sheet_;
};

// A worksheet of a workbook, by the spreadsheet program's writers: texts
// through FormatSheetRange (a value always written, "" for none) or
// SetExcelCell (the value as given: numbers stay numbers), then the number
// format; lines through SetSheetRangeBorder, continuous and medium.
class WorkbookCanvas : public SheetCanvas {
public:
    enum class Writer { FormatSheetRange, SetExcelCell };
    WorkbookCanvas(paper::Workbook &book, int sheet, Writer writer) : book_(book), sheet_(sheet), writer_(writer) {}
    void text(const SheetText &t) override;
    void centreAcross(int row) override;
    void edge(SheetEdge::Kind kind, int col1, int row1, int col2, int row2) override;

private:
    paper::Workbook &book_;
    const int sheet_;
    const Writer writer_;
};

// ------------------------------------------------------------ the drawing

// What one slot shows: its first line (row r) and second line (r + 1) and
// its two times beside them. One without a value gets no cell.
struct SheetSlotTexts {
    std::array<std::optional<QString>, 2> lines;
    std::array<std::optional<QString>, 2> times;
};

struct BracketSheetDrawing {
    // A1 and A2, bold 14, centred across A to K, in the standard font.
    QString title, eventLine;
    bool emptyTitleDrawn = true; // an empty title still gets its cell
    // First-round cars: the first three rounds are drawn when the size
    // reaches 32, 16 and 8; the rounds from the quarter-finals on always.
    // A pairing's connector is drawn when the round before it is.
    int size = 32;
    int firstCol = 0; // the first round's column; round k at firstCol + 2k
    // The time cells: Arial 8, centred, in this number format.
    QString timeNumberFormat;
    // The texts of a slot (1-67).
    std::function<SheetSlotTexts(int slot)> slot;

    // The third-place runoff: 65 and 66 in the final's column pair
    // (firstCol + 8) at rows 66 and 68, the runoff's winner 67 in the
    // winner's column (firstCol + 10) at row 67; all `rowShift` rows further
    // down.
    struct Runoff {
        bool drawn = false;
        int rowShift = 0;
        bool times = false; // 65 and 66 show their times
        // 67 joined by a connector on its left (the ladder), else by the
        // right edges of 65's and 66's second column between them.
        bool connector = false;
        std::vector<SheetText> caption; // drawn before the runoff's slots
    } runoff;
};

// Draws the bracket onto `canvas`; entry lines in Arial 9. Returns the row
// below the lowest first line of a slot of the tree drawn.
int DrawBracketSheet(const BracketSheetDrawing &drawing, SheetCanvas &canvas);

} // namespace vm::pages
