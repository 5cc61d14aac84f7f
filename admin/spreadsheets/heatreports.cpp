// The heat-sheet, results and audit workbooks: small sheets of a title
// block, the answers, one head row and the rows.
#include "heatreports.h"

#include "lanelogs.h"

#include "heats/endofheat.h"
#include "db/stores/readmodels/paperworkstore.h"
#include "db/stores/readmodels/reportsourcestore.h"
#include "db/stores/runs/runstore.h"
#include "results/correctedtime.h"
#include "results/gridorder.h"
#include "results/scoringrules.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace vm::spreadsheets {

using paper::Worksheet;

namespace {

// One sheet of rows under a title block.
struct SmallSheet {
    QString title;
    QString answers; // row 3: what was asked and answered
    QStringList heads;
    struct Row {
        QVariantList cells;
        bool heading = false; // a class or section heading in column A
    };
    std::vector<Row> rows;
    bool boxed = false; // every cell of the rows boxed (forms filled by hand)
    void heading(const QString &text) { rows.push_back({{text}, true}); }
    void row(const QVariantList &cells) { rows.push_back({cells, false}); }
};

ReportOutcome WriteSmallSheet(const ReportContext &ctx, const SmallSheet &sheet, const QString &fileName,
                              const QString &closing = QString())
{
    QString error;
    EventTitle event;
    if (!ReadEventTitle(*ctx.conn, &event, &error))
        return ReportFailure(sheet.title, error);
    paper::Workbook book(1);
    Worksheet &s = book.sheet(1);
    s.setName(sheet.title.left(31));
    const int lastCol = std::max<int>(int(sheet.heads.size()) - 1, 0);
    WriteTitleAndEventBlock(s, sheet.title, event, lastCol, QString());
    if (!sheet.answers.isEmpty()) {
        s.setValue(3, 0, sheet.answers);
        s.cell(3, 0).format.fontSize = 10;
    }
    for (int c = 0; c < sheet.heads.size(); ++c) {
        s.setValue(4, c, sheet.heads[c]);
        s.cell(4, c).format.bold = true;
    }
    int row = 5;
    for (const SmallSheet::Row &r : sheet.rows) {
        for (int c = 0; c < r.cells.size(); ++c) {
            const QVariant &v = r.cells[c];
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            s.setValue(row, c, v);
            if (v.typeId() == QMetaType::Double)
                s.cell(row, c).format.numberFormat = QStringLiteral("0.000");
        }
        if (r.heading) {
            s.cell(row, 0).format.bold = true;
            s.cell(row, 0).format.fontSize = 12;
        } else if (sheet.boxed) {
            for (int c = 0; c <= lastCol; ++c)
                paper::BoxExcelCell(book, 1, paper::ColumnLetters(c), QString::number(row));
        }
        ++row;
    }
    for (int c = 0; c <= lastCol; ++c) {
        s.autoFitColumn(c);
        if (sheet.boxed && s.columnWidth(c).value_or(0) < 8)
            s.setColumnWidth(c, 8);
    }
    ApplyPlainStyle(s);
    s.page().printTitleRows = QStringLiteral("$1:$4");
    return FinishWorkbook(book, ctx, fileName, sheet.title, closing);
}

ReportOutcome Refused(const QString &why)
{
    ReportOutcome out;
    out.message = why;
    return out;
}

QString Driver(const db::PaperEntrant &e)
{
    return e.name + QLatin1Char(' ') + e.lastName;
}

QString Car(const db::PaperEntrant &e)
{
    return QStringList{e.carYear, e.carMake, e.carModel, e.carColor}.join(QLatin1Char(' ')).simplified();
}

QString HeatAnswer(const QString &heats)
{
    const QString t = heats.trimmed();
    return QStringLiteral("Heat: ") + (t.isEmpty() ? QStringLiteral("ALL") : t);
}

std::map<QString, QString> ClassNames(const std::vector<db::PaperClass> &classes)
{
    std::map<QString, QString> out;
    for (const db::PaperClass &c : classes)
        out.emplace(c.designation.trimmed().toUpper(), c.name.isEmpty() ? c.designation.trimmed() : c.name);
    return out;
}

QString ClassHeading(const std::map<QString, QString> &names, const QString &des)
{
    const auto it = names.find(des.trimmed().toUpper());
    return it == names.end() ? des.trimmed() : it->second;
}

// The grid sheets: the audit grid order of the heats, by car number or total.
ReportOutcome GridSheets(const ReportContext &ctx, const QString &heats, bool resultsOrder, const QString &title,
                         const QString &fileName)
{
    QString error;
    if (!SetAuditGridOrder(*ctx.conn, heats.trimmed(), resultsOrder ? kAuditOrderByTotal : 0, &error))
        return ReportFailure(title, error);
    db::PaperworkStore store(*ctx.conn);
    std::vector<db::PaperEntrant> entrants;
    std::vector<db::PaperClass> classes;
    QString runs, name, typeName;
    if (!store.entrants(db::EntrantOrder::GridPosition, &entrants, &error) || !store.classes(&classes, &error)
        || !db::ReportSourceStore(*ctx.conn).eventTexts(&runs, &name, &typeName, &error))
        return ReportFailure(title, error);
    entrants.erase(std::remove_if(entrants.begin(), entrants.end(),
                                  [](const db::PaperEntrant &e) { return e.gridPosition.value_or(0) < 1; }),
                   entrants.end());
    if (entrants.empty())
        return Refused(QStringLiteral("No entrants are on the grid of ") + HeatAnswer(heats).mid(6) + QLatin1Char('.'));
    const int boxes = std::clamp(LeadingNumber(runs), 1, 8);
    SmallSheet sheet;
    sheet.title = title;
    sheet.answers = HeatAnswer(heats);
    sheet.heads = {QStringLiteral("Pos"), QStringLiteral("Car #"), QStringLiteral("Class"), QStringLiteral("Driver"),
                   QStringLiteral("Car")};
    for (int r = 1; r <= boxes; ++r)
        sheet.heads << QStringLiteral("Run %1").arg(r);
    const std::map<QString, QString> names = ClassNames(classes);
    QString current;
    for (const db::PaperEntrant &e : entrants) {
        if (e.classDes.compare(current, Qt::CaseInsensitive) != 0) {
            current = e.classDes;
            sheet.heading(ClassHeading(names, current));
        }
        sheet.row({*e.gridPosition, e.number, e.classDes, Driver(e), Car(e)});
    }
    sheet.boxed = true;
    return WriteSmallSheet(ctx, sheet, fileName);
}

// An audit cell: the raw time, "+" and the cone field when there are
// cones, and the status word.
QString AuditRunText(const ScoringRules &rules, const db::RunRecord &r)
{
    QString text = FormatTime00(r.time);
    if (r.cone > 0)
        text += QStringLiteral("+") + QString::number(r.cone);
    const QString word = StatusWord(rules, r.status);
    if (!word.isEmpty())
        text += QLatin1Char(' ') + word;
    return text;
}

// Entrants with each run in its (course, run number) column.
ReportOutcome AuditSheet(const ReportContext &ctx, const QString &title, const QString &fileName, bool byClass)
{
    QString error;
    db::PaperworkStore store(*ctx.conn);
    std::vector<db::PaperEntrant> entrants;
    std::vector<db::PaperClass> classes;
    std::vector<db::RunRecord> runs;
    ScoringRules rules;
    if (!byClass && !SetAuditGridOrder(*ctx.conn, QString(), 0, &error))
        return ReportFailure(title, error);
    if (!store.entrants(byClass ? db::EntrantOrder::CarNumberValue : db::EntrantOrder::GridPosition, &entrants, &error)
        || !store.classes(&classes, &error) || !db::RunStore(*ctx.conn).eventRunsLean(&runs, &error)
        || !ReadScoringRules(*ctx.conn, &rules, &error))
        return ReportFailure(title, error);
    if (byClass) {
        // Class order, then car number.
        std::map<QString, int> place;
        for (size_t i = 0; i < classes.size(); ++i)
            place.emplace(classes[i].designation.trimmed().toUpper(), int(i));
        auto at = [&place](const db::PaperEntrant &e) {
            const auto it = place.find(e.classDes.toUpper());
            return it == place.end() ? int(place.size()) : it->second;
        };
        std::stable_sort(entrants.begin(), entrants.end(),
                         [&](const db::PaperEntrant &a, const db::PaperEntrant &b) { return at(a) < at(b); });
    } else {
        // Those on the grid in running order, then the rest.
        std::stable_partition(entrants.begin(), entrants.end(),
                              [](const db::PaperEntrant &e) { return e.gridPosition.value_or(0) > 0; });
    }
    std::stable_sort(runs.begin(), runs.end(), [](const db::RunRecord &a, const db::RunRecord &b) {
        if (a.effectiveCourse() != b.effectiveCourse())
            return a.effectiveCourse() < b.effectiveCourse();
        return a.runNumber != b.runNumber ? a.runNumber < b.runNumber : a.id < b.id;
    });
    std::set<std::pair<int, int>> runSlots;
    std::map<QString, std::vector<const db::RunRecord *>> byCar;
    for (const db::RunRecord &r : runs) {
        runSlots.insert({r.effectiveCourse(), r.runNumber});
        byCar[CarKey(r.classDes, r.carNumber)].push_back(&r);
    }
    const bool courses = !runSlots.empty() && runSlots.begin()->first != runSlots.rbegin()->first;
    SmallSheet sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Pos"), QStringLiteral("Car #"), QStringLiteral("Class"), QStringLiteral("Driver")};
    std::map<std::pair<int, int>, int> column;
    for (const auto &slot : runSlots) {
        column[slot] = int(sheet.heads.size());
        sheet.heads << (courses ? QStringLiteral("C%1 R%2").arg(slot.first).arg(slot.second)
                                : QStringLiteral("Run %1").arg(slot.second));
    }
    const std::map<QString, QString> names = ClassNames(classes);
    QString current;
    for (const db::PaperEntrant &e : entrants) {
        if (byClass && e.classDes.compare(current, Qt::CaseInsensitive) != 0) {
            current = e.classDes;
            sheet.heading(ClassHeading(names, current));
        }
        QVariantList cells(sheet.heads.size());
        if (!byClass && e.gridPosition.value_or(0) > 0)
            cells[0] = *e.gridPosition;
        cells[1] = e.number;
        cells[2] = e.classDes;
        cells[3] = Driver(e);
        const auto mine = byCar.find(CarKey(e.classDes, e.number));
        if (mine != byCar.end())
            for (const db::RunRecord *r : mine->second) {
                QVariant &cell = cells[column[{r->effectiveCourse(), r->runNumber}]];
                const QString text = AuditRunText(rules, *r);
                cell = cell.isNull() ? text : cell.toString() + QStringLiteral(" / ") + text;
            }
        sheet.row(cells);
    }
    return WriteSmallSheet(ctx, sheet, fileName);
}

// The time answers of a log report; a message when either is not a time.
std::optional<ReportOutcome> ReadTimes(const QString &from, const QString &to, LogTime *a, LogTime *b)
{
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
        return Refused(QString()); // cancelled
    for (const auto &[text, out] : {std::pair{from, a}, std::pair{to, b}})
        if (!ParseLogTime(text, out))
            return Refused(QStringLiteral("\"%1\" is not a time. Enter hh:mm:ss or mm/dd/yyyy hh:mm:ss.").arg(text.trimmed()));
    return std::nullopt;
}

QString Unreadable(int count, const QString &path)
{
    return count == 0 ? QString()
                      : QStringLiteral("%1 line(s) of %2 did not read as log lines and were left out.").arg(count).arg(path);
}

QStringList RunHeads()
{
    return {QStringLiteral("Time Stamp"), QStringLiteral("Lane"),    QStringLiteral("Car #"),
            QStringLiteral("Class"),      QStringLiteral("Time"),    QStringLiteral("RT"),
            QStringLiteral("Red Light"),  QStringLiteral("Dial-in"), QStringLiteral("Breakout"),
            QStringLiteral("60 ft"),      QStringLiteral("Win/Lose"), QStringLiteral("By")};
}

QVariantList RunCells(const LaneRunRecord &r)
{
    QVariantList cells{r.stamp, r.lane.simplified(), r.car, r.classDes};
    for (const QString &v : r.values)
        cells << v;
    return cells;
}

} // namespace

