// Lookups over a class's rows and the two renderings of one run.
#include "livepage.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/scoredtime.h"
#include "results/correctedtime.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vm::live {

namespace {

int whole(const QString &text)
{
    return int(RoundHalfEven(Val(text)));
}

double corrected(const LiveSettings &s, double t, int k)
{
    if (s.gatesCounted() && k > 99)
        return PenaltySum(t, k % 100, k / 100, s.conePenalty, s.gatePenalty);
    return PenaltySum(t, k, s.conePenalty);
}

bool sameTime(double a, double b)
{
    return std::fabs(a - b) < 0.0005;
}

} // namespace

int GetMaxRunNumberOfMember(const LiveClassRow &row)
{
    int best = 0;
    for (const LiveRun &r : row.runs)
        best = std::max(best, r.runNumber);
    return best;
}

double GetClassIndexFactor(const LiveClassData &data, const QString &designation)
{
    const auto it = data.classIndex.constFind(designation.trimmed().toUpper());
    if (it == data.classIndex.constEnd() || *it == 0)
        return 1.0;
    return *it;
}

QString GetFileNameOfPath(const QString &path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}

double GetMemberCourseBest(const LiveSettings &s, const std::vector<LiveRun> &runs, int course)
{
    std::optional<double> best;
    for (const LiveRun &r : runs) {
        if (r.course != course || whole(r.stat) != 1)
            continue;
        const double t = Val(r.time);
        if (t >= 999)
            continue;
        const double c = (s.layout == 9 && !r.correctedTime.trimmed().isEmpty()) ? Val(r.correctedTime)
                                                                                  : corrected(s, t, whole(r.cone));
        if (c > 0 && c < StoredBest(best))
            best = c;
    }
    return StoredBest(best);
}

std::vector<LiveRun> RunsOfCourse(const LiveClassRow &row, int course)
{
    std::vector<LiveRun> out;
    for (const LiveRun &r : row.runs)
        if (r.course == course)
            out.push_back(r);
    std::stable_sort(out.begin(), out.end(), [](const LiveRun &a, const LiveRun &b) { return a.order < b.order; });
    return out;
}

QString FormatRunCellHtml(const LiveSettings &s, const LiveRun &run, const std::vector<LiveRun> &memberRuns,
                          bool noTimeText)
{
    const double t = Val(run.time);
    const int stat = whole(run.stat);
    const int k = whole(run.cone);
    const QString penalty = s.layout == 9 ? run.penalty.trimmed() : QString();
    QString status;
    if (t >= 999) {
        status = QStringLiteral("      ");
    } else {
        switch (stat) {
        case 1: status = FormatNumber(corrected(s, t, k), QStringLiteral("#00.000")); break;
        case 2: status = QStringLiteral("DNF"); break;
        case 3: status = QStringLiteral("DSQ"); break;
        case 4: status = s.layout == 1 ? QStringLiteral("RL") : QStringLiteral("RRN"); break;
        case 8: status = QStringLiteral("DNS"); break;
        default: break;
        }
        if (!penalty.isEmpty())
            status = FormatNumber(Val(run.correctedTime), QStringLiteral("#00.000"))
                     + (penalty.contains(QLatin1Char('+')) ? QString() : QStringLiteral("+")) + HtmlEscape(penalty);
    }
    QString cell = status;
    const double best = GetMemberCourseBest(s, memberRuns, run.course);
    if (sameTime(Val(status), best) && s.layout != 2)
        cell = QStringLiteral("<b>") + status + QStringLiteral("</b>");
    else if (status.contains(QLatin1String("DNF")) && s.showDnfTimes)
        cell = QStringLiteral("<s>") + FormatNumber(corrected(s, t, k), QStringLiteral("#00.000")) + QStringLiteral("</s>");
    if (s.layout != 9 && k != 0) {
        QString count = QString::number(k);
        if (s.gatesCounted() && k > 99)
            count = s.layout == 1 ? QStringLiteral("%1,%2").arg(k % 100).arg(k / 100)
                                  : QStringLiteral("%1c%2g").arg(k % 100).arg(k / 100);
        cell += QLatin1Char('(') + count + QLatin1Char(')');
    }
    if (cell.trimmed().isEmpty())
        return noTimeText ? QStringLiteral("No Time") : QStringLiteral("&nbsp;");
    return cell;
}

QString FormatFixedWidthRunCell(const LiveSettings &s, const LiveRun &run, const std::vector<LiveRun> &memberRuns)
{
    return FormatFixedWidthRunCell(s, run, GetMemberCourseBest(s, memberRuns, run.course));
}

QString FormatFixedWidthRunCell(const LiveSettings &s, const LiveRun &run, double courseBest)
{
    const double t = Val(run.time);
    const int stat = whole(run.stat);
    const int k = whole(run.cone);
    const double c = corrected(s, t, k);
    QString x;
    if (t >= 999 || stat == 0) {
        x = QStringLiteral("      ");
    } else {
        switch (stat) {
        case 1: x = FormatNumber(c, QStringLiteral("#00.000")); break;
        case 2: x = QStringLiteral(" DNF  "); break;
        case 3: x = QStringLiteral(" DSQ  "); break;
        case 4: x = QStringLiteral("  RL  "); break;
        case 5: x = QStringLiteral("      "); break;
        case 8: x = QStringLiteral(" DNS  "); break;
        default: break;
        }
    }
    QString cell = x;
    if (sameTime(Val(x), courseBest))
        cell = QStringLiteral("<b>") + x + QStringLiteral("</b>");
    else if (x.contains(QLatin1String("DNF")) && s.showDnfTimes)
        cell = QStringLiteral("<s>") + FormatNumber(c, QStringLiteral("#00.000")) + QStringLiteral("</s>");
    const int width = s.layout == 1 ? 6 : 4;
    if (k == 0)
        return cell + QString(width, QLatin1Char(' '));
    QString count = QString::number(k);
    if (s.gatesCounted() && k > 99)
        count = s.layout == 1 ? QStringLiteral("%1,%2").arg(k % 100).arg(k / 100)
                              : QStringLiteral("%1c%2g").arg(k % 100).arg(k / 100);
    return cell + (QLatin1Char('(') + count + QLatin1Char(')')).leftJustified(width, QLatin1Char(' '));
}

} // namespace vm::live
