#include "overallstandings.h"
#include "core/textutil.h"

#include "core/numformat.h"
#include "db/runcourse.h"
#include "results/classranking.h"
#include "results/correctedtime.h"
#include "results/texthelpers.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>

namespace vm::standings {

namespace {


QString stamp(const QDateTime &now)
{
    return FormatDateTime(now.isValid() ? now : QDateTime::currentDateTime(), QStringLiteral("hh:mm:ss ampm"));
}

// What a missing course best counts in the sums the views rank and print
// by: more than any time.
constexpr double kNoDayBest = 9999;

double dayFigure(std::optional<double> best)
{
    return best.value_or(kNoDayBest);
}

// A best as the sums count it: a lane's by the lane figures, a course's by
// the day's.
double bestFigure(std::optional<double> best, bool lanes)
{
    return lanes ? db::LaneFigure(best) : dayFigure(best);
}

// The smallest corrected time of the clean runs on a course (a text that
// reads as no number counts 0), among those below the no-best figure; none
// without one.
std::optional<double> cleanBest(const std::vector<db::StandingRun> &runs, int course)
{
    std::optional<double> best;
    for (const db::StandingRun &r : runs) {
        if (r.course != course || r.stat != 1)
            continue;
        const double v = Val(r.correctedText);
        if (v < dayFigure(best))
            best = v;
    }
    return best;
}

// A stored lane best of the Driver row (0: never computed) as a value.
std::optional<double> laneBest(double stored)
{
    return stored > 0 ? std::optional<double>(stored) : std::nullopt;
}

// The index of a class ZDX line: 1 without an index class (empty or one
// character); the index class's own index otherwise; unknown without its row.
bool zdxIndex(const db::StandingDriverRow &row, double *index)
{
    const QString inx = row.indexClassDes.trimmed();
    if (inx.size() <= 1) {
        *index = 1.0;
        return true;
    }
    *index = row.indexClassIndex;
    return row.indexClassFound;
}

} // namespace

// ------------------------------------------------------------ overall view

QString OverallCaption(const QDateTime &now)
{
    return QStringLiteral("Overall Standings (") + stamp(now) + QStringLiteral(") ");
}

OverallView BuildOverallView(std::vector<db::OverallRow> rows, bool twoDays, const QDateTime &now)
{
    OverallView view;
    view.twoDays = twoDays;
    view.caption = OverallCaption(now);
    view.heads = {QString(), QStringLiteral("Pos"), QStringLiteral("Num"), QStringLiteral("Name"), QStringLiteral("Car"),
                  QStringLiteral("Class"), QStringLiteral("Best"), QStringLiteral("Index Time"), QStringLiteral("Diff"),
                  QString()};
    for (db::OverallRow &r : rows) {
        OverallLine l;
        l.carValue = Val(r.number);
        l.best = twoDays ? bestFigure(r.bestDay1, r.lanes) + bestFigure(r.bestDay2, r.lanes)
                         : bestFigure(r.bestDay1, r.lanes);
        l.timed = r.indexKnown;
        l.zdxTime = l.best * r.realZdxIdx;
        l.row = std::move(r);
        view.lines.push_back(std::move(l));
    }
    // Without a known index: behind every index time, by car number alone.
    view.lines = InRankedOrder(std::move(view.lines), [](const OverallLine &l) {
        RankEntry e;
        e.timed = l.timed;
        e.time = l.timed ? l.zdxTime : 0;
        e.car = l.carValue;
        return e;
    });
    double leader = 0;
    for (size_t i = 0; i < view.lines.size(); ++i) {
        OverallLine &l = view.lines[i];
        std::vector<QString> &c = l.cells;
        c.assign(10, QString());
        c[1] = QString::number(i + 1);
        c[2] = l.row.number.trimmed();
        c[3] = (l.row.name.trimmed() + QLatin1Char(' ') + l.row.lastName.trimmed()).trimmed();
        c[4] = l.row.carYear + QLatin1Char(' ') + l.row.carMake + QLatin1Char(' ') + l.row.carModel + QLatin1Char(' ')
            + l.row.carColor;
        c[5] = l.row.classDes.trimmed();
        c[6] = l.best < 4999 ? FormatNumber(l.best, QStringLiteral("#00.000")) : QStringLiteral("-");
        c[7] = l.timed && l.zdxTime <= 4999 ? FormatNumber(l.zdxTime, QStringLiteral("#00.000")) : QStringLiteral("-");
        if (i == 0) {
            c[8] = QStringLiteral("-");
            leader = Val(FormatNumber(l.timed ? l.zdxTime : 9999, QStringLiteral("#00.000")));
        } else {
            const double d = Val(c[7]) - leader;
            c[8] = d >= 4999 || d <= 0 ? QStringLiteral("-") : FormatNumber(d, QStringLiteral("#0.000"));
        }
    }
    return view;
}

int FindGridRowByCarAndClass(const OverallView &view, const QString &carNumber, const QString &classDes)
{
    for (size_t i = 0; i < view.lines.size(); ++i) {
        const OverallLine &l = view.lines[i];
        if (l.cells[2] == carNumber.trimmed() && l.cells[5] == classDes.trimmed())
            return int(i) + 1;
    }
    return 0;
}

// ------------------------------------------------------------ two courses

QString FormatTwoCourseRunCell(const AnnounceEvent &ev, const db::StandingRun &run)
{
    const ScoringRules rules = ev.scoringRules();
    QString base;
    if (run.time >= 999 || run.stat == 0) {
        base = QString(6, QLatin1Char(' '));
    } else {
        switch (run.stat) {
        case 1:
            base = FormatTime00(FromMs(PenalisedTimeMs(rules, run.time, run.cone)));
            break;
        case 2:
            base = ev.showDnfTimes ? FormatTime00(PenaltySum(run.time, run.cone, ev.conePenalty)) : QStringLiteral(" DNF  ");
            break;
        case 3:
            base = QStringLiteral(" DSQ  ");
            break;
        case 4:
            base = QStringLiteral("  RL  ");
            break;
        case 5:
            base = QString(6, QLatin1Char(' '));
            break;
        case 8:
            base = QStringLiteral(" DNS  ");
            break;
        default:
            break;
        }
    }
    const int width = ev.twoLane() ? 6 : 4;
    if (run.cone == 0)
        return base + QString(width, QLatin1Char(' '));
    QString mark = QString::number(run.cone);
    if (ev.gatesCounted() && run.cone > 99)
        mark = ev.twoLane() ? QStringLiteral("%1,%2").arg(run.cone % 100).arg(run.cone / 100)
                            : QStringLiteral("%1c%2g").arg(run.cone % 100).arg(run.cone / 100);
    QString part = QLatin1Char('(') + mark + QLatin1Char(')');
    if (part.size() < width)
        part += QString(width - part.size(), QLatin1Char(' '));
    return base + part;
}

TwoCourseView BuildTwoCourseRows(const AnnounceEvent &ev, const db::ClassStandingRead &read, const QString &classText,
                                 const QHash<int, QString> &tireMakers, bool rt60Links, const QDateTime &now)
{
    TwoCourseView view;
    const bool oneDay = ClassRunsOnOneDay(
        [&] {
            std::vector<db::StandingRun> all;
            for (const db::StandingDriverRow &d : read.drivers)
                all.insert(all.end(), d.runs.begin(), d.runs.end());
            return all;
        }(),
        classText.trimmed());
    for (const db::StandingDriverRow &d : read.drivers) {
        TwoCourseLine l;
        l.row = d;
        const bool lanes = ev.twoLane();
        l.best1 = lanes ? laneBest(d.best1) : cleanBest(d.runs, 1);
        l.best2 = lanes ? laneBest(d.best2) : cleanBest(d.runs, 2);
        l.indexKnown = zdxIndex(d, &l.realZdxIdx);
        const double sum = (lanes || !oneDay) ? bestFigure(l.best1, lanes) + bestFigure(l.best2, lanes)
                                              : bestFigure(l.best1, lanes);
        l.actualClassTime = l.indexKnown ? sum * l.realZdxIdx : 99999;
        view.lines.push_back(l);
    }
    // Equal times by car number; two-lane cars keep the order read.
    view.lines = InRankedOrder(std::move(view.lines), [&](const TwoCourseLine &l) {
        RankEntry e;
        e.time = l.actualClassTime;
        e.car = ev.twoLane() ? 0 : Val(l.row.number);
        return e;
    });
    const int n = int(view.lines.size());
    view.caption = QStringLiteral("Class standings for ") + QString(classText).remove(QLatin1Char('%')).trimmed()
        + QStringLiteral(" [") + QString::number(n) + QStringLiteral(" Cars]") + QStringLiteral(" (") + stamp(now)
        + QStringLiteral(") ");
    const int trophies = n > 0 ? TrophiesForClassSize(n) : 0;
    const int r = qMax(0, ev.runsPerCourse);
    bool haveReference = false;
    double reference = 0;
    for (int p = 1; p <= n; ++p) {
        TwoCourseLine &l = view.lines[size_t(p - 1)];
        const db::StandingDriverRow &d = l.row;
        l.position = p;
        std::vector<QString> &a = l.first;
        std::vector<QString> &b = l.second;
        a = {p <= trophies ? QStringLiteral("T") : QString(), FormatText(QString::number(p), QStringLiteral("@@")),
             d.number.trimmed(), d.name.trimmed() + QLatin1Char(' ') + d.lastName.trimmed(),
             d.carYear + QLatin1Char(' ') + d.carMake + QLatin1Char(' ') + d.carModel,
             d.hasTireCode ? TireMakerText(tireMakers, d.tireCode) : QString()};
        b = {QString(), QString(), d.otherNumber.trimmed().isEmpty() ? QString() : QLatin1Char('[') + d.otherNumber.trimmed() + QLatin1Char(']'),
             (!d.city.trimmed().isEmpty() && !d.state.trimmed().isEmpty()) ? d.city.trimmed() + QStringLiteral(", ") + d.state.trimmed() : QString(),
             d.sponsor.trimmed(), QString()};
        for (int course = 1; course <= 2; ++course) {
            std::vector<QString> &line = course == 1 ? a : b;
            int placed = 0;
            for (const db::StandingRun &run : d.runs) {
                if (run.course != course)
                    continue;
                QString cell = FormatTwoCourseRunCell(ev, run);
                if (course == 1 && placed == 0 && ev.twoLane() && rt60Links)
                    cell = QStringLiteral(" <A HREF=\"timeslip/") + d.number.trimmed() + d.classDes.trimmed()
                        + QStringLiteral(".html\">RT/60ft</A>") + cell;
                line.push_back(cell);
                ++placed;
            }
            for (; placed < r; ++placed)
                line.push_back(QString());
        }
        // The total has a cell of its own in every family.
        const bool timed = l.actualClassTime <= 9999;
        a.push_back(l.actualClassTime <= 999 ? FormatNumber(l.actualClassTime, QStringLiteral("#00.000")) : QStringLiteral("No Time"));
        QString gapCell;
        if (timed) {
            if (haveReference) {
                double gap = l.actualClassTime - reference;
                const QString inx = d.indexClassDes;
                if (!inx.trimmed().isEmpty()) {
                    const double f = AdjustedIndex(d);
                    if (f > 0)
                        gap = std::trunc(gap / f * 1000.0 + (gap >= 0 ? 1e-9 : -1e-9)) / 1000.0;
                }
                if (gap != 0 && gap < 888)
                    gapCell = QLatin1Char('(') + FormatNumber(gap, QStringLiteral("##0.000")) + QLatin1Char(')');
            }
            reference = l.actualClassTime;
            haveReference = true;
        }
        b.push_back(gapCell);

        GridRow g;
        g.lines = 2;
        for (size_t i = 0; i < a.size(); ++i) {
            const QString second = i < b.size() ? b[i] : QString();
            g.cells.push_back(a[i].trimmed().isEmpty() ? kCrLf + second : a[i] + kCrLf + second);
        }
        view.rows.push_back(g);
        view.pageText += a.empty() ? QString() : QStringList(a.begin(), a.end()).join(QLatin1Char('|'));
        view.pageText += kCrLf + QStringList(b.begin(), b.end()).join(QLatin1Char('|')) + kCrLf;
        if (!timed)
            view.pageText += kCrLf;
    }
    return view;
}

// ------------------------------------------------------------ commentary

std::vector<ClassZdxLine> OpenClassZdxStandings(const db::ClassStandingRead &read, const QString &classDes, bool twoLane,
                                                 bool *oneDay)
{
    std::vector<db::StandingRun> all;
    for (const db::StandingDriverRow &d : read.drivers)
        all.insert(all.end(), d.runs.begin(), d.runs.end());
    *oneDay = !twoLane && ClassRunsOnOneDay(all, classDes);
    struct Keyed {
        ClassZdxLine line;
        bool known;
    };
    std::vector<Keyed> keyed;
    for (const db::StandingDriverRow &d : read.drivers) {
        Keyed k;
        k.line.memberNo = d.memberNo;
        k.line.number = d.number;
        k.line.lanes = twoLane;
        k.line.best1 = twoLane ? laneBest(d.best1) : cleanBest(d.runs, 1);
        k.line.best2 = twoLane ? laneBest(d.best2) : cleanBest(d.runs, 2);
        const double best1 = bestFigure(k.line.best1, twoLane);
        k.line.total = *oneDay ? best1 : best1 + bestFigure(k.line.best2, twoLane);
        double idx = 1;
        k.known = zdxIndex(d, &idx);
        k.line.actualClassTime = k.line.total * idx;
        keyed.push_back(k);
    }
    // Without a known index behind every other, still by their times.
    keyed = InRankedOrder(std::move(keyed), [](const Keyed &k) {
        RankEntry e;
        e.timed = k.known;
        e.time = k.line.actualClassTime;
        e.car = Val(k.line.number);
        return e;
    });
    std::vector<ClassZdxLine> out;
    for (const Keyed &k : keyed)
        out.push_back(k.line);
    return out;
}

namespace {
int findMember(const std::vector<ClassZdxLine> &s, const QString &memberNo)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const QString m = s[i].memberNo.trimmed();
        if (!m.isEmpty() && m == memberNo)
            return int(i);
    }
    return -1;
}
} // namespace

