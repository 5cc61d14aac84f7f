// The sheet model and its .xlsx writer.
#include "paper/sheetbook.h"

#include "core/safefile.h"
#include "core/scratchmemory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <xlsxwriter.h>

namespace vm::paper {

// ---- Columns ------------------------------------------------------------------------------------------

int ColumnIndex(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        n = n * 26 + (u - u'A' + 1);
    }
    return n - 1;
}

QString ColumnLetters(int col)
{
    QString out;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(u'A' + (n - 1) % 26));
    return out;
}

// ---- Worksheet ------------------------------------------------------------------------------------------

Cell &Worksheet::cell(int row, int col)
{
    return cells_[{row, col}];
}

const Cell *Worksheet::find(int row, int col) const
{
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

void Worksheet::setValue(int row, int col, const QVariant &value)
{
    Cell &c = cell(row, col);
    c.value = value;
    c.runs.clear();
    c.formula.clear();
}

void Worksheet::setFormula(int row, int col, const QString &formula, double result)
{
    Cell &c = cell(row, col);
    c.value = result;
    c.runs.clear();
    c.formula = formula;
}

void Worksheet::setRichText(int row, int col, std::vector<RichRun> runs)
{
    Cell &c = cell(row, col);
    QString text;
    for (const RichRun &r : runs)
        text += r.text;
    c.value = text;
    c.runs = std::move(runs);
    c.formula.clear();
}

void Worksheet::setColumnWidth(int col, double width)
{
    widths_[col] = width;
}

std::optional<double> Worksheet::columnWidth(int col) const
{
    const auto it = widths_.find(col);
    if (it == widths_.end())
        return std::nullopt;
    return it->second;
}

void Worksheet::autoFitColumn(int col)
{
    double widest = 0;
    for (const auto &[at, c] : cells_) {
        if (at.second != col || c.value.isNull())
            continue;
        const double size = c.format.fontSize > 0 ? c.format.fontSize : 11;
        widest = std::max(widest, c.value.toString().size() * size / 11.0 * (c.format.bold ? 1.1 : 1.0));
    }
    if (widest > 0)
        widths_[col] = std::ceil(widest + 0.7);
}

void Worksheet::setRowHeight(int row, double points)
{
    heights_[row] = points;
}

void Worksheet::setAlignment(int row1, int col1, int row2, int col2, int alignment)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            cell(r, c).format.alignment = alignment;
}

void Worksheet::setEdge(int row1, int col1, int row2, int col2, Edge edge, LineWeight weight)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) {
            CellFormat &f = cell(r, c).format;
            switch (edge) {
            case Edge::Top:
                f.top = weight;
                break;
            case Edge::Bottom:
                f.bottom = weight;
                break;
            case Edge::Left:
                f.left = weight;
                break;
            case Edge::Right:
                f.right = weight;
                break;
            }
        }
}

// ---- Workbook -------------------------------------------------------------------------------------------

Workbook::Workbook(int sheets)
{
    for (int i = 0; i < std::max(1, sheets); ++i)
        addSheet();
}

Worksheet &Workbook::sheet(int position)
{
    while (sheetCount() < position)
        addSheet();
    return *sheets_.at(size_t(std::max(1, position) - 1));
}

Worksheet &Workbook::addSheet()
{
    sheets_.push_back(std::make_unique<Worksheet>(QStringLiteral("Sheet%1").arg(++named_)));
    return *sheets_.back();
}

bool Workbook::deleteSheet(int position)
{
    if (position < 1 || position > sheetCount() || sheetCount() == 1)
        return false;
    sheets_.erase(sheets_.begin() + (position - 1));
    return true;
}

