// The sponsor contingency workbooks: the pace contingency report of a
// two-day event and the sign-up list of every entry, both reading the
// sign-up letters of the master database.
#include "paperworktexts.h"
#include "reports.h"

#include "db/stores/master/contingencystore.h"
#include "db/stores/readmodels/paperworkstore.h"
#include "db/stores/runs/runstore.h"
#include "results/correctedtime.h"
#include "results/scoringrules.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace vm::spreadsheets {

using paper::SetExcelCell;
using paper::Worksheet;

namespace {

const QString kNoMaster = QStringLiteral("The master database is not open.");

struct PaceRow {
    QString name, number, classDes;
    std::array<qint64, 3> ms{}; // fastest to slowest
    bool signedUp = false;
    qint64 spread() const { return ms[2] - ms[0]; }
};

using RunsByCar = std::map<std::pair<QString, int>, std::vector<const db::RunRecord *>>;

// Each car's runs of a course by run number.
RunsByCar runsByCar(std::vector<db::RunRecord> &runs)
{
    std::stable_sort(runs.begin(), runs.end(), [](const db::RunRecord &a, const db::RunRecord &b) {
        return a.runNumber != b.runNumber ? a.runNumber < b.runNumber : a.id < b.id;
    });
    RunsByCar byCar;
    for (const db::RunRecord &r : runs)
        byCar[{CarKey(r.classDes, r.carNumber), r.effectiveCourse()}].push_back(&r);
    return byCar;
}

// The title, the event block and the column heads of a day's sheet.
void writePaceHeads(paper::Workbook &book, int sheet, const PaperworkTexts &texts, const EventTitle &event)
{
    WriteTitleAndEventBlock(book.sheet(sheet), texts.paceTitle, event, 7, QString());
    const char *heads[] = {"Name", "Car #", "Class", "Fastest", " ", "Slowest", "Signed", "Total Diff"};
    for (int c = 0; c < 8; ++c) {
        const double width = (c >= 3 && c <= 5) ? 8 : c == 6 ? 6.25 : 0;
        SetExcelCell(book, sheet, paper::ColumnLetters(c), QStringLiteral("4"), QLatin1String(heads[c]), QString(), 12,
                     true, 0, false, width);
    }
}

// The sponsor's own penalty: 2 s a cone, the cone column a plain count,
// whatever the event's cone and gate penalties are.
constexpr qint64 kPaceConePenaltyMs = 2000;

// The entrant's row of a day: its first three runs of the day's course, all
// clean, fastest first; none otherwise. The sign-up is left to the caller.
std::optional<PaceRow> paceRowOf(const db::PaperEntrant &e, const RunsByCar &byCar, int course)
{
    const auto found = byCar.find({CarKey(e.classDes, e.number), course});
    if (found == byCar.end() || found->second.size() < 3)
        return std::nullopt;
    PaceRow row;
    bool clean = true;
    for (int r = 0; r < 3; ++r) {
        const db::RunRecord &run = *found->second[size_t(r)];
        clean = clean && run.status == StatClean;
        row.ms[size_t(r)] = PenaltySum(ToMs(run.time), qint64(run.cone), kPaceConePenaltyMs);
    }
    if (!clean)
        return std::nullopt;
    std::sort(row.ms.begin(), row.ms.end());
    row.name = (e.name + QLatin1Char(' ') + e.lastName).trimmed();
    row.number = e.number;
    row.classDes = e.classDes;
    return row;
}

// The rows of a day's sheet from line 5, with the spread as the sheet's own
// formula, slowest minus fastest.
void writePaceRows(Worksheet &s, const std::vector<PaceRow> &rows)
{
    int at = 5;
    for (const PaceRow &r : rows) {
        s.setValue(at, 0, r.name);
        s.setValue(at, 1, r.number);
        s.setValue(at, 2, r.classDes);
        for (int c = 0; c < 3; ++c)
            s.setValue(at, 3 + c, double(r.ms[size_t(c)]) / 1000.0);
        s.setValue(at, 6, r.signedUp ? QStringLiteral("X") : QString());
        s.cell(at, 6).format.alignment = paper::xlCenter;
        s.setFormula(at, 7, QStringLiteral("=F%1-D%1").arg(at), double(r.spread()) / 1000.0);
        for (int c = 3; c <= 7; ++c)
            if (c != 6)
                s.cell(at, c).format.numberFormat = QStringLiteral("0.000");
        ++at;
    }
}

} // namespace

