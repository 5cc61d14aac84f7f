// velmar_mklogo <file>: draws the maker's logo that the results pages show
// beside themselves ("VelmarLogo.jpg", 183 x 92 pixels) and writes it as a
// JPEG. Run on the offscreen platform: it needs fonts, not a display.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmar_mklogo <file.jpg>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage logo(183, 92, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A chequered strip along the bottom.
    for (int column = 0; column * 8 < logo.width(); ++column)
        for (int row = 0; row < 2; ++row)
            if ((column + row) % 2 == 1)
                p.fillRect(column * 8, 76 + row * 8, 8, 8, Qt::black);
    // The name, then the line under it, centred in their bands.
    auto text = [&p, &logo](int pixels, const QColor &colour, int top, int height, const QString &words) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setBold(true);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(0, top, logo.width(), height), Qt::AlignCenter, words);
    };
    text(34, QColor(0, 0, 128), 2, 44, QStringLiteral("VELMAR"));
    text(15, QColor(192, 0, 0), 46, 26, QStringLiteral("TIMING SYSTEM"));
    p.end();
    if (!logo.save(QString::fromLocal8Bit(argv[1]), "JPG", 90)) {
        std::fprintf(stderr, "velmar_mklogo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
