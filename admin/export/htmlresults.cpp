#include "htmlresults.h"

#include "core/datafile.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/scoredtime.h"
#include "core/profile.h"
#include "core/safefile.h"
#include "core/textcipher.h"
#include "core/textutil.h"
#include "results/classranking.h"
#include "results/correctedtime.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vm::resultspages {

namespace {

const QString kRunCell = QStringLiteral("<TD valign=\"top\" nowrap=\"\">");

int whole(const QString &text)
{
    return int(RoundHalfEven(Val(text)));
}

bool sameTime(double a, double b)
{
    return std::fabs(a - b) < 0.0005;
}

QString esc(const QString &text)
{
    return HtmlEscape(text);
}

// The runs of each member, in run order.
QHash<QString, std::vector<const PageRun *>> runsByMember(const PageData &data)
{
    QHash<QString, std::vector<const PageRun *>> out;
    for (const PageRun &r : data.runs)
        out[r.memberId].push_back(&r);
    for (auto &list : out)
        std::stable_sort(list.begin(), list.end(), [](const PageRun *a, const PageRun *b) { return a->order < b->order; });
    return out;
}

// The lowest corrected time of the member's clean runs on a course; none
// when there is none.
std::optional<double> cleanBest(const std::vector<const PageRun *> *runs, int course)
{
    std::optional<double> best;
    if (runs)
        for (const PageRun *r : *runs) {
            if (r->course != course || whole(r->stat) != 1)
                continue;
            const double v = Val(r->correctedTime);
            if (!best || v < *best)
                best = v;
        }
    return best;
}

// What a missing best counts in the raw and ZDX times: more than any time.
double dayFigure(std::optional<double> best)
{
    return best.value_or(9999);
}

double factorOf(const PageClass *c)
{
    return c && c->index ? *c->index : 1.0;
}

QDate runDate(const QString &stamp)
{
    const QString t = stamp.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    const QString day = blank < 0 ? t : t.left(blank);
    QDate d = QDate::fromString(day, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(day, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(day.left(10), Qt::ISODate);
    return d;
}

QString entryKey(const QString &classDes, const QString &number)
{
    return DesignationKey(classDes) + QLatin1Char('\x1f') + number.trimmed();
}

// The first Driver row of each class and car number.
QHash<QString, const PageDriver *> firstEntries(const PageData &data)
{
    QHash<QString, const PageDriver *> out;
    for (const PageDriver &d : data.drivers) {
        const QString k = entryKey(d.classDes, d.number);
        if (!out.contains(k))
            out.insert(k, &d);
    }
    return out;
}

// The entries of each class.
QHash<QString, int> classCounts(const PageData &data)
{
    QHash<QString, int> out;
    for (const PageDriver &d : data.drivers)
        ++out[DesignationKey(d.classDes)];
    return out;
}

QString rowClass(int n)
{
    return n % 2 ? QStringLiteral("<TR class=\"whiterow\">") : QStringLiteral("<TR class=\"grayrow\">");
}

QString fullName(const PageDriver &d)
{
    return d.name + QLatin1Char(' ') + d.lastName;
}

QString carText(const PageDriver &d)
{
    return d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel;
}

int entriesOf(const PageData &data, const QString &shownDes)
{
    const QString key = DesignationKey(shownDes);
    int n = 0;
    for (const PageDriver &d : data.drivers)
        if (DesignationKey(d.classDes) == key)
            ++n;
    return n;
}

int entriesOf(const QHash<QString, int> &counts, const QString &shownDes)
{
    return counts.value(DesignationKey(shownDes));
}

} // namespace

bool ClassFilter::passes(const QString &classDes) const
{
    if (!active())
        return true;
    const QString key = DesignationKey(classDes);
    const bool listed = std::any_of(items.begin(), items.end(), [&](const QString &i) { return DesignationKey(i) == key; });
    return exclude ? !listed : listed;
}

int GetTrophyCount(int entries)
{
    if (entries <= 0)
        return 0; // no entrant, no trophy
    if (entries <= 3)
        return 1;
    if (entries >= 4 && entries <= 6)
        return 2;
    if (entries >= 7 && entries <= 9)
        return 3;
    return int(std::floor((entries - 10) / 4.0)) + 4;
}

bool DetectEventDays(const PageData &data, const PageSettings &settings)
{
    // Every style but two courses summed counts one day.
    if (settings.rules.style != 1)
        return true;
    QDate first, last;
    for (const PageRun &r : data.runs) {
        const QDate d = runDate(r.timeStamp);
        if (!d.isValid())
            continue;
        if (!first.isValid() || d < first)
            first = d;
        if (!last.isValid() || d > last)
            last = d;
    }
    if (!first.isValid())
        return false;
    return first == last;
}

std::vector<ResultRow> BuildResultRows(const PageData &data, const PageSettings &settings, int reportType,
                                       const ClassFilter &filter)
{
    const int family = settings.rules.family;
    const auto runs = runsByMember(data);
    const bool oneDay = family != 1 && family != 2 ? DetectEventDays(data, settings) : true;
    std::vector<ResultRow> rows;
    rows.reserve(data.drivers.size());
    for (const PageDriver &d : data.drivers) {
        const PageClass *own = data.classOf(d.classDes);
        const bool hasInx = !d.classInxDes.trimmed().isEmpty();
        const PageClass *inx = hasInx ? data.classOf(d.classInxDes) : nullptr;
        ResultRow r;
        r.driver = &d;
        r.classScoring = own ? own->scoring : 0;
        const auto it = runs.constFind(d.memberId);
        const std::vector<const PageRun *> *mine = it == runs.constEnd() ? nullptr : &*it;
        if (family == 1) {
            r.bestDay1 = cleanBest(mine, 1);
            r.bestDay2 = cleanBest(mine, 2);
            r.bestCombTime = dayFigure(r.bestDay1) + dayFigure(r.bestDay2);
            // An index class the event does not hold leaves the entry unindexed.
            r.realZdxIdx = inx ? factorOf(inx) : 1.0;
        } else if (family == 2) {
            if (d.bestCourse1 && *d.bestCourse1 > 0)
                r.bestDay1 = *d.bestCourse1;
            r.bestCombTime = dayFigure(r.bestDay1);
            r.realZdxIdx = inx ? factorOf(inx) : factorOf(own);
        } else {
            if (!own || !filter.passes(d.classDes))
                continue;
            r.bestDay1 = cleanBest(mine, 1);
            r.bestDay2 = cleanBest(mine, 2);
            r.bestCombTime = oneDay ? dayFigure(r.bestDay1) : dayFigure(r.bestDay1) + dayFigure(r.bestDay2);
            if (!hasInx || !inx || !own->adjustment || *own->adjustment == 0)
                r.realZdxIdx = factorOf(own);
            else
                r.realZdxIdx = factorOf(inx) * *own->adjustment;
        }

        r.actualClassTime = r.bestCombTime * r.realZdxIdx;
        rows.push_back(r);
    }
    QHash<const PageDriver *, std::pair<int, double>> keys;
    for (const ResultRow &r : rows) {
        const PageClass *c = data.classOf(r.driver->classDes);
        keys.insert(r.driver, {c ? c->arrayPosition : std::numeric_limits<int>::max(), Val(r.driver->number)});
    }
    // The full results by class (in the class list's order but for two-lane
    // events), class time, car number (two-lane: as read); the raw and index
    // results by the time alone, RallyCross then by car number.
    return InRankedOrder(std::move(rows), [&](const ResultRow &r) {
        const auto [arrayPos, number] = keys.value(r.driver);
        RankEntry e;
        if (reportType == FullResults) {
            e.groupOrder = family != 1 ? arrayPos : 0;
            e.group = r.driver->classDes;
            e.time = r.actualClassTime;
            e.car = family != 1 ? number : 0;
        } else {
            e.time = reportType == RawResults ? r.bestCombTime : r.actualClassTime;
            e.car = family == 2 ? number : 0;
        }
        return e;
    });
}

QString LoadHtmlTemplate(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QString();
    const QString text = DecipherText(ReadDataFile(path));
    return text.isNull() ? QStringLiteral("") : text;
}

QString FillTemplate(const QString &templ, const PageData &data, const PageSettings &settings, const QString &title)
{
    if (templ.isNull())
        return QString();
    int withTimes = 0;
    for (const PageDriver &d : data.drivers)
        if (d.total && *d.total < 8888)
            ++withTimes;
    QString out = templ;
    out.replace(QLatin1String("%CLUB%"), esc(settings.clubName));
    out.replace(QLatin1String("%TITLE%"), esc(title));
    out.replace(QLatin1String("%EVENTNAME%"), esc(data.eventName));
    out.replace(QLatin1String("%EVENTDATE%"), esc(data.eventDate));
    out.replace(QLatin1String("%TOTALREG%"), QString::number(int(data.drivers.size())));
    out.replace(QLatin1String("%WITHTIMES%"), QString::number(withTimes));
    return out;
}

double GetBestCorrectedTime(const std::vector<const PageRun *> &memberRuns, int course)
{
    std::optional<double> best;
    for (const PageRun *r : memberRuns) {
        if (r->course != course || whole(r->stat) == 2)
            continue;
        const QString word = r->correctedTime.trimmed();
        if (word == QLatin1String("DNF") || word == QLatin1String("DSQ") || word == QLatin1String("DNS")
            || word == QLatin1String("RL"))
            continue;
        // A run without a time (a rerun's "RRN", an empty or zero text) is
        // no best: it would hide the car's real best from the bold mark.
        const double v = Val(r->correctedTime);
        if (v <= 0)
            continue;
        if (!best || v < *best)
            best = v;
    }
    return StoredBest(best);
}

QString FormatRunCell(const PageRun &run, const std::vector<const PageRun *> &memberRuns, const PageSettings &settings)
{
    const ScoringRules &rules = settings.rules;
    const double t = Val(run.time);
    const int s = whole(run.stat);
    const int c = whole(run.cone);
    const bool gates = rules.gatesCounted() && c > 99;
    // The cone field holds gates in its whole hundreds and cones in the rest.
    const int cones = gates ? c % 100 : c;
    const int gateCount = gates ? c / 100 : 0;
    const double corrected = PenaltySum(t, cones, gateCount, rules.conePenalty, rules.gatePenalty);
    QString m;
    if (t >= 999) {
        m = QStringLiteral("      ");
    } else {
        switch (s) {
        case 1: m = FormatNumber(corrected, QStringLiteral("#00.000")); break;
        case 2: m = QStringLiteral("DNF"); break;
        case 3: m = QStringLiteral("DSQ"); break;
        case 4: m = rules.family == 1 ? QStringLiteral("RL") : QStringLiteral("RRN"); break;
        case 8: m = QStringLiteral("DNS"); break;
        default: break;
        }
    }
    QString text = m;
    if (!m.trimmed().isEmpty() && sameTime(Val(m), GetBestCorrectedTime(memberRuns, run.course)))
        text = QStringLiteral("<b>") + m + QStringLiteral("</b>");
    else if (m == QLatin1String("DNF") && rules.showDnfTimes)
        text = QStringLiteral("<s>") + FormatNumber(corrected, QStringLiteral("#00.000")) + QStringLiteral("</s>");
    if (c != 0) {
        QString penalty = QString::number(c);
        if (gates)
            penalty = rules.family == 1 ? QStringLiteral("%1,%2").arg(cones).arg(gateCount)
                                        : QStringLiteral("%1c%2g").arg(cones).arg(gateCount);
        text += QLatin1Char('(') + penalty + QLatin1Char(')');
    }
    if (text.trimmed().isEmpty())
        return QStringLiteral("&nbsp;");
    return text;
}

QString WriteClassHeaderRow(const PageData &data, const QString &shownDes, int runColumns)
{
    const int entries = entriesOf(data, shownDes);
    const int trophies = entries > 0 ? GetTrophyCount(entries) : 0;
    const PageClass *c = data.classOf(shownDes);
    if (!c)
        return QString();
    QString out = QStringLiteral("<TR class=\"grayrow\">") + kCrLf;
    out += QStringLiteral("<TH nowrap=\"\" rowspan=\"1\" colspan=\"5\" align=\"left\">") + esc(shownDes) + QStringLiteral(" - ")
           + esc(c->name) + QStringLiteral(" - Entries:") + QString::number(entries) + QStringLiteral(" Trophies:")
           + QString::number(trophies) + QStringLiteral("</TH>") + QStringLiteral("<TH nowrap=\"\">Times</TH>") + kCrLf;
    for (int i = 1; i < runColumns; ++i)
        out += QStringLiteral("<TH nowrap=\"\"></TH>") + kCrLf;
    out += QStringLiteral("<TH nowrap=\"\">     Total</TH>") + kCrLf + QStringLiteral("<TH nowrap=\"\">      Diff </TH>") + kCrLf
           + QStringLiteral("</TR>") + kCrLf;
    return out;
}

QString WriteFullHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings,
                             const std::vector<ResultRow> &rows, const ClassFilter &filter,
                             const std::function<void(const QString &)> &status)
{
    QString out = FillTemplate(templ, data, settings, QStringLiteral("Final Results"));
    if (out.isNull())
        return QString();
    const auto runs = runsByMember(data);
    // The run columns: the most runs any one member has (in the listed
    // classes when the dialog gave a class filter).
    QHash<QString, int> runCounts;
    int runColumns = 0;
    for (const PageRun &r : data.runs)
        if (filter.passes(r.classDes))
            runColumns = std::max(runColumns, ++runCounts[r.memberId]);

    const QHash<QString, const PageDriver *> entries = firstEntries(data);
    const QHash<QString, int> counts = classCounts(data);
    bool first = true;
    QString current, shown;
    int scoring = 0, trophies = 0, position = 1;
    double previous = 0;
    for (const ResultRow &row : rows) {
        const PageDriver &d = *row.driver;
        if (first || d.classDes != current) {
            first = false;
            current = d.classDes;
            shown = d.classDes.trimmed();
            if (status)
                status(QStringLiteral("Generating Results....") + shown);
            out += WriteClassHeaderRow(data, shown, runColumns);
            const PageClass *c = data.classOf(shown);
            scoring = c && c->scoring > 0 ? c->scoring : 0;
            const int n = entriesOf(counts, shown);
            trophies = n > 0 ? GetTrophyCount(n) : 0;
            position = 1;
            previous = 0;
        }
        out += rowClass(position);
        out += QStringLiteral("<TD align=\"center\">") + QString::number(position)
               + (position <= trophies ? QStringLiteral("T</TD>") : QStringLiteral("</TD>")) + kCrLf;
        QString classText = shown;
        if (scoring != 0) {
            const PageDriver *o = entries.value(entryKey(shown, d.number));
            if (o && !o->classInxDes.trimmed().isEmpty())
                classText = o->classInxDes.trimmed();
        }
        out += QStringLiteral("<TD align=\"right\">") + esc(classText) + QStringLiteral("</TD>") + kCrLf;
        out += QStringLiteral("<TD align=\"right\">") + esc(d.number.trimmed()) + QStringLiteral("</TD>") + kCrLf;
        out += QStringLiteral("<TD nowrap=\"\" align=\"left\">") + esc(d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed())
               + QStringLiteral("</TD>") + kCrLf;
        out += QStringLiteral("<TD nowrap=\"\" align=\"left\">") + esc(carText(d)) + QStringLiteral("</TD>") + kCrLf;
        const auto it = runs.constFind(d.memberId);
        int cells = 0;
        if (it != runs.constEnd())
            for (const PageRun *r : *it) {
                out += kRunCell + FormatRunCell(*r, *it, settings) + QStringLiteral("</TD>") + kCrLf;
                ++cells;
            }
        for (; cells < runColumns; ++cells)
            out += kRunCell + QStringLiteral("&nbsp") + QStringLiteral("</TD>") + kCrLf;
        if (row.actualClassTime > 5999 || std::isnan(row.actualClassTime)) {
            out += kRunCell + QStringLiteral("<b>No Time</b></TD>") + kCrLf;
            out += kRunCell + QStringLiteral("<b> - </b></TD>") + kCrLf;
        } else {
            const double total = scoring == 1 ? row.actualClassTime : row.bestCombTime;
            const QString t = FormatNumber(total, QStringLiteral("##0.000"));
            out += kRunCell + QStringLiteral("<b>") + t + QStringLiteral("</b></TD>") + kCrLf;
            if (previous != 0)
                out += kRunCell + QLatin1Char('(') + FormatNumber(Val(t) - previous, QStringLiteral("#0.000"))
                       + QStringLiteral(")</TD>") + kCrLf;
            else
                out += kRunCell + QStringLiteral("&nbsp;</TD>") + kCrLf;
            previous = Val(t);
        }
        out += QStringLiteral("</TR>") + kCrLf;
        ++position;
    }
    out += QStringLiteral("</Table>") + kCrLf;
    return out;
}

QString WriteTopTimesOfDay(const PageData &data, const PageSettings &settings, const std::vector<ResultRow> &rows)
{
    auto totalRow = [](const QString &cls, const QString &label, const PageDriver &d) {
        return QStringLiteral("<tr class=\"") + cls + QStringLiteral("\">") + QStringLiteral("<td align=\"left\" nowrap=\"\"")
               + QStringLiteral("><b>") + esc(label) + QStringLiteral("</b></td>") + QStringLiteral("<td align=\"right\"> ")
               + NumberText(d.total.value_or(0)) + QStringLiteral("</td>") + QStringLiteral("<td align=\"right\"> ")
               + esc(d.classDes) + QStringLiteral("</td>") + QStringLiteral("<td align=\"left\"> ") + esc(d.number)
               + QStringLiteral("</td>") + QStringLiteral("<td nowrap=\"\"> ") + esc(fullName(d)) + QStringLiteral("</td>")
               + QStringLiteral("</tr>");
    };
    // The first Driver row (in table order) of the smallest total above 0
    // among the rows `take` accepts.
    auto fastest = [&](const std::function<bool(const PageDriver &)> &take) -> const PageDriver * {
        const PageDriver *best = nullptr;
        for (const PageDriver &d : data.drivers)
            if (d.total && *d.total > 0 && take(d) && (!best || *d.total < *best->total))
                best = &d;
        return best;
    };
    QString out = QStringLiteral("<br><br><table width=\"80%\" cellpadding=\"3\" style=\"border-collapse: collapse\" border=\"1\" "
                                 "align=\"center\"><tbody>");
    out += QStringLiteral("<tr class=\"grayrow\">") + QStringLiteral("<th nowrap=\"\" align=\"center\">Top Times Of Day</th>")
           + QStringLiteral("<th nowrap=\"\" align=\"right\">  Time  </th>") + QStringLiteral("<th nowrap=\"\" align=\"right\">Class</th>")
           + QStringLiteral("<th nowrap=\"\" align=\"Left\">  #  </th>") + QStringLiteral("<th nowrap=\"\" align=\"Left\">Driver</th>")
           + QStringLiteral("</tr>");
    if (const PageDriver *d = fastest([](const PageDriver &) { return true; }))
        out += totalRow(QStringLiteral("grayrow"), QStringLiteral("Raw time"), *d);

    double best = 9999;
    QString cls, number, name;
    for (const ResultRow &r : rows) {
        // An entrant without a time has no index time to show.
        if (r.bestCombTime >= 9999)
            continue;
        const double product = r.bestCombTime * r.realZdxIdx;
        if (product < best) {
            best = Val(FormatNumber(product, QStringLiteral("00.000")));
            cls = r.driver->classDes;
            number = r.driver->number;
            name = fullName(*r.driver);
        }
    }
    out += QStringLiteral("<tr class=\"whiterow\">") + QStringLiteral("<td align=\"left\" nowrap=\"\"><b>Index</b></td>")
           + QStringLiteral("<td align=\"right\"> ") + NumberText(best) + QStringLiteral("</td>") + QStringLiteral("<td align=\"right\">")
           + esc(cls) + QStringLiteral("</td>") + QStringLiteral("<td align=\"left\">") + esc(number) + QStringLiteral("</td>")
           + QStringLiteral("<td nowrap=\"\">") + esc(name) + QStringLiteral("</td>") + QStringLiteral("</tr>");

    for (int i = 0; i < settings.topCategories.size(); ++i) {
        const QString category = settings.topCategories[i];
        const QString key = DesignationKey(category);
        const PageDriver *d = fastest([&](const PageDriver &x) {
            const PageClass *c = data.classOf(x.classDes);
            return c && DesignationKey(c->categoryName) == key;
        });
        if (d)
            out += totalRow(i % 2 ? QStringLiteral("whiterow") : QStringLiteral("grayrow"), category, *d);
    }
    out += QStringLiteral("</tbody></table>");
    return out;
}

namespace {

QString writeRankedPage(const QString &templ, const PageData &data, const PageSettings &settings,
                        const std::vector<ResultRow> &rows, bool index)
{
    QString out = FillTemplate(templ, data, settings,
                               index ? QStringLiteral("Final Index Results") : QStringLiteral("Final Raw Time Results"));
    if (out.isNull())
        return QString();
    out += QStringLiteral("<table  cellpadding=\"3\" style=\"border-collapse: collapse\" border=\"1\" align=\"center\"><tbody>");
    out += QStringLiteral("<tr class=rowlow>");
    auto th = [](const char *align, const char *heading) {
        return QStringLiteral("<th nowrap align=\"") + QLatin1String(align) + QStringLiteral("\">") + QLatin1String(heading)
               + QStringLiteral("</th>");
    };
    if (index) {
        out += th("left", "Index Pos.") + th("center", "Pos.") + th("right", "Class") + th("right", "#") + th("left", "Driver")
               + th("left", "Car") + th("center", "Time") + th("center", "Index") + th("center", "Index Time")
               + th("center", "Diff.") + th("center", "From 1st");
    } else {
        out += th("left", "Raw Pos.") + th("center", "Pos.") + th("right", "Class") + th("right", "#") + th("left", "Driver")
               + th("left", "Car") + th("right", "Raw Time") + th("right", "Diff.") + th("right", "From 1st");
    }
    out += QStringLiteral("</tr>");
    const QString mask = QStringLiteral("##0.000");
    const double noTimeAbove = index ? 8888 : 5888;
    double firstTime = 0, above = 0;
    int n = 0;
    for (const ResultRow &r : rows) {
        ++n;
        const PageDriver &d = *r.driver;
        const double ranked = index ? r.actualClassTime : r.bestCombTime;
        const bool noTime = r.bestCombTime > noTimeAbove || std::isnan(ranked);
        if (n == 1)
            firstTime = ranked;
        out += rowClass(n);
        out += QStringLiteral("<TD align=\"center\">") + QString::number(n) + QStringLiteral("</TD>") + kCrLf;
        // The class position of the entrant: the one stored for its member
        // number (that of the first Driver row holding the number).
        const QString pos = d.currPos.trimmed();
        if (index) {
            QString classText = d.classDes;
            if (r.classScoring == 1 && !d.classInxDes.isEmpty())
                classText = d.classDes + QStringLiteral(" / ") + d.classInxDes;
            out += QStringLiteral("<td align=\"center\">") + esc(pos) + QStringLiteral("</td>");
            out += QStringLiteral("<td align=\"right\">") + esc(classText) + QStringLiteral("</td>");
            out += QStringLiteral("<td align=\"right\">") + esc(d.number) + QStringLiteral("</td>");
            out += QStringLiteral("<td nowrap align=\"left\">") + esc(fullName(d)) + QStringLiteral("</td>");
            out += QStringLiteral("<td nowrap align=\"left\">") + esc(carText(d)) + QStringLiteral("</td>");
            out += QStringLiteral("<td align=\"center\">") + FormatNumber(r.bestCombTime, mask) + QStringLiteral("</td>");
            out += QStringLiteral("<td align=\"center\">") + FormatNumber(r.realZdxIdx, mask) + QStringLiteral("</td>");
            if (noTime) {
                out += QStringLiteral("<td align=\"right\">No Time</td>");
                out += QStringLiteral("<td align=\"center\"> - </td>") + QStringLiteral("<td align=\"center\"> - </td>");
            } else if (n == 1) {
                out += QStringLiteral("<td align=\"center\">") + FormatNumber(ranked, mask) + QStringLiteral("</td>");
                out += QStringLiteral("<td align=\"center\">0.000</td>") + QStringLiteral("<td align=\"center\">0.000</td>");
            } else {
                out += QStringLiteral("<td align=\"right\">") + FormatNumber(ranked, mask) + QStringLiteral("</td>");
                out += QStringLiteral("<td align=\"center\">") + FormatNumber(ranked - above, mask) + QStringLiteral("</td>");
                out += QStringLiteral("<td align=\"center\">") + FormatNumber(ranked - firstTime, mask) + QStringLiteral("</td>");
            }
        } else {
            out += QStringLiteral("<td  align=\"center\">") + esc(pos) + QStringLiteral("</td>");
            out += QStringLiteral("<td  align=\"right\">") + esc(d.classDes) + QStringLiteral("</td>");
            out += QStringLiteral("<td  align=\"right\">") + esc(d.number) + QStringLiteral("</td>");
            out += QStringLiteral("<td nowrap align=\"left\">") + esc(fullName(d)) + QStringLiteral("</td>");
            out += QStringLiteral("<td nowrap align=\"left\">") + esc(carText(d)) + QStringLiteral("</td>");
            QString t, g1, g2;
            if (noTime) {
                t = QStringLiteral("No Time");
                g1 = g2 = QStringLiteral(" - ");
            } else if (n == 1) {
                t = FormatNumber(ranked, mask);
                g1 = g2 = FormatNumber(0, mask);
            } else {
                t = FormatNumber(ranked, mask);
                g1 = FormatNumber(ranked - above, mask);
                g2 = FormatNumber(ranked - firstTime, mask);
            }
            out += QStringLiteral("<td  align=\"right\">") + t + QStringLiteral("</td>");
            out += QStringLiteral("<td valign=\"top\" nowrap align=\"right\">") + g1 + QStringLiteral("</td>");
            out += QStringLiteral("<td valign=\"top\" nowrap align=\"right\">") + g2 + QStringLiteral("</td>");
        }
        out += QStringLiteral("</TR>") + kCrLf;
        above = ranked;
    }
    out += QStringLiteral("</Table>") + kCrLf;
    return out;
}

} // namespace

QString WriteRawHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings,
                            const std::vector<ResultRow> &rows)
{
    return writeRankedPage(templ, data, settings, rows, false);
}

