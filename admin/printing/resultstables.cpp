#include "resultstables.h"

#include "core/customerrules.h"
#include "core/numformat.h"
#include "core/scoredtime.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/driver/reportmarkstore.h"
#include "db/stores/readmodels/resultstablestore.h"
#include "db/stores/reports/crrunsstore.h"
#include "results/classranking.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vm::printing {

namespace {

using db::CrRunsRow;
using db::ResultsTableEntrant;
using db::ResultsTableRun;
using db::ResultsTableSource;

const QString kAudit = QStringLiteral("resaud.rpt");
const QString kRt60 = QStringLiteral("reskasrt60.rpt");
const QString kShootout = QStringLiteral("OzmRes3SS.rpt");
const QString kLastChance = QStringLiteral("OzmRes3LCQ.rpt");
const QChar kSoftHyphen(0x00AD);

QString fmt(double v, const char *mask)
{
    return FormatNumber(v, QLatin1String(mask));
}

// Tables read once and looked up by key.
struct Source {
    ResultsTableSource data;
    QHash<QString, const db::ResultsTableClass *> classes;       // first row of each designation
    QHash<QString, std::vector<const ResultsTableRun *>> runsOf; // by member number, in CT_ID order
    bool chair = false;
    bool endurance = false;

    bool read(DbConnection &event, QString *error)
    {
        if (!db::ResultsTableStore(event).read(&data, error))
            return false;
        for (const db::ResultsTableClass &c : data.classes)
            if (!classes.contains(c.designation))
                classes.insert(c.designation, &c);
        for (const ResultsTableRun &r : data.runs) {
            runsOf[r.memberId].push_back(&r);
            maxCourse_ = std::max(maxCourse_, r.course);
        }
        chair = customer::IsNorvaleChair(data.chair);
        endurance = chair && data.course1.toUpper() == QLatin1String("ENDURANCE");
        return true;
    }
    // The highest CT_CourseNum in CombTimes, 0 when it has no run (of the
    // runs read once above).
    int GetMaxCombTimesMaxCourse() const { return maxCourse_; }
    const db::ResultsTableClass *cls(const QString &designation) const { return classes.value(designation, nullptr); }
    std::vector<const ResultsTableRun *> runs(const QString &member, int course, bool byRunNumber) const
    {
        std::vector<const ResultsTableRun *> out;
        const auto it = runsOf.constFind(member);
        if (it == runsOf.constEnd())
            return out;
        for (const ResultsTableRun *r : *it)
            if (r->course == course)
                out.push_back(r);
        std::stable_sort(out.begin(), out.end(), [byRunNumber](const ResultsTableRun *a, const ResultsTableRun *b) {
            return byRunNumber ? a->runNumber < b->runNumber : a->order < b->order;
        });
        return out;
    }
    int lastCourseOf(const QString &member) const
    {
        int last = 0;
        const auto it = runsOf.constFind(member);
        if (it != runsOf.constEnd())
            for (const ResultsTableRun *r : *it)
                last = std::max(last, r->course);
        return last > 0 ? last : 1;
    }
    // The index an indexed class's car is scored with: its index class's
    // (1 when that class is unknown).
    double realIndex(const ResultsTableEntrant &e) const
    {
        const db::ResultsTableClass *c = cls(e.classDes);
        if (c && c->scoring == 1) {
            const db::ResultsTableClass *ic = cls(e.indexClassDes.trimmed());
            return ic ? ic->index.value_or(0) : 1.0;
        }
        return c ? c->index.value_or(0) : 1.0;
    }

private:
    int maxCourse_ = 0;
};

// Car numbers as numbers when both are (any number), else as text.
RankOptions carNumberTies()
{
    RankOptions options;
    options.textLess = CodeUnitLess;
    return options;
}

struct Ranked {
    ResultsTableEntrant *entrant;
    double time; // NaN: no time, placed behind every time
};

// Finishing positions of every entrant in its class (Motorkhana: by the sum
// of its course bests, also its total), written into `entrants` and
// returned as the Driver writes to make.
void rankEntrants(Source &src, int family, std::vector<std::pair<QString, int>> *positions,
                  std::vector<std::pair<QString, double>> *totals)
{
    std::vector<Ranked> rows;
    if (family == 9) {
        // One sum per member, over its runs whatever car number they carry.
        QHash<QString, double> sums;
        for (auto it = src.runsOf.constBegin(); it != src.runsOf.constEnd(); ++it) {
            QHash<int, double> best;
            for (const ResultsTableRun *r : it.value()) {
                const double v = Val(r->corrected);
                auto b = best.find(r->course);
                if (b == best.end())
                    best.insert(r->course, v);
                else if (v < *b)
                    *b = v;
            }
            double sum = 0;
            for (double v : best)
                sum += v;
            sums.insert(it.key(), sum);
        }
        for (ResultsTableEntrant &e : src.data.entrants)
            rows.push_back({&e, sums.value(e.memberId, 9999.0)});
    } else {
        for (ResultsTableEntrant &e : src.data.entrants) {
            if (!src.cls(e.classDes))
                continue;
            const double t = e.best1 && e.best2 ? (*e.best1 + *e.best2) * src.realIndex(e)
                                                : std::numeric_limits<double>::quiet_NaN();
            rows.push_back({&e, t});
        }
    }
    // By class (as stored), time, car number; without a time behind every
    // time of the class.
    std::vector<RankEntry> entries;
    entries.reserve(rows.size());
    for (const Ranked &r : rows) {
        RankEntry e;
        e.group = r.entrant->classDes;
        e.timed = !std::isnan(r.time);
        e.time = e.timed ? r.time : 0;
        SetCarTie(e, r.entrant->number, CarNumberForm::AnyNumber);
        entries.push_back(e);
    }
    const ClassOrder order = RankEntries(entries, carNumberTies());
    for (int i : order.order) {
        const Ranked &r = rows[size_t(i)];
        positions->emplace_back(r.entrant->memberId, order.place[size_t(i)]);
        if (family == 9)
            totals->emplace_back(r.entrant->memberId, r.time);
    }
    // Every row of a member number takes the position written last.
    QHash<QString, int> finalPos;
    for (const auto &[member, pos] : *positions)
        finalPos.insert(member, pos);
    QHash<QString, double> finalTotal;
    for (const auto &[member, total] : *totals)
        finalTotal.insert(member, total);
    for (ResultsTableEntrant &e : src.data.entrants) {
        const auto p = finalPos.constFind(e.memberId);
        if (p != finalPos.constEnd())
            e.finPos = *p;
        const auto t = finalTotal.constFind(e.memberId);
        if (t != finalTotal.constEnd())
            e.total = *t;
    }
}

// The entrants the request covers, by DR_ID.
bool selectEntrants(DbConnection &event, Source &src, const reports::PrintRequest &request,
                    std::vector<ResultsTableEntrant *> *out, QString *error)
{
    QSet<qint64> chosen;
    const bool filtered = !request.filter.isEmpty();
    if (filtered) {
        QVector<db::DriverKey> keys;
        if (!db::DriverStore(event).keysMatching(request.filter, &keys, error))
            return false;
        for (const db::DriverKey &k : keys)
            chosen.insert(k.id);
    }
    const bool heats = request.runHeat > 0 || request.workHeat > 0;
    for (ResultsTableEntrant &e : src.data.entrants) {
        if (filtered && !chosen.contains(e.id))
            continue;
        if (heats) {
            const db::ResultsTableClass *c = src.cls(e.classDes);
            if (!c || (request.runHeat > 0 && c->runHeat != request.runHeat)
                || (request.workHeat > 0 && c->workHeat != request.workHeat))
                continue;
        }
        out->push_back(&e);
    }
    return true;
}

void orderByPosition(std::vector<ResultsTableEntrant *> &entrants)
{
    entrants = InRankedOrder(std::move(entrants), [](const ResultsTableEntrant *e) {
        RankEntry r;
        r.group = e->classDes;
        r.time = e->finPos.value_or(0);
        SetCarTie(r, e->number, CarNumberForm::AnyNumber);
        return r;
    }, carNumberTies());
}

// One row being filled: cells by column (1-based), refused past col50.
struct RowCells {
    CrRunsRow row;
    bool overflow = false;
    RowCells() { row.cols = QStringList(db::kCrRunsColumns, QString()); }
    void set(int column, const QString &text)
    {
        if (column < 1 || column > db::kCrRunsColumns) {
            overflow = true;
            return;
        }
        row.cols[column - 1] = text;
    }
    QString at(int column) const { return row.cols.value(column - 1); }
    void key(const ResultsTableRun &r)
    {
        row.memberId = r.memberId;
        row.number = r.number;
        row.classDes = r.classDes;
    }
    void keyOf(const ResultsTableEntrant &e)
    {
        if (row.memberId.isNull() && row.number.isNull() && row.classDes.isNull()) {
            row.memberId = e.memberId;
            row.number = e.number;
            row.classDes = e.classDes;
        }
    }
};

QString overflowText(const ResultsTableEntrant &e)
{
    return QStringLiteral("The results table has no room for all runs of car ") + e.number.trimmed()
           + QStringLiteral(" in class ") + e.classDes.trimmed() + QStringLiteral("; nothing was written.");
}

// Writes the positions (and totals) and the rows as one unit of work.
bool writeAll(DbConnection &event, const std::vector<std::pair<QString, int>> &positions,
              const std::vector<std::pair<QString, double>> &totals, const std::vector<QString> &emptyTotals,
              const std::vector<CrRunsRow> *rows, QString *error)
{
    QString workError;
    const TxResult tx = RunInTransaction(event, [&] {
        db::ReportMarkStore marks(event);
        for (const auto &[member, pos] : positions)
            if (!marks.setFinishOfMember(member, pos, &workError))
                return false;
        for (const auto &[member, total] : totals)
            if (!marks.setTotalOfMember(member, total, &workError))
                return false;
        for (const QString &member : emptyTotals)
            if (!marks.setTotalOfMember(member, StoredBest(ScoredTime()), &workError))
                return false;
        return !rows || db::CrRunsStore(event).replace(*rows, &workError);
    });
    if (!tx.committed()) {
        if (error)
            *error = tx.describe(workError);
        return false;
    }
    return true;
}

QString statusWord(const std::optional<int> &stat)
{
    switch (stat.value_or(0)) {
    case 2:
        return QStringLiteral("DNF");
    case 3:
        return QStringLiteral("DSQ");
    case 4:
        return QStringLiteral("RL");
    case 8:
        return QStringLiteral("DNS");
    default:
        return QString();
    }
}

// The cell of a run whose corrected time holds "DNF" (shown with its time
// when the event shows DNF times).
QString dnfCell(const ResultsTableRun &r, int p, bool showDnf)
{
    if (!showDnf)
        return QStringLiteral("DNF");
    if (p <= 2) {
        if (!r.time || *r.time == 0)
            return QStringLiteral("DNF");
        return NumberText(*r.time).replace(QLatin1Char('.'), kSoftHyphen);
    }
    return r.corrected.left(p - 2).replace(QLatin1Char('.'), kSoftHyphen);
}

} // namespace