namespace {

struct FormatHash {
    size_t operator()(const CellFormat &f) const
    {
        return qHash(f.fontName) ^ (std::hash<double>()(f.fontSize) << 1) ^ (size_t(f.bold) << 3)
               ^ (size_t(f.italic) << 4) ^ (std::hash<int>()(f.alignment) << 5) ^ (size_t(f.rotation) << 9)
               ^ (size_t(f.wrap) << 13) ^ qHash(f.numberFormat) ^ (size_t(f.top) << 14) ^ (size_t(f.bottom) << 16)
               ^ (size_t(f.left) << 18) ^ (size_t(f.right) << 20);
    }
};

bool IsDefault(const CellFormat &f)
{
    return f == CellFormat();
}

uint8_t BorderOf(LineWeight w)
{
    switch (w) {
    case LineWeight::Thin:
        return LXW_BORDER_THIN;
    case LineWeight::Medium:
        return LXW_BORDER_MEDIUM;
    case LineWeight::None:
        break;
    }
    return LXW_BORDER_NONE;
}

uint8_t AlignOf(int alignment)
{
    switch (alignment) {
    case xlCenterAcrossSelection:
        return LXW_ALIGN_CENTER_ACROSS;
    case xlCenter:
        return LXW_ALIGN_CENTER;
    case xlLeft:
        return LXW_ALIGN_LEFT;
    case xlRight:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_NONE;
    }
}

// The formats of one workbook being written, each made once.
class Formats {
public:
    explicit Formats(lxw_workbook *book) : book_(book) {}
    lxw_format *of(const CellFormat &f)
    {
        if (IsDefault(f))
            return nullptr;
        const auto it = made_.find(f);
        if (it != made_.end())
            return it->second;
        lxw_format *x = workbook_add_format(book_);
        if (!f.fontName.isEmpty())
            format_set_font_name(x, f.fontName.toUtf8().constData());
        if (f.fontSize > 0)
            format_set_font_size(x, f.fontSize);
        if (f.bold)
            format_set_bold(x);
        if (f.italic)
            format_set_italic(x);
        if (const uint8_t a = AlignOf(f.alignment))
            format_set_align(x, a);
        if (f.rotation)
            format_set_rotation(x, int16_t(f.rotation));
        if (f.wrap)
            format_set_text_wrap(x);
        if (!f.numberFormat.isEmpty())
            format_set_num_format(x, f.numberFormat.toUtf8().constData());
        if (f.top != LineWeight::None)
            format_set_top(x, BorderOf(f.top));
        if (f.bottom != LineWeight::None)
            format_set_bottom(x, BorderOf(f.bottom));
        if (f.left != LineWeight::None)
            format_set_left(x, BorderOf(f.left));
        if (f.right != LineWeight::None)
            format_set_right(x, BorderOf(f.right));
        made_.emplace(f, x);
        return x;
    }

private:
    lxw_workbook *book_;
    std::unordered_map<CellFormat, lxw_format *, FormatHash> made_;
};

bool IsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// "$1:$4" -> rows 0..3.
bool RowRange(const QString &text, int *first, int *last)
{
    static const QRegularExpression re(QStringLiteral("^\\$?(\\d+):\\$?(\\d+)$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    *first = m.captured(1).toInt() - 1;
    *last = m.captured(2).toInt() - 1;
    return *first >= 0 && *last >= *first;
}

// A worksheet name holds at most 31 characters and none of []:*?/\.
QString SheetName(const QString &name)
{
    QString out = name;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    out.replace(bad, QStringLiteral(" "));
    return out.left(31);
}

QString Lxw(lxw_error rc)
{
    return QString::fromUtf8(lxw_strerror(rc));
}

bool WriteSheet(lxw_workbook *book, Formats &formats, const Worksheet &s, QString *error)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, SheetName(s.name()).toUtf8().constData());
    if (!sheet) {
        *error = QStringLiteral("the worksheet name \"%1\" is taken or not allowed").arg(s.name());
        return false;
    }
    for (const auto &[col, width] : s.widths())
        worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
    for (const auto &[row, height] : s.heights())
        worksheet_set_row(sheet, lxw_row_t(row - 1), height, nullptr);
    for (const auto &[at, c] : s.cells()) {
        const lxw_row_t row = lxw_row_t(at.first - 1);
        const lxw_col_t col = lxw_col_t(at.second);
        lxw_format *f = formats.of(c.format);
        lxw_error rc = LXW_NO_ERROR;
        if (!c.formula.isEmpty()) {
            rc = worksheet_write_formula_num(sheet, row, col, c.formula.toUtf8().constData(), f, c.value.toDouble());
        } else if (c.value.isNull() || (!IsNumber(c.value) && c.value.toString().isEmpty())) {
            if (f)
                rc = worksheet_write_blank(sheet, row, col, f);
        } else if (IsNumber(c.value)) {
            rc = worksheet_write_number(sheet, row, col, c.value.toDouble(), f);
        } else {
            std::vector<const RichRun *> runs;
            for (const RichRun &r : c.runs)
                if (!r.text.isEmpty())
                    runs.push_back(&r);
            if (runs.size() < 2) {
                CellFormat one = c.format;
                if (runs.size() == 1) {
                    one.bold = one.bold || runs.front()->bold;
                    one.italic = one.italic || runs.front()->italic;
                }
                rc = worksheet_write_string(sheet, row, col, c.value.toString().toUtf8().constData(), formats.of(one));
            } else {
                std::vector<QByteArray> texts;
                std::vector<lxw_rich_string_tuple> tuples(runs.size());
                std::vector<lxw_rich_string_tuple *> list;
                texts.reserve(runs.size());
                for (size_t i = 0; i < runs.size(); ++i) {
                    CellFormat rf = c.format;
                    rf.bold = rf.bold || runs[i]->bold;
                    rf.italic = rf.italic || runs[i]->italic;
                    texts.push_back(runs[i]->text.toUtf8());
                    // Two fragments in a row may not share one format: the
                    // first fragment in the cell's own format may be null.
                    tuples[i].format = formats.of(rf);
                    if (!tuples[i].format) {
                        CellFormat plain = rf;
                        plain.fontSize = rf.fontSize > 0 ? rf.fontSize : 11;
                        tuples[i].format = formats.of(plain);
                    }
                    tuples[i].string = const_cast<char *>(texts.back().constData());
                    list.push_back(&tuples[i]);
                }
                list.push_back(nullptr);
                rc = worksheet_write_rich_string(sheet, row, col, list.data(), f);
            }
        }
        if (rc != LXW_NO_ERROR) {
            *error = QStringLiteral("cell %1%2: %3").arg(ColumnLetters(at.second)).arg(at.first).arg(Lxw(rc));
            return false;
        }
    }
    const PageSetup &p = s.page();
    int first = 0, last = 0;
    if (RowRange(p.printTitleRows, &first, &last))
        worksheet_repeat_rows(sheet, lxw_row_t(first), lxw_row_t(last));
    if (!p.leftFooter.isEmpty() || !p.centerFooter.isEmpty() || !p.rightFooter.isEmpty()) {
        QString footer;
        if (!p.leftFooter.isEmpty())
            footer += QStringLiteral("&L") + p.leftFooter;
        if (!p.centerFooter.isEmpty())
            footer += QStringLiteral("&C") + p.centerFooter;
        if (!p.rightFooter.isEmpty())
            footer += QStringLiteral("&R") + p.rightFooter;
        const lxw_error rc = worksheet_set_footer(sheet, footer.toUtf8().constData());
        if (rc != LXW_NO_ERROR) {
            *error = QStringLiteral("footer: ") + Lxw(rc);
            return false;
        }
    }
    if (p.leftMargin || p.rightMargin || p.topMargin || p.bottomMargin)
        worksheet_set_margins(sheet, p.leftMargin.value_or(-1), p.rightMargin.value_or(-1), p.topMargin.value_or(-1),
                              p.bottomMargin.value_or(-1));
    if (p.printGridlines)
        worksheet_gridlines(sheet, LXW_SHOW_PRINT_GRIDLINES);
    if (p.centerHorizontally)
        worksheet_center_horizontally(sheet);
    if (p.centerVertically)
        worksheet_center_vertically(sheet);
    if (p.fitWide > 0 || p.fitTall > 0)
        worksheet_fit_to_pages(sheet, uint16_t(p.fitWide), uint16_t(p.fitTall));
    return true;
}

} // namespace

