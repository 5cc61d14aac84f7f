#pragma once
// The suite's one sheet model: a workbook of named worksheets, filled cell
// by cell in memory and written whole as an .xlsx file (libxlsxwriter).
// Every paperwork workbook and the bracket workbook are built on it.
//
// Guarantees:
// - A cell's text is always written as a string cell, never as a formula,
//   whatever it starts with; only values given as numbers become numbers.
//   A formula is written only where the program itself sets one
//   (setFormula), with its computed value beside it.
// - Formats accumulate on a cell as the spreadsheet program's properties
//   do: a later write of one property leaves the others as they were, and a
//   later value overwrites the earlier one. SetExcelCell never clears bold
//   and a width of 0 keeps the column's width.
// - A workbook that cannot be written (no folder, no permission, a full
//   disk) is reported with the reason; a file of that name is replaced
//   only by a whole new workbook, never by a part of one.

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vm::paper {

// Horizontal alignments, by the spreadsheet program's own constants.
enum Alignment : int {
    AlignUnchanged = 0,
    xlCenterAcrossSelection = 7,
    xlCenter = -4108,
    xlLeft = -4131,
    xlRight = -4152,
};

// Border weights of an edge.
enum class Edge { Top, Bottom, Left, Right };
enum class LineWeight { None, Thin, Medium };

// A run of characters inside one cell's text with a font of its own.
struct RichRun {
    QString text;
    bool bold = false;
    bool italic = false;
};

// The look of a cell. An unset field takes the workbook's standard.
struct CellFormat {
    QString fontName;  // empty: the standard font
    double fontSize = 0; // 0: the standard size
    bool bold = false;
    bool italic = false;
    int alignment = AlignUnchanged;
    int rotation = 0; // degrees; 90 reads upwards
    bool wrap = false;
    QString numberFormat;
    LineWeight top = LineWeight::None, bottom = LineWeight::None, left = LineWeight::None, right = LineWeight::None;
    bool operator==(const CellFormat &o) const = default;
};

struct Cell {
    QVariant value; // a QString (always a string cell) or a number; null: blank
    QString formula; // set by setFormula only: "=F5-D5", value its result
    std::vector<RichRun> runs; // when not empty, the text is these runs
    CellFormat format;
};

// Page set-up of a worksheet; margins in inches, empty = the program's default.
struct PageSetup {
    QString printTitleRows; // "$1:$4"
    QString leftFooter, centerFooter, rightFooter;
    std::optional<double> leftMargin, rightMargin, topMargin, bottomMargin;
    bool printGridlines = false;
    bool centerHorizontally = false;
    bool centerVertically = false;
    int fitWide = 0, fitTall = 0; // 0: no fit to pages
};

class Worksheet {
public:
    explicit Worksheet(QString name) : name_(std::move(name)) {}

    const QString &name() const { return name_; }
    void setName(const QString &name) { name_ = name; }

    // Cells by 1-based row and 0-based column (0 = A).
    Cell &cell(int row, int col);
    const Cell *find(int row, int col) const;
    void setValue(int row, int col, const QVariant &value);
    void setRichText(int row, int col, std::vector<RichRun> runs);
    // A formula of the program's own ("=F5-D5") with the number it gives,
    // which a reader that does not calculate shows.
    void setFormula(int row, int col, const QString &formula, double result);

    // Column widths in character units; unset columns keep the standard.
    void setColumnWidth(int col, double width);
    std::optional<double> columnWidth(int col) const;
    // Fits a column's width to the texts it holds now.
    void autoFitColumn(int col);
    void setRowHeight(int row, double points);

    // Alignment, font or edges on every cell of a range (cells made blank
    // where there are none, as a format on an empty cell is kept).
    void setAlignment(int row1, int col1, int row2, int col2, int alignment);
    void setEdge(int row1, int col1, int row2, int col2, Edge edge, LineWeight weight);

    PageSetup &page() { return page_; }
    const PageSetup &page() const { return page_; }

    const std::map<std::pair<int, int>, Cell> &cells() const { return cells_; }
    const std::map<int, double> &widths() const { return widths_; }
    const std::map<int, double> &heights() const { return heights_; }

private:
    QString name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, double> widths_;
    std::map<int, double> heights_;
    PageSetup page_;
};

class Workbook {
public:
    // A new workbook with `sheets` worksheets named "Sheet1", "Sheet2" ...
    explicit Workbook(int sheets = 3);

    int sheetCount() const { return int(sheets_.size()); }
    // Worksheet by 1-based position; added when the workbook holds fewer.
    Worksheet &sheet(int position);
    const Worksheet &sheet(int position) const { return *sheets_.at(size_t(position - 1)); }
    // Adds one worksheet at the end under the next standard name.
    Worksheet &addSheet();
    // Deletes the worksheet at a position when the workbook holds it (never
    // the last one). False when there was nothing to delete.
    bool deleteSheet(int position);

    // The whole workbook as .xlsx bytes; empty with *error on failure.
    QByteArray toBytes(QString *error = nullptr) const;
    // Writes the workbook whole to path (replacing a file of that name only
    // once the new one is complete). False with *error.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    // The workbook written by the spreadsheet library to a file of that name.
    bool writeFile(const QString &file, QString *error) const;

    std::vector<std::unique_ptr<Worksheet>> sheets_;
    int named_ = 0;
};

// "A" -> 0, "C" -> 2, "AA" -> 26; -1 for anything else.
int ColumnIndex(const QString &letters);
// 0 -> "A", 26 -> "AA".
QString ColumnLetters(int col);

// Writes one cell the way every report does: the value, then each format
// that is given (font name not empty, size not 0, bold true, alignment not
// 0, autofit true, width not 0); bold false never clears bold, width 0
// keeps the column's width, "" empties the cell and still formats it.
// Column letters and row text that name no cell are ignored.
void SetExcelCell(Workbook &book, int sheet, const QString &column, const QString &row, const QVariant &value,
                  const QString &fontName, int fontSize, bool bold, int alignment, bool autofit, double columnWidth);

// The two writers the bracket and ladder workbooks draw with, by the
// spreadsheet program's own argument lists. FormatSheetRange is
// SetExcelCell with the value given as text (always written, "" empties the
// cell). SetSheetRangeBorder draws one outer edge of the range from `fromCell`
// to `toCell` ("B4", blanks around them trimmed): border index 7 left, 8 top,
// 9 bottom, 10 right; line style 1 continuous (-4142 takes the line away);
// weight -4138 medium, 4 thick (drawn medium), 2 thin, 1 hairline (drawn
// thin). An address that names no cell or an unknown index draws nothing.
void FormatSheetRange(Workbook &book, int sheet, const QString &column, const QString &row, const QString &value,
                      const QString &fontName, int fontSize, bool bold, int alignment, bool fitColumn,
                      double columnWidth);
void SetSheetRangeBorder(Workbook &book, int sheet, const QString &fromCell, const QString &toCell, int borderIndex,
                         int lineStyle, int weight);

// A continuous medium border on the four edges of one cell.
void BoxExcelCell(Workbook &book, int sheet, const QString &column, const QString &row);

} // namespace vm::paper
