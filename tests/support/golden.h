#pragma once
// Golden files: a page or file the suite writes, made by a test from a fixture
// and compared whole, byte for byte, with its checked-in reference in
// tests/golden/. Outputs that hold a time, date or version take them from the
// fixture, never from the clock. After a reviewed change of an output,
//     env VELMAR_REFRESH_GOLDEN=1 ctest -R golden
// writes every output as its new reference (then read the change with git diff).
// That command runs the tests named *Golden* of the programs added with
// GOLDEN (velmar_add_test): a comparison in any other test fails, so that
// no reference is left out of it.

#include <QByteArray>
#include <QString>

namespace vm::test {

// A test failure unless `actual` equals the reference tests/golden/<name>;
// a missing reference fails too. The failure names the first line that
// differs, and the whole output is left in the build folder
// (golden-actual/<name>) to compare. With VELMAR_REFRESH_GOLDEN=1 the output
// is written as the reference instead.
void ExpectGolden(const QString &name, const QByteArray &actual);
inline void ExpectGolden(const QString &name, const QString &actual) { ExpectGolden(name, actual.toUtf8()); }

// A written workbook compared as its cell dump: every sheet's name, cells
// (value, type, font, alignment, borders), column widths and page set-up as
// openpyxl reads them, as indented JSON with its keys in order.
void ExpectGoldenWorkbook(const QString &name, const QString &xlsxPath);

// A written PDF compared as its text laid out on the page (pdftotext
// -layout: each line of text where it stands across the page), so a moved
// column shows.
void ExpectGoldenPdfText(const QString &name, const QString &pdfPath);

// A written PDF compared as what it draws (pages::test::PdfDrawing: each
// page's size, its painting operators as written, each placed image as its
// size and hash), so a moved line, a changed stroke or fill, a bar of a bar
// code or a picture shows, not only a change of the text.
void ExpectGoldenPdfDrawing(const QString &name, const QString &pdfPath);

// A written OpenDocument file compared as its content.xml (the body and its
// automatic styles), one element a line, the styles in order of their names.
void ExpectGoldenOdtContent(const QString &name, const QString &odtPath);

} // namespace vm::test