bool ParseLogTime(const QString &text, LogTime *out)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})\\s+)?([0-9]{1,2}):([0-9]{2}):([0-9]{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    LogTime t;
    t.time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.time.isValid())
        return false;
    if (!m.captured(3).isEmpty()) {
        t.date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (!t.date.isValid())
            return false;
    }
    *out = t;
    return true;
}

bool WithinLogTimes(const QDateTime &when, const LogTime &from, const LogTime &to)
{
    // Whole seconds: an entry at 10:00:05.42 is within "to 10:00:05".
    const QTime time = QTime(when.time().hour(), when.time().minute(), when.time().second());
    auto after = [&](const LogTime &t) {
        return t.date.isNull() ? time >= t.time : QDateTime(when.date(), time) >= QDateTime(t.date, t.time);
    };
    auto before = [&](const LogTime &t) {
        return t.date.isNull() ? time <= t.time : QDateTime(when.date(), time) <= QDateTime(t.date, t.time);
    };
    return after(from) && before(to);
}

ReportOutcome CreateTourGridSheetsCarOrder(const ReportContext &ctx, const QString &heats)
{
    return GridSheets(ctx, heats, false, QStringLiteral("Grid Sheets - Car Order"),
                      QStringLiteral("Grid Sheets - Car Order.xlsx"));
}