QString FormatElapsedTime(const QString &form, const QString &seconds)
{
    const double v = Val(seconds);
    const qint64 ms = qint64(std::llround(std::fabs(v) * 1000.0));
    const qint64 h = ms / 3600000;
    const qint64 m = ms / 60000 % 60;
    const qint64 s = ms / 1000 % 60;
    const qint64 thousandths = ms % 1000;
    const QString hm = QString::number(h) + QLatin1Char(':') + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    const QString f = form.toUpper();
    if (f == QLatin1String("H:MM.SS"))
        return hm + QLatin1Char('.') + ss;
    if (f == QLatin1String("H:MM:SS"))
        return hm + QLatin1Char(':') + ss;
    if (f == QLatin1String("H:MM:SS.MMM"))
        return hm + QLatin1Char(':') + ss + QLatin1Char('.') + QStringLiteral("%1").arg(thousandths, 3, 10, QLatin1Char('0'));
    return QString();
}

namespace {

// A run's status text: its time (with the penalties the family or layout
// shows) when it ran, else the status word.
QString runStatus(const ResultsTableRun &r, int family, const QString &file)
{
    const int stat = r.stat.value_or(0);
    const int cone = r.cone.value_or(0);
    const QString raw = r.time ? fmt(*r.time, "00.000") : QString();
    QString status;
    if (stat == 1) {
        if (family == 2) {
            status = r.time && (*r.time == 999.99 || *r.time == 999.999) ? QStringLiteral("DNS") : raw;
        } else if (family == 9) {
            const QString t = fmt(Val(r.corrected), "00.000");
            if (cone >= 1)
                status = t + QLatin1Char('+') + QString::number(cone);
            else if (r.penalty.isEmpty())
                status = t;
            else if (r.penalty.startsWith(QLatin1Char('+')))
                status = t + r.penalty;
            else
                status = t + QLatin1Char('+') + r.penalty;
        } else {
            status = raw;
            if (file == kAudit && cone > 0)
                status += QLatin1Char('+') + QString::number(cone);
        }
    } else {
        status = statusWord(r.stat);
    }
    return status;
}

// A run's cell, by layout and family, from its status and corrected time
// (family 6: the lap's own time, from the previous run's time, kept in
// previous).
QString runCell(const ResultsTableRun &r, const QString &status, const Source &src, int family, const QString &file,
                bool twoLane, double &previous)
{
    QString cell;
    const qsizetype dnf = r.corrected.indexOf(QLatin1String("DNF"));
    if (file == kAudit) {
        cell = status + QStringLiteral("\r\n");
    } else if (file == kRt60) {
        cell = r.corrected;
    } else if (family == 2) {
        cell = status == QLatin1String("DNS") ? status : r.corrected;
    } else if (family == 9) {
        cell = status;
    } else if (dnf >= 0) {
        cell = dnfCell(r, int(dnf) + 1, src.data.showDnfTimes);
    } else if (!src.chair) {
        cell = r.corrected;
    } else if (src.endurance) {
        cell = FormatElapsedTime(QStringLiteral("H:MM:SS.mmm"), r.corrected);
    } else if (family == 6) {
        const double v = Val(r.corrected);
        cell = fmt(previous != 0 ? v - previous : v, "00.000");
        previous = r.time.value_or(0);
    } else {
        cell = r.corrected;
    }
    // A rerun reads "RRN" but in two-lane events, where "RL" is the lane's red light.
    if (!twoLane && (cell == QLatin1String("RL") || cell == QLatin1String("RRN")))
        cell = QStringLiteral("RRN");
    return cell;
}

// The reaction and 60-foot times of a run, each bold where it is the best
// of the course's runs.
QString rt60Cell(const ResultsTableRun &r, const std::vector<const ResultsTableRun *> &runs)
{
    double bestRt = 0, best60 = 0;
    for (const ResultsTableRun *o : runs) {
        if (o->rt && *o->rt > 0.499 && (bestRt == 0 || *o->rt < bestRt))
            bestRt = *o->rt;
        if (o->sixty && *o->sixty > 0.100 && (best60 == 0 || *o->sixty < best60))
            best60 = *o->sixty;
    }
    const double rt = r.rt.value_or(0), sixty = r.sixty.value_or(0);
    QString t = QStringLiteral("[");
    if (rt == bestRt)
        t += QStringLiteral("<font size=1><b>") + fmt(rt, ".000") + QStringLiteral("</b>/");
    else
        t += QStringLiteral("<font size=1>") + fmt(rt, ".000") + QLatin1Char('/');
    if (sixty == best60)
        t += QStringLiteral("<b>") + fmt(sixty, ".000") + QStringLiteral("</b></font>");
    else
        t += fmt(sixty, ".000") + QStringLiteral("</font>");
    return t + QLatin1Char(']');
}

// A shoot-out or last-chance layout's course and its best, raw and indexed.
void setShootoutCells(RowCells &cells, const Source &src, const ResultsTableEntrant &e, const QString &file)
{
    const int k = file == kShootout ? 1 : file == kLastChance ? 2 : 0;
    cells.set(49, QString::number(k));
    double best = 0;
    for (const ResultsTableRun *o : src.runs(e.memberId, k, false)) {
        const double v = Val(o->corrected);
        if (v > 0 && (best == 0 || v < best))
            best = v;
    }
    if (best > 0) {
        const QString inx = e.indexClassDes.trimmed();
        const db::ResultsTableClass *ic = inx.isEmpty() ? nullptr : src.cls(inx);
        const double factor = inx.isEmpty() ? 1.0 : ic ? ic->index.value_or(0) : -1.0;
        cells.set(50, fmt(best * factor, "00.000"));
        cells.set(48, fmt(best, "00.000"));
    } else {
        cells.set(50, NumberText(9999.998));
    }
}

// A two-lane indexed class's index class and the indexed gap to the car
// above, whose indexed total is kept in prevIndexTotal.
void setIndexGap(RowCells &cells, const Source &src, const ResultsTableEntrant &e, double &prevIndexTotal)
{
    const db::ResultsTableClass *cl = src.cls(e.classDes);
    if (cl && cl->scoring == 1) {
        const db::ResultsTableClass *ic = src.cls(e.indexClassDes.trimmed());
        const double idx = ic ? ic->index.value_or(0) : 1.0;
        const double total = e.total.value_or(0);
        cells.set(14, e.indexClassDes.trimmed());
        QString gap;
        if (e.finPos.value_or(0) != 1 && idx != 0) {
            const double g = total - prevIndexTotal / idx;
            if (g <= 8000)
                gap = QLatin1Char('(') + fmt(g, "0.000") + QLatin1Char(')');
        }
        cells.set(15, gap);
        prevIndexTotal = Val(fmt(total * idx, "000.000"));
    }
}

} // namespace

