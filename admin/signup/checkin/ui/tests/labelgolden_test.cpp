// Golden files of the check-in label: the label printed to PDF for each
// choice of its lines (number and name on two lines, the compact line, the
// number alone), compared as the text laid out on the page, so a moved or cut
// line shows, and as what the page draws (each bar and line where it
// stands, so a bar moved or widened shows too). The bars themselves are
// decoded by the label tests.
#include "barcodelabel.h"
#include "golden.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace vm::checkin;

TEST(CheckInLabelGolden, LinesOfEachLabelChoice)
{
    struct Case {
        const char *golden;
        const char *member;
        bool number, name, compact;
    } cases[] = {
        {"two-lines", "12345-1", true, true, false},
        {"compact", "4_5_6", true, true, true},
        {"number-only", "A123456", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        LabelOptions o;
        o.printNumber = c.number;
        o.printName = c.name;
        o.oneLine = c.compact;
        QString error;
        ASSERT_TRUE(PrintBarcodeLabel(printer, QStringLiteral("Ann"), QStringLiteral("Smith"), QString::fromLatin1(c.member),
                                      o, &error))
            << error.toStdString();
        vm::test::ExpectGoldenPdfText(QStringLiteral("checkin/label-%1.pdf.txt").arg(QLatin1String(c.golden)), pdf);
        vm::test::ExpectGoldenPdfDrawing(QStringLiteral("checkin/label-%1.pdf.draw").arg(QLatin1String(c.golden)), pdf);
    }
}

} // namespace
