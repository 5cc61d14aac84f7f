#include "results/runticker.h"

#include "core/numformat.h"

namespace vm {

namespace {

QString timeCell(const RunNotice &n, const QString &word, const TickerTimeRules &rules)
{
    const double time = n.raw.seconds();
    const QString t = FormatNumber(time, QStringLiteral("00.000"));
    if (!word.isEmpty()) {
        if (rules.dnfAsWord && word.contains(QLatin1String("DNF")))
            return QStringLiteral("DNF");
        if (rules.wordOnly || time == 0 || (rules.wordWhenVoid && time > 8888))
            return word;
        return t + QStringLiteral(" - ") + word;
    }
    if (n.cones < 1)
        return t;
    if (rules.conesAndGates && n.cones >= 100)
        return t + QStringLiteral(" +%1c%2g").arg(n.cones % 100).arg(n.cones / 100);
    return t + QStringLiteral(" +") + QString::number(n.cones);
}

} // namespace

RunTickerRow MakeRunTickerRow(const RunNotice &notice, const QString &statusWord, const QString &driverName,
                              const std::optional<TickerReaction> &reaction, const TickerTimeRules &rules)
{
    RunTickerRow row;
    row.timeStamp = notice.timeStamp;
    row.classDes = notice.classDes;
    row.number = notice.number;
    row.driverName = driverName;
    row.runText = QString::number(notice.run);
    if (rules.twoLane)
        row.runText += notice.course == 1 ? QStringLiteral(" LEFT") : QStringLiteral(" RIGHT");
    row.timeText = timeCell(notice, statusWord, rules);
    if (rules.twoLane)
        row.reactionText = reaction ? FormatNumber(reaction->rt, QStringLiteral("0.000")) + QLatin1Char('/')
                                          + FormatNumber(reaction->sixtyFt, QStringLiteral("0.000"))
                                    : QString();
    return row;
}

} // namespace vm
