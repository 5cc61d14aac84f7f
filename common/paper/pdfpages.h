#pragma once
// The one PDF writer: a writer set up for its pages (size, margins,
// resolution, title; creator "Velmar Timing System") and a painter on it,
// the caller drawing the pages, the PDF bytes in memory. Writing the bytes
// to a file is the caller's (through the safe file layer).

#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>

class QPainter;
class QPdfWriter;

namespace vm::paper {

struct PdfSetup {
    QPageSize pageSize{QPageSize::A4};
    QMarginsF margins;
    QPageLayout::Unit marginUnit = QPageLayout::Point;
    int resolution = 72; // dots per inch of the painter's units
    QString title;
};

// The PDF `draw` paints (it calls writer.newPage() between pages) into
// *bytes. False with *error "cannot draw the PDF" when the painter cannot
// start on the writer; *bytes is then empty.
bool DrawPdf(const PdfSetup &setup, const std::function<void(QPdfWriter &, QPainter &)> &draw, QByteArray *bytes,
             QString *error = nullptr);

} // namespace vm::paper