double TimeToFirst(const std::vector<ClassZdxLine> &standings, bool oneDay, const QString &memberNo)
{
    const int at = findMember(standings, memberNo);
    if (at <= 0)
        return 0;
    const double lead = standings.front().total;
    const ClassZdxLine &own = standings[size_t(at)];
    const double v = oneDay ? lead : lead - bestFigure(own.best1, own.lanes);
    return v != 0 && v <= 9000 ? v : 0;
}

double TimeToMoveUp(const std::vector<ClassZdxLine> &standings, bool oneDay, const QString &memberNo)
{
    const int at = findMember(standings, memberNo);
    if (at <= 1)
        return 0;
    const double prev = standings[size_t(at - 1)].total;
    if (!oneDay && prev > 9000)
        return 0;
    const ClassZdxLine &own = standings[size_t(at)];
    const double v = oneDay ? prev : prev - bestFigure(own.best1, own.lanes);
    return v != 0 && v <= 9000 ? v : 0;
}

void RankGroupBests(std::vector<GroupBest> &group)
{
    group = InRankedOrder(std::move(group), [](const GroupBest &g) {
        RankEntry e;
        e.timed = g.best > 0;
        e.time = g.best;
        return e;
    });
}

bool ReadRankedGroupBests(DbConnection &conn, const QString &prefix, std::vector<GroupBest> *out, QString *error)
{
    if (!db::ReadGroupBests(conn, prefix, out, error))
        return false;
    RankGroupBests(*out);
    return true;
}

