#include "bracket.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "paper/pdfpages.h"
#include "paper/sheetbook.h"
#include "results/bracketboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace vm::pages {

namespace {

void defaultSplit(const QString &entry, QString *car, QString *cls)
{
    int i = 0;
    while (i < entry.size() && entry.at(i).isDigit())
        ++i;
    *car = entry.left(i);
    *cls = entry.mid(i);
}

} // namespace

ChalEntryParts SplitChalEntryCaption(const QString &caption, bool mirb, bool byeKnown,
                                     const std::function<void(const QString &, QString *, QString *)> &splitCarEntry)
{
    ChalEntryParts p;
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 3) {
        if (byeKnown && caption.trimmed().toUpper() == QLatin1String("BYE"))
            p.name = QStringLiteral("BYE");
        return p;
    }
    p.carEntry = words.first();
    (splitCarEntry ? splitCarEntry : defaultSplit)(p.carEntry, &p.carNumber, &p.classDes);
    if (mirb) {
        p.name = words.mid(1).join(QLatin1Char(' ')).trimmed();
    } else {
        p.dialIn = QLatin1Char('(') + words.last() + QLatin1Char(')');
        p.name = words.mid(1, words.size() - 2).join(QLatin1Char(' ')).trimmed();
    }
    return p;
}


// ------------------------------------------------------------ slot table

BracketSlotTable::BracketSlotTable() : board_(BracketRules::BracketPage())
{
    // Only the pairings of the tree (1-2 ... 61-62) carry a car past a bye.
    board_.show(1, 62);
}

void BracketSlotTable::clear()
{
    board_.clear();
}

const QString &BracketSlotTable::text(int slot) const
{
    return board_.text(slot);
}

bool BracketSlotTable::PlaceBracketEntry(int k, const QString &carNumber, const QString &classDes, const QString &name,
                                         double dialIn)
{
    return board_.place(k, BracketSeat::Car(carNumber, classDes, name, dialIn));
}

// ------------------------------------------------------------ texts

QString FormatChalTime(const QString &time)
{
    const int plus = time.indexOf(QLatin1Char('+'));
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (plus < 0) {
        if (!number.match(time).hasMatch())
            return time;
        return FormatNumber(Val(time), QStringLiteral("00.000"));
    }
    // The number before the "+" ("+2" has none: a DNF).
    const QString before = time.left(plus);
    if (Val(before) == 0)
        return QStringLiteral("DNF");
    return (number.match(before).hasMatch() ? FormatNumber(Val(before), QStringLiteral("00.000")) : before) + time.mid(plus);
}

QString FillBracketTemplate(const QString &templ, const QString &title, const std::vector<std::pair<int, QString>> &entries)
{
    QHash<int, QString> byPosition;
    for (const auto &[position, entry] : entries)
        if (!byPosition.contains(position)) // a second row of a position finds its token gone
            byPosition.insert(position, entry);
    // One pass from left to right over the tokens of the template itself:
    // adjacent tokens ("%2%6%") are read as the template wrote them, and text
    // that an entry brings in is never read as a token.
    static const QRegularExpression token(QStringLiteral("%(title|\\d{1,3})%"));
    QString page;
    qsizetype from = 0;
    auto it = token.globalMatch(templ);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        page += templ.mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        if (name == QLatin1String("title"))
            page += title;
        else
            page += byPosition.value(name.toInt()); // a slot no row fills is removed
        from = m.capturedEnd();
    }
    page += templ.mid(from);
    return page;
}

PageTitle AnnouncerShootoutPage(const QString &type)
{
    const QString last = type.isEmpty() ? QString() : type.right(1);
    PageTitle t;
    if (type.contains(QLatin1String("SUPER"))) {
        t.title = QStringLiteral("Top Dog Challenge Heat ") + last;
        t.file = QStringLiteral("TopDog") + last + QStringLiteral(".html");
    } else if (type.contains(QLatin1String("CLUB"))) {
        t.title = QStringLiteral("Under Dog Challenge Heat ") + last;
        t.file = QStringLiteral("UnderDog") + last + QStringLiteral(".html");
    } else {
        t.title = QStringLiteral("Lucky Dog Challenge");
        t.file = QStringLiteral("LuckyDog.html");
    }
    t.file.remove(QLatin1Char(' '));
    // The type's last character becomes part of a file name: only a plain one.
    t.file = PageFileName(t.file, QString());
    return t;
}