bool ResultsTables::fillRows(DbConnection &event, const ResultsTableContext &ctx, int c,
                             const reports::PrintRequest &request, QString *error)
{
    Source src;
    if (!src.read(event, error))
        return false;
    const int family = ctx.family;
    const QString &file = ctx.layoutFile;
    std::vector<std::pair<QString, int>> positions;
    std::vector<std::pair<QString, double>> totals;
    rankEntrants(src, family, &positions, &totals);

    std::vector<ResultsTableEntrant *> chosen;
    if (!selectEntrants(event, src, request, &chosen, error))
        return false;
    orderByPosition(chosen);
    if (chosen.empty())
        return writeAll(event, positions, totals, {}, nullptr, error);

    std::vector<QString> emptyTotals;
    for (const ResultsTableEntrant *e : chosen)
        if (!e->total)
            emptyTotals.push_back(e->memberId);

    // Motorkhana: each course takes as many cells as the most runs any
    // selected entrant has on one course (two at least), so no run
    // overwrites the next course's first.
    int motorkhanaWidth = 2;
    if (family == 9)
        for (const ResultsTableEntrant *e : chosen)
            for (int n = 1; n <= std::max(1, src.GetMaxCombTimesMaxCourse()); ++n)
                motorkhanaWidth = std::max(motorkhanaWidth, int(src.runs(e->memberId, n, true).size()));
    const int lastRunColumn = family == 9 && !src.data.courseNames.empty() ? 35 : db::kCrRunsColumns;
    const bool twoLane = family == 1;

    std::vector<CrRunsRow> rows;
    rows.reserve(chosen.size());
    double prevIndexTotal = prevIndexTotal_;
    for (const ResultsTableEntrant *e : chosen) {
        RowCells cells;
        int col = 2;
        int first = 1;
        int last = src.lastCourseOf(e->memberId);
        if (family == 5 && file == kShootout)
            first = last = 1;
        else if (family == 5 && file == kLastChance)
            first = last = 2;
        else if (family == 9)
            last = std::max(1, src.GetMaxCombTimesMaxCourse());
        const bool noLeftLane = twoLane && src.runs(e->memberId, 1, false).empty();
        int maxRunColumn = 0;
        for (int n = first; n <= last; ++n) {
            if (noLeftLane)
                col = std::max(col, c + 2);
            const std::vector<const ResultsTableRun *> runs = src.runs(e->memberId, n, family == 6 || family == 9);
            if (family == 9 && !runs.empty())
                col = 2 + (n - 1) * motorkhanaWidth;
            double previous = 0;
            for (const ResultsTableRun *r : runs) {
                const int j = col;
                maxRunColumn = std::max(maxRunColumn, j);
                cells.key(*r);
                const QString status = runStatus(*r, family, file);
                const QString cell = runCell(*r, status, src, family, file, twoLane, previous);
                cells.set(j, cell);
                if (file == kRt60)
                    cells.set(j + 12, rt60Cell(*r, runs));
                if (family == 5)
                    setShootoutCells(cells, src, *e, file);
                if (family == 9) {
                    int k = 36;
                    for (const auto &[number, name] : src.data.courseNames)
                        if (number <= src.GetMaxCombTimesMaxCourse())
                            cells.set(k++, name);
                }
                col = j + 1;
            }
            if (!runs.empty() && family != 9 && col != 2)
                col = 2 + ((col - 2 + c - 1) / c) * c;
            if (twoLane && col < c + 2)
                col = c + 2;
        }
        if (twoLane && file != kRt60)
            setIndexGap(cells, src, *e, prevIndexTotal);
        if (cells.overflow || maxRunColumn > lastRunColumn
            || (twoLane && file != kRt60 && maxRunColumn >= 14 && src.cls(e->classDes)
                && src.cls(e->classDes)->scoring == 1)) {
            if (error)
                *error = overflowText(*e);
            return false;
        }
        cells.keyOf(*e);
        rows.push_back(std::move(cells.row));
    }
    if (!writeAll(event, positions, totals, emptyTotals, &rows, error))
        return false;
    prevIndexTotal_ = prevIndexTotal;
    return true;
}

