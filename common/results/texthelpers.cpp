#include "texthelpers.h"

#include "core/numformat.h"
#include "core/pagewriter.h"
#include "core/scoredtime.h"
#include "core/textutil.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace vm::standings {

QString PadLeft(const QString &text, int width)
{
    return RightAlignText(text, width);
}

QString PadRight(const QString &text, int width)
{
    return LeftAlignText(text, width);
}

int TrophiesForClassSize(int entries)
{
    if (entries <= 0)
        return 1;
    return TrophiesForEntries(qint16(qMin(entries, 32767)));
}

int CountDelimiters(const QString &text, const QString &delimiter)
{
    if (text.isEmpty())
        return -1;
    if (delimiter.isEmpty())
        return 0;
    return int(text.count(delimiter));
}

QString GetRunStatusText(int status, bool twoLane)
{
    switch (status) {
    case 2:
        return QStringLiteral("DNF");
    case 3:
        return QStringLiteral("DSQ");
    case 4:
        return twoLane ? QStringLiteral("RL") : QStringLiteral("RRN");
    case 8:
        return QStringLiteral("DNS");
    default:
        return QString();
    }
}

QString FormatRunPenaltyText(int status, const QString &cones, int family, bool showMissedGates)
{
    if (status == 1) {
        const QString trimmed = cones.trimmed();
        const double field = Val(trimmed);
        if ((family == 2 || showMissedGates) && field > 99) {
            const qint64 f = RoundToInteger(field);
            return QStringLiteral("+%1+%2").arg(f / 100).arg(f % 100);
        }
        return QLatin1Char('+') + trimmed;
    }
    return GetRunStatusText(status, family == 1);
}

QString OrdinalText(int place)
{
    const int lastTwo = place % 100;
    const int last = place % 10;
    QString suffix = QStringLiteral("th");
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1)
            suffix = QStringLiteral("st");
        else if (last == 2)
            suffix = QStringLiteral("nd");
        else if (last == 3)
            suffix = QStringLiteral("rd");
    }
    return QString::number(place) + suffix;
}

int RoundUp(double x)
{
    const double whole = std::floor(x);
    return int(whole == x ? whole : whole + 1);
}

QString TireMakerText(const QHash<int, QString> &makers, int code)
{
    const auto it = makers.constFind(code);
    if (it == makers.constEnd())
        return QString(10, QLatin1Char(' '));
    return PadRight(it.value().trimmed(), 11);
}

int MostRunsOnACourse(const std::vector<db::StandingRun> &runs)
{
    std::map<int, int> perCourse;
    int most = 0;
    for (const db::StandingRun &r : runs)
        most = std::max(most, ++perCourse[r.course]);
    return most;
}

double GetMemberCourseBest(const std::vector<db::StandingRun> &runs, int course)
{
    std::optional<double> best;
    for (const db::StandingRun &r : runs) {
        if (r.course != course || r.stat == 2)
            continue;
        const QString t = r.correctedText.trimmed().toUpper();
        if (t == QLatin1String("DNF") || t == QLatin1String("DSQ") || t == QLatin1String("DNS") || t == QLatin1String("RL"))
            continue;
        // A run without a time (a rerun's "RRN", an empty or zero text) is
        // no best: it would hide the car's real best from the bold mark.
        const double v = Val(r.correctedText);
        if (v <= 0)
            continue;
        if (!best || v < *best)
            best = v;
    }
    return StoredBest(best);
}

bool ClassRunsOnOneDay(const std::vector<db::StandingRun> &runs, const QString &classDes)
{
    QDate first;
    for (const db::StandingRun &r : runs) {
        if (r.classDes.compare(classDes, Qt::CaseInsensitive) != 0)
            continue;
        const QDate d = QDate::fromString(r.timeStamp.left(10), QStringLiteral("MM/dd/yyyy"));
        if (!d.isValid())
            continue;
        if (!first.isValid())
            first = d;
        else if (d != first)
            return false;
    }
    return true;
}

QString BuildCssLinks(const QString &cssSetting)
{
    const QString trimmed = cssSetting.trimmed();
    if (trimmed.isEmpty())
        return QString();
    auto link = [](const QString &href) { return QStringLiteral("<link rel='stylesheet' href='") + HtmlEscape(href) + QStringLiteral("'>"); };
    if (!cssSetting.contains(QLatin1String("\r\n")))
        return link(trimmed);
    QString out;
    for (const QString &piece : cssSetting.split(QStringLiteral("\r\n"))) {
        if (!piece.trimmed().isEmpty())
            out += link(piece.trimmed()) + QStringLiteral("\r\n");
    }
    return out;
}


QString JsonPair(const QString &key, const QString &value, int kind)
{
    const QString v = (kind == 1 || kind == 2) ? value : QLatin1Char('"') + JsonEscape(value) + QLatin1Char('"');
    return QLatin1Char('"') + JsonEscape(key) + QStringLiteral("\":") + v;
}

bool StartsWithLetter(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0).toUpper();
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

} // namespace vm::standings