PageTitle LiveTemplatePage(const QString &type, bool tarnwick)
{
    if (tarnwick)
        return {QStringLiteral("Tarnwick Shootout"), QStringLiteral("Shootout.html")};
    if (type.contains(QLatin1String("SUPER")))
        return {QStringLiteral("Super Challenge"), QStringLiteral("SuperChallenge.html")};
    if (type.contains(QLatin1String("LADIES")))
        return {QStringLiteral("Ladies Challenge"), QStringLiteral("LadiesChallenge.html")};
    return {QStringLiteral("Bonus Challenge"), QStringLiteral("BonusChallenge.html")};
}

PageTitle WorkbookPage(int family, const QString &type)
{
    if (family == 5) {
        static const std::map<QString, PageTitle> shootouts{
            {QStringLiteral("SUPER"), {QStringLiteral("Kas Shootout"), QStringLiteral("KasShootout.html")}},
            {QStringLiteral("SUPER2"), {QStringLiteral("Bracket B"), QStringLiteral("ChallengeB.html")}},
            {QStringLiteral("SUPER3"), {QStringLiteral("Super Shootout"), QStringLiteral("SuperShootout.html")}},
            {QStringLiteral("SUPER4"), {QStringLiteral("Ladies Shootout"), QStringLiteral("LadiesShootout.html")}},
            {QStringLiteral("FINAL4"), {QStringLiteral("Final 4"), QStringLiteral("Final4.html")}},
        };
        const auto it = shootouts.find(type);
        return it != shootouts.end() ? it->second : PageTitle{QStringLiteral("Bracket.html"), QStringLiteral("Bracket.html")};
    }
    if (type == QLatin1String("SUPER"))
        return {type, QStringLiteral("SuperChallenge.html")};
    if (type == QLatin1String("LADIES"))
        return {type, QStringLiteral("LadiesChallenge.html")};
    if (type == QLatin1String("BONUS"))
        return {type, QStringLiteral("BonusChallenge.html")};
    // Any other bracket: titled by its type, saved under the type's safe name.
    return {type, PageFileName(type, QStringLiteral("Challenge.html"))};
}

int BracketSizeFromLowest(const std::vector<db::BracketRow> &rows)
{
    int lowest = rows.empty() ? 0 : rows.front().position;
    for (const auto &r : rows)
        lowest = std::min(lowest, r.position);
    return LadderSizeOf(int(rows.size()), lowest);
}

// ------------------------------------------------------------ the sheet

BracketSheet LayOutBracket(const BracketInput &in)
{
    BracketSheet s;
    const PageTitle page = WorkbookPage(in.family, in.type);
    const bool series = in.family == 5;
    s.title = series ? page.title : page.title + QStringLiteral(" CHALLENGE");
    s.sheetName = page.title + QStringLiteral(" CHALLENGE");
    s.timeNumberFormat = series;
    for (int c = 0; c < 11; ++c)
        s.colWidths[size_t(c)] = c % 2 == 0 ? 13.56 : 5.78;

    // A time cell only for a time to show.
    auto timeText = [&](const QString &t) -> std::optional<QString> {
        const QString v = t.trimmed();
        const QString shown = v.isEmpty() ? QString() : series ? FormatChalTime(v) : in.showChalTimes ? v : QString();
        return shown.isEmpty() ? std::nullopt : std::optional<QString>(shown);
    };
    BracketSheetDrawing d;
    d.title = s.title;
    d.eventLine = in.eventName + QLatin1Char(' ') + in.eventDate;
    d.size = in.size;
    d.slot = [&](int slot) {
        SheetSlotTexts t;
        // The name, then the car entry with its dial-in, as the desk's workbook splits a caption.
        const ChalEntryParts parts =
            SplitChalEntryCaption(in.slotTable ? in.slotTable->text(slot) : QString(), false, false, nullptr);
        if (!parts.carEntry.isEmpty())
            t.lines = {parts.name, parts.carEntry + QLatin1Char(' ') + parts.dialIn};
        for (const db::BracketRow &r : in.rows)
            if (r.position == slot) {
                t.times = {timeText(r.time1), timeText(r.time2)};
                break;
            }
        return t;
    };
    const bool runoff = series ? in.mode == 8 : in.mode != 2;
    d.runoff.drawn = runoff;
    d.runoff.caption.push_back({65, 8, QStringLiteral("3rd PLACE RUNOFF"), QStringLiteral("Arial"), 10, true, 0, QString()});
    BracketSheetCanvas canvas(s);
    s.rows = std::max(35, DrawBracketSheet(d, canvas));
    if (runoff)
        s.rows = 69;
    return s;
}