ReportOutcome CreateTourGridSheetsResultsOrder(const ReportContext &ctx, const QString &heats)
{
    return GridSheets(ctx, heats, true, QStringLiteral("Grid Sheets - Results Order"),
                      QStringLiteral("Grid Sheets - Results Order.xlsx"));
}

ReportOutcome CreateKastrelGridSheets(const ReportContext &ctx, const QString &heats)
{
    return GridSheets(ctx, heats, false, QStringLiteral("Grid Sheets - Car Order"),
                      QStringLiteral("Grid Sheets - Car Order.xlsx"));
}

ReportOutcome CreateAuditReport(const ReportContext &ctx)
{
    return AuditSheet(ctx, QStringLiteral("Audit Results"), QStringLiteral("Audit Results.xlsx"), false);
}

ReportOutcome CreateKastrelAuditSheets(const ReportContext &ctx)
{
    return AuditSheet(ctx, QStringLiteral("Audit - Car Order"), QStringLiteral("Audit - Car Order.xlsx"), true);
}

ReportOutcome CreateIncidentSheets(const ReportContext &ctx, const QString &heats)
{
    SmallSheet sheet;
    sheet.title = QStringLiteral("Course Incident Sheet");
    sheet.answers = HeatAnswer(heats) + QStringLiteral("    Station: ______    Worker: ____________________");
    sheet.heads = {QStringLiteral("Car #"), QStringLiteral("Class"),      QStringLiteral("Run"),
                   QStringLiteral("Cones"), QStringLiteral("Gates"),      QStringLiteral("DNF"),
                   QStringLiteral("Off Course"), QStringLiteral("Notes")};
    sheet.boxed = true;
    for (int i = 0; i < 30; ++i)
        sheet.row(QVariantList(sheet.heads.size()));
    return WriteSmallSheet(ctx, sheet, QStringLiteral("Incident Sheets.xlsx"));
}

