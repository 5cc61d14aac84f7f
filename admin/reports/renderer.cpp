#include "renderer.h"

#include "core/csvtext.h"
#include "core/safefile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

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

// One printed line: each cell cut or padded to its column's width, the
// columns one blank apart, trailing blanks dropped.
QString paddedLine(const ReportLayout &layout, const QStringList &cells, bool separate = true)
{
    QString line;
    for (int i = 0; i < cells.size(); ++i) {
        const int width = layout.columns.at(i).width;
        QString cell = cells.at(i);
        cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\t'), QLatin1Char(' '));
        line += cell.left(width).leftJustified(width, QLatin1Char(' '));
        if (separate && i + 1 < cells.size())
            line += QLatin1Char(' ');
    }
    if (!separate)
        return line;
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    line.truncate(end);
    return line;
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
};

bool pageLines(const ReportLayout &layout, const ReportTable &table, const CancelCheck &cancel, bool *cancelled,
               QVector<PageLine> *out)
{
    const FieldMap map = mapFields(layout, table);
    const QString heading = hasHeadings(layout) ? paddedLine(layout, headings(layout)) : QString();
    if (!layout.title.isEmpty())
        out->append({LineKind::Title, layout.title});
    if (map.group < 0 && !heading.isEmpty())
        out->append({LineKind::Heading, heading});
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
                out->append({LineKind::Heading, heading});
            group = r.group;
        }
        first = false;
        out->append({LineKind::Row, paddedLine(layout, r.cells)});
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
    QFont font(QStringLiteral("Monospace"), 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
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
        block = block.next();
    }
    return doc;
}

QByteArray DocumentPdf(QTextDocument &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Velmar Timing System"));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        // The document is laid out once, in points, and drawn page by page
        // (QTextDocument::print would lay a copy out again).
        writer.setResolution(72);
        QPainter painter(&writer);
        const QRectF page = writer.pageLayout().paintRect(QPageLayout::Point);
        const QSizeF oldSize = document.pageSize();
        document.setPageSize(page.size());
        const int pages = document.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -i * page.height());
            const QRectF clip(0, i * page.height(), page.width(), page.height());
            document.drawContents(&painter, clip);
            painter.restore();
        }
        painter.end();
        document.setPageSize(oldSize);
    }
    return bytes;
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
            return DocumentPdf(*doc);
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
            cells << r.group;
        cells << r.cells;
        rows << cells;
    }

    QString text;
    switch (type) {
    case DiskType::Record:
        // The group value first, in a field of 10, as the layouts' classes are.
        for (const QStringList &cells : rows) {
            const QStringList own = grouped ? cells.mid(1) : cells;
            const QString group = grouped ? cells.first().left(10).leftJustified(10, QLatin1Char(' ')) : QString();
            text += group + paddedLine(layout, own, false) + kLineEnd;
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
