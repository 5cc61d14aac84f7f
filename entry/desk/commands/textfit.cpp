#include "textfit.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace vm {

namespace {

int screenDpi()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? int(std::lround(s->logicalDotsPerInchX())) : 96;
}

} // namespace

int TwipsToPixels(int twips, int dpi) { return int(std::lround(double(twips) * dpi / 1440.0)); }

QImage StretchPictureHalftone(const QImage &source, const QSize &target, int dpi)
{
    if (source.isNull() || target.isEmpty())
        return QImage();
    const int width = qMax(1, source.width() - TwipsToPixels(20, dpi));
    return source.copy(0, 0, width, source.height())
        .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void StretchPictureHalftone(const QLabel &source, QLabel &destination)
{
    const QPixmap pm = source.pixmap();
    destination.setPixmap(
        QPixmap::fromImage(StretchPictureHalftone(pm.toImage(), destination.size(), source.logicalDpiX())));
    destination.update();
}

int FitFontSizeToWidth(QFont &font, int lines, const QString &text, int maxWidthTwips, int boxHeightTwips,
                       int startSize)
{
    auto widthTwips = [&](int size) {
        font.setPointSize(size);
        const QFontMetricsF fm(font);
        // QFontMetricsF measures in pixels of the screen.
        const double pxPerInch = double(screenDpi());
        double widest = 0;
        for (const QString &line : text.split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(QString(line).remove(u'\r')));
        return widest * 1440.0 / pxPerInch;
    };
    int size = startSize;
    if (size == -1)
        size = int(std::lround(double(boxHeightTwips) / qMax(1, lines) / 20.0));
    size = qMax(1, size);
    if (widthTwips(size) <= maxWidthTwips)
        return size;
    do {
        size = qMax(1, size - 1);
    } while (size > 1 && widthTwips(size) > maxWidthTwips);
    font.setPointSize(size);
    return size;
}

} // namespace vm
