#include "renderer.h"

#include "core/csvtext.h"
#include "core/safefile.h"
#include "core/scratchmemory.h"
#include "paper/pdfpages.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextDocumentWriter>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>

namespace vm::reports {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

bool stopped(const CancelCheck &cancel, bool *cancelled)
{
    const bool stop = cancel && cancel();
    if (cancelled)
        *cancelled = stop;
    return stop;
}

// The field indexes of the layout's columns and group in the table.
struct FieldMap {
    int group = -1;
    QVector<int> columns;
};

FieldMap mapFields(const ReportLayout &layout, const ReportTable &table)
{
    FieldMap map;
    if (!layout.group.isEmpty())
        map.group = table.fieldIndex(layout.group);
    for (const LayoutColumn &c : layout.columns)
        map.columns << table.fieldIndex(c.field);
    return map;
}

RenderedRow renderRow(const FieldMap &map, const QStringList &row)
{
    auto at = [&row](int i) { return i >= 0 && i < row.size() ? row.at(i) : QString(); };
    RenderedRow out;
    out.group = at(map.group);
    out.cells.reserve(map.columns.size());
    for (int i : map.columns)
        out.cells << at(i);
    return out;
}

// A run of a printed line drawn with the markup its cell carried.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    int size = 0; // <font size=N>: N, else 0
    bool bold = false;
    bool strike = false;
};

// A cell's text as printed and the spans its markup asks for. The results
// tables put only these in cells: "<font size=N>" ... "</font>", "<b>" ...
// "</b>", "<s>" ... "</s>", and the soft-hyphen mark in place of a time's
// decimal point (a time that does not count): printed as the point, the
// cell struck through. Any other "<" is text.
struct CellText {
    QString text;
    QVector<Span> spans;
};

const QChar kTimeMark(0x00AD);

CellText cellText(const QString &cell)
{
    CellText out;
    if (!cell.contains(QLatin1Char('<')) && !cell.contains(kTimeMark)) {
        out.text = cell;
        return out;
    }
    int size = 0;
    bool bold = false, strike = false, marked = false;
    auto state = [&] { return size != 0 || bold || strike; };
    auto startsWith = [&](qsizetype i, QLatin1String tag) {
        return QStringView(cell).mid(i).startsWith(tag, Qt::CaseInsensitive);
    };
    out.text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size();) {
        const QChar c = cell.at(i);
        if (c == QLatin1Char('<')) {
            if (startsWith(i, QLatin1String("<font size="))) {
                qsizetype j = i + 11;
                QString digits;
                while (j < cell.size() && cell.at(j).isDigit())
                    digits += cell.at(j++);
                if (!digits.isEmpty() && j < cell.size() && cell.at(j) == QLatin1Char('>')) {
                    size = digits.toInt();
                    i = j + 1;
                    continue;
                }
            }
            static const std::pair<QLatin1String, int> tags[] = {
                {QLatin1String("</font>"), 0}, {QLatin1String("<b>"), 1}, {QLatin1String("</b>"), 2},
                {QLatin1String("<s>"), 3},     {QLatin1String("</s>"), 4}};
            bool taken = false;
            for (const auto &[tag, what] : tags) {
                if (!startsWith(i, tag))
                    continue;
                switch (what) {
                case 0: size = 0; break;
                case 1: bold = true; break;
                case 2: bold = false; break;
                case 3: strike = true; break;
                case 4: strike = false; break;
                }
                i += tag.size();
                taken = true;
                break;
            }
            if (taken)
                continue;
        }
        QChar shown = c;
        if (c == kTimeMark) {
            shown = QLatin1Char('.');
            marked = true;
        }
        if (state()) {
            const bool extends = !out.spans.isEmpty() && out.spans.last().start + out.spans.last().length == out.text.size()
                                 && out.spans.last().size == size && out.spans.last().bold == bold
                                 && out.spans.last().strike == strike;
            if (extends)
                ++out.spans.last().length;
            else
                out.spans.append({out.text.size(), 1, size, bold, strike});
        }
        out.text += shown;
        ++i;
    }
    if (marked)
        out.spans.append({0, out.text.size(), 0, false, true});
    return out;
}

// The cell's text without its markup.
QString plainCell(const QString &cell)
{
    return cellText(cell).text;
}