ReportOutcome CreateDoubleCrossResults(const ReportContext &ctx)
{
    const QString title = QStringLiteral("DoubleCross Results");
    QString error;
    db::PaperworkStore store(*ctx.conn);
    std::vector<db::PaperClass> classes;
    std::vector<db::RunRecord> runs;
    ScoringRules rules;
    if (!store.classes(&classes, &error) || !db::RunStore(*ctx.conn).eventRunsLean(&runs, &error)
        || !ReadScoringRules(*ctx.conn, &rules, &error))
        return ReportFailure(title, error);
    // Each car's best clean corrected time of courses 1 and 2.
    std::map<std::pair<QString, int>, qint64> best;
    for (const db::RunRecord &r : runs) {
        if (r.status != StatClean)
            continue;
        const qint64 ms = CorrectedTimeMs(rules, r.time, r.cone, r.status);
        auto [it, added] = best.emplace(std::pair{CarKey(r.classDes, r.carNumber), r.effectiveCourse()}, ms);
        if (!added)
            it->second = std::min(it->second, ms);
    }
    SmallSheet sheet;
    sheet.title = title;
    sheet.heads = {QStringLiteral("Pos"),      QStringLiteral("Car #"),    QStringLiteral("Driver"),
                   QStringLiteral("Course 1"), QStringLiteral("Course 2"), QStringLiteral("Total")};
    for (const db::PaperClass &c : classes) {
        std::vector<db::PaperEntrant> entrants;
        if (!store.entrantsOfClass(c.designation, db::EntrantOrder::FinishPosition, &entrants, &error))
            return ReportFailure(title, error);
        if (entrants.empty())
            continue;
        // Placed entrants first, then those without a place.
        std::stable_partition(entrants.begin(), entrants.end(), [](const db::PaperEntrant &e) {
            return e.finishPosition && *e.finishPosition > 0 && *e.finishPosition < 10000;
        });
        sheet.heading(c.name.isEmpty() ? c.designation.trimmed() : c.name);
        for (const db::PaperEntrant &e : entrants) {
            QVariantList cells;
            const bool placed = e.finishPosition && *e.finishPosition > 0 && *e.finishPosition < 10000;
            cells << (placed ? QVariant(*e.finishPosition) : QVariant()) << e.number << Driver(e);
            for (int course : {1, 2}) {
                const auto it = best.find({CarKey(e.classDes, e.number), course});
                cells << (it == best.end() ? QVariant() : QVariant(FromMs(it->second)));
            }
            cells << (e.total && *e.total < kVoidTime ? QVariant(*e.total) : QVariant());
            sheet.row(cells);
        }
    }
    return WriteSmallSheet(ctx, sheet, QStringLiteral("DoubleCross Results.xlsx"));
}