bool Workbook::writeFile(const QString &file, QString *error) const
{
    QString why;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    KeepScratchMemory();
    lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
    if (!book)
        return fail(QStringLiteral("cannot start the workbook"));
    Formats formats(book);
    for (const auto &s : sheets_)
        if (!WriteSheet(book, formats, *s, &why)) {
            workbook_close(book);
            return fail(why);
        }
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR)
        return fail(Lxw(rc));
    return true;
}

QByteArray Workbook::toBytes(QString *error) const
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (error)
            *error = QStringLiteral("cannot make a scratch folder: ") + scratch.errorString();
        return QByteArray();
    }
    // The library writes by name, so only inside a folder of ours alone
    // (0700, made under a random name): nobody else can put anything there.
    const QString tempPath = scratch.filePath(QStringLiteral("book.xlsx"));
    if (!writeFile(tempPath, error))
        return QByteArray();
    QString why;
    const QByteArray bytes = ReadFileSafely(tempPath, -1, nullptr, &why, SafeOwner::ThisUser);
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty() ? bytes : QByteArray();
}

bool Workbook::save(const QString &path, QString *error) const
{
    // Made whole in a private folder, then landed beside the target and
    // renamed over it in one step (core/safefile.h's WriteOutputFile): the
    // file of that name is the old workbook or the new one, never a part,
    // and a link, folder or another user's file there is left alone.
    QString why;
    const QByteArray bytes = toBytes(&why);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return WriteOutputFile(path, bytes, error, 0644);
}

