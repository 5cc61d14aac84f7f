// The check sheets walked at impound and on the grid: one worksheet per
// grid heat, the classes of the heat in run order, their cars one row each
// with narrow tick columns.
#include "heatsheets.h"

#include "paperworktexts.h"
#include "reports.h"

#include "db/eventsettings.h"
#include "db/stores/heats/gridstore.h"
#include "db/stores/readmodels/paperworkstore.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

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

enum class HeadStyle { Plain, Upward, Wrapped };

struct Head {
    const char *col;
    QString text;
    int size;
    double width;
    HeadStyle style;
};

std::vector<Head> ImpoundHeads()
{
    return {
        {"A", QStringLiteral("Car No"), 11, 5.2, HeadStyle::Upward},
        {"B", QStringLiteral("Class"), 11, 5.2, HeadStyle::Upward},
        {"C", QStringLiteral("DRIVER"), 11, 17.4, HeadStyle::Plain},
        {"D", QStringLiteral("Tech Sticker"), 8, 1.5, HeadStyle::Upward},
        {"E", QStringLiteral("ZOVA Decal(1)"), 8, 1.5, HeadStyle::Upward},
        {"F", QStringLiteral("FELLMARK Winshield"), 8, 1.5, HeadStyle::Upward},
        {"G", QStringLiteral("Event Decals(2)"), 8, 1.5, HeadStyle::Upward},
        {"H", QStringLiteral("VEHICLE MANUFACTURER\nline-out incorrect listing"), 11, 18.78, HeadStyle::Plain},
        {"I", QStringLiteral("CORRECTIONS\nwrite correct listing\nNOTES\n(vehicle went to grid, etc)"), 11, 21.56,
         HeadStyle::Plain},
    };
}

// The decal check sheet's heads, in Arial; the sponsor texts come from the
// shipped paperwork texts.
std::vector<Head> DecalHeads(const PaperworkTexts &texts)
{
    const QStringList &h = texts.decalHeads;
    auto at = [&h](int i) { return i < h.size() ? h[i] : QString(); };
    return {
        {"A", QStringLiteral("Car No"), 11, 5.2, HeadStyle::Upward},
        {"B", QStringLiteral("Class"), 11, 5.2, HeadStyle::Upward},
        {"C", QStringLiteral("DRIVER"), 11, 13.57, HeadStyle::Plain},
        {"D", QStringLiteral("Tech Sticker"), 8, 1.5, HeadStyle::Upward},
        {"E", at(0), 8, 1.5, HeadStyle::Upward},
        {"F", at(1), 8, 1.5, HeadStyle::Upward},
        {"G", QStringLiteral("Event Decals each side"), 8, 1.5, HeadStyle::Upward},
        {"H", QString(), 8, 0.01, HeadStyle::Plain},
        {"I", at(2), 8, 14.86, HeadStyle::Wrapped},
        {"J", QStringLiteral("Car Correct"), 8, 1.5, HeadStyle::Upward},
        {"K", QStringLiteral("Car Decals (3)"), 8, 1.5, HeadStyle::Upward},
        {"L", at(3), 7, 11.29, HeadStyle::Wrapped},
        {"M", QStringLiteral("Tires Correct"), 8, 1.5, HeadStyle::Upward},
        {"N", at(4), 8, 1.5, HeadStyle::Upward},
        {"O", QString(), 8, 1.5, HeadStyle::Upward},
        {"P", at(5), 8, 1.5, HeadStyle::Upward},
        {"Q", at(6), 8, 1.5, HeadStyle::Upward},
        {"R", at(7), 8, 1.5, HeadStyle::Upward},
        {"S", QStringLiteral("NOTE PROBLEMS"), 11, 13.57, HeadStyle::Wrapped},
    };
}

struct SheetKind;
using SheetHeadWriter = void (*)(paper::Workbook &, int, const QString &, const EventTitle &, const SheetKind &);

// The shape of one kind of heat sheet.
struct SheetKind {
    SheetHeadWriter writeHead; // names the sheet and writes rows 1, 2 and 4
    std::vector<Head> heads;
    QString headFont;    // "" keeps the standard font
    double headHeight;   // row 4, in points
    int lastHeadCol;     // row 3 centred across A to it
    int heatRow;         // "HEAT n" and the ticks
    QStringList ticks;   // the tick columns of the heat row
};