struct LineText {
    QString text;
    QVector<Span> spans;
};

// The printed lines of one row: each cell cut or padded to its column's
// width, the columns one blank apart, trailing blanks dropped. A cell with
// line ends (the runs of an audit, one a line) takes as many lines as it
// has; the other cells stand on the first.
QVector<LineText> paddedLines(const ReportLayout &layout, const QStringList &cells)
{
    QVector<QStringList> parts(cells.size());
    qsizetype count = 1;
    for (int i = 0; i < cells.size(); ++i) {
        const QString &cell = cells.at(i);
        if (!cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r'))) {
            parts[i] = QStringList{cell};
            continue;
        }
        QString c = cell;
        c.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (c.endsWith(QLatin1Char('\n')))
            c.chop(1);
        parts[i] = c.split(QLatin1Char('\n'));
        count = std::max(count, parts.at(i).size());
    }
    QVector<LineText> out(count);
    for (qsizetype n = 0; n < count; ++n) {
        LineText &line = out[n];
        for (int i = 0; i < cells.size(); ++i) {
            const int width = layout.columns.at(i).width;
            CellText cell = cellText(parts.at(i).value(n));
            cell.text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            const qsizetype at = line.text.size();
            for (Span s : cell.spans) {
                if (s.start >= width)
                    continue;
                s.length = std::min(s.length, width - s.start);
                s.start += at;
                line.spans.append(s);
            }
            line.text += cell.text.left(width).leftJustified(width, QLatin1Char(' '));
            if (i + 1 < cells.size())
                line.text += QLatin1Char(' ');
        }
        qsizetype end = line.text.size();
        while (end > 0 && line.text.at(end - 1) == QLatin1Char(' '))
            --end;
        line.text.truncate(end);
    }
    return out;
}

// One line of cells without markup, line ends and tabs, each cut or padded
// to its column's width, nothing between them (the record file).
QString recordLine(const ReportLayout &layout, const QStringList &cells)
{
    QString line;
    for (int i = 0; i < cells.size(); ++i) {
        const int width = layout.columns.at(i).width;
        QString cell = plainCell(cells.at(i));
        cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\t'), QLatin1Char(' '));
        line += cell.left(width).leftJustified(width, QLatin1Char(' '));
    }
    return line;
}

// The width of a printed line in characters.
int lineWidth(const ReportLayout &layout)
{
    int chars = 0;
    for (const LayoutColumn &c : layout.columns)
        chars += c.width + 1;
    return std::max(1, chars - 1);
}

QStringList headings(const ReportLayout &layout)
{
    QStringList out;
    for (const LayoutColumn &c : layout.columns)
        out << c.heading;
    return out;
}

bool hasHeadings(const ReportLayout &layout)
{
    for (const LayoutColumn &c : layout.columns)
        if (!c.heading.isEmpty())
            return true;
    return false;
}

// The lines of the page, each with its kind, as the document and the text
// file both print them.
enum class LineKind { Title, Heading, Group, Row };
struct PageLine {
    LineKind kind;
    QString text;
    QVector<Span> spans;
};

bool pageLines(const ReportLayout &layout, const ReportTable &table, const CancelCheck &cancel, bool *cancelled,
               QVector<PageLine> *out)
{
    const FieldMap map = mapFields(layout, table);
    const QString heading = hasHeadings(layout) ? paddedLines(layout, headings(layout)).first().text : QString();
    if (!layout.title.isEmpty())
        out->append({LineKind::Title, layout.title, {}});
    if (map.group < 0 && !heading.isEmpty())
        out->append({LineKind::Heading, heading, {}});
    QString group;
    bool first = true;
    out->reserve(out->size() + table.rows.size() + 8);
    for (const QStringList &row : table.rows) {
        if (stopped(cancel, cancelled))
            return false;
        const RenderedRow r = renderRow(map, row);
        if (map.group >= 0 && (first || r.group != group)) {
            out->append({LineKind::Group, r.group.trimmed()});
            if (!heading.isEmpty())
                out->append({LineKind::Heading, heading, {}});
            group = r.group;
        }
        first = false;
        for (LineText &line : paddedLines(layout, r.cells))
            out->append({LineKind::Row, std::move(line.text), std::move(line.spans)});
    }
    return true;
}