// ---- The cell writer ------------------------------------------------------------------------------------

void SetExcelCell(Workbook &book, int sheet, const QString &column, const QString &row, const QVariant &value,
                  const QString &fontName, int fontSize, bool bold, int alignment, bool autofit, double columnWidth)
{
    const int col = ColumnIndex(column.trimmed());
    bool ok = false;
    const int r = row.trimmed().toInt(&ok);
    if (col < 0 || !ok || r < 1)
        return;
    Worksheet &s = book.sheet(sheet);
    s.setValue(r, col, value);
    CellFormat &f = s.cell(r, col).format;
    if (!fontName.isEmpty())
        f.fontName = fontName;
    if (fontSize != 0)
        f.fontSize = fontSize;
    if (bold)
        f.bold = true;
    if (alignment != 0)
        f.alignment = alignment;
    if (autofit)
        s.autoFitColumn(col);
    if (columnWidth != 0)
        s.setColumnWidth(col, columnWidth);
}

void BoxExcelCell(Workbook &book, int sheet, const QString &column, const QString &row)
{
    const int col = ColumnIndex(column.trimmed());
    bool ok = false;
    const int r = row.trimmed().toInt(&ok);
    if (col < 0 || !ok || r < 1)
        return;
    Worksheet &s = book.sheet(sheet);
    for (Edge e : {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right})
        s.setEdge(r, col, r, col, e, LineWeight::Medium);
}

void FormatSheetRange(Workbook &book, int sheet, const QString &column, const QString &row, const QString &value,
                      const QString &fontName, int fontSize, bool bold, int alignment, bool fitColumn,
                      double columnWidth)
{
    SetExcelCell(book, sheet, column, row, QVariant(value.isNull() ? QStringLiteral("") : value), fontName, fontSize,
                 bold, alignment, fitColumn, columnWidth);
}

namespace {

// "B4" -> row 4, column 1; false for anything else.
bool rangeCellAddress(const QString &text, int *row, int *col)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t.at(i).isLetter())
        ++i;
    bool ok = false;
    *col = ColumnIndex(t.left(i));
    *row = t.mid(i).toInt(&ok);
    return i > 0 && ok && *row >= 1 && *col >= 0 && t.mid(i).at(0).isDigit();
}

} // namespace

void SetSheetRangeBorder(Workbook &book, int sheet, const QString &fromCell, const QString &toCell, int borderIndex,
                         int lineStyle, int weight)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!rangeCellAddress(fromCell, &r1, &c1) || !rangeCellAddress(toCell, &r2, &c2))
        return;
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    LineWeight w = LineWeight::Medium;
    if (lineStyle == -4142)
        w = LineWeight::None;
    else if (weight == 2 || weight == 1)
        w = LineWeight::Thin;
    Worksheet &s = book.sheet(sheet);
    switch (borderIndex) {
    case 7: s.setEdge(r1, c1, r2, c1, Edge::Left, w); break;
    case 8: s.setEdge(r1, c1, r1, c2, Edge::Top, w); break;
    case 9: s.setEdge(r2, c1, r2, c2, Edge::Bottom, w); break;
    case 10: s.setEdge(r1, c2, r2, c2, Edge::Right, w); break;
    default: break;
    }
}

} // namespace vm::paper