QString CarOnCourseGroupText(const GroupCar &car, const QString &memberId, const db::StoredStanding &standing,
                             const std::vector<GroupBest> &group, int runsPerCourse, int *storePlace)
{
    if (storePlace)
        *storePlace = 0;
    QString text = car.classDes.trimmed() + QLatin1Char(' ') + car.number.trimmed() + QStringLiteral(" (") + car.name
        + QLatin1Char(' ') + car.lastName + QStringLiteral(") ") + car.carYear + QLatin1Char(' ') + car.carMake
        + QLatin1Char(' ') + car.carModel + QLatin1Char(' ') + car.carColor;
    int k = 0;
    bool hasRow = false;
    double ahead = 0;
    for (const GroupBest &g : group) {
        ++k;
        if (g.memberId == memberId) {
            hasRow = true;
            break;
        }
        ahead = g.best;
    }
    if (standing.currPosEmpty) {
        text += kCrLf + QStringLiteral("  Has not run yet");
    } else if (standing.runsCourse1 == runsPerCourse && standing.runsCourse2 == 0) {
        // nothing while the class changes course
    } else if (standing.total < 999) {
        // A place is told only when the driver is in the list.
        if (hasRow) {
            text += kCrLf + QStringLiteral("  Currently in ") + OrdinalText(k) + QStringLiteral(". ");
            if (storePlace)
                *storePlace = k;
        }
    } else {
        const int onCourse = standing.runsCourse1 == runsPerCourse ? standing.runsCourse2 : standing.runsCourse1;
        text += kCrLf + (onCourse >= 1 ? QStringLiteral("  Has no run time yet.") : QStringLiteral("  Has not run yet."));
    }
    const bool rowAhead = hasRow ? k > 1 : !group.empty();
    if (rowAhead) {
        const int j = hasRow ? k - 1 : int(group.size());
        text += QStringLiteral("  Needs ") + FormatNumber(group.front().best, QStringLiteral("00.000"))
            + QStringLiteral(" to move into 1st. ");
        text += QStringLiteral("  Needs ") + FormatNumber(ahead, QStringLiteral("00.000")) + QStringLiteral(" to move into ")
            + OrdinalText(j);
    }
    return text;
}

} // namespace vm::standings
