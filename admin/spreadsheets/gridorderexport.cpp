// The grid order of a heat as a workbook.
#include "gridorderexport.h"

namespace vm::spreadsheets {

ReportOutcome ExportGridOrderToExcel(const ReportContext &ctx, int family, const reports::GridRunOrderOptions &options,
                                     const std::function<QString(int)> &transferList)
{
    const QString report = QStringLiteral("Grid Order");
    reports::GridOrderSheet sheet;
    EventTitle event;
    QString error;
    if (!reports::GridRunOrderRows(*ctx.conn, family, options, transferList, &sheet, &error)
        || !ReadEventTitle(*ctx.conn, &event, &error))
        return ReportFailure(report, error);
    if (!sheet.printable) {
        ReportOutcome none;
        none.message = QStringLiteral("There is no heat to export.");
        return none;
    }
    paper::Workbook book(1);
    paper::Worksheet &s = book.sheet(1);
    s.setName(QStringLiteral("Heat ") + options.heat.trimmed().left(20));
    WriteTitleAndEventBlock(s, sheet.title, event, 4, QString());
    int row = 4;
    for (const reports::GridOrderLine &l : sheet.lines) {
        switch (l.kind) {
        case reports::GridOrderLine::Kind::ClassHead:
            s.setValue(row, 0, l.text);
            s.cell(row, 0).format.bold = true;
            s.cell(row, 0).format.fontSize = 12;
            break;
        case reports::GridOrderLine::Kind::Car:
            s.setValue(row, 0, l.boxes);
            s.setValue(row, 1, l.number);
            s.setValue(row, 2, l.driver);
            s.setValue(row, 3, l.car);
            s.setValue(row, 4, reports::GridOrderLine::signLine());
            break;
        case reports::GridOrderLine::Kind::Gap:
            break;
        }
        ++row;
    }
    for (int c = 1; c <= 4; ++c)
        s.autoFitColumn(c);
    ApplyPlainStyle(s);
    s.page().printGridlines = false;
    return FinishWorkbook(book, ctx, QStringLiteral("Heat %1 Grid Order.xlsx").arg(LeadingNumber(options.heat)), report);
}

} // namespace vm::spreadsheets