QString WriteIndexHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings,
                              const std::vector<ResultRow> &rows)
{
    return writeRankedPage(templ, data, settings, rows, true);
}

PageOutcome BuildHtmlResults(const QString &templ, const PageData &data, const PageSettings &settings, int reportType,
                             const ClassFilter &filter, const std::function<void(const QString &)> &status)
{
    PageOutcome out;
    if (status)
        status(QStringLiteral("Generating Results....Loading"));
    const std::vector<ResultRow> rows = BuildResultRows(data, settings, reportType, filter);
    if (rows.empty()) {
        out.messages << QString::fromLatin1(kErrorGeneratingMessage);
        return out;
    }
    // Without its template the class tables are not written: the full
    // results page is then the top-times block alone, still offered for
    // saving, and the raw and index pages are empty.
    if (templ.isNull()) {
        out.messages << QString::fromLatin1(kMissingTemplateMessage);
        if (reportType == FullResults)
            out.page = WriteTopTimesOfDay(data, settings, rows);
        else
            out.messages << QString::fromLatin1(kErrorGeneratingMessage);
        return out;
    }
    switch (reportType) {
    case FullResults:
        out.page = WriteFullHtmlResults(templ, data, settings, rows, filter, status) + WriteTopTimesOfDay(data, settings, rows);
        break;
    case RawResults: out.page = WriteRawHtmlResults(templ, data, settings, rows); break;
    case IndexResults: out.page = WriteIndexHtmlResults(templ, data, settings, rows); break;
    default: break;
    }
    if (out.page.isEmpty())
        out.messages << QString::fromLatin1(kErrorGeneratingMessage);
    return out;
}

QStringList TopTimesCategories(const QString &installationText)
{
    QStringList out;
    const QString list = GetProfileValue(QStringLiteral("TOPTIMES"), QStringLiteral("Categories"), QString(), installationText);
    for (const QString &item : list.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}

QString SaveResultsPage(const QString &path, const QString &page)
{
    const QFileInfo info(path);
    // A file marked read-only is kept, whoever runs the program.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return QStringLiteral("Cannot save ") + path + QStringLiteral(": the file is read-only. It was left as it was.");
    QString error;
    if (!ReplaceFileSafely(path, page.toUtf8(), 0644, &error))
        return QStringLiteral("Cannot save ") + path + QStringLiteral(": ") + error;
    return QString();
}

QStringList ClassListOfBox(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

} // namespace vm::resultspages
