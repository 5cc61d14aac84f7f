// The class list and the two registration lists.
#include "reports.h"

#include "core/textutil.h"
#include "db/stores/readmodels/paperworkstore.h"

#include <map>
#include <vector>

namespace vm::spreadsheets {

using paper::Workbook;

namespace {

// One list run: the workbook's only sheet, written through the cell writer
// in "Times New Roman".
class ListWriter {
public:
    explicit ListWriter(Workbook &book) : book_(book) {}
    void cell(int col, int row, const QString &value, int size, bool bold = false, int align = 0, double width = 0)
    {
        paper::SetExcelCell(book_, 1, paper::ColumnLetters(col), QString::number(row), value,
                            QStringLiteral("Times New Roman"), size, bold, align, false, width);
    }

private:
    Workbook &book_;
};

struct ListHead {
    const char *text;
    double width;
};

struct ListLayout {
    QString report;     // the report's name in messages
    QString title;      // B1
    int headingCol = 5; // the heat heading's column
    int lastCol = 4;    // rows 1 and 2 are centred from B to here
    std::vector<ListHead> heads;
    QString fileName;
};

// The tire maker's name as the lists show it: at most ten characters of
// the name of the code DR_Manuf_1 holds (0 when it holds none).
QString TireOf(const std::map<int, QString> &makers, const db::PaperEntrant &e)
{
    const auto it = makers.find(e.tireMaker.value_or(0));
    return it == makers.end() ? QString() : it->second.left(10).trimmed();
}

QString HeatText(const std::optional<int> &heat)
{
    return heat ? QString::number(*heat) : QString();
}

// The shared start: the heat answer, the event, the tire makers, the title
// rows and the heads. Fills `classes` for the lists by class.
struct ListRun {
    db::PaperworkStore store;
    EventTitle event;
    HeatChoice heats;
    std::map<int, QString> makers;
    QString error;
    explicit ListRun(DbConnection &conn) : store(conn) {}
};

std::optional<ReportOutcome> StartList(const ReportContext &ctx, const QString &answer, const ListLayout &layout,
                                       ListRun &run, Workbook &book)
{
    int maxHeat = 0;
    if (!run.store.maxRunHeat(&maxHeat, &run.error))
        return ReportFailure(layout.report, run.error);
    run.heats = ParseHeatAnswer(answer, maxHeat);
    if (!run.heats.ok()) {
        ReportOutcome refused;
        refused.message = run.heats.error;
        return refused;
    }
    if (!ReadEventTitle(*ctx.conn, &run.event, &run.error) || !run.store.tireMakers(&run.makers, &run.error))
        return ReportFailure(layout.report, run.error);
    ListWriter w(book);
    w.cell(1, 1, layout.title, 14, true);
    w.cell(layout.headingCol, 1, run.heats.heading, 10);
    w.cell(1, 2, run.event.name + QLatin1Char(' ') + run.event.date, 11);
    for (int col = 0; col < int(layout.heads.size()); ++col)
        w.cell(col, 4, QString::fromLatin1(layout.heads[size_t(col)].text), 10, true, 0, layout.heads[size_t(col)].width);
    return std::nullopt;
}

ReportOutcome FinishList(const ReportContext &ctx, const ListLayout &layout, Workbook &book)
{
    paper::Worksheet &s = book.sheet(1);
    s.setAlignment(1, 1, 1, layout.lastCol, paper::xlCenterAcrossSelection);
    s.setAlignment(2, 1, 2, layout.lastCol, paper::xlCenterAcrossSelection);
    ApplyListStyle(s, ctx);
    return FinishWorkbook(book, ctx, layout.fileName, layout.report);
}

// The lists by class: each class of the chosen heats in class order, under
// its category's heading, opened by its header. `entrantRows` writes a
// class's entrants from a row and returns the next free row.
template <typename Rows>
std::optional<ReportOutcome> WriteClasses(const ListLayout &layout, ListRun &run, Workbook &book, int edgeLastCol,
                                          db::EntrantOrder order, Rows entrantRows)
{
    ListWriter w(book);
    std::vector<db::PaperClass> classes;
    if (!run.store.classesOfHeats(run.heats.heats, &classes, &run.error))
        return ReportFailure(layout.report, run.error);
    int row = 5;
    QString category; // the last heading's category id
    bool headed = false;
    for (const db::PaperClass &c : classes) {
        if (!headed || c.category != category) {
            QString name;
            bool found = false;
            if (!run.store.categoryName(c.category, &name, &found, &run.error))
                return ReportFailure(layout.report, run.error);
            if (found) {
                ++row;
                w.cell(0, row, name + QStringLiteral(" Category"), 14, true);
                ++row;
                category = c.category;
                headed = true;
            }
        }
        std::vector<db::PaperEntrant> entrants;
        if (!run.store.entrantsOfClass(c.designation, order, &entrants, &run.error))
            return ReportFailure(layout.report, run.error);
        // Every entrant of the class counts, with a last name or without.
        const int n = int(entrants.size());
        if (n > 0) {
            w.cell(0, row, c.name, 12, true);
            w.cell(3, row, QStringLiteral("Drivers: ") + QString::number(n), 12, true);
            w.cell(4, row, QStringLiteral("Trophies: ") + QString::number(TrophiesForEntries(qint16(std::min(n, 32767)))), 12,
                   true);
            w.cell(5, row, QStringLiteral("Run Heat: ") + HeatText(c.runHeat), 12, true);
            paper::Worksheet &s = book.sheet(1);
            s.setEdge(row, 0, row, edgeLastCol, paper::Edge::Top, paper::LineWeight::Thin);
            s.setEdge(row, 0, row, edgeLastCol, paper::Edge::Bottom, paper::LineWeight::Thin);
            ++row;
        }
        row = entrantRows(c, entrants, row);
    }
    return std::nullopt;
}

QString Bracketed(const QString &other)
{
    return QLatin1Char('[') + other + QLatin1Char(']');
}

} // namespace

ReportOutcome CreateClassListReport(const ReportContext &ctx, const QString &heatAnswer)
{
    const ListLayout layout{QStringLiteral("Class List"), QStringLiteral("Class List"), 5, 4,
                            {{"Nbr", 3.67}, {"Driver's Name", 24.67}, {"Car/Sponsor", 31.56}, {"Tire", 10.56},
                             {"Reg/Division", 12.67}, {"Work Assignment", 14.67}},
                            QStringLiteral("Class List.xlsx")};
    Workbook book(1);
    ListRun run(*ctx.conn);
    if (auto stop = StartList(ctx, heatAnswer, layout, run, book))
        return *stop;
    ListWriter w(book);
    auto rows = [&](const db::PaperClass &, const std::vector<db::PaperEntrant> &entrants, int row) {
        for (const db::PaperEntrant &e : entrants) {
            w.cell(0, row, e.number, 10);
            w.cell(1, row, e.name + QLatin1Char(' ') + e.lastName, 10);
            w.cell(2, row, CarText(e.carYear, e.carMake, e.carModel, e.carColor), 10);
            w.cell(3, row, TireOf(run.makers, e), 10);
            w.cell(4, row, e.region, 10);
            w.cell(5, row, e.workStr, 10);
            if (!e.otherDriver.isEmpty())
                w.cell(0, row + 1, Bracketed(e.otherDriver), 10, false, paper::xlRight);
            w.cell(1, row + 1, e.city + QStringLiteral(", ") + e.state, 10);
            w.cell(2, row + 1, e.sponsor, 10);
            w.cell(4, row + 1, e.division, 10);
            row += 2;
        }
        return row;
    };
    if (auto stop = WriteClasses(layout, run, book, 5, db::EntrantOrder::Stored, rows))
        return *stop;
    return FinishList(ctx, layout, book);
}

ReportOutcome CreateRegistrationListByClass(const ReportContext &ctx, const QString &heatAnswer)
{
    const ListLayout layout{QStringLiteral("Registration List By Class"), QStringLiteral("Registation List"), 6, 5,
                            {{"Nbr", 3.67}, {"Driver's Name", 24.67}, {"Oth", 3.67}, {"Car", 31.56},
                             {"Work Assign", 10.56}, {"Tires", 10.56}, {"Comments", 12.67}},
                            QStringLiteral("Registration List By Class.xlsx")};
    Workbook book(1);
    ListRun run(*ctx.conn);
    if (auto stop = StartList(ctx, heatAnswer, layout, run, book))
        return *stop;
    ListWriter w(book);
    auto rows = [&](const db::PaperClass &c, const std::vector<db::PaperEntrant> &entrants, int row) {
        for (const db::PaperEntrant &e : entrants) {
            w.cell(0, row, e.number, 10);
            w.cell(1, row, e.name + QLatin1Char(' ') + e.lastName, 10);
            if (!e.otherDriver.isEmpty())
                w.cell(2, row, Bracketed(e.otherDriver), 10);
            w.cell(3, row, CarText(e.carYear, e.carMake, e.carModel, e.carColor), 10);
            w.cell(4, row, HeatText(c.runHeat) + QLatin1Char(' ') + e.workStr, 10);
            w.cell(5, row, TireOf(run.makers, e), 10);
            w.cell(6, row, e.comments, 10);
            ++row;
        }
        return row;
    };
    if (auto stop = WriteClasses(layout, run, book, 6, db::EntrantOrder::CarNumberValue, rows))
        return *stop;
    return FinishList(ctx, layout, book);
}

ReportOutcome CreateRegistrationListByLastName(const ReportContext &ctx, const QString &heatAnswer)
{
    const ListLayout layout{QStringLiteral("Registration List By Last Name"), QStringLiteral("Alphabetical Driver List"), 6,
                            5,
                            {{"Driver's Name/Hometown", 23.56}, {"Class", 4.89}, {"Nbr", 3.67}, {"Car/Sponsor", 31.56},
                             {"Tire", 10.56}, {"Reg/Division", 12.67}, {"Work Assign", 10.56}},
                            QStringLiteral("Registration List By Last Name.xlsx")};
    Workbook book(1);
    ListRun run(*ctx.conn);
    if (auto stop = StartList(ctx, heatAnswer, layout, run, book))
        return *stop;
    std::vector<db::PaperEntrant> entrants;
    if (!run.store.entrantsOfHeats(run.heats.heats, &entrants, &run.error))
        return ReportFailure(layout.report, run.error);
    ListWriter w(book);
    int row = 5;
    for (const db::PaperEntrant &e : entrants) {
        w.cell(0, row, e.name + QLatin1Char(' ') + e.lastName, 10);
        w.cell(1, row, e.classDes, 10);
        w.cell(2, row, e.number, 10);
        w.cell(3, row, CarText(e.carYear, e.carMake, e.carModel, e.carColor), 10);
        w.cell(4, row, TireOf(run.makers, e), 10);
        w.cell(5, row, e.region, 10);
        w.cell(6, row, HeatText(e.runHeat) + QLatin1Char(' ') + e.workStr, 10);
        w.cell(0, row + 1, QStringLiteral("      ") + e.city + QStringLiteral(", ") + e.state, 9);
        if (!e.otherDriver.isEmpty())
            w.cell(2, row + 1, Bracketed(e.otherDriver), 9, false, paper::xlRight);
        w.cell(3, row + 1, e.sponsor, 9);
        w.cell(5, row + 1, e.division, 9);
        row += 2;
    }
    return FinishList(ctx, layout, book);
}

} // namespace vm::spreadsheets