ReportOutcome CreatePaceContingencyReport(const ReportContext &ctx)
{
    DbConnection *master = ctx.master;
    const QString report = QStringLiteral("Pace Contingency");
    if (!master) {
        ReportOutcome out;
        out.message = kNoMaster;
        return out;
    }
    QString error;
    PaperworkTexts texts;
    if (!ReadPaperworkTexts(&texts, &error))
        return ReportFailure(report, error);
    EventTitle event;
    std::vector<db::PaperEntrant> entrants;
    std::vector<db::RunRecord> runs;
    if (!ReadEventTitle(*ctx.conn, &event, &error)
        || !db::PaperworkStore(*ctx.conn).entrants(db::EntrantOrder::Stored, &entrants, &error)
        || !db::RunStore(*ctx.conn).eventRunsLean(&runs, &error))
        return ReportFailure(report, error);
    const RunsByCar byCar = runsByCar(runs);

    db::ContingencyStore signUps(*master);
    std::map<QString, std::optional<QString>> letters; // by member number
    QStringList withoutMaster;

    paper::Workbook book;
    book.deleteSheet(3);
    while (book.sheetCount() < 2)
        book.addSheet();
    book.sheet(1).setName(QStringLiteral("Saturday"));
    book.sheet(2).setName(QStringLiteral("Sunday"));
    for (int sheet = 1; sheet <= 2; ++sheet) {
        Worksheet &s = book.sheet(sheet);
        writePaceHeads(book, sheet, texts, event);
        std::vector<PaceRow> rows;
        for (const db::PaperEntrant &e : entrants) {
            std::optional<PaceRow> row = paceRowOf(e, byCar, sheet);
            if (!row)
                continue;
            auto known = letters.find(e.memberId);
            if (known == letters.end()) {
                QString readError;
                // An entrant without a member number has no master row.
                std::optional<QString> l =
                    e.memberId.isEmpty() ? std::nullopt : signUps.signUpOf(e.memberId, &readError);
                if (!readError.isEmpty())
                    return ReportFailure(report, readError);
                known = letters.emplace(e.memberId, l).first;
            }
            if (!known->second) {
                const QString who = row->number + QLatin1Char(' ') + row->classDes + QLatin1Char(' ') + row->name;
                if (!withoutMaster.contains(who))
                    withoutMaster << who;
            }
            row->signedUp = known->second && known->second->contains(texts.paceLetter);
            rows.push_back(*row);
        }
        // Smallest spread first; equal spreads as the entrants are stored.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const PaceRow &a, const PaceRow &b) { return a.spread() < b.spread(); });
        writePaceRows(s, rows);
        for (int c = 0; c < 8; ++c)
            s.autoFitColumn(c);
        SetExcelCell(book, sheet, QStringLiteral("E"), QStringLiteral("4"), QStringLiteral(" "), QString(), 12, true, 0,
                     false, 8);
        ApplyPlainStyle(s);
    }
    QString closing;
    if (!withoutMaster.isEmpty())
        closing = QStringLiteral("Names from this event must be added to the Kurvo Master DB before running the PACE "
                                 "Report. Listed without their sign-up:\n")
                  + withoutMaster.join(QLatin1Char('\n'));
    return FinishWorkbook(book, ctx, QStringLiteral("Pace Contingency.xlsx"), report, closing);
}

ReportOutcome CreateContingencyList(const ReportContext &ctx)
{
    DbConnection *master = ctx.master;
    const QString report = QStringLiteral("Contingency List");
    if (!master) {
        ReportOutcome out;
        out.message = kNoMaster;
        return out;
    }
    QString error;
    PaperworkTexts texts;
    EventTitle event;
    std::vector<db::PaperEntrant> entrants;
    if (!ReadPaperworkTexts(&texts, &error) || !ReadEventTitle(*ctx.conn, &event, &error)
        || !db::PaperworkStore(*ctx.conn).entrants(db::EntrantOrder::LastName, &entrants, &error))
        return ReportFailure(report, error);
    paper::Workbook book;
    Worksheet &s = book.sheet(1);
    ApplyCompactStyle(s);
    const QString times = QStringLiteral("Times New Roman");
    WriteTitleAndEventBlock(s, report, event, 11, times);
    const std::pair<const char *, double> person[] = {{"Name", 14.11},   {"", 15},      {"ZOVA #", 8.56}, {"Address", 24.67},
                                                      {"City", 12.22},  {"State", 4.11}, {"Zip", 6.44}};
    int col = 0;
    for (const auto &[head, width] : person)
        SetExcelCell(book, 1, paper::ColumnLetters(col++), QStringLiteral("3"), QLatin1String(head), times, 10, true, 0,
                     false, width);
    for (const PaperworkTexts::Programme &p : texts.programmes)
        SetExcelCell(book, 1, paper::ColumnLetters(col++), QStringLiteral("3"), p.head, times, 10, true, 0, false,
                     p.width);
    db::ContingencyStore signUps(*master);
    const QString tick = QString(QChar(0x221A)); // a check mark every standard font draws
    int row = 4;
    for (const db::PaperEntrant &e : entrants) {
        // As stored, blanks kept; the zip's first five characters.
        const db::PaperEntrant::AsStored &p = e.stored;
        const QString values[] = {p.name, p.lastName, p.memberId, p.address, p.city, p.state, p.zip.left(5)};
        for (int c = 0; c < 7; ++c)
            if (!values[c].isEmpty())
                s.setValue(row, c, values[c]);
        QString readError;
        const std::optional<QString> letters =
            e.memberId.isEmpty() ? std::nullopt : signUps.signUpOf(e.memberId, &readError);
        if (!readError.isEmpty())
            return ReportFailure(report, readError);
        if (letters)
            for (size_t p = 0; p < texts.programmes.size(); ++p)
                if (letters->contains(texts.programmes[p].letter)) {
                    const QString column = paper::ColumnLetters(7 + int(p));
                    SetExcelCell(book, 1, column, QString::number(row), tick, QString(), 12, true, paper::xlCenter,
                                 false, 0);
                }
        ++row;
    }
    return FinishWorkbook(book, ctx, QStringLiteral("Contingency List.xlsx"), report);
}

} // namespace vm::spreadsheets
