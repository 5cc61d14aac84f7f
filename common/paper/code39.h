#pragma once
// A member number as a Code 39 barcode: the bars libzint gives for it, and
// their one drawing, on a label page or into a picture.
//
// Guarantees:
// - The symbol holds the member number trimmed, with every "_" as "-"
//   (Code 39 has no "_"; the check-in reads a scanned "-" back as "_"), so
//   the bars and the caption under them show the same text.
// - A text Code 39 cannot hold gives no bars and the reason, never a
//   barcode of something else.

#include <QImage>
#include <QPair>
#include <QString>
#include <QVector>

class QPainter;

namespace vm::paper {

struct Code39Bars {
    QVector<QPair<double, double>> bars; // (left, width) in modules from the first bar
    double width = 0;                    // modules
    QString text;                        // the symbol's text, "*" start and stop included
    QString error;                       // why there are no bars
    bool ok() const { return error.isEmpty(); }
};

// The member number as it goes into the symbol: trimmed, "_" as "-".
QString Code39Data(const QString &member);

// The bars of the member number's symbol.
Code39Bars EncodeCode39(const QString &member);

// Draws the bars with their top-left corner at (x, y), `module` wide per
// module and `height` high, in black.
void PaintCode39(QPainter &p, const Code39Bars &bars, double x, double y, double module, double height);

// The bars as a picture (white quiet zone of ten modules on each side),
// `module` pixels per module; a null image when there are no bars.
QImage Code39Image(const Code39Bars &bars, int module, int height);

} // namespace vm::paper