// Event block, row 4 heads and the print titles.
void WriteSheetHead(paper::Workbook &book, int position, const QString &heat, const EventTitle &event,
                    const SheetKind &kind)
{
    Worksheet &s = book.sheet(position);
    s.setName(QStringLiteral("Heat ") + heat);
    WriteEventBlock(s, event, 11);
    for (const Head &h : kind.heads) {
        SetExcelCell(book, position, QLatin1String(h.col), QStringLiteral("4"), h.text, kind.headFont, h.size, false,
                     paper::xlCenter, false, h.width);
        paper::CellFormat &f = s.cell(4, paper::ColumnIndex(QLatin1String(h.col))).format;
        if (h.style == HeadStyle::Upward)
            f.rotation = 90;
        else if (h.style == HeadStyle::Wrapped)
            f.wrap = true;
    }
    s.setRowHeight(4, kind.headHeight);
    if (kind.lastHeadCol > 11)
        s.setAlignment(3, 0, 3, kind.lastHeadCol, paper::xlCenterAcrossSelection);
    s.page().printTitleRows = QStringLiteral("$1:$4");
}

// The impound sheet's and the decal sheet's heads of one heat.
void WriteImpoundSheet(paper::Workbook &book, int position, const QString &heat, const EventTitle &event,
                       const SheetKind &kind)
{
    WriteSheetHead(book, position, heat, event, kind);
}

void WriteContingencySheet(paper::Workbook &book, int position, const QString &heat, const EventTitle &event,
                           const SheetKind &kind)
{
    WriteSheetHead(book, position, heat, event, kind);
}

