// Code 39 bars from libzint and their drawing.
#include "paper/code39.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <zint.h>

namespace vm::paper {

QString Code39Data(const QString &member)
{
    QString symbol = member.trimmed();
    symbol.replace(u'_', u'-');
    return symbol;
}

Code39Bars EncodeCode39(const QString &member)
{
    Code39Bars out;
    const QByteArray data = Code39Data(member).toLatin1();
    if (data.isEmpty()) {
        out.error = QStringLiteral("No member number to print.");
        return out;
    }
    zint_symbol *s = ZBarcode_Create();
    if (!s) {
        out.error = QStringLiteral("The barcode could not be made.");
        return out;
    }
    s->symbology = BARCODE_CODE39;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    s->scale = 1.0f;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector) {
        out.error = QString::fromLatin1(s->errtxt);
        ZBarcode_Delete(s);
        return out;
    }
    double left = 1e30, right = -1e30;
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next) {
        left = std::min(left, double(r->x));
        right = std::max(right, double(r->x + r->width));
    }
    const double units = right > left ? right - left : 1;
    // The bars span the symbol's width in modules.
    const double perModule = units / std::max(1, s->width);
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        out.bars.append({(r->x - left) / perModule, r->width / perModule});
    out.width = s->width;
    out.text = QString::fromLatin1(reinterpret_cast<const char *>(s->text));
    ZBarcode_Delete(s);
    return out;
}

void PaintCode39(QPainter &p, const Code39Bars &bars, double x, double y, double module, double height)
{
    for (const auto &bar : bars.bars)
        p.fillRect(QRectF(x + bar.first * module, y, bar.second * module, height), Qt::black);
}

QImage Code39Image(const Code39Bars &bars, int module, int height)
{
    if (!bars.ok() || bars.width <= 0 || module <= 0 || height <= 0)
        return QImage();
    const int quiet = 10 * module;
    QImage image(int(bars.width * module) + 2 * quiet, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintCode39(p, bars, quiet, 0, module, height);
    p.end();
    return image;
}

} // namespace vm::paper
