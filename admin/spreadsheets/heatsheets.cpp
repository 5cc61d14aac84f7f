// The check sheets walked at impound and on the grid: one worksheet per
// grid heat, the classes of the heat in run order, their cars one row each
// with narrow tick columns.
#include "heatsheets.h"

#include "reports.h"

#include "db/eventsettings.h"
#include "db/stores/heats/gridstore.h"
#include "db/stores/readmodels/paperworkstore.h"

#include <algorithm>
#include <map>

namespace vm::spreadsheets {

using paper::SetExcelCell;
using paper::Worksheet;

std::vector<HeatClass> HeatClassList(const std::vector<db::GridHeatRow> &rows)
{
    std::vector<db::GridHeatRow> sorted = rows;
    // Heats by their number (heat 2 before heat 10), then run order; the
    // texts break ties so both engines give one order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const db::GridHeatRow &a, const db::GridHeatRow &b) {
        const int ha = LeadingNumber(a.heat), hb = LeadingNumber(b.heat);
        if (ha != hb)
            return ha < hb;
        const double ra = a.runOrder.value_or(0), rb = b.runOrder.value_or(0);
        if (ra != rb)
            return ra < rb;
        return a.classDes.trimmed() < b.classDes.trimmed();
    });
    std::vector<HeatClass> out;
    for (const db::GridHeatRow &r : sorted) {
        const QString des = r.classDes.trimmed();
        const bool listed = std::any_of(out.begin(), out.end(), [&](const HeatClass &h) { return h.classDes == des; });
        if (listed || LeadingNumber(r.heat) < 1)
            continue;
        out.push_back({r.heat.trimmed(), LeadingNumber(r.heat), des});
    }
    return out;
}

namespace {

const QString kTick = QString(QChar(0x221A)); // a check mark every standard font draws

struct Head {
    const char *col;
    QString text;
    int size;
    double width;
    bool upright; // rotated to read upwards
};

std::vector<Head> ImpoundHeads()
{
    return {
        {"A", QStringLiteral("Car No"), 11, 5.2, true},
        {"B", QStringLiteral("Class"), 11, 5.2, true},
        {"C", QStringLiteral("DRIVER"), 11, 17.4, false},
        {"D", QStringLiteral("Tech Sticker"), 8, 1.5, true},
        {"E", QStringLiteral("ZOVA Decal(1)"), 8, 1.5, true},
        {"F", QStringLiteral("FELLMARK Winshield"), 8, 1.5, true},
        {"G", QStringLiteral("Event Decals(2)"), 8, 1.5, true},
        {"H", QStringLiteral("VEHICLE MANUFACTURER\nline-out incorrect listing"), 11, 18.78, false},
        {"I", QStringLiteral("CORRECTIONS\nwrite correct listing\nNOTES\n(vehicle went to grid, etc)"), 11, 21.56, false},
    };
}

// Event block, row 4 heads (57.75 points high) and the print titles.
void WriteSheetHead(paper::Workbook &book, int position, const QString &heat, const EventTitle &event,
                    const std::vector<Head> &heads)
{
    Worksheet &s = book.sheet(position);
    s.setName(QStringLiteral("Heat ") + heat);
    WriteEventBlock(s, event, 11);
    s.setRowHeight(4, 57.75);
    for (const Head &h : heads) {
        SetExcelCell(book, position, QLatin1String(h.col), QStringLiteral("4"), h.text, QString(), h.size, false,
                     paper::xlCenter, false, h.width);
        if (h.upright)
            s.cell(4, paper::ColumnIndex(QLatin1String(h.col))).format.rotation = 90;
    }
    s.page().printTitleRows = QStringLiteral("$1:$4");
}

// The heat row, ticks over the check columns, and the heat's page set-up.
void WriteHeatRow(paper::Workbook &book, int position, const QString &heat, const QStringList &tickColumns, bool first)
{
    Worksheet &s = book.sheet(position);
    SetExcelCell(book, position, QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("HEAT ") + heat, QString(), 18,
                 true, 0, false, 0);
    for (const QString &col : tickColumns)
        SetExcelCell(book, position, col, QStringLiteral("7"), kTick, QString(), 11, false, paper::xlCenter, false, 0);
    paper::PageSetup &p = s.page();
    p.centerFooter = QStringLiteral("Heat ") + heat;
    if (first)
        p.printTitleRows = QStringLiteral("$1:$6");
    p.leftMargin = 0.3;
    p.rightMargin = 0.3;
    p.printGridlines = true;
    p.centerHorizontally = true;
    p.centerVertically = false;
}

// Columns A to P and row 1 in Arial, where a cell has no font of its own.
void ApplyArial(Worksheet &s)
{
    std::vector<std::pair<int, int>> targets;
    for (const auto &[at, cell] : s.cells())
        if ((at.second <= 15 || at.first == 1) && cell.format.fontName.isEmpty())
            targets.push_back(at);
    for (const auto &at : targets)
        s.cell(at.first, at.second).format.fontName = QStringLiteral("Arial");
}

// A note line: italic lead-in, bold names between plain separators.
std::vector<paper::RichRun> NoteRuns(const QString &lead, const QStringList &parts, const QString &separator)
{
    std::vector<paper::RichRun> runs;
    runs.push_back({lead, false, true});
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const int dash = part.indexOf(QStringLiteral(" - "));
        runs.push_back({QStringLiteral(" ").repeated(i == 0 ? 1 : 0) + (dash < 0 ? part : part.left(dash)), true, false});
        QString rest = dash < 0 ? QString() : part.mid(dash);
        if (i + 1 < parts.size())
            rest += separator;
        if (!rest.isEmpty())
            runs.push_back({rest, false, false});
    }
    return runs;
}