// The heat row, ticks over the check columns, and the heat's page set-up.
void WriteHeatRow(paper::Workbook &book, int position, const QString &heat, const SheetKind &kind, bool first)
{
    Worksheet &s = book.sheet(position);
    const QString row = QString::number(kind.heatRow);
    SetExcelCell(book, position, QStringLiteral("A"), row, QStringLiteral("HEAT ") + heat, QString(), 18, true, 0,
                 false, 0);
    for (const QString &col : kind.ticks)
        SetExcelCell(book, position, col, row, kTick, QString(), 11, false, paper::xlCenter, false, 0);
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
std::vector<paper::RichRun> NoteRuns(const PaperworkTexts::Note &note)
{
    std::vector<paper::RichRun> runs;
    runs.push_back({note.lead, false, true});
    for (int i = 0; i < note.parts.size(); ++i) {
        const QString &part = note.parts[i];
        const int dash = part.indexOf(QStringLiteral(" - "));
        runs.push_back({QStringLiteral(" ").repeated(i == 0 ? 1 : 0) + (dash < 0 ? part : part.left(dash)), true, false});
        QString rest = dash < 0 ? QString() : part.mid(dash);
        if (i + 1 < note.parts.size())
            rest += note.separator;
        if (!rest.isEmpty())
            runs.push_back({rest, false, false});
    }
    return runs;
}

QString Legend()
{
    return QStringLiteral("CHECK ") + kTick
           + QStringLiteral(" = decals are applied properly  /  BLANK = no decal or improper application");
}

void WriteImpoundNotes(paper::Workbook &book, const PaperworkTexts *twoLane)
{
    for (int position = 1; position <= book.sheetCount(); ++position) {
        Worksheet &s = book.sheet(position);
        if (twoLane) {
            s.setRichText(3, 0, NoteRuns(twoLane->requiredDecals));
            // The contingency decals take the free row under the legend,
            // leaving the column heads of row 4 as they are.
            s.setRichText(6, 0, NoteRuns(twoLane->contingencyDecals));
            s.cell(6, 0).format.fontSize = 10;
            s.setAlignment(6, 0, 6, 11, paper::xlCenterAcrossSelection);
        }
        s.cell(3, 0).format.fontSize = 10;
        s.setValue(5, 0, Legend());
        s.setAlignment(3, 0, 3, 11, paper::xlCenterAcrossSelection);
        s.setAlignment(5, 0, 5, 11, paper::xlCenterAcrossSelection);
    }
}

// The decal sheets keep the legend in row 3 and the heads in row 4: the
// two-lane notes stand under the sheet's last row, one empty row between.
void WriteDecalNotes(paper::Workbook &book, const PaperworkTexts *twoLane)
{
    for (int position = 1; position <= book.sheetCount(); ++position) {
        Worksheet &s = book.sheet(position);
        s.setValue(3, 0, Legend());
        s.cell(3, 0).format.fontSize = 10;
        s.cell(4, 0).format.fontSize = 10;
        s.setAlignment(3, 0, 3, 11, paper::xlCenterAcrossSelection);
        if (!twoLane)
            continue;
        int last = 5;
        for (const auto &[at, cell] : s.cells())
            last = std::max(last, at.first);
        const int first = last + 2;
        s.setRichText(first, 0, NoteRuns(twoLane->requiredDecals));
        s.setRichText(first + 1, 0, NoteRuns(twoLane->contingencyDecals));
        for (int row : {first, first + 1})
            s.cell(row, 0).format.fontSize = 10;
    }
}

// What both check sheets read: the heats' classes, the highest heat, the
// title and the class names. Nothing with the message when no grid heats
// are assigned.
struct HeatSheetSource {
    std::vector<HeatClass> list;
    int highest = 0;
    EventTitle event;
    std::map<QString, QString> classNames;
};

std::optional<ReportOutcome> ReadHeatSheetSource(const ReportContext &ctx, const QString &report, HeatSheetSource *out)
{
    QString error;
    std::vector<db::GridHeatRow> rows;
    if (!db::GridStore(*ctx.conn).heatRows(&rows, &error))
        return ReportFailure(report, error);
    out->list = HeatClassList(rows);
    if (out->list.empty()) {
        ReportOutcome none;
        none.message = QStringLiteral("Grid Heats not assigned.  Please assign grid heats and re-run report");
        return none;
    }
    for (const db::GridHeatRow &r : rows)
        out->highest = std::max(out->highest, LeadingNumber(r.heat));
    if (!ReadEventTitle(*ctx.conn, &out->event, &error))
        return ReportFailure(report, error);
    std::vector<db::PaperClass> classes;
    if (!db::PaperworkStore(*ctx.conn).classes(&classes, &error))
        return ReportFailure(report, error);
    for (const db::PaperClass &c : classes)
        out->classNames.emplace(c.designation.trimmed(), c.name);
    return std::nullopt;
}

// Walks the heats' classes: each heat's sheet prepared once, its class
// heading written, then `entrantRow` for every car of the class by number.
// False with *error when a read fails.
bool WriteHeatSheets(paper::Workbook &book, DbConnection &conn, const HeatSheetSource &src, const SheetKind &kind,
                     const std::function<void(Worksheet &, int row, const db::PaperEntrant &)> &entrantRow,
                     QString *error)
{
    while (book.sheetCount() < src.highest)
        book.addSheet();
    db::PaperworkStore store(conn);
    QString current;
    int position = 0;
    int row = kind.heatRow + 1;
    for (const HeatClass &entry : src.list) {
        if (position == 0 || entry.heat != current) {
            const bool first = position == 0;
            current = entry.heat;
            position = entry.position;
            kind.writeHead(book, position, current, src.event, kind);
            WriteHeatRow(book, position, current, kind, first);
            row = kind.heatRow + 1;
        }
        Worksheet &s = book.sheet(position);
        const auto name = src.classNames.find(entry.classDes);
        if (name != src.classNames.end()) {
            SetExcelCell(book, position, QStringLiteral("A"), QString::number(row), name->second, QString(), 14, true, 0,
                         false, 0);
            ++row;
        }
        std::vector<db::PaperEntrant> cars;
        if (!store.checkSheetCars(entry.classDes, &cars, error))
            return false;
        for (const db::PaperEntrant &e : cars)
            entrantRow(s, row++, e);
    }
    // Every heat sheet after the first in Arial.
    for (const HeatClass &entry : src.list)
        if (entry.position != src.list.front().position)
            ApplyArial(book.sheet(entry.position));
    return true;
}

// The tire maker's name for the decal sheet: one blank for no code, "N/A"
// above the largest code, the name (or nothing) otherwise.
QString TireMakerText(const std::map<int, QString> &makers, const std::optional<int> &code)
{
    if (!code || *code <= 0)
        return QStringLiteral(" ");
    int largest = 0;
    for (const auto &[c, name] : makers)
        largest = std::max(largest, c);
    if (*code > largest)
        return QStringLiteral("N/A");
    const auto it = makers.find(*code);
    return it == makers.end() ? QString() : it->second;
}

} // namespace

