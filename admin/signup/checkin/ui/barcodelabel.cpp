// The check-in label.
#include "barcodelabel.h"

#include "paper/code39.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRectF>
#include <QVector>
#include <cmath>

namespace vm::checkin {

namespace {

long long roundHalfEven(double v)
{
    return static_cast<long long>(std::nearbyint(v));
}

} // namespace

QString BarcodeSymbolText(const QString &member, QString *error)
{
    const paper::Code39Bars b = paper::EncodeCode39(member);
    if (!b.ok()) {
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
    const paper::Code39Bars bars = paper::EncodeCode39(member);
    if (!bars.ok())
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
    paper::PaintCode39(p, bars, 0, y, module, barHeight);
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
