// The trophy count workbook.
#include "reports.h"

#include "core/textutil.h"
#include "db/stores/readmodels/paperworkstore.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace vm::spreadsheets {

using paper::Worksheet;

namespace {

const QString kTrophyReport = QStringLiteral("Trophy Count");

void TrophyCell(Worksheet &s, int row, int col, const QVariant &value, int size, bool bold, int align = 0)
{
    s.setValue(row, col, value);
    paper::CellFormat &f = s.cell(row, col).format;
    if (size)
        f.fontSize = size;
    f.bold = f.bold || bold;
    if (align)
        f.alignment = align;
}

bool IsLadies(const QString &designation)
{
    return designation.contains(QLatin1Char('L'));
}

} // namespace

ReportOutcome CreateTrophyCountReport(const ReportContext &ctx)
{
    db::PaperworkStore store(*ctx.conn);
    QString error;
    EventTitle event;
    std::vector<db::PaperClass> classes;
    if (!ReadEventTitle(*ctx.conn, &event, &error) || !store.classes(&classes, &error))
        return ReportFailure(kTrophyReport, error);

    paper::Workbook book;
    Worksheet &count = book.sheet(1);
    count.setColumnWidth(0, 55);
    count.setColumnWidth(1, 10);
    count.setColumnWidth(2, 10);
    WriteEventBlock(count, event, 2);
    TrophyCell(count, 3, 0, QStringLiteral("Trophy Count Report"), 14, true);
    count.setAlignment(3, 0, 3, 2, paper::xlCenterAcrossSelection);
    TrophyCell(count, 4, 0, QStringLiteral("Class"), 12, true);
    TrophyCell(count, 4, 1, QStringLiteral("Cars"), 12, true);
    TrophyCell(count, 4, 2, QStringLiteral("Trophies"), 12, true);

    // tally[p]: the classes that earn a p-th place trophy; it grows with the
    // largest class.
    std::vector<int> tally(31, 0);
    int row = 5;
    for (const db::PaperClass &c : classes) {
        int cars = 0;
        if (!store.entrantCount(c.designation, &cars, &error))
            return ReportFailure(kTrophyReport, error);
        if (cars == 0)
            continue;
        const int trophies = TrophiesForEntries(qint16(std::min(cars, 32767)));
        count.setValue(row, 0, c.designation);
        count.setValue(row, 1, cars);
        count.setValue(row, 2, trophies);
        if (trophies >= int(tally.size()))
            tally.resize(size_t(trophies) + 1, 0);
        for (int p = 1; p <= trophies; ++p)
            ++tally[size_t(p)];
        ++row;
    }
    row += 2;
    TrophyCell(count, row, 0, QStringLiteral("Total Trophy Count"), 14, true);
    count.setAlignment(row, 0, row, 2, paper::xlCenterAcrossSelection);
    for (int p = 1; p < int(tally.size()); ++p) {
        count.setValue(row + p, 0, TrophyPlaceText(p));
        count.setValue(row + p, 1, tally[size_t(p)]);
    }
    count.setName(QStringLiteral("Trophy Count"));
    ApplyPlainStyle(count);

    Worksheet &cert = book.sheet(2);
    WriteEventBlock(cert, event, 7);
    cert.setName(QStringLiteral("Trophy Certificates"));
    TrophyCell(cert, 4, 0, QStringLiteral("Trophy Certificates"), 14, true);
    cert.setAlignment(4, 0, 4, 7, paper::xlCenterAcrossSelection);
    const std::pair<const char *, double> heads[] = {{"OPEN", 8},   {"1st", 7}, {"2nd", 7}, {"3rd-Other", 18},
                                                     {"LADIES", 8}, {"1st", 7}, {"2nd", 7}, {"3rd-Other", 18}};
    for (int col = 0; col < 8; ++col) {
        TrophyCell(cert, 5, col, QString::fromLatin1(heads[col].first), 12, true, paper::xlCenter);
        cert.setColumnWidth(col, heads[col].second);
    }
    // An open class shares its row with its ladies twin (its designation and
    // "L"), wherever the twin stands in the class order; every other class
    // has a row of its own.
    QSet<QString> designations;
    for (const db::PaperClass &c : classes)
        designations.insert(c.designation.trimmed().toUpper());
    row = 6;
    for (const db::PaperClass &c : classes) {
        const QString d = c.designation.trimmed().toUpper();
        if (IsLadies(c.designation)) {
            const QString open = d.chopped(d.endsWith(QLatin1Char('L')) ? 1 : 0);
            if (d.endsWith(QLatin1Char('L')) && !IsLadies(open) && designations.contains(open))
                continue; // on its open class's row
            cert.setValue(row++, 4, d);
        } else {
            cert.setValue(row, 0, d);
            if (designations.contains(d + QLatin1Char('L')))
                cert.setValue(row, 4, d + QLatin1Char('L'));
            ++row;
        }
    }
    ApplyPlainStyle(cert);
    book.deleteSheet(3);
    return FinishWorkbook(book, ctx, QStringLiteral("Trophy Count.xlsx"), kTrophyReport);
}

} // namespace vm::spreadsheets