ReportOutcome CreateImpoundSheets(const ReportContext &ctx)
{
    const QString report = QStringLiteral("Impound Sheets");
    HeatSheetSource src;
    if (auto stop = ReadHeatSheetSource(ctx, report, &src))
        return *stop;
    const bool twoLane = GetEventTypeFamily(*ctx.conn) == 1;
    PaperworkTexts texts;
    QString error;
    if (twoLane && !ReadPaperworkTexts(&texts, &error))
        return ReportFailure(report, error);
    const SheetKind kind{&WriteImpoundSheet, ImpoundHeads(), QString(), 57.75, 11, 7,
                         {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")}};
    paper::Workbook book;
    const bool ok = WriteHeatSheets(book, *ctx.conn, src, kind,
                                    [](Worksheet &s, int row, const db::PaperEntrant &e) {
                                        s.setValue(row, 0, e.number);
                                        s.setValue(row, 1, e.classDes);
                                        s.setValue(row, 2, e.name + QLatin1Char(' ') + e.lastName);
                                        s.setValue(row, 7, e.carMake + QLatin1Char(' ') + e.carModel);
                                        s.setValue(row, 8, QStringLiteral(" "));
                                        s.setValue(row, 10, QStringLiteral(" "));
                                    },
                                    &error);
    if (!ok)
        return ReportFailure(report, error);
    WriteImpoundNotes(book, twoLane ? &texts : nullptr);
    return FinishWorkbook(book, ctx, QStringLiteral("Impound Sheets.xlsx"), report);
}

ReportOutcome CreateContingencySheets(const ReportContext &ctx)
{
    const QString report = QStringLiteral("Contingency Sheets");
    HeatSheetSource src;
    if (auto stop = ReadHeatSheetSource(ctx, report, &src))
        return *stop;
    PaperworkTexts texts;
    QString error;
    if (!ReadPaperworkTexts(&texts, &error))
        return ReportFailure(report, error);
    std::map<int, QString> makers;
    if (!db::PaperworkStore(*ctx.conn).tireMakers(&makers, &error))
        return ReportFailure(report, error);
    const bool twoLane = GetEventTypeFamily(*ctx.conn) == 1;
    QStringList ticks;
    for (const char *c : {"D", "E", "F", "G", "J", "K", "M", "N", "O", "P", "Q", "R"})
        ticks << QLatin1String(c);
    const SheetKind kind{&WriteContingencySheet, DecalHeads(texts), QStringLiteral("Arial"), 104.25, 18, 5, ticks};
    paper::Workbook book;
    const bool ok = WriteHeatSheets(book, *ctx.conn, src, kind,
                                    [&makers](Worksheet &s, int row, const db::PaperEntrant &e) {
                                        s.setValue(row, 0, e.number);
                                        s.setValue(row, 1, e.classDes);
                                        s.setValue(row, 2, e.name + QLatin1Char(' ') + e.lastName);
                                        s.setValue(row, 8, e.carMake + QLatin1Char(' ') + e.carModel);
                                        s.cell(row, 8).format.wrap = true;
                                        s.setValue(row, 11, TireMakerText(makers, e.tireMaker));
                                        s.setValue(row, 12, QStringLiteral(" "));
                                    },
                                    &error);
    if (!ok)
        return ReportFailure(report, error);
    WriteDecalNotes(book, twoLane ? &texts : nullptr);
    return FinishWorkbook(book, ctx, QStringLiteral("Contingency Sheets.xlsx"), report);
}

} // namespace vm::spreadsheets
