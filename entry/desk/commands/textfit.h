#pragma once
// Drawing helpers of the desk's header: the logo stretched with averaging
// into its box, and the largest font size at which a text fits a width.
// Sizes of the original layout are in twips (1/1440 inch); they are turned
// into pixels at the device's (or the screen's) logical resolution.

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

class QLabel;

namespace vm {

// Pixels of `twips` at `dpi` dots per inch.
int TwipsToPixels(int twips, int dpi);

// StretchPictureHalftone: the source picture less a strip of 20 twips at its
// right edge, stretched with averaging to exactly `target` (the box's
// proportions, not the picture's).
QImage StretchPictureHalftone(const QImage &source, const QSize &target, int dpi);
// The same between two picture boxes: the destination label shows the result.
void StretchPictureHalftone(const QLabel &source, QLabel &destination);

// FitFontSizeToWidth: the start size (startSize, or with -1 the box height
// divided by `lines`, in points), lowered one point at a time until the
// widest line of `text` is no wider than maxWidth (twips) or the size is 1.
// `font` is left at the size returned.
int FitFontSizeToWidth(QFont &font, int lines, const QString &text, int maxWidthTwips, int boxHeightTwips,
                       int startSize = -1);

} // namespace vm