ReportOutcome CreateKastrelEndOfHeatReport(const ReportContext &ctx, const QString &heats, const QString &day)
{
    const QString title = QStringLiteral("End of Heat Report");
    const QString d = day.trimmed();
    if (d.isEmpty())
        return Refused(QString()); // cancelled
    if (d != QLatin1String("1") && d != QLatin1String("2"))
        return Refused(QStringLiteral("\"%1\" is not a day. Enter 1 or 2.").arg(d));
    vm::heats::EndOfHeatCheck check(*ctx.conn);
    QString error;
    if (!check.check(heats.trimmed(), d.toInt() - 1, &error))
        return ReportFailure(title, error);
    if (check.findings().empty())
        return Refused(vm::heats::EndOfHeatCheck::completeMessage());
    SmallSheet sheet;
    sheet.title = title;
    sheet.answers = HeatAnswer(heats) + QStringLiteral("    Day: ") + d;
    sheet.heads = {QStringLiteral("Car #"), QStringLiteral("Class"), QStringLiteral("Driver"), QStringLiteral("Missing")};
    for (const vm::heats::MissingRuns &m : check.findings()) {
        QStringList runs;
        for (int r : m.runs)
            runs << QStringLiteral("Run %1").arg(r);
        sheet.row({m.carNumber, m.classDes, m.firstName + QLatin1Char(' ') + m.lastName,
                   m.all() ? QStringLiteral("ALL RUNS") : runs.join(QStringLiteral(", "))});
    }
    return WriteSmallSheet(ctx, sheet, QStringLiteral("End of Heat Report.xlsx"));
}

