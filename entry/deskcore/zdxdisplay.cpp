#include "zdxdisplay.h"

#include "recording/deskevent.h"
#include "timerlink/desksettings.h"

#include "core/customerrules.h"
#include "core/numformat.h"

#include <algorithm>
#include <cmath>

namespace vm
{

QByteArray ZdxDigitMessage(double value)
{
    QString digits = FormatNumber(value, QStringLiteral("00.000"));
    digits.remove(u'.');
    digits = digits.left(5);
    std::reverse(digits.begin(), digits.end());
    return QByteArray(1, char(0x80)) + digits.toLatin1() + "\r\n";
}

QString FormatTimeHMS(const QString &format, const QString &timeText)
{
    const double t = Val(timeText);
    const qint64 whole = qint64(std::floor(t));
    const qint64 h = whole / 3600;
    const qint64 m = (whole / 60) % 60;
    const qint64 s = whole % 60;
    QString hour = QString::number(h);
    if (hour.size() >= 2)
        hour = hour.right(1);
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    QString tail = timeText;
    tail.remove(u' ');
    tail = FormatNumber(Val(tail.right(3)), QStringLiteral("000"));
    const QString f = format.toUpper();
    if (f == QLatin1String("H:MM.SS"))
        return hour + u':' + mm + u'.' + ss;
    if (f == QLatin1String("H:MM:SS.MMM"))
        return hour + u':' + mm + u':' + ss + u'.' + tail;
    if (f == QLatin1String("H:MM:SS.M"))
        return hour + u':' + mm + u':' + ss + u'.' + tail.left(1);
    return QString();
}

ZdxOutput ComputeZdxDisplay(const DeskSettings &settings, const QString &chair, bool portOpen,
    const QString &timeText, double classIndex)
{
    ZdxOutput out;
    const bool fellmark = customer::IsFellmarkChair(chair);
    const double t = Val(timeText);
    if (fellmark && !(t > 0))
        return out; // no figure from a zero or unreadable time
    if (!portOpen) {
        if (fellmark)
            out.fellmarkFigure = FellmarkFigure(t);
        return out;
    }
    if (settings.xtraDisplayZdxTime) {
        out.message = ZdxDigitMessage(t * classIndex);
        return out;
    }
    if (settings.xtraDisplayHourMinSec) {
        const QString format = settings.xtraDisplayFormat.trimmed().isEmpty() ? QStringLiteral("H:MM.SS")
                                                                              : settings.xtraDisplayFormat;
        out.message = FormatTimeHMS(format, timeText).toLatin1() + "\r\n";
        return out;
    }
    if (fellmark) {
        out.fellmarkFigure = FellmarkFigure(t);
        out.message = ZdxDigitMessage(*out.fellmarkFigure);
        return out;
    }
    out.message = ZdxDigitMessage(t);
    return out;
}

} // namespace vm