QString difText(const QString &s)
{
    QString t = s;
    return QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

std::unique_ptr<QTextDocument> RenderDocument(const ReportLayout &layout, const ReportTable &table,
                                              const CancelCheck &cancel, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    QVector<PageLine> lines;
    if (!pageLines(layout, table, cancel, cancelled, &lines))
        return nullptr;
    auto doc = std::make_unique<QTextDocument>();
    // Wide layouts print smaller, so a line fits the width of the page:
    // down to 5 points, and down to 4 where that makes the line fit (a
    // line wider still prints at 5 and runs past the page's edge).
    constexpr qreal kPageWidth = 510; // points between the margins of A4
    const qreal fitting = std::floor(kPageWidth / (0.6 * lineWidth(layout)) * 2) / 2;
    const qreal fontSize = fitting >= 4.0 && fitting < 5.0 ? 4.0 : std::clamp(fitting, 5.0, 9.0);
    QFont font(QStringLiteral("Monospace"));
    font.setPointSizeF(fontSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // A fixed-pitch font has nothing to shape (no kerning, no joined
    // letters): its glyphs are placed by their advances alone.
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    // The lines go in as one text; the few title and heading lines get
    // their formats after.
    QString text;
    qsizetype size = 0;
    for (const PageLine &line : lines)
        size += line.text.size() + 1;
    text.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QChar::ParagraphSeparator;
        text += lines.at(i).text;
    }
    QTextCursor cursor(doc.get());
    cursor.insertText(text);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat title = bold;
    title.setFontPointSize(12);
    QTextBlock block = doc->begin();
    for (const PageLine &line : lines) {
        if (line.kind != LineKind::Row) {
            QTextCursor c(block);
            c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            c.setCharFormat(line.kind == LineKind::Title ? title : bold);
        }
        for (const Span &span : line.spans) {
            QTextCharFormat f;
            if (span.bold)
                f.setFontWeight(QFont::Bold);
            if (span.strike)
                f.setFontStrikeOut(true);
            if (span.size > 0)
                f.setFontPointSize(std::max(4.0, fontSize - 2 * std::max(0, 3 - span.size)));
            QTextCursor c(block);
            c.setPosition(block.position() + int(span.start));
            c.setPosition(block.position() + int(span.start + span.length), QTextCursor::KeepAnchor);
            c.mergeCharFormat(f);
        }
        block = block.next();
    }
    return doc;
}

namespace {

// The page number under a page's text, when the report asks for it, and
// the text area it leaves above itself.
struct PageFoot {
    PageFoot(const QPdfWriter &writer, const PdfPages &pages)
        : shown(pages.pageNumbers), font(QStringLiteral("Helvetica"), 8)
    {
        const QRectF paint = writer.pageLayout().paintRect(QPageLayout::Point);
        height = shown ? QFontMetricsF(font).height() + 4 : 0;
        body = QSizeF(paint.width(), paint.height() - height);
    }
    void draw(QPainter &painter, int pageIndex) const
    {
        if (!shown)
            return;
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, body.height(), body.width(), height), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Page ") + QString::number(pageIndex + 1));
    }
    bool shown;
    QFont font;
    qreal height = 0;
    QSizeF body;
};

// Plain lines (no marks) of the report font, drawn with their inked glyphs
// only: the padding of the columns is not written into the page glyph by
// glyph, the page looks the same.
//
// A line of the characters of the table below, in a face that does not
// kern, is placed without laying it out: each character's glyph and advance
// are the ones a layout of them all on one line gives, and as the report
// font is not shaped, a layout of any line of them puts the same glyphs at
// the sums of the same advances. Any other plain line is laid out and its
// glyphs drawn without the blanks.
class PlainLines {
public:
    PlainLines(const QFont &font, const QTextOption &option, QPaintDevice *device)
    {
        QTextLayout probe(QStringLiteral(" "), font, device);
        probe.setTextOption(option);
        QTextLine line = layOutOnOneLine(probe);
        const QList<QGlyphRun> runs = probe.glyphRuns();
        if (!line.isValid() || runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
            return;
        face_ = runs.first().rawFont();
        blank_ = runs.first().glyphIndexes().first();
        blankKnown_ = true;
        const Qt::Alignment across = option.alignment() & Qt::AlignHorizontal_Mask;
        if (!face_.fontTable("kern").isEmpty() || option.textDirection() == Qt::RightToLeft
            || (across != Qt::AlignLeft && across != (Qt::AlignLeft | Qt::AlignAbsolute)))
            return;
        // Printable ASCII and Latin-1 letters and signs (the soft hyphen and
        // the no-break space are left to the layout); ASCII alone when the
        // face lacks some of the others.
        for (const bool latin1 : {true, false}) {
            QString chars;
            for (char16_t c = 0x20; c < 0x7f; ++c)
                chars += QChar(c);
            if (latin1)
                for (char16_t c = 0xa1; c <= 0xff; ++c)
                    if (c != 0xad)
                        chars += QChar(c);
            if (measure(font, option, device, chars))
                break;
        }
    }

    // The inked glyphs of `text` where a layout of it on a line of `width`
    // puts them, and the line's height. False when it takes a layout (a
    // character out of the table, too wide for one line, or empty).
    bool place(const QString &text, qreal width, QGlyphRun *run, qreal *height) const
    {
        if (!placeable_ || text.isEmpty())
            return false;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(text.size());
        positions.reserve(text.size());
        qreal x = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x100 || !known_[u])
                return false;
            if (glyphs_[u] != blank_) {
                glyphs.append(glyphs_[u]);
                positions.append(QPointF(x, baseline_));
            }
            x += advances_[u];
        }
        // Kept clear of the edge, where the layout would begin to wrap.
        if (x > width - 1)
            return false;
        *run = pattern_;
        run->setGlyphIndexes(glyphs);
        run->setPositions(positions);
        *height = lineHeight_;
        return true;
    }

    // The glyphs of a laid-out line drawn without its blanks; a run in
    // another face (a letter the report face lacks) is drawn whole.
    void drawInked(QPainter &painter, const QTextLine &line, const QPointF &at) const
    {
        for (QGlyphRun run : line.glyphRuns()) {
            if (!blankKnown_ || run.rawFont() != face_) {
                painter.drawGlyphRun(at, run);
                continue;
            }
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            QList<quint32> inkedGlyphs;
            QList<QPointF> inkedPositions;
            inkedGlyphs.reserve(glyphs.size());
            inkedPositions.reserve(glyphs.size());
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                if (glyphs.at(i) == blank_)
                    continue;
                inkedGlyphs.append(glyphs.at(i));
                inkedPositions.append(positions.at(i));
            }
            if (inkedGlyphs.isEmpty())
                continue;
            run.setGlyphIndexes(inkedGlyphs);
            run.setPositions(inkedPositions);
            painter.drawGlyphRun(at, run);
        }
    }