namespace {

struct CellStyle {
    bool bottom = false, left = false, right = false;
};

QHash<quint64, CellStyle> edgeStyles(const BracketSheet &s)
{
    QHash<quint64, CellStyle> out;
    auto key = [](int row, int col) { return (quint64(row) << 8) | quint64(col); };
    for (const SheetEdge &e : s.edges)
        for (int r = e.rowFrom; r <= e.rowTo; ++r) {
            CellStyle &st = out[key(r, e.col)];
            if (e.kind == SheetEdge::Bottom)
                st.bottom = true;
            else if (e.kind == SheetEdge::Left)
                st.left = true;
            else
                st.right = true;
        }
    return out;
}

} // namespace

QString BracketSheetHtml(const BracketSheet &s)
{
    const auto styles = edgeStyles(s);
    QString h = QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>") + HtmlEscape(s.sheetName)
        + QStringLiteral("</title>\r\n<style>table{border-collapse:collapse;font-family:Arial,sans-serif}"
                         "td{padding:0 2px;height:1.2em;white-space:nowrap;font-size:9pt}"
                         ".b{border-bottom:2px solid #000}.l{border-left:2px solid #000}.r{border-right:2px solid #000}"
                         ".t{font-size:8pt;text-align:center}.h{font-size:14pt;font-weight:bold;text-align:center}"
                         ".o{font-size:10pt;font-weight:bold}</style></head>\r\n<body>\r\n<table>\r\n<colgroup>");
    for (double w : s.colWidths)
        h += QStringLiteral("<col style=\"width:%1em\">").arg(w * 0.6, 0, 'f', 2);
    h += QStringLiteral("</colgroup>\r\n");
    for (int row = 1; row <= s.rows; ++row) {
        h += QStringLiteral("<tr>");
        const SheetCell *across = s.cellAt(row, 0);
        if (across && across->centredAcross) {
            h += QStringLiteral("<td colspan=\"11\" class=\"h\">") + HtmlEscape(across->text) + QStringLiteral("</td></tr>\r\n");
            continue;
        }
        for (int col = 0; col < 11; ++col) {
            const CellStyle st = styles.value((quint64(row) << 8) | quint64(col));
            const SheetCell *c = s.cellAt(row, col);
            QStringList cls;
            if (st.bottom)
                cls << QStringLiteral("b");
            if (st.left)
                cls << QStringLiteral("l");
            if (st.right)
                cls << QStringLiteral("r");
            if (c && c->centred)
                cls << QStringLiteral("t");
            if (c && c->bold)
                cls << QStringLiteral("o");
            h += cls.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td class=\"") + cls.join(QLatin1Char(' ')) + QStringLiteral("\">");
            h += c ? HtmlEscape(c->text) : QString();
            h += QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\r\n");
    }
    h += QStringLiteral("</table>\r\n</body></html>\r\n");
    return h;
}