bool ResultsTables::fillMultiline(DbConnection &event, const ResultsTableContext &ctx, int mode,
                                  const reports::PrintRequest &request, QString *error)
{
    Source src;
    if (!src.read(event, error))
        return false;
    std::vector<ResultsTableEntrant *> chosen;
    if (!selectEntrants(event, src, request, &chosen, error))
        return false;
    if (chosen.empty())
        return true;
    const bool audit = ctx.layoutFile == kAudit;
    const int lastColumn = mode + 1;
    if (mode < 1 || lastColumn > db::kCrRunsColumns) {
        if (error)
            *error = QStringLiteral("A results table cannot hold ") + QString::number(mode) + QStringLiteral(" runs a line.");
        return false;
    }
    std::vector<CrRunsRow> rows;
    rows.reserve(chosen.size());
    for (const ResultsTableEntrant *e : chosen) {
        RowCells cells;
        const int last = src.lastCourseOf(e->memberId);
        for (int n = 1; n <= last; ++n) {
            const std::vector<const ResultsTableRun *> runs = src.runs(e->memberId, n, false);
            int col = 2;
            for (const ResultsTableRun *r : runs) {
                cells.key(*r);
                QString text;
                if (audit) {
                    const int cone = r->cone.value_or(0);
                    const QString raw = r->time ? fmt(*r->time, "00.000") : QString();
                    switch (r->stat.value_or(0)) {
                    case 1:
                        text = raw;
                        if (cone >= 1 && cone <= 99)
                            text += QLatin1Char('+') + QString::number(cone);
                        else if (cone >= 100)
                            text += QLatin1Char('+') + QString::number(cone % 100) + QLatin1Char('+')
                                    + QString::number(cone / 100);
                        break;
                    case 2:
                        text = src.data.showDnfTimes ? raw + QStringLiteral("+DNF") : QStringLiteral("DNF");
                        break;
                    default:
                        text = statusWord(r->stat);
                        break;
                    }
                } else {
                    text = r->corrected;
                }
                cells.set(col, cells.at(col) + text + QStringLiteral("\r\n"));
                if (++col > lastColumn)
                    col = 2;
            }
            if (!runs.empty() && col != 2)
                for (; col <= lastColumn; ++col)
                    cells.set(col, cells.at(col) + QStringLiteral("\r\n"));
        }
        cells.keyOf(*e);
        rows.push_back(std::move(cells.row));
    }
    return writeAll(event, {}, {}, {}, &rows, error);
}