private:
    static QTextLine layOutOnOneLine(QTextLayout &layout)
    {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        return line;
    }

    // The glyphs and advances of `chars`, from one layout of them all
    // (then one more, so the last has a glyph after it to measure against).
    // False when they do not all come from the report face one for one.
    bool measure(const QFont &font, const QTextOption &option, QPaintDevice *device, const QString &chars)
    {
        QTextLayout probe(chars + chars.front(), font, device);
        probe.setTextOption(option);
        const QTextLine line = layOutOnOneLine(probe);
        const QList<QGlyphRun> runs = probe.glyphRuns();
        if (!line.isValid() || probe.lineCount() != 1 || runs.size() != 1 || runs.first().rawFont() != face_)
            return false;
        const QList<quint32> glyphs = runs.first().glyphIndexes();
        const QList<QPointF> positions = runs.first().positions();
        if (glyphs.size() != chars.size() + 1)
            return false;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char16_t u = chars.at(i).unicode();
            known_[u] = true;
            glyphs_[u] = glyphs.at(i);
            advances_[u] = positions.at(i + 1).x() - positions.at(i).x();
        }
        baseline_ = positions.first().y();
        lineHeight_ = line.height();
        pattern_ = runs.first();
        placeable_ = true;
        return true;
    }

    QRawFont face_;
    quint32 blank_ = 0;
    bool blankKnown_ = false;
    bool placeable_ = false;
    QGlyphRun pattern_;
    qreal baseline_ = 0;
    qreal lineHeight_ = 0;
    std::array<bool, 256> known_{};
    std::array<quint32, 256> glyphs_{};
    std::array<qreal, 256> advances_{};
};

