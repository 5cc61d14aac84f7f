#pragma once
// Helpers of the page tests: the text a page shows in headless Chromium, a
// PDF's text through pdftotext and what it draws, and the strings of an .xlsx
// workbook.

#include <QString>
#include <QStringList>

namespace vm::pages::test {

// What the page tests put in a field an event or a setting fills: markup,
// quotes, an ampersand and a line break, none of which may reach a page as
// they are.
inline const QString kHostile = QStringLiteral("<script>alert(1)</script>Al \"Ace\" O'Neil & Co\nSecond");

struct Rendered {
    QString dom;  // the DOM Chromium built, serialised
    QString text; // its text: tags left out, references read back
    QString title;
};
// Empty dom with *error when Chromium could not be run.
Rendered RenderInChromium(const QString &path, QString *error);

// pdftotext -layout of the file; empty with *error on failure.
QString PdfText(const QString &path, QString *error);

// What a PDF draws, page by page: "page N [media box]", the page's content
// streams decompressed (its painting operators: paths, fills, glyph codes
// and their positions, as written), then a line "image /Name W x H sha256
// ..." for each image it places (the hash of its decoded samples). Empty
// with *error when the file does not read as a PDF.
QString PdfDrawing(const QString &path, QString *error);

// The text of one part of a workbook (a zip), e.g. "xl/sharedStrings.xml".
QString WorkbookPart(const QString &path, const QString &part, QString *error);

// The column titles of a ticker head row (<th> or <B> cells), the table's
// caption "Run Ticker" left out.
QStringList TickerHeadTitles(const QString &head);

} // namespace vm::pages::test