ReportOutcome CreateKastrelRunOrder(const ReportContext &ctx, const QString &orderColumn)
{
    // Only the two order columns the menu names; nothing else reaches a statement.
    const bool carOrder = orderColumn.compare(QLatin1String("DR_GRID_POSN"), Qt::CaseInsensitive) == 0;
    const bool resultsOrder = orderColumn.compare(QLatin1String("DR_FIN_POS"), Qt::CaseInsensitive) == 0;
    const QString title = resultsOrder ? QStringLiteral("Run Order - Results Order") : QStringLiteral("Run Order - Car Order");
    if (!carOrder && !resultsOrder)
        return ReportFailure(title, QStringLiteral("The run order cannot be ordered by ") + orderColumn);
    QString error;
    std::vector<db::PaperEntrant> entrants;
    if (!db::PaperworkStore(*ctx.conn).entrants(carOrder ? db::EntrantOrder::GridPosition : db::EntrantOrder::FinishPosition,
                                                &entrants, &error))
        return ReportFailure(title, error);
    SmallSheet sheet;
    sheet.title = title;
    sheet.heads = {carOrder ? QStringLiteral("Grid") : QStringLiteral("Pos"), QStringLiteral("Car #"),
                   QStringLiteral("Class"), QStringLiteral("Driver"), QStringLiteral("Car")};
    for (const db::PaperEntrant &e : entrants) {
        const std::optional<int> at = carOrder ? e.gridPosition : e.finishPosition;
        const bool shown = at && *at > 0 && *at < 10000;
        sheet.row({shown ? QVariant(*at) : QVariant(), e.number, e.classDes, Driver(e), Car(e)});
    }
    return WriteSmallSheet(ctx, sheet, title + QStringLiteral(".xlsx"));
}

ReportOutcome CreateKastrelLogAudit(const ReportContext &ctx, const QString &count)
{
    const QString title = QStringLiteral("Kas Log Audit");
    const QString t = count.trimmed();
    if (t.isEmpty())
        return Refused(QString()); // cancelled
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,6}$"));
    if (!whole.match(t).hasMatch() || t.toInt() < 1)
        return Refused(QStringLiteral("\"%1\" is not a number of records.").arg(t));
    LaneRunFile file;
    QString error;
    if (!ReadLaneRunFile(ctx.eventFile, &file, &error))
        return ReportFailure(title, error);
    SmallSheet sheet;
    sheet.title = title;
    sheet.answers = QStringLiteral("Last %1 lane records").arg(t);
    sheet.heads = RunHeads();
    const size_t n = std::min<size_t>(size_t(t.toInt()), file.runs.size());
    for (size_t i = file.runs.size() - n; i < file.runs.size(); ++i)
        sheet.row(RunCells(file.runs[i]));
    return WriteSmallSheet(ctx, sheet, QStringLiteral("Kas Log Audit.xlsx"), Unreadable(file.unreadable, file.path));
}

ReportOutcome CreateKastrelStartFinishLog(const ReportContext &ctx, const QString &from, const QString &to)
{
    const QString title = QStringLiteral("Kas Log Audit Start-Finish");
    LogTime a, b;
    if (auto stop = ReadTimes(from, to, &a, &b))
        return *stop;
    TreeLogFile log;
    QString error;
    if (!ReadTreeLog(ctx.eventFile, &log, &error))
        return ReportFailure(title, error);
    SmallSheet sheet;
    sheet.title = title;
    sheet.answers = QStringLiteral("From %1 to %2").arg(from.trimmed(), to.trimmed());
    sheet.heads = {QStringLiteral("Time Stamp"), QStringLiteral("Line"), QStringLiteral("Timer Line")};
    for (const TreeLogEntry &e : log.entries) {
        if (e.text.isEmpty() || !WithinLogTimes(e.when, a, b))
            continue;
        const QChar kind = e.text.front();
        const bool start = kind == u'7' || kind == u'X' || kind == u'U';
        const bool finish = kind == u'3' || kind == u'Y' || kind == u'V';
        if (start || finish)
            sheet.row({e.stamp, start ? QStringLiteral("Start") : QStringLiteral("Finish"), e.text});
    }
    return WriteSmallSheet(ctx, sheet, QStringLiteral("Kas Log Audit Start-Finish.xlsx"),
                           Unreadable(log.unreadable, log.path));
}