// The PDF bytes `draw` paints through a writer set up for `document`'s
// pages (their size and margins in points, the document's title), its
// painter and the page foot.
QByteArray pdfOf(const QTextDocument &document, const PdfPages &pages,
                 const std::function<void(QPdfWriter &, QPainter &, const PageFoot &)> &draw)
{
    KeepScratchMemory();
    paper::PdfSetup setup;
    setup.pageSize = QPageSize(pages.size);
    setup.margins = pages.margins;
    setup.title = document.metaInformation(QTextDocument::DocumentTitle);
    QByteArray bytes;
    paper::DrawPdf(setup, [&](QPdfWriter &writer, QPainter &painter) {
        const PageFoot foot(writer, pages);
        draw(writer, painter, foot);
    }, &bytes);
    return bytes;
}

} // namespace

QByteArray DocumentPdf(QTextDocument &document, const PdfPages &pages)
{
    // The document is laid out once, in points, and drawn page by page
    // (QTextDocument::print would lay a copy out again).
    return pdfOf(document, pages, [&document](QPdfWriter &writer, QPainter &painter, const PageFoot &foot) {
        const QSizeF page = foot.body;
        const QSizeF oldSize = document.pageSize();
        // Laid out for the writer, so a font's points are the page's.
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(page);
        const int count = document.pageCount();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -i * page.height());
            const QRectF clip(0, i * page.height(), page.width(), page.height());
            // The layout keeps every line on one page; a line that starts
            // the next page touches this one's edge and is drawn there only.
            painter.setClipRect(clip);
            document.drawContents(&painter, clip.adjusted(0, 1, 0, -1));
            painter.restore();
            foot.draw(painter, i);
        }
        document.documentLayout()->setPaintDevice(nullptr);
        document.setPageSize(oldSize);
    });
}

QByteArray LinePagesPdf(const QTextDocument &document, const PdfPages &pages)
{
    return pdfOf(document, pages, [&document](QPdfWriter &writer, QPainter &painter, const PageFoot &foot) {
        const QSizeF page = foot.body;
        const QFont font = document.defaultFont();
        const QTextOption option = document.defaultTextOption();
        int pageIndex = 0;
        qreal y = 0;
        // As the document lays itself out on pages: the next line's place is
        // under the last, or at the top of a new page when it would cross
        // the foot of this one.
        auto lineAt = [&](qreal height) {
            if (y > 0 && y + height > page.height()) {
                foot.draw(painter, pageIndex);
                writer.newPage();
                ++pageIndex;
                y = 0;
            }
            const QPointF at(0, y);
            y += height;
            return at;
        };
        const PlainLines plainLines(font, option, &writer);
        // One layout, its font made once, takes every other block in turn.
        QTextLayout layout(QString(), font, &writer);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            const QList<QTextLayout::FormatRange> formats = block.textFormats();
            const bool plain = std::all_of(formats.cbegin(), formats.cend(),
                                           [](const QTextLayout::FormatRange &r) { return r.format.propertyCount() == 0; });
            QGlyphRun run;
            qreal height = 0;
            if (plain && plainLines.place(text, page.width(), &run, &height)) {
                const QPointF at = lineAt(height);
                if (!run.glyphIndexes().isEmpty())
                    painter.drawGlyphRun(at, run);
                continue;
            }
            layout.setText(text);
            layout.setFormats(formats);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(page.width());
                line.setPosition(QPointF(0, 0));
            }
            layout.endLayout();
            for (int i = 0; i < layout.lineCount(); ++i) {
                QTextLine line = layout.lineAt(i);
                const QPointF at = lineAt(line.height());
                if (plain)
                    plainLines.drawInked(painter, line, at);
                else
                    line.draw(&painter, at);
            }
        }
        foot.draw(painter, pageIndex);
    });
}

