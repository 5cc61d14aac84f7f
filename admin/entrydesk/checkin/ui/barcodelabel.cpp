// The check-in label.
#include "barcodelabel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRectF>
#include <QVector>
#include <cmath>
#include <zint.h>

namespace vm::checkin {

namespace {

// The bars of a Code 39 symbol, as (left, width) in modules from the first bar.
struct Bars {
    QVector<QPair<double, double>> bars;
    double width = 0; // modules
    QString text;
    QString error;
};

Bars encode(const QString &member)
{
    Bars out;
    QString symbol = member.trimmed();
    symbol.replace(u'_', u'-');
    const QByteArray data = symbol.toLatin1();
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

long long roundHalfEven(double v)
{
    return static_cast<long long>(std::nearbyint(v));
}

} // namespace

QString BarcodeSymbolText(const QString &member, QString *error)
{
    const Bars b = encode(member);
    if (!b.error.isEmpty()) {
        if (error)
            *error = b.error;
        return QString();
    }
    return b.text;
}

bool PrintBarcodeLabel(QPrinter &printer, const QString &first, const QString &last, const QString &member,
                       const LabelOptions &options, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    bool sizeOk = false;
    const double size = options.fontSize.trimmed().toDouble(&sizeOk);
    if (!sizeOk || size <= 0)
        return fail(QStringLiteral("The barcode size is not a number: ") + options.fontSize);
    const Bars bars = encode(member);
    if (!bars.error.isEmpty())
        return fail(bars.error);

    QPainter p;
    if (!p.begin(&printer))
        return fail(QStringLiteral("The label printer could not start."));
    // Positions in twips from the printable page's top-left corner.
    const double dpi = printer.resolution();
    const double perTwip = dpi / 1440.0;
    p.scale(perTwip, perTwip);
    auto twips = [](double points) { return points * 20.0; };

    // The barcode line: the bars as wide as a Code 39 font of that size
    // writes them (about one em per character of 16 modules).
    const double module = twips(size) / 16.0;
    const double barsWidth = bars.width * module; // B
    const double lineHeight = twips(size) * 1.15; // one line of the barcode font
    double y = 0;
    const double barHeight = options.oneLine ? lineHeight * 1.5 : lineHeight * 2.0;
    for (const auto &bar : bars.bars)
        p.fillRect(QRectF(bar.first * module, y, bar.second * module, barHeight), Qt::black);
    y += barHeight;

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    p.setFont(arial);
    // Font metrics in twips (the painter is scaled to twips).
    const QFontMetricsF fm(arial, &printer);
    auto textWidth = [&](const QString &t) { return fm.horizontalAdvance(t) / perTwip; };
    const double textHeight = fm.height() / perTwip;
    auto printLine = [&](const QString &t) {
        const double n = double(roundHalfEven(textWidth(t)));
        const double x = barsWidth > n ? (barsWidth - n) / 2 : 0;
        p.drawText(QPointF(x, y + fm.ascent() / perTwip), t);
        y += textHeight;
    };
    if (options.printNumber) {
        QString number = member;
        number.replace(u'_', u'-');
        printLine(number.trimmed());
        if (options.oneLine)
            y -= double(roundHalfEven(textHeight)) * 0.275;
    }
    if (options.printName)
        printLine(first.trimmed() + u' ' + last.trimmed());
    p.end();
    return true;
}

bool PrintBarcodeLabelOn(const QString &printerName, const QString &first, const QString &last, const QString &member,
                         const LabelOptions &options, QString *error)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("No label printer is installed.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return PrintBarcodeLabel(printer, first, last, member, options, error);
}

} // namespace vm::checkin
