#include "paper/pdfpages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace vm::paper {

bool DrawPdf(const PdfSetup &setup, const std::function<void(QPdfWriter &, QPainter &)> &draw, QByteArray *bytes,
             QString *error)
{
    bytes->clear();
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(setup.pageSize);
    writer.setPageMargins(setup.margins, setup.marginUnit);
    writer.setResolution(setup.resolution);
    writer.setTitle(setup.title);
    writer.setCreator(QStringLiteral("Velmar Timing System"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        bytes->clear();
        if (error)
            *error = QStringLiteral("cannot draw the PDF");
        return false;
    }
    draw(writer, painter);
    painter.end();
    return true;
}

} // namespace vm::paper