QByteArray RenderDiskFile(const ReportLayout &layout, const ReportTable &table, DiskType type,
                          const CancelCheck &cancel, bool *cancelled, QString *error)
{
    if (cancelled)
        *cancelled = false;
    if (type == DiskType::Pdf || type == DiskType::Odt) {
        std::unique_ptr<QTextDocument> doc = RenderDocument(layout, table, cancel, cancelled);
        if (!doc)
            return {};
        doc->setMetaInformation(QTextDocument::DocumentTitle, layout.title);
        if (type == DiskType::Pdf)
            return LinePagesPdf(*doc);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "ODF");
        if (!writer.write(doc.get())) {
            if (error)
                *error = QStringLiteral("The OpenDocument text could not be written.");
            return {};
        }
        return bytes;
    }
    if (type == DiskType::Text) {
        QVector<PageLine> lines;
        if (!pageLines(layout, table, cancel, cancelled, &lines))
            return {};
        QString text;
        for (const PageLine &line : lines)
            text += line.text + kLineEnd;
        return text.toUtf8();
    }

    const FieldMap map = mapFields(layout, table);
    const bool grouped = map.group >= 0;
    const int width = int(layout.columns.size()) + (grouped ? 1 : 0);
    QStringList head;
    if (grouped)
        head << layout.group;
    head << headings(layout);
    QVector<QStringList> rows;
    rows.reserve(table.rows.size());
    for (const QStringList &row : table.rows) {
        if (stopped(cancel, cancelled))
            return {};
        const RenderedRow r = renderRow(map, row);
        QStringList cells;
        if (grouped)
            cells << plainCell(r.group);
        for (const QString &c : r.cells)
            cells << plainCell(c);
        rows << cells;
    }

    QString text;
    switch (type) {
    case DiskType::Record:
        // The group value first, in a field of 10, as the layouts' classes are.
        for (const QStringList &cells : rows) {
            const QStringList own = grouped ? cells.mid(1) : cells;
            const QString group = grouped ? cells.first().left(10).leftJustified(10, QLatin1Char(' ')) : QString();
            text += group + recordLine(layout, own) + kLineEnd;
        }
        break;
    case DiskType::Tab:
        text += head.join(QLatin1Char('\t')) + kLineEnd;
        for (const QStringList &cells : rows) {
            QStringList clean;
            for (QString c : cells)
                clean << c.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))
                             .replace(QLatin1Char('\n'), QLatin1Char(' '));
            text += clean.join(QLatin1Char('\t')) + kLineEnd;
        }
        break;
    case DiskType::Csv: {
        auto csvLine = [](const QStringList &cells) {
            QStringList out;
            for (const QString &c : cells)
                out << CsvCell(c);
            return out.join(QLatin1Char(','));
        };
        text += csvLine(head) + kLineEnd;
        for (const QStringList &cells : rows)
            text += csvLine(cells) + kLineEnd;
        break;
    }
    case DiskType::Dif: {
        const int tuples = int(rows.size()) + 1;
        text += QStringLiteral("TABLE") + kLineEnd + QStringLiteral("0,1") + kLineEnd + QStringLiteral("\"\"") + kLineEnd;
        text += QStringLiteral("VECTORS") + kLineEnd + QStringLiteral("0,%1").arg(width) + kLineEnd
                + QStringLiteral("\"\"") + kLineEnd;
        text += QStringLiteral("TUPLES") + kLineEnd + QStringLiteral("0,%1").arg(tuples) + kLineEnd
                + QStringLiteral("\"\"") + kLineEnd;
        text += QStringLiteral("DATA") + kLineEnd + QStringLiteral("0,0") + kLineEnd + QStringLiteral("\"\"") + kLineEnd;
        auto tuple = [&text](const QStringList &cells) {
            text += QStringLiteral("-1,0") + kLineEnd + QStringLiteral("BOT") + kLineEnd;
            for (const QString &c : cells)
                text += QStringLiteral("1,0") + kLineEnd + difText(c) + kLineEnd;
        };
        tuple(head);
        for (const QStringList &cells : rows)
            tuple(cells);
        text += QStringLiteral("-1,0") + kLineEnd + QStringLiteral("EOD") + kLineEnd;
        break;
    }
    default:
        break;
    }
    return text.toUtf8();
}

bool WriteReportFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // A report is made again from the event whenever wanted: renamed into
    // place whole, not flushed to disk.
    return ReplaceFileAtomically(path, bytes, 0644, error);
}

} // namespace vm::reports
