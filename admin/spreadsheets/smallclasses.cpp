// The workbook of classes with fewer than five cars.
#include "reports.h"

#include "db/stores/readmodels/paperworkstore.h"

#include <vector>

namespace vm::spreadsheets {

namespace {

// Classes whose name holds one of these words (letter case counting) are
// never listed as small.
bool IsExemptClass(const QString &name)
{
    for (const char *word : {"Marque", "Junior", "SAE"})
        if (name.contains(QLatin1String(word), Qt::CaseSensitive))
            return true;
    return false;
}

} // namespace

ReportOutcome CreateSmallClassesReport(const ReportContext &ctx)
{
    const QString report = QStringLiteral("Classes Less then 5 Cars");
    db::PaperworkStore store(*ctx.conn);
    QString error;
    std::vector<db::PaperClass> classes;
    if (!store.classes(&classes, &error))
        return ReportFailure(report, error);
    paper::Workbook book(1);
    const QString times = QStringLiteral("Times New Roman");
    auto cell = [&](const char *col, int row, const QString &value, int size, bool bold, double width = 0) {
        paper::SetExcelCell(book, 1, QLatin1String(col), QString::number(row), value, times, size, bold, 0, false, width);
    };
    cell("A", 1, QStringLiteral("Classes with less than 5 cars"), 14, true);
    cell("A", 2, QString(), 11, true, 9);
    cell("B", 2, QString(), 11, true, 9);
    cell("C", 2, QString(), 11, true, 22);
    cell("D", 2, QString(), 11, true, 34);
    int row = 2;
    for (const db::PaperClass &c : classes) {
        int n = 0;
        if (!store.entrantCount(c.designation, &n, &error))
            return ReportFailure(report, error);
        if (n == 0 || n >= 5 || IsExemptClass(c.name))
            continue;
        std::vector<db::PaperEntrant> cars;
        if (!store.entrantsOfClass(c.designation, db::EntrantOrder::Stored, &cars, &error))
            return ReportFailure(report, error);
        cell("A", row, c.designation, 12, true);
        cell("D", row, QString::number(n) + QStringLiteral(" Cars"), 12, true);
        ++row;
        for (const db::PaperEntrant &e : cars) {
            cell("A", row, e.number, 11, false);
            cell("B", row, e.classDes, 11, false);
            cell("C", row, e.name + QLatin1Char(' ') + e.lastName, 11, false);
            cell("D", row, CarText(e.carYear, e.carMake, e.carModel, e.carColor), 11, false);
            ++row;
        }
    }
    return FinishWorkbook(book, ctx, QStringLiteral("Classes Less then 5 Cars.xlsx"), report, QStringLiteral("Done"));
}

} // namespace vm::spreadsheets
