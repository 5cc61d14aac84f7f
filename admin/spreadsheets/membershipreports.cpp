// The membership number and missing registration workbooks.
#include "reports.h"

#include "entrants/manufacturers.h"
#include "db/stores/readmodels/paperworkstore.h"
#include "db/stores/driver/drivercolumns.h"

#include <vector>

namespace vm::spreadsheets {

using paper::SetExcelCell;
using paper::Worksheet;

namespace {

const QString kTimes = QStringLiteral("Times New Roman");

QString NameOf(const db::PaperEntrant &e)
{
    return e.name + QLatin1Char(' ') + e.lastName;
}

} // namespace

ReportOutcome CreateMissingMembershipReport(const ReportContext &ctx)
{
    const QString report = QStringLiteral("Missing Membership Number");
    db::PaperworkStore store(*ctx.conn);
    QString error;
    std::vector<db::PaperEntrant> missing;
    if (!store.entrantsWithoutMember(&missing, &error))
        return ReportFailure(report, error);
    if (missing.empty()) {
        ReportOutcome out;
        out.message = QStringLiteral("All competitors have valid a ZOVA membership number");
        return out;
    }
    EventTitle event;
    if (!ReadEventTitle(*ctx.conn, &event, &error))
        return ReportFailure(report, error);
    paper::Workbook book;
    Worksheet &s = book.sheet(1);
    ApplyCompactStyle(s);
    WriteTitleAndEventBlock(s, QStringLiteral("Missing ZOVA Membership Numbers"), event, 2, kTimes);
    s.setColumnWidth(0, 13);
    s.setColumnWidth(1, 13);
    s.setColumnWidth(2, 27);
    int row = 3;
    const QString arial = QStringLiteral("Arial");
    for (const db::PaperEntrant &e : missing) {
        const QString r = QString::number(row++);
        SetExcelCell(book, 1, QStringLiteral("A"), r, e.number, arial, 11, false, paper::xlCenter, false, 0);
        SetExcelCell(book, 1, QStringLiteral("B"), r, e.classDes.toUpper(), arial, 11, false, paper::xlCenter, false, 0);
        SetExcelCell(book, 1, QStringLiteral("C"), r, NameOf(e), arial, 11, false, paper::xlLeft, false, 0);
    }
    return FinishWorkbook(book, ctx, QStringLiteral("Missing Membership Numbers.xlsx"), report);
}

ReportOutcome CreateMembershipNumberReport(const ReportContext &ctx, int kind, const QString &checkInColumn,
                                           const ManufacturerLists &makers)
{
    const QString title = kind == 0 ? QStringLiteral("Missing Registration Report") : QStringLiteral("Membership Number Report");
    db::PaperworkStore store(*ctx.conn);
    QString error;
    EventTitle event;
    std::vector<db::PaperEntrant> listed;
    if (!ReadEventTitle(*ctx.conn, &event, &error)
        || !store.entrantsForCheckIn(checkInColumn.trimmed().isEmpty() ? col::Driver::Dr_CheckIn : checkInColumn,
                                     kind == 0, &listed, &error))
        return ReportFailure(title, error);

    paper::Workbook book;
    Worksheet &s = book.sheet(1);
    ApplyCompactStyle(s);
    WriteTitleAndEventBlock(s, title, event, 7, kTimes);
    const double widths[] = {4.63, 6, 25.63, 8.38, 8.38, 6.5, 10.5, 17};
    for (int col = 0; col < 8; ++col)
        s.setColumnWidth(col, widths[col]);
    int row = 3;
    if (kind == 1) {
        int withMember = 0, distinct = 0;
        if (!store.memberCounts(&withMember, &distinct, &error))
            return ReportFailure(title, error);
        if (withMember != distinct) {
            std::vector<db::PaperMemberRow> rows;
            if (!store.memberRows(&rows, &error))
                return ReportFailure(title, error);
            ++row;
            std::optional<QString> lastMember;
            QString lastCar;
            for (const db::PaperMemberRow &m : rows) {
                const QString car = m.number + QLatin1Char(' ') + m.classDes;
                if (m.memberId && lastMember && *m.memberId == *lastMember) {
                    SetExcelCell(book, 1, QStringLiteral("A"), QString::number(row++),
                                 QStringLiteral("Duplicate ZOVA Number ") + car + QStringLiteral(" & ") + lastCar, kTimes,
                                 12, true, 0, false, 0);
                }
                lastMember = m.memberId;
                lastCar = car;
            }
        }
    }
    for (const db::PaperEntrant &e : listed) {
        const QString r = QString::number(row++);
        const QString values[] = {e.number,
                                  e.classDes,
                                  NameOf(e),
                                  e.memberId,
                                  e.tireMaker ? makers.GetManufacturerName(0, *e.tireMaker).trimmed() : QString(),
                                  e.carYear,
                                  e.carMake,
                                  e.carModel};
        for (int col = 0; col < 8; ++col)
            SetExcelCell(book, 1, paper::ColumnLetters(col), r, values[col], kTimes, 11, false, 0, false, 0);
    }
    return FinishWorkbook(book, ctx,
                          kind == 0 ? QStringLiteral("Missing Registration.xlsx") : QStringLiteral("Membership Numbers.xlsx"),
                          title);
}

} // namespace vm::spreadsheets
