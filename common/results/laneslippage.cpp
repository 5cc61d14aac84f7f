#include "laneslippage.h"

#include "core/pagewriter.h"

#include <algorithm>

namespace vm {

namespace {

const QString kRowLineEnd = QStringLiteral("\r\n");

std::vector<LaneSlipRun> laneRuns(const std::vector<LaneSlipRun> &runs, int course)
{
    std::vector<LaneSlipRun> lane;
    for (const LaneSlipRun &r : runs)
        if (r.course == course)
            lane.push_back(r);
    std::stable_sort(lane.begin(), lane.end(),
                     [](const LaneSlipRun &a, const LaneSlipRun &b) { return a.order < b.order; });
    return lane;
}

QString singleBlanks(QString stamp)
{
    while (stamp.contains(QLatin1String("  ")))
        stamp.replace(QLatin1String("  "), QLatin1String(" "));
    return stamp;
}

QString group(const QString &side, const LaneSlipRun *run, int k, const QString &blankSide)
{
    if (!run)
        return QStringLiteral("  <TD colspan=5 class='w3-velmar-color-%1'>&nbsp;</TD>").arg(blankSide) + kRowLineEnd;
    QString out;
    for (const QString &v : {singleBlanks(run->timeStamp), QString::number(k), run->time, run->rt, run->sixtyFt})
        out += QStringLiteral("  <TD class='w3-velmar-color-%1'>").arg(side) + HtmlEscape(v) + QStringLiteral("</TD>")
               + kRowLineEnd;
    return out;
}

} // namespace

QString LaneSlipRows(const std::vector<LaneSlipRun> &runs, BlankLaneCell blank)
{
    const std::vector<LaneSlipRun> left = laneRuns(runs, 1), right = laneRuns(runs, 2);
    const QString leftSide = QStringLiteral("left"), rightSide = QStringLiteral("right");
    QString out;
    const size_t n = std::max(left.size(), right.size());
    for (size_t j = 0; j < n; ++j) {
        const int k = int(j + 1);
        out += QStringLiteral(" <TR>") + kRowLineEnd;
        out += group(leftSide, j < left.size() ? &left[j] : nullptr, k,
                     blank == BlankLaneCell::OwnLane ? leftSide : rightSide);
        out += group(rightSide, j < right.size() ? &right[j] : nullptr, k, rightSide);
        out += QStringLiteral(" </TR>") + kRowLineEnd;
    }
    return out;
}

} // namespace vm