ReportOutcome CreateKastrelCarClassLookup(const ReportContext &ctx, const QString &cars)
{
    const QString title = QStringLiteral("Car-Class from LOG File");
    QStringList wanted;
    static const QRegularExpression token(QStringLiteral("^[0-9A-Za-z]{1,8}$"));
    for (const QString &part : cars.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString car = part.trimmed();
        if (car.isEmpty())
            continue;
        if (!token.match(car).hasMatch())
            return Refused(QStringLiteral("\"%1\" is not a car number.").arg(car));
        wanted << car.toUpper();
    }
    if (wanted.isEmpty())
        return Refused(QString()); // cancelled
    LaneRunFile file;
    TreeLogFile log;
    QString error;
    if (!ReadLaneRunFile(ctx.eventFile, &file, &error))
        return ReportFailure(title, error);
    QString treeError;
    const bool haveLog = ReadTreeLog(ctx.eventFile, &log, &treeError);
    SmallSheet sheet;
    sheet.title = title;
    sheet.answers = QStringLiteral("Cars: ") + wanted.join(QStringLiteral(", "));
    sheet.heads = RunHeads();
    sheet.heading(QStringLiteral("Lane records"));
    for (const LaneRunRecord &r : file.runs)
        if (wanted.contains(r.car.toUpper()))
            sheet.row(RunCells(r));
    sheet.heading(QStringLiteral("Tree log"));
    QStringList closing{Unreadable(file.unreadable, file.path)};
    if (haveLog) {
        QStringList escaped;
        for (const QString &c : wanted)
            escaped << QRegularExpression::escape(c);
        const QRegularExpression mention(QStringLiteral("(^|[^0-9A-Za-z])(") + escaped.join(QLatin1Char('|'))
                                             + QStringLiteral(")($|[^0-9A-Za-z])"),
                                         QRegularExpression::CaseInsensitiveOption);
        for (const TreeLogEntry &e : log.entries)
            if (mention.match(e.text).hasMatch())
                sheet.row({e.stamp, e.text});
        closing << Unreadable(log.unreadable, log.path);
    } else {
        closing << treeError;
    }
    closing.removeAll(QString());
    return WriteSmallSheet(ctx, sheet, QStringLiteral("Car-Class from LOG File.xlsx"), closing.join(QLatin1Char('\n')));
}

ReportOutcome CreateTimerLogReport(const ReportContext &ctx, const QString &from, const QString &to)
{
    const QString title = QStringLiteral("Timer Log");
    LogTime a, b;
    if (auto stop = ReadTimes(from, to, &a, &b))
        return *stop;
    TreeLogFile log;
    QString error;
    if (!ReadTreeLog(ctx.eventFile, &log, &error))
        return ReportFailure(title, error);
    SmallSheet sheet;
    sheet.title = title;
    sheet.answers = QStringLiteral("From %1 to %2").arg(from.trimmed(), to.trimmed());
    sheet.heads = {QStringLiteral("Time Stamp"), QStringLiteral("Entry")};
    for (const TreeLogEntry &e : log.entries)
        if (WithinLogTimes(e.when, a, b))
            sheet.row({e.stamp, e.text});
    return WriteSmallSheet(ctx, sheet, QStringLiteral("Timer Log.xlsx"), Unreadable(log.unreadable, log.path));
}

} // namespace vm::spreadsheets