bool ResultsTables::fillColumns(DbConnection &event, const ResultsTableContext &, const reports::PrintRequest &request,
                                QString *error)
{
    Source src;
    if (!src.read(event, error))
        return false;
    std::vector<std::pair<QString, int>> positions;
    std::vector<std::pair<QString, double>> totals;
    rankEntrants(src, 1, &positions, &totals);
    std::vector<ResultsTableEntrant *> chosen;
    if (!selectEntrants(event, src, request, &chosen, error))
        return false;
    orderByPosition(chosen);
    if (chosen.empty())
        return writeAll(event, positions, totals, {}, nullptr, error);
    std::vector<QString> emptyTotals;
    for (const ResultsTableEntrant *e : chosen)
        if (!e->total)
            emptyTotals.push_back(e->memberId);

    constexpr int kRightLane = 26;
    std::vector<CrRunsRow> rows;
    rows.reserve(chosen.size());
    for (const ResultsTableEntrant *e : chosen) {
        RowCells cells;
        const int last = src.lastCourseOf(e->memberId);
        for (int n = 1; n <= last; ++n) {
            int col = n == 1 ? 2 : kRightLane;
            const int end = n == 1 ? kRightLane - 1 : db::kCrRunsColumns;
            for (const ResultsTableRun *r : src.runs(e->memberId, n, false)) {
                // A long left lane is refused rather than run into the right lane.
                if (col > end) {
                    if (error)
                        *error = overflowText(*e);
                    return false;
                }
                cells.key(*r);
                QString cell;
                const qsizetype dnf = r->corrected.indexOf(QLatin1String("DNF"));
                if (dnf >= 0)
                    cell = src.data.showDnfTimes && dnf + 1 >= 3
                               ? QStringLiteral("<font size=2><s>") + r->corrected.left(dnf - 1) + QStringLiteral("</s>")
                               : QStringLiteral("DNF");
                else if (src.endurance)
                    cell = FormatElapsedTime(QStringLiteral("H:MM:SS.mmm"), r->corrected);
                else
                    cell = r->corrected;
                cells.set(col++, cell);
            }
        }
        cells.keyOf(*e);
        rows.push_back(std::move(cells.row));
    }
    return writeAll(event, positions, totals, emptyTotals, &rows, error);
}

} // namespace vm::printing
