#include "laneslip.h"

#include "core/textutil.h"

#include <QStringList>

namespace vm::twolane {

namespace {

const QString kSlipLineEnd = QStringLiteral("\r\n");

QString rightPart(const QString &text) { return RightAlignText(text, kSlipColumn); }
QString leftPart(const QString &text) { return LeftAlignText(text, kSlipColumn); }

} // namespace

QString CentredSlipLine(const QString &text)
{
    const qsizetype free = kSlipWidth - text.size();
    if (free <= 0)
        return text;
    qsizetype blanks = free / 2;
    if (free % 2 != 0 && blanks % 2 != 0)
        ++blanks; // x.5 goes to the even neighbour
    return QString(blanks, u' ') + text;
}

QString SlipEventLine(const QString &eventName, const QString &eventDate)
{
    const QString both = eventName + QStringLiteral(" - ") + eventDate;
    return CentredSlipLine(both.size() <= kSlipWidth ? both : eventName);
}

QString LaneSlipText(const PaneRecord &left, const PaneRecord &right, const QString &eventName,
                     const QString &eventDate, const QDateTime &now, const QString &webAddress)
{
    const QString middle(8, u' ');
    const QString runOn = QStringLiteral("Run on ") + now.toString(QStringLiteral("MM/dd/yyyy"))
                          + QStringLiteral(" at ") + now.toString(QStringLiteral("hh:mm:ss AP"));
    const QStringList lines = {
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
        CentredSlipLine(QStringLiteral("ZOVA")),
        SlipEventLine(eventName, eventDate),
        QStringLiteral(" "),
        rightPart(QStringLiteral("LEFT")) + middle + leftPart(QStringLiteral("RIGHT")),
        QStringLiteral(" "),
        rightPart(left.carNo + u' ' + left.carClass) + middle + leftPart(right.carNo + u' ' + right.carClass),
        rightPart(left.name) + middle + leftPart(right.name),
        rightPart(PaneClockCaption(left.time)) + QStringLiteral("  TIME  ") + leftPart(PaneClockCaption(right.time)),
        rightPart(PaneFigureCaption(left.rt)) + QStringLiteral("   RT   ") + leftPart(PaneFigureCaption(right.rt)),
        rightPart(PaneLightCaption(left.rl)) + QStringLiteral("   RL   ") + leftPart(PaneLightCaption(right.rl)),
        rightPart(PaneFigureCaption(left.sixtyFt)) + QStringLiteral("  60ft  ") + leftPart(PaneFigureCaption(right.sixtyFt)),
        QStringLiteral(" "),
        CentredSlipLine(runOn),
        CentredSlipLine(webAddress),
        QStringLiteral(" "),
        QStringLiteral(" "),
        QStringLiteral(" "),
    };
    return lines.join(kSlipLineEnd) + kSlipLineEnd;
}

} // namespace vm::twolane