void WriteNotes(paper::Workbook &book, bool twoLane)
{
    for (int position = 1; position <= book.sheetCount(); ++position) {
        Worksheet &s = book.sheet(position);
        if (twoLane) {
            s.setRichText(3, 0,
                          NoteRuns(QStringLiteral("Required Decals:"),
                                   {QStringLiteral("ZOVA w/wheel - 1 (front)"), QStringLiteral("ZOVA Kastrel - 2"),
                                    QStringLiteral("FELLMARK - 1 (windshield)")},
                                   QStringLiteral("; ")));
            // The contingency decals take the free row under the legend,
            // leaving the column heads of row 4 as they are.
            s.setRichText(6, 0,
                          NoteRuns(QStringLiteral("Contingency Decals:"),
                                   {QStringLiteral("ChaseCam - 2"), QStringLiteral("Hawk - 2"), QStringLiteral("Doduv - 3"),
                                    QStringLiteral("Hoosier - 3"), QStringLiteral("Mazda - 3"), QStringLiteral("Toyo - 3"),
                                    QStringLiteral("Toyota - 5"), QStringLiteral("Volkswagen - 3")},
                                   QStringLiteral(";")));
            s.cell(6, 0).format.fontSize = 10;
            s.setAlignment(6, 0, 6, 11, paper::xlCenterAcrossSelection);
        }
        s.cell(3, 0).format.fontSize = 10;
        s.setValue(5, 0, QStringLiteral("CHECK ") + kTick
                             + QStringLiteral(" = decals are applied properly  /  BLANK = no decal or improper application"));
        s.setAlignment(3, 0, 3, 11, paper::xlCenterAcrossSelection);
        s.setAlignment(5, 0, 5, 11, paper::xlCenterAcrossSelection);
    }
}

} // namespace

ReportOutcome CreateImpoundSheets(const ReportContext &ctx)
{
    const QString report = QStringLiteral("Impound Sheets");
    QString error;
    std::vector<db::GridHeatRow> rows;
    if (!db::GridStore(*ctx.conn).heatRows(&rows, &error))
        return ReportFailure(report, error);
    const std::vector<HeatClass> list = HeatClassList(rows);
    if (list.empty()) {
        ReportOutcome out;
        out.message = QStringLiteral("Grid Heats not assigned.  Please assign grid heats and re-run report");
        return out;
    }
    int highest = 0;
    for (const db::GridHeatRow &r : rows)
        highest = std::max(highest, LeadingNumber(r.heat));
    EventTitle event;
    if (!ReadEventTitle(*ctx.conn, &event, &error))
        return ReportFailure(report, error);
    db::PaperworkStore store(*ctx.conn);
    std::vector<db::PaperClass> classes;
    if (!store.classes(&classes, &error))
        return ReportFailure(report, error);
    std::map<QString, QString> classNames;
    for (const db::PaperClass &c : classes)
        classNames.emplace(c.designation.trimmed(), c.name);

    paper::Workbook book;
    while (book.sheetCount() < highest)
        book.addSheet();
    const std::vector<Head> heads = ImpoundHeads();
    const QStringList ticks = {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    QString current;
    int position = 0;
    int row = 8;
    for (const HeatClass &entry : list) {
        if (position == 0 || entry.heat != current) {
            const bool first = position == 0;
            current = entry.heat;
            position = entry.position;
            WriteSheetHead(book, position, current, event, heads);
            WriteHeatRow(book, position, current, ticks, first);
            row = 8;
        }
        Worksheet &s = book.sheet(position);
        const auto name = classNames.find(entry.classDes);
        if (name != classNames.end()) {
            SetExcelCell(book, position, QStringLiteral("A"), QString::number(row), name->second, QString(), 14, true, 0,
                         false, 0);
            ++row;
        }
        std::vector<db::PaperEntrant> cars;
        if (!store.entrantsOfClass(entry.classDes, db::EntrantOrder::CarNumberValue, &cars, &error))
            return ReportFailure(report, error);
        for (const db::PaperEntrant &e : cars) {
            s.setValue(row, 0, e.number);
            s.setValue(row, 1, e.classDes);
            s.setValue(row, 2, e.name + QLatin1Char(' ') + e.lastName);
            s.setValue(row, 7, e.carMake + QLatin1Char(' ') + e.carModel);
            s.setValue(row, 8, QStringLiteral(" "));
            s.setValue(row, 10, QStringLiteral(" "));
            ++row;
        }
    }
    // Every heat sheet after the first in Arial.
    for (const HeatClass &entry : list)
        if (entry.position != list.front().position)
            ApplyArial(book.sheet(entry.position));
    WriteNotes(book, GetEventTypeFamily(*ctx.conn) == 1);
    return FinishWorkbook(book, ctx, QStringLiteral("Impound Sheets.xlsx"), report);
}

} // namespace vm::spreadsheets
