#include "panetime.h"

#include "core/numformat.h"
#include "recording/runrow.h"

#include <QRegularExpression>
#include <QStringList>

namespace vm::twolane {

namespace {

std::optional<double> NumberOf(const QString &text)
{
    double value = 0;
    if (!StrictNumber(text, &value))
        return std::nullopt;
    return value;
}

PaneTime ReadLenient(const QString &timeText)
{
    QString text = timeText;
    text.remove(QStringLiteral("\r\n"));
    PaneTime out;
    const qsizetype plus = text.indexOf(u'+');
    out.shown = plus < 0 ? text : text.left(plus);
    out.raw = NumberOf(out.shown);
    if (plus < 0)
        return out;
    out.cones = int(qBound(qint64(-32768), ValWhole(text.mid(plus + 1)), qint64(32767)));
    const qsizetype second = text.indexOf(u'+', plus + 1);
    if (second > 0 && text.mid(second).contains(QStringLiteral("oc"), Qt::CaseInsensitive))
        out.offCourse = int(qBound(qint64(0), ValWhole(text.mid(second + 1)), qint64(kMaxPaneCones)));
    return out;
}

std::optional<PaneTime> ReadStrict(const QString &timeText)
{
    static const QRegularExpression count(QStringLiteral("^\\d{1,2}$"));
    QString text = timeText;
    text.remove(u'\r');
    text.remove(u'\n');
    text = text.trimmed();
    PaneTime out;
    if (text.isEmpty())
        return out;
    const QStringList parts = text.split(u'+');
    out.shown = parts[0];
    out.raw = NumberOf(out.shown);
    if (!out.raw)
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString part = parts[i].trimmed();
        const bool oc = part.endsWith(QStringLiteral("oc"), Qt::CaseInsensitive);
        if (oc)
            part.chop(2);
        if (!count.match(part).hasMatch())
            return std::nullopt;
        (oc ? out.offCourse : out.cones) += part.toInt();
    }
    return out;
}

} // namespace

std::optional<PaneTime> ReadPaneTime(const QString &text, PaneTextRead how)
{
    return how == PaneTextRead::Lenient ? std::optional<PaneTime>(ReadLenient(text)) : ReadStrict(text);
}

QString PaneTimeCaption(const PaneTime &time)
{
    if (time.cones == 0 && time.offCourse == 0)
        return time.shown;
    QString text = time.shown + QStringLiteral("\r\n+") + QString::number(time.cones);
    if (time.offCourse > 0)
        text += QStringLiteral(" +") + QString::number(time.offCourse) + QStringLiteral("oc");
    return text;
}

} // namespace vm::twolane