bool WriteBracketPdf(const BracketSheet &s, const QString &path, QString *error)
{
    paper::PdfSetup setup;
    setup.margins = QMarginsF(8, 8, 8, 8);
    setup.marginUnit = QPageLayout::Millimeter;
    setup.resolution = 300;
    setup.title = s.sheetName;
    QByteArray bytes;
    const bool drawn = paper::DrawPdf(setup, [&s](QPdfWriter &writer, QPainter &p) {
        const double width = writer.width(), height = writer.height();
        double units = 0;
        for (double w : s.colWidths)
            units += w;
        std::array<double, 12> x{};
        for (int c = 0; c < 11; ++c)
            x[size_t(c) + 1] = x[size_t(c)] + s.colWidths[size_t(c)] / units * width;
        const double rowH = height / std::max(s.rows, 1);
        // Fonts keep their sizes while rows are tall enough, else shrink with them.
        const double pointsPerRow = rowH * 72.0 / writer.resolution();
        const double scale = std::min(1.0, pointsPerRow / 12.0);
        for (const SheetCell &c : s.cells) {
            QFont f(QStringLiteral("Arial"));
            f.setPointSizeF(c.fontSize * (c.centredAcross ? std::min(1.0, pointsPerRow / 16.0) : scale));
            f.setBold(c.bold);
            p.setFont(f);
            const double top = (c.row - 1) * rowH;
            if (c.centredAcross) {
                p.drawText(QRectF(0, top, width, rowH), Qt::AlignCenter | Qt::TextDontClip, c.text);
            } else {
                const QRectF cell(x[size_t(c.col)], top, x[size_t(c.col) + 1] - x[size_t(c.col)], rowH);
                p.drawText(cell.adjusted(rowH * 0.1, 0, 0, 0),
                           (c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignBottom | Qt::TextDontClip, c.text);
            }
        }
        QPen pen(Qt::black);
        pen.setWidthF(writer.resolution() / 72.0 * 1.5);
        p.setPen(pen);
        for (const SheetEdge &e : s.edges) {
            const double top = (e.rowFrom - 1) * rowH, bottom = e.rowTo * rowH;
            if (e.kind == SheetEdge::Bottom)
                p.drawLine(QPointF(x[size_t(e.col)], bottom), QPointF(x[size_t(e.col) + 1], bottom));
            else if (e.kind == SheetEdge::Left)
                p.drawLine(QPointF(x[size_t(e.col)], top), QPointF(x[size_t(e.col)], bottom));
            else
                p.drawLine(QPointF(x[size_t(e.col) + 1], top), QPointF(x[size_t(e.col) + 1], bottom));
        }
    }, &bytes, error);
    return drawn && WritePageFile(path, bytes, error);
}

bool WriteBracketWorkbook(const BracketSheet &s, const QString &path, QString *error)
{
    paper::Workbook book(1);
    paper::Worksheet &sheet = book.sheet(1);
    sheet.setName(s.sheetName);
    for (int c = 0; c < 11; ++c)
        sheet.setColumnWidth(c, s.colWidths[size_t(c)]);
    const auto styles = edgeStyles(s);
    auto formatOf = [](const SheetCell *c, const CellStyle &st) {
        paper::CellFormat f;
        f.fontName = QStringLiteral("Arial");
        f.fontSize = c ? c->fontSize : 9;
        f.bold = c && c->bold;
        if (c && c->centred)
            f.alignment = paper::xlCenter;
        if (c && c->centredAcross)
            f.alignment = paper::xlCenterAcrossSelection;
        if (st.bottom)
            f.bottom = paper::LineWeight::Medium;
        if (st.left)
            f.left = paper::LineWeight::Medium;
        if (st.right)
            f.right = paper::LineWeight::Medium;
        return f;
    };
    for (int row = 1; row <= s.rows; ++row) {
        for (int col = 0; col < 11; ++col) {
            const SheetCell *c = s.cellAt(row, col);
            const CellStyle st = styles.value((quint64(row) << 8) | quint64(col));
            const bool across = s.cellAt(row, 0) && s.cellAt(row, 0)->centredAcross;
            if (!c && !across && !st.bottom && !st.left && !st.right)
                continue;
            paper::Cell &cell = sheet.cell(row, col);
            cell.format = formatOf(c ? c : (across ? s.cellAt(row, 0) : nullptr), st);
            if (s.timeNumberFormat && col % 2 == 1 && col <= 9 && !across)
                cell.format.numberFormat = QStringLiteral("0.000");
            if (c)
                cell.value = c->text;
        }
    }
    paper::PageSetup &page = sheet.page();
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0;
    page.centerHorizontally = page.centerVertically = true;
    page.fitWide = page.fitTall = 1;
    const QByteArray bytes = book.toBytes(error);
    if (bytes.isEmpty())
        return false;
    return WritePageFile(path, bytes, error);
}

QString BuildExcelBracket(const BracketInput &in, const QString &folder, bool pdf, QString *error)
{
    const PageTitle page = WorkbookPage(in.family, in.type);
    if (page.file.isEmpty()) {
        if (error)
            *error = QStringLiteral("no page name for the bracket ") + in.type;
        return QString();
    }
    const BracketSheet sheet = LayOutBracket(in);
    const QString base = QDir(folder).filePath(page.file);
    if (!WritePageFile(base, BracketSheetHtml(sheet).toUtf8(), error))
        return QString();
    if (!WriteBracketWorkbook(sheet, base + QStringLiteral(".xlsx"), error))
        return QString();
    if (pdf) {
        if (WriteBracketPdf(sheet, base + QStringLiteral(".pdf"), error))
            return page.file + QStringLiteral(".pdf");
        return page.file; // the page stands when the PDF could not be made
    }
    return page.file;
}

} // namespace vm::pages
