#pragma once
// The one renderer of the report engine: a layout and the rows of its table
// become a page document (QTextDocument) that goes to a PDF, an OpenDocument
// text, the printer or the preview window, and the text, tab, CSV, DIF and
// record files are made from the same rows and columns.
//
// Rendering can be stopped between rows by the cancel check; a stopped run
// gives nothing, so no partial file is ever written. A file is written whole
// under a temporary name and renamed over the chosen file only when all of
// it was made (WriteReportFile).

#include "layout.h"
#include "core/textutil.h"
#include "printrequest.h"
#include "reporttable.h"

#include <QByteArray>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

namespace vm::reports {

// The line end of every text the reports write.

// True when the user asked to stop ("Cancel Printing?" answered Yes).
using CancelCheck = std::function<bool()>;

// The texts a layout prints of one row: its group value first when the
// layout groups, then one per column (a field the table lacks prints empty).
struct RenderedRow {
    QString group;
    QStringList cells;
};

// The page document. Null when cancelled (then *cancelled is true).
std::unique_ptr<QTextDocument> RenderDocument(const ReportLayout &layout, const ReportTable &table,
                                              const CancelCheck &cancel = {}, bool *cancelled = nullptr);

// The bytes of a disk file of `type`. Empty with *cancelled true when
// cancelled; with *error when the document could not be written.
QByteArray RenderDiskFile(const ReportLayout &layout, const ReportTable &table, DiskType type,
                          const CancelCheck &cancel = {}, bool *cancelled = nullptr, QString *error = nullptr);

// The page of a PDF: its size, its margins in points and whether each page
// gets "Page " and its number at its foot.
struct PdfPages {
    QPageSize::PageSizeId size = QPageSize::A4;
    QMarginsF margins{42.5, 42.5, 42.5, 42.5};
    bool pageNumbers = false;
};

// The document printed to PDF bytes (A4 portrait unless `pages` says
// otherwise).
QByteArray DocumentPdf(QTextDocument &document, const PdfPages &pages = {});

// A page document of report lines (the renderer's, blocks of text in the
// root frame, no frames, tables or lists) printed to PDF bytes as
// DocumentPdf prints it, page for page and line for line, each block laid
// out and drawn once by itself instead of through the document's own
// layout, which shapes every line twice. A line without marks is written
// without its blanks (the same glyphs where the document draws them, the
// padding of the columns not spelled out glyph by glyph), and placed from
// the advances of its characters when the font allows. The report files
// take this way.
QByteArray LinePagesPdf(const QTextDocument &document, const PdfPages &pages = {});

// `bytes` put at `path` whole (temporary file, renamed over it). False with
// *error: the file at `path` is as it was.
bool WriteReportFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace vm::reports
