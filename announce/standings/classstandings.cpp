#include "classstandings.h"

#include "core/announcerecord.h"
#include "core/customerrules.h"
#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/scoredtime.h"
#include "core/textutil.h"
#include "results/classranking.h"
#include "results/correctedtime.h"
#include "results/texthelpers.h"

#include <algorithm>
#include <cmath>

namespace vm::standings {

namespace {


bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

QString leftTrimmed(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// "000" on a car number: a number gets leading zeros, any other text stays.
QString carKey(const QString &number)
{
    bool ok = false;
    number.trimmed().toDouble(&ok);
    return ok ? FormatNumber(Val(number), QStringLiteral("000")) : number;
}

int sortRank(QChar c)
{
    if (c == QLatin1Char('|'))
        return -1;
    return int(c.toUpper().unicode());
}

double rankIndexOf(const db::StandingDriverRow &row, DisplayKind kind)
{
    double ri = AdjustedIndex(row);
    if (kind == DisplayKind::Full && row.classFound && row.classIndexAdjustment > 0)
        ri *= row.classIndexAdjustment;
    return ri;
}

// The smallest number among the member's clean runs (0 when none).
double cleanMinimum(const db::StandingDriverRow &row)
{
    double best = 0;
    for (const db::StandingRun &r : row.runs) {
        if (r.stat != 1)
            continue;
        const double v = Val(r.correctedText);
        if (v > 0 && (best <= 0 || v < best))
            best = v;
    }
    return best;
}

QString firstLine(const QString &cell)
{
    const int i = cell.indexOf(kCrLf);
    return i < 0 ? cell : cell.left(i);
}

QString carText(const QString &year, const QString &make, const QString &model, const QString &color)
{
    return year + QLatin1Char(' ') + make + QLatin1Char(' ') + model + QLatin1Char(' ') + color;
}

// The row with every text the display shows of it as one line, so a line
// break or a control character in a name can neither cut a line of the text
// nor stand for a run mark.
db::StandingDriverRow shownRow(const db::StandingDriverRow &stored)
{
    db::StandingDriverRow row = stored;
    for (QString *t : {&row.name, &row.lastName, &row.city, &row.state, &row.sponsor, &row.carYear, &row.carMake,
                       &row.carModel, &row.carColor, &row.otherNumber})
        *t = OneLineText(*t);
    return row;
}

// The width a text line is laid out by: each marked run counts as wide as
// the <b></b> or <s></s> it becomes on the page.
int taggedWidth(const QString &line)
{
    return int(line.size()) + 5 * RunMarkCount(line);
}

QString rt60Text(const db::StandingRun &run)
{
    return FormatNumber(run.rt, QStringLiteral(".000")) + QLatin1Char('/') + FormatNumber(run.sixtyFt, QStringLiteral("0.000"))
        + QStringLiteral("] ");
}

// The mark of a cone field above 0.
QString coneMark(const AnnounceEvent &ev, DisplayKind kind, const db::StandingRun &run)
{
    const int p = run.cone;
    if (ev.gatesCounted() && p > 99) {
        const int cones = p % 100, gates = p / 100;
        const bool comma = kind == DisplayKind::Full ? ev.twoLane() : (ev.twoLane() && ev.showMissedGates);
        return comma ? QStringLiteral("%1,%2").arg(cones).arg(gates) : QStringLiteral("%1c%2g").arg(cones).arg(gates);
    }
    return QString::number(run.cone);
}

// The fixed-width text's block of one driver.
struct TextBlock {
    QString lines[11];

    void writeTo(QString &text, bool last) const
    {
        for (int i = 0; i < 11; ++i) {
            if (blank(lines[i])) {
                if ((i == 0 && !last) || i == 3)
                    text += kCrLf;
            } else {
                text += lines[i] + kCrLf;
            }
        }
    }
};

// Is the announced run stored? (time stamp, class and car, as the database
// compares them.)
bool announcedRunStored(const db::ClassStandingRead &read, const RunNotice &an)
{
    for (const db::StandingDriverRow &row : read.drivers) {
        for (const db::StandingRun &r : row.runs) {
            if (r.timeStamp == an.timeStamp && r.classDes.compare(an.classDes, Qt::CaseInsensitive) == 0
                && r.carNumber.compare(an.number, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The time an entrant ranks by, to the thousandth: the announced run's for a
// pending entrant, else the figure of the event family (indexed where the
// class is); 99999.997, behind every time, without one.
QString rankTextOf(const AnnounceEvent &ev, const db::StandingDriverRow &row, const DisplayRequest &req, bool pending,
                   bool twoCourseView)
{
    const RunNotice &an = req.record;
    const bool indexed = row.classFound && row.classScoring == 1;
    const double ri = indexed ? rankIndexOf(row, req.kind) : 1.0;
    bool has = true;
    double v = 0;
    if (pending) {
        if (an.total.seconds() <= 0)
            has = false;
        else
            v = (ev.family == 5 ? NoticeBestSeconds(an.c1Best) : an.total.seconds()) * ri;
    } else if (row.total > 0) {
        if (ev.family == 1) {
            v = row.total * ri;
        } else if (ev.family == 5) {
            if (indexed ? row.best1 == 0 : row.best1Empty)
                has = false;
            else
                v = row.best1 * ri;
        } else if (indexed) {
            if (twoCourseView && ev.family != 9 && row.best2 == 0)
                has = false;
            else
                v = row.total * ri;
        } else {
            if (twoCourseView && ev.family != 9 && (row.best1 == row.total || row.best2 == 0))
                has = false;
            else
                v = row.total;
        }
    } else if (row.memberNo == an.memberId) {
        has = an.total.seconds() > 0;
        v = an.total.seconds();
    } else {
        v = cleanMinimum(row);
        has = v > 0;
    }
    return has ? FormatNumber(v, QStringLiteral("00000.000")) : QStringLiteral("99999.997");
}

} // namespace

ClassSelection SelectClass(DisplayKind kind, const QString &classText)
{
    ClassSelection s;
    s.classText = classText;
    if (kind == DisplayKind::Full) {
        s.pattern = classText.contains(QLatin1Char('_'));
        if (s.pattern)
            s.classText.replace(QLatin1Char('%'), QLatin1Char('_'));
        s.captionClass = QString(s.classText).remove(QLatin1Char('_')).trimmed();
    } else {
        s.pattern = classText.contains(QLatin1Char('%'));
        s.captionClass = QString(classText).remove(QLatin1Char('%')).trimmed();
    }
    return s;
}

bool StandingKeyLess(const QString &a, const QString &b)
{
    const int n = int(qMin(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const int x = sortRank(a.at(i)), y = sortRank(b.at(i));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

double AdjustedIndex(const db::StandingDriverRow &row)
{
    if (leftTrimmed(row.indexClassDes).isEmpty() || !row.indexClassFound)
        return 1.0;
    return row.indexClassAdjustment > 0 ? row.indexClassIndex * row.indexClassAdjustment : row.indexClassIndex;
}

ClassRanking RankClass(const AnnounceEvent &ev, const db::ClassStandingRead &read, const DisplayRequest &req)
{
    ClassRanking out;
    const ClassSelection sel = SelectClass(req.kind, req.classText);
    out.count = int(read.drivers.size());
    out.trophies = out.count > 0 ? TrophiesForClassSize(out.count) : 0;
    if (!sel.pattern && !read.drivers.empty() && read.drivers.front().classFound)
        out.classScoring = read.drivers.front().classScoring;
    if (ev.family == 5 && req.announceType == QLatin1String("LCQ")) {
        out.noStandings = true;
        return out;
    }
    const RunNotice &an = req.record;
    if (ev.family != 2 && ev.family != 5)
        out.twoCourseView = read.courseTwoRuns || (req.reason == 2 && an.course == 2);

    const bool announcedStored = announcedRunStored(read, an);

    std::vector<RankedDriver> ranked;
    ranked.reserve(read.drivers.size());
    std::vector<RankEntry> entries;
    entries.reserve(read.drivers.size());
    for (const db::StandingDriverRow &row : read.drivers) {
        RankedDriver d;
        d.row = row;
        d.pending = req.reason == 2
            && ((row.memberNo == an.memberId && row.total != an.total.seconds())
                || (row.number == an.number && row.classDes == an.classDes && !announcedStored));
        if (d.pending)
            out.pendingNotes += QStringLiteral("Cannot find ") + an.timeStamp + QStringLiteral("' AND CT_ClassDes='")
                + an.classDes + QStringLiteral("' AND CT_DR_Number='") + an.number + QLatin1Char('\'');
        out.lastPending = d.pending;

        const QString rankText = rankTextOf(ev, row, req, d.pending, out.twoCourseView);
        d.rankValue = Val(rankText);
        QString key;
        if (ev.family == 2) {
            if (d.pending)
                d.runsRank = an.run == 0 ? 100 : 100 - an.run;
            else
                d.runsRank = row.runsCourse1Empty ? 100 : 100 - row.runsCourse1;
            key += FormatNumber(d.runsRank, QStringLiteral("000")) + QLatin1Char('|');
        }
        const QString tie = carKey(row.number) + QLatin1Char('|') + row.classDes + QLatin1Char('|') + row.memberNo
            + QLatin1Char('|');
        key += rankText + QLatin1Char('|') + tie;
        d.key = key;
        // The key's parts as the ranking compares them: the runs still to
        // make (RallyCross), the time to the thousandth (no time is 99999.997,
        // behind every time), then the car, class and member text.
        RankEntry e;
        e.lead = ev.family == 2 ? d.runsRank : 0;
        e.time = d.rankValue;
        e.tieText = tie;
        entries.push_back(e);
        ranked.push_back(d);
    }
    RankOptions options;
    options.textLess = StandingKeyLess;
    const ClassOrder order = RankEntries(entries, options);
    out.drivers.reserve(ranked.size());
    for (int i : order.order) {
        out.drivers.push_back(std::move(ranked[size_t(i)]));
        out.drivers.back().position = order.place[size_t(i)];
    }
    return out;
}

std::vector<QString> ClassGridHeads(const AnnounceEvent &ev)
{
    const int columns = (ev.family == 1 && ev.sixRunLayout != 0) ? 13 : ev.runColumns + 7;
    std::vector<QString> heads(size_t(qMax(columns, ev.totalColumn + 1)));
    heads[1] = QStringLiteral("Pos");
    heads[2] = QStringLiteral("Num");
    heads[3] = QStringLiteral("Name/Hometown");
    heads[4] = QStringLiteral("Car/Sponsor");
    heads[5] = customer::IsDunmereEdition(ev.customerName) ? QString() : QStringLiteral("Tires");
    for (int c = 6; c < ev.runColumns + 6 && c < int(heads.size()); ++c) {
        if (ev.runColumns >= 5)
            heads[size_t(c)] = QStringLiteral("Times");
        else if (customer::IsDunmereEdition(ev.customerName))
            heads[size_t(c)] = QStringLiteral("Run");
        else
            heads[size_t(c)] = QStringLiteral("Run %1").arg(c - 5);
    }
    int total = ev.totalColumn;
    if (ev.family == 1) {
        if (ev.sixRunLayout != 0) {
            heads[9] = QStringLiteral("Run 4");
            heads[10] = QStringLiteral("Run 5");
            heads[11] = QStringLiteral("Run 6");
            total = 12;
        } else {
            total = 9;
        }
    }
    heads[size_t(total)] = QStringLiteral("Total/Diff");
    return heads;
}

QString RunCellText(const AnnounceEvent &ev, DisplayKind kind, const db::StandingRun &run)
{
    const int s = run.statEmpty ? -1 : run.stat;
    if (s == 1 && run.time < 999)
        return FormatTime00(FromMs(PenalisedTimeMs(ev.scoringRules(), run.time, run.cone)));
    const QString blank6(6, QLatin1Char(' '));
    if (run.time >= 999 || s == 0)
        return blank6;
    if (s == 2)
        return QStringLiteral(" DNF  ");
    if (s == 3)
        return QStringLiteral(" DSQ  ");
    if (s == 4)
        return (kind == DisplayKind::OneRow || ev.twoLane()) ? QStringLiteral("  RL  ") : QStringLiteral(" RRN  ");
    if (s == 5)
        return blank6;
    if (s == 8)
        return QStringLiteral(" DNS  ");
    // Any other status shows the run's own stored text, never a neighbour's.
    return PadRight(run.correctedText.trimmed(), 6);
}

AnnounceEvent WithRunColumnsFor(const AnnounceEvent &event, const db::ClassStandingRead &read)
{
    AnnounceEvent ev = event;
    if (ev.family == 1)
        return ev; // the two-lane grid has its fixed lane layouts
    int most = 0;
    for (const db::StandingDriverRow &d : read.drivers)
        most = std::max(most, MostRunsOnACourse(d.runs));
    if (most > ev.runColumns) {
        ev.runColumns = std::min(most, kMostRunColumns);
        ev.totalColumn = ev.runColumns + 6;
    }
    return ev;
}

namespace {

// The standing record of one driver, from the entry's row (rows are the
// source: no start-up list needed).
DriverStanding standingOf(const db::StandingDriverRow &row, const RankedDriver &rd, const QString &displayClass,
                          const QString &tire)
{
    DriverStanding st;
    st.memberNo = row.memberNo;
    st.classDes = displayClass;
    st.entryClassDes = row.classDes;
    st.indexClassDes = row.indexClassDes.trimmed();
    st.indexFactor = row.indexClassFound && !st.indexClassDes.isEmpty() && row.indexClassIndex != 0
        ? row.indexClassIndex : 1.0;
    st.driverName = (row.name + QLatin1Char(' ') + row.lastName).trimmed();
    st.carText = carText(row.carYear, row.carMake, row.carModel, row.carColor);
    st.tireMaker = PadRight(tire.trimmed(), 11);
    st.sponsor = row.sponsor;
    st.carNumber = row.number.trimmed();
    const QString home = row.city + QStringLiteral(", ") + row.state;
    st.homeTown = home.trimmed() == QStringLiteral(",") ? QString() : home;
    st.otherDriverNumber = row.otherNumber.trimmed();
    st.bestCourse1 = row.best1;
    st.bestCourse2 = row.best2;
    st.rankValue = rd.rankValue;
    st.posDay1 = row.posDay1;
    st.position = rd.position;
    return st;
}

// The driver's run to first and run to the car above, from the standings of
// the cars above (the leader first) and the leader's course bests.
void setRunsTo(DriverStanding &st, const std::vector<DriverStanding> &above, double leader1, double leader2,
               const AnnounceEvent &ev, const ClassRanking &rk, const db::StandingDriverRow &row)
{
    const int pos = st.position;
    const DriverStanding *prev = pos > 1 ? &above.back() : nullptr;
    const double u = pos == 1 ? st.rankValue : prev->rankValue;
    if (pos == 1) {
        if (!rk.twoCourseView && ev.runsPerCourse == 0)
            st.runToUp = -1;
        else
            st.runToUp = u - ((st.bestCourse2 == 0 || st.bestCourse2 > kVoidTime) ? st.bestCourse1 : 0);
    }
    if (ev.family == 5) {
        const double lead = rk.twoCourseView ? leader2 : leader1;
        st.runToFirst = lead;
        if (prev)
            st.runToUp = rk.twoCourseView ? prev->bestCourse2 : prev->bestCourse1;
        const double f = AdjustedIndex(row);
        if (!st.indexClassDes.isEmpty() && f > 0) {
            st.runToFirst = above.empty() ? st.indexFactor * lead / f
                                          : above.front().indexFactor * lead / f;
            if (prev)
                st.runToUp = prev->indexFactor * (rk.twoCourseView ? prev->bestCourse2 : prev->bestCourse1) / f;
        }
    } else if (st.rankValue != st.bestCourse1) {
        st.runToFirst = leader1 + leader2 - st.bestCourse1;
        if (prev)
            st.runToUp = prev->bestCourse1 + prev->bestCourse2 - st.bestCourse1;
    } else {
        st.runToFirst = std::fabs(leader1);
        if (prev)
            st.runToUp = std::fabs(prev->rankValue);
    }
}

// The grid's columns 0 to 5: trophy, position, car number, driver, car and
// tire maker with the index class.
void fillDriverCells(GridRow &g, const db::StandingDriverRow &row, const DriverStanding &st, const QString &tire,
                     const QString &number, DisplayKind kind, int trophies)
{
    const int pos = st.position;
    if (pos <= trophies)
        g.cells[0] = QStringLiteral("T");
    g.cells[1] = FormatText(QString::number(pos), QStringLiteral("@@"));
    double factorShown = 1;
    if (kind == DisplayKind::Full) {
        g.cells[2] = number;
        if (!blank(row.otherNumber))
            g.cells[2] += kCrLf + QLatin1Char('[') + row.otherNumber.trimmed() + QLatin1Char(']');
        g.cells[3] = row.name.trimmed() + QLatin1Char(' ') + row.lastName.trimmed();
        if (!blank(row.city) || !blank(row.state))
            g.cells[3] += kCrLf + row.city + QStringLiteral(", ") + row.state;
        g.cells[4] = st.carText + kCrLf + row.sponsor;
        g.cells[5] = tire;
        factorShown = AdjustedIndex(row) * (row.classFound && row.classIndexAdjustment > 0 ? row.classIndexAdjustment : 1);
    } else {
        g.cells[2] = number;
        if (!st.otherDriverNumber.isEmpty()) {
            const QString other = QStringLiteral("   [") + st.otherDriverNumber + QLatin1Char(']');
            if (!other.contains(QLatin1String("[]")))
                g.cells[2] = number + kCrLf + other.trimmed();
        }
        g.cells[3] = st.driverName + kCrLf + st.homeTown;
        g.cells[4] = st.carText + kCrLf + st.sponsor;
        g.cells[5] = st.tireMaker;
        factorShown = AdjustedIndex(row);
    }
    if (!leftTrimmed(row.indexClassDes).isEmpty())
        g.cells[5] += kCrLf + QLatin1Char('(') + leftTrimmed(row.indexClassDes) + QLatin1Char(' ')
            + FormatNumber(factorShown, QStringLiteral("0.000")) + QLatin1Char(')');
}

// The full view's text: writes the previous driver's block and starts this
// driver's with the separator, the main line and the indented lines.
void startTextBlock(TextBlock &block, QString &text, const GridRow &g, const db::StandingDriverRow &row,
                    const DriverStanding &st, const QString &number, const AnnounceEvent &ev,
                    const DisplayRequest &req, int trophies, int separatorWidth, int indent)
{
    const int pos = st.position;
    block.writeTo(text, false);
    block.lines[0] = QString(separatorWidth, QLatin1Char('-'));
    QString &l1 = block.lines[1];
    l1 = (pos <= trophies ? QStringLiteral("T") : QStringLiteral(" ")) + g.cells[1] + QStringLiteral("  ")
        + CarNumberField(number, 3) + QLatin1Char(' ')
        + PadRight(row.name.trimmed() + QLatin1Char(' ') + row.lastName.trimmed(), 16) + QLatin1Char(' ')
        + PadRight(st.carText, 23) + QLatin1Char(' ') + PadRight(firstLine(g.cells[5]).trimmed(), 7)
        + QLatin1Char(' ');
    if (ev.twoLane() && req.rt60Links)
        l1 += QStringLiteral(" <A HREF=\"timeslip/") + number + row.classDes.trimmed()
            + QStringLiteral(".html\">RT/60ft</A>");
    for (int i = 2; i < 11; ++i)
        block.lines[i] = QString(indent, QLatin1Char(' '));
    if (!req.smallBrowser) {
        block.lines[2] += blank(row.otherNumber) ? QString(8, QLatin1Char(' '))
                                                 : PadLeft(QStringLiteral("   [") + row.otherNumber.trimmed() + QLatin1Char(']'), 8);
        block.lines[2] += QLatin1Char(' ') + PadRight(row.city, 16) + QLatin1Char(' ') + PadRight(row.sponsor, 31)
            + QLatin1Char(' ');
    }
}

// The runs the display shows: the stored ones (family 5 only course 1 but in
// the full LCQ view), and the announced run while it is not stored, in
// course and run order.
std::vector<db::StandingRun> shownRuns(const db::StandingDriverRow &row, const AnnounceEvent &ev,
                                       const DisplayRequest &req)
{
    const DisplayKind kind = req.kind;
    const RunNotice &an = req.record;
    std::vector<db::StandingRun> runs;
    runs.reserve(row.runs.size() + 1);
    for (const db::StandingRun &r : row.runs) {
        if (ev.family == 5 && (kind == DisplayKind::OneRow || req.announceType != QLatin1String("LCQ")) && r.course != 1)
            continue;
        runs.push_back(r);
    }
    if (req.reason == 2) {
        bool found = false;
        for (const db::StandingRun &r : runs)
            found = found || (r.timeStamp == an.timeStamp && r.memberId == an.memberId);
        if (!found && row.memberNo == an.memberId.trimmed()) {
            db::StandingRun p;
            p.course = an.course;
            p.order = 999999;
            p.time = an.raw.seconds();
            p.stat = an.status;
            p.cone = an.cones;
            p.memberId = an.memberId;
            p.timeStamp = an.timeStamp;
            p.classDes = an.classDes;
            p.carNumber = an.number;
            p.correctedText = NoticeTimeText(an.corrected);
            runs.push_back(p);
        }
    }
    std::stable_sort(runs.begin(), runs.end(), [](const db::StandingRun &a, const db::StandingRun &b) {
        return a.course != b.course ? a.course < b.course : a.order < b.order;
    });
    return runs;
}

// What follows a run's time in its grid cell: the cones or missed gates and
// the reaction and 60-foot times, each on a line of its own.
void appendRunMarks(QString &cell, const AnnounceEvent &ev, DisplayKind kind, const db::StandingRun &run, bool rt60)
{
    if (kind == DisplayKind::Full) {
        if (run.cone != 0 && ev.gatesCounted()) {
            cell += QLatin1Char('(') + coneMark(ev, kind, run) + QLatin1Char(')') + kCrLf;
        } else if (run.cone != 0) {
            cell += QLatin1Char('(') + QString::number(run.cone) + QLatin1Char(')') + kCrLf;
            if (rt60)
                cell += QLatin1Char('[') + rt60Text(run) + kCrLf;
        } else {
            cell += rt60 ? QStringLiteral("   [") + rt60Text(run) + kCrLf : kCrLf;
        }
    } else {
        const bool rtView = rt60 && !ev.showMissedGates;
        if (run.cone != 0) {
            cell += QLatin1Char('(') + coneMark(ev, kind, run) + QLatin1Char(')') + kCrLf;
            if (rtView)
                cell += QLatin1Char('[') + rt60Text(run) + kCrLf;
        } else {
            cell += rtView ? QStringLiteral("   [") + rt60Text(run) + kCrLf : kCrLf;
        }
    }
}

// A run's segment of the full view's text: the course's best bold, a DNF's
// penalised time struck (where DNF times show), then the cones or gates.
QString runSegment(const AnnounceEvent &ev, const db::StandingRun &run, const QString &runText, double best)
{
    QString seg;
    if (Val(runText) == best)
        seg = BoldRunMark(runText);
    else if (runText.contains(QLatin1String("DNF")) && ev.showDnfTimes)
        seg = StruckRunMark(FormatTime00(FromMs(PenalisedTimeMs(ev.scoringRules(), run.time, run.cone))));
    else
        seg = runText;
    if (run.cone != 0 && ev.gatesCounted()) {
        const QString mark = coneMark(ev, DisplayKind::Full, run);
        seg += QLatin1Char('(') + mark + (mark.contains(QLatin1Char(',')) ? QStringLiteral(") ") : QStringLiteral(")   "));
    } else if (run.cone != 0) {
        seg += QLatin1Char('(') + QString::number(run.cone) + QStringLiteral(") ");
    } else {
        seg += QLatin1String("      ", ev.twoLane() ? 6 : 4);
    }
    return seg;
}

// The runs into the grid's run columns (a run of another course starts a new
// line in every run column) and, in the full view, into the text block's
// lines; counts the driver's runs on each course.
void fillRunCells(GridRow &g, TextBlock &block, DriverStanding &st, const std::vector<db::StandingRun> &runs,
                  const db::StandingDriverRow &row, const AnnounceEvent &ev, const DisplayRequest &req, int runColumns)
{
    const DisplayKind kind = req.kind;
    // Each course's best of the member, for the bold mark of the text.
    std::vector<std::pair<int, double>> bests;
    auto courseBest = [&](int course) {
        for (const auto &b : bests) {
            if (b.first == course)
                return b.second;
        }
        bests.emplace_back(course, GetMemberCourseBest(row.runs, course));
        return bests.back().second;
    };

    int runColumn = 0;
    int currentCourse = 1;
    int textLine = 2;
    for (size_t i = 0; i < runs.size(); ++i) {
        const db::StandingRun &run = runs[i];
        // A run of another course starts a new line in every run column.
        if (run.course != currentCourse) {
            if (runColumn != 0) {
                for (int c = runColumn; c < runColumns; ++c)
                    g.cells[size_t(6 + c)] += kCrLf;
            }
            if (i > 0)
                textLine = qMin(10, textLine + 1);
            currentCourse = run.course;
            runColumn = 0;
        }
        if (run.course == 1)
            ++st.runsCourse1;
        else if (run.course == 2)
            ++st.runsCourse2;
        const QString runText = RunCellText(ev, kind, run);
        QString &cell = g.cells[size_t(6 + runColumn)];
        cell += runText;
        appendRunMarks(cell, ev, kind, run, ev.twoLane() && req.rt60View);

        // The run's segment of the text.
        if (kind == DisplayKind::Full)
            block.lines[textLine] += runSegment(ev, run, runText, courseBest(run.course));
        runColumn = (runColumn + 1) % runColumns;
    }
}

// The full view's total on the text's second line and the difference to the
// car above on its third.
void appendTotalText(TextBlock &block, const QString &time7, double v, double d, int pos, bool indexClass,
                     const ClassRanking &rk, const db::StandingDriverRow &row)
{
    QString &l2 = block.lines[2];
    const QString &t = time7;
    int gap = 57 - taggedWidth(l2) - int(t.size());
    if (gap < 0) {
        l2 += QStringLiteral("   ") + t;
    } else {
        if (RunMarkCount(l2) > 0)
            gap += 7;
        l2 += QString(gap, QLatin1Char(' ')) + t;
    }
    if (v <= 4999 && v != 0) {
        QString &l3 = block.lines[3];
        if (!indexClass) {
            const QString dt = (pos == 1 || d >= 888) ? QString()
                                                      : QLatin1Char('(') + FormatNumber(d, QStringLiteral("0.000")) + QLatin1Char(')');
            if (blank(l3)) {
                if (57 - taggedWidth(l3) - int(dt.size()) < 0)
                    l3 = QStringLiteral("   ") + dt;
                else
                    l3 = QString(qMax(0, taggedWidth(l2) - 13), QLatin1Char(' ')) + dt;
            } else if (!dt.isEmpty()) {
                // A second course's runs stay; the difference follows them.
                const int h = 57 - taggedWidth(l3) - int(dt.size());
                l3 += QLatin1Char(' ') + (h < 0 ? QStringLiteral("   ") : QString(h, QLatin1Char(' '))) + dt;
            }
        } else if (pos != 1 && d <= 888 && v <= 999) {
            const double shown = rk.classScoring == 1 ? d / AdjustedIndex(row) : d;
            const QString dt = QLatin1Char('(') + FormatNumber(shown, QStringLiteral("0.000")) + QLatin1Char(')');
            const int h = 57 - taggedWidth(l3) - int(dt.size());
            l3 += QLatin1Char(' ') + (h < 0 ? QStringLiteral("   ") : QString(h, QLatin1Char(' '))) + dt;
        }
    }
}

// The total column (the total and the difference to the car above, whose
// total is the column above) and, in the full view, the text's total lines.
// The leader's run count of a family 2 class is kept in leaderRunsRank.
void fillTotal(GridRow &g, TextBlock &block, const ClassDisplay &out, const RankedDriver &rd,
               const db::StandingDriverRow &row, const AnnounceEvent &ev, DisplayKind kind, int totalColumn,
               int &leaderRunsRank)
{
    const ClassRanking &rk = out.ranking;
    const int pos = rd.position;
    QString total;
    const bool indexClass = !leftTrimmed(row.indexClassDes).isEmpty();
    const double v = rd.rankValue;
    const QString time7 = v > 4999 ? QStringLiteral("No Time") : FormatTimeText(v, 7);
    if (v > 4999) {
        total = QStringLiteral("No Time");
    } else if (ev.family == 2) {
        if (pos == 1)
            leaderRunsRank = rd.runsRank;
        total = (pos > 1 && rd.runsRank != leaderRunsRank) || v == 0 ? QStringLiteral("No Time") : time7;
    } else if (!indexClass) {
        total = v == 0 ? QStringLiteral("No Time") : time7;
    } else {
        total = row.total * AdjustedIndex(row) == 0 ? QStringLiteral("No Time") : time7;
    }
    QString cell = total + kCrLf;
    QString diff;
    double d = 0;
    if (v <= 4999 && v != 0) {
        const QString above = out.rows.empty() ? out.heads[size_t(totalColumn)] : out.rows.back().cells[size_t(totalColumn)];
        d = v - Val(firstLine(above));
        if (pos != 1 && d < 888) {
            if (ev.family == 2) {
                if (rd.runsRank == leaderRunsRank)
                    diff = QLatin1Char('(') + FormatNumber(d, QStringLiteral("0.000")) + QLatin1Char(')');
            } else if (rk.classScoring == 1) {
                diff = QLatin1Char('(') + FormatNumber(d / AdjustedIndex(row), QStringLiteral("0.000")) + QLatin1Char(')');
            } else {
                diff = QLatin1Char('(') + FormatNumber(d, QStringLiteral("0.000")) + QLatin1Char(')');
            }
        }
    }
    g.cells[size_t(totalColumn)] = cell + diff;

    if (kind == DisplayKind::Full)
        appendTotalText(block, time7, v, d, pos, indexClass, rk, row);
}

} // namespace

ClassDisplay BuildClassDisplay(const AnnounceEvent &event, const db::ClassStandingRead &read, const DisplayRequest &req,
                               const QHash<int, QString> &tireMakers, int maxRunNumber)
{
    // A car with more runs on a course than the grid has run columns widens
    // the grid, so that no run stands under another run of the car.
    const AnnounceEvent ev = WithRunColumnsFor(event, read);
    ClassDisplay out;
    const DisplayKind kind = req.kind;
    const ClassSelection sel = SelectClass(kind, req.classText);
    out.ranking = RankClass(ev, read, req);
    const ClassRanking &rk = out.ranking;
    out.heads = ClassGridHeads(ev);
    out.caption = QStringLiteral("Class standings for ") + sel.captionClass + QStringLiteral(" [")
        + QString::number(rk.count) + QStringLiteral(" Cars]") + QStringLiteral(" (")
        + FormatDateTime(req.now.isValid() ? req.now : QDateTime::currentDateTime(), QStringLiteral("hh:mm:ss ampm"))
        + QStringLiteral(") ");
    if (rk.noStandings)
        return out;

    const size_t columns = out.heads.size();
    const int runColumns = qMax(1, ev.runColumns);
    const int totalColumn = ev.family == 1 ? (ev.sixRunLayout != 0 ? 12 : 9) : ev.totalColumn;
    const QString displayClass = sel.pattern ? sel.classText : req.classText;

    // Text block widths.
    const int indent = ev.family == 1 ? 9 : (ev.family == 5 ? 7 : 13);
    const int separatorWidth = ev.family == 1 ? 91 : (maxRunNumber < 4 ? 10 * maxRunNumber + 57 : 10 * maxRunNumber + 27);
    TextBlock block;
    QString &text = out.text;

    int leaderRunsRank = -1;
    double leader1 = 0, leader2 = 0;
    for (const RankedDriver &rd : rk.drivers) {
        const db::StandingDriverRow row = shownRow(rd.row);
        const int pos = rd.position;
        GridRow g;
        g.cells.assign(columns, QString());

        const QString tire = row.hasTireCode ? OneLineText(TireMakerText(tireMakers, row.tireCode)) : QString();
        DriverStanding st = standingOf(row, rd, displayClass, tire);
        if (pos == 1) {
            leader1 = st.bestCourse1;
            leader2 = st.bestCourse2;
        }
        setRunsTo(st, out.standings, leader1, leader2, ev, rk, row);

        // Columns 0 to 5.
        const QString number = row.number.trimmed();
        fillDriverCells(g, row, st, tire, number, kind, rk.trophies);

        // Text block of the previous driver, then this driver's main line.
        if (kind == DisplayKind::Full)
            startTextBlock(block, text, g, row, st, number, ev, req, rk.trophies, separatorWidth, indent);

        // Runs: stored ones, and the announced run while it is not stored.
        const std::vector<db::StandingRun> runs = shownRuns(row, ev, req);
        fillRunCells(g, block, st, runs, row, ev, req, runColumns);

        // Total and difference.
        if (!runs.empty())
            fillTotal(g, block, out, rd, row, ev, kind, totalColumn, leaderRunsRank);
        g.lines = qMax(2, CountDelimiters(g.cells[6], kCrLf));
        out.rows.push_back(std::move(g));
        out.standings.push_back(st);
    }
    if (kind == DisplayKind::Full)
        block.writeTo(text, true);
    return out;
}

std::vector<db::PositionRecord> PositionRecords(const std::vector<DriverStanding> &standings)
{
    std::vector<db::PositionRecord> out;
    out.reserve(standings.size());
    for (const DriverStanding &s : standings) {
        db::PositionRecord p;
        p.memberNo = s.memberNo;
        p.classDes = s.entryClassDes;
        p.carNumber = s.carNumber;
        p.position = s.position;
        p.runToFirst = s.runToFirst;
        p.runToUp = s.runToUp;
        p.runsCourse1 = s.runsCourse1;
        p.runsCourse2 = s.runsCourse2;
        out.push_back(p);
    }
    return out;
}

} // namespace vm::standings
