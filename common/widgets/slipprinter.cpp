#include "slipprinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace vm {

bool PrintSlipText(QPrinter &printer, const QString &text, int fontSize, bool bold)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(bold);
    font.setPointSize(fontSize > 0 ? fontSize : 14);
    p.setFont(font);
    const QFontMetrics fm(font, &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int y = fm.ascent();
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : body.split(u'\n')) {
        if (y > page.height()) {
            printer.newPage();
            y = fm.ascent();
        }
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
    return p.end();
}

} // namespace vm
