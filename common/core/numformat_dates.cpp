// Dates and times in the masks the stored texts use ("mm/dd/yyyy hh:mm:ss").
#include "core/numformat.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace vm
{

namespace
{

// ------------------------------------------------------------ dates

const char *const kDayNames[]
    = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
const char *const kMonthNames[] = { "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December" };

enum class DateKind {
    Literal,
    Day, // count 1..6
    Weekday, // w
    WeekOfYear, // ww
    MonthOrMinute, // m / mm, resolved later
    Month, // count 1..4
    Minute, // count 1..2
    Quarter,
    DayOfYear,
    Year2,
    Year4,
    Hour, // count 1..2
    Second, // count 1..2
    AmPm, // text holds the mask's spelling
    LongTime, // ttttt
};

struct DateToken {
    DateKind kind;
    int count = 0;
    QString text;
};

int runLength(const QString &s, int i, QChar lower)
{
    int n = 0;
    while (i + n < s.size() && s.at(i + n).toLower() == lower)
        ++n;
    return n;
}

// m / mm right after an hour (literals between do not count) is a minute,
// else a month.
void resolveMonthOrMinute(QList<DateToken> &tokens)
{
    bool afterHour = false;
    for (DateToken &t : tokens) {
        if (t.kind == DateKind::Literal)
            continue;
        if (t.kind == DateKind::MonthOrMinute)
            t.kind = afterHour ? DateKind::Minute : DateKind::Month;
        afterHour = t.kind == DateKind::Hour;
    }
}

QList<DateToken> tokenizeDate(const QString &mask)
{
    QList<DateToken> out;
    auto lit = [&](const QString &t) { out.append({ DateKind::Literal, 0, t }); };
    for (int i = 0; i < mask.size();) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"')) {
            const int end = mask.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? mask.size() : end;
            lit(mask.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < mask.size())
                lit(QString(mask.at(i + 1)));
            i += 2;
            continue;
        }
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out.append({ DateKind::AmPm, 5, mask.mid(i, 5) });
            i += 5;
            continue;
        }
        if (mask.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out.append({ DateKind::AmPm, 4, mask.mid(i, 4) });
            i += 4;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out.append({ DateKind::AmPm, 3, mask.mid(i, 3) });
            i += 3;
            continue;
        }
        if (lc == QLatin1Char('c')) {
            out.append({ DateKind::Day, 5, QString() });
            lit(QStringLiteral(" "));
            out.append({ DateKind::LongTime, 5, QString() });
            i += 1;
            continue;
        }
        if (lc == QLatin1Char('t') && runLength(mask, i, lc) >= 5) {
            out.append({ DateKind::LongTime, 5, QString() });
            i += 5;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            const int n = qMin(6, runLength(mask, i, lc));
            out.append({ DateKind::Day, n, QString() });
            i += n;
            continue;
        }
        if (lc == QLatin1Char('w')) {
            const int n = qMin(2, runLength(mask, i, lc));
            out.append({ n == 2 ? DateKind::WeekOfYear : DateKind::Weekday, n, QString() });
            i += n;
            continue;
        }
        if (lc == QLatin1Char('m')) {
            const int n = qMin(4, runLength(mask, i, lc));
            out.append({ n <= 2 ? DateKind::MonthOrMinute : DateKind::Month, n, QString() });
            i += n;
            continue;
        }
        if (lc == QLatin1Char('n')) {
            const int n = qMin(2, runLength(mask, i, lc));
            out.append({ DateKind::Minute, n, QString() });
            i += n;
            continue;
        }
        if (lc == QLatin1Char('q')) {
            out.append({ DateKind::Quarter, 1, QString() });
            i += 1;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            const int n = runLength(mask, i, lc);
            if (n >= 4) {
                out.append({ DateKind::Year4, 4, QString() });
                i += 4;
            } else if (n >= 2) {
                out.append({ DateKind::Year2, 2, QString() });
                i += 2;
            } else {
                out.append({ DateKind::DayOfYear, 1, QString() });
                i += 1;
            }
            continue;
        }
        if (lc == QLatin1Char('h')) {
            const int n = qMin(2, runLength(mask, i, lc));
            out.append({ DateKind::Hour, n, QString() });
            i += n;
            continue;
        }
        if (lc == QLatin1Char('s')) {
            const int n = qMin(2, runLength(mask, i, lc));
            out.append({ DateKind::Second, n, QString() });
            i += n;
            continue;
        }
        lit(QString(c));
        ++i;
    }
    resolveMonthOrMinute(out);
    return out;
}

QString two(int v)
{
    // Two digits are put down directly: a stamp has five of them, and the
    // general argument formatting costs more than the whole of the rest.
    if (v >= 0 && v < 100) {
        const QChar digits[2] = {QChar(u'0' + v / 10), QChar(u'0' + v % 10)};
        return QString(digits, 2);
    }
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString amPmText(const QString &spelling, bool pm)
{
    if (spelling.size() == 4) // AMPM: the designator of the (US) locale
        return pm ? QStringLiteral("PM") : QStringLiteral("AM");
    if (spelling.size() == 3) { // A/P
        const QChar first = spelling.at(0);
        const bool upper = first.isUpper();
        return upper ? QString(pm ? QLatin1Char('P') : QLatin1Char('A'))
                     : QString(pm ? QLatin1Char('p') : QLatin1Char('a'));
    }
    const bool upper = spelling.at(0).isUpper();
    if (upper)
        return pm ? QStringLiteral("PM") : QStringLiteral("AM");
    return pm ? QStringLiteral("pm") : QStringLiteral("am");
}

QString longTime(const QTime &t)
{
    int h = t.hour() % 12;
    if (h == 0)
        h = 12;
    return QString::number(h) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') + two(t.second())
        + (t.hour() >= 12 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}

QString shortDate(const QDate &d)
{
    return QString::number(d.month()) + QLatin1Char('/') + QString::number(d.day()) + QLatin1Char('/')
        + QString::number(d.year());
}

QString longDate(const QDate &d)
{
    return QLatin1String(kDayNames[d.dayOfWeek() - 1]) + QStringLiteral(", ")
        + QLatin1String(kMonthNames[d.month() - 1]) + QLatin1Char(' ') + QString::number(d.day())
        + QStringLiteral(", ") + QString::number(d.year());
}

// The mask's parts. A program formats with a handful of masks, over and
// over (a stamp for every timed run and every audit line): each is cut into
// its parts once per thread.
QList<DateToken> dateTokensOf(const QString &mask)
{
    thread_local std::vector<std::pair<QString, QList<DateToken>>> known;
    auto it = std::find_if(known.begin(), known.end(), [&](const auto &k) { return k.first == mask; });
    if (it == known.end()) {
        if (known.size() >= 8)
            known.erase(known.begin());
        known.emplace_back(mask, tokenizeDate(mask));
        it = known.end() - 1;
    }
    return it->second;
}

} // namespace

// ================================================================ dates

QString FormatDateTime(const QDateTime &moment, const QString &maskIn)
{
    if (!moment.isValid())
        return QString();
    const QDate date = moment.date();
    const QTime time = moment.time();
    QString mask = maskIn;
    if (mask.isEmpty())
        mask = time == QTime(0, 0) ? QStringLiteral("ddddd") : QStringLiteral("ddddd ttttt");

    const QList<DateToken> tokens = dateTokensOf(mask);
    bool twelveHour = false;
    for (const DateToken &t : tokens)
        twelveHour = twelveHour || t.kind == DateKind::AmPm;

    QString out;
    out.reserve(mask.size() + 16);
    // Two digits (a stamp has five of them) and a four-digit year are put
    // down in place, without a string of their own.
    auto put2 = [&out](int v) {
        if (v >= 0 && v < 100) {
            out += QChar(u'0' + v / 10);
            out += QChar(u'0' + v % 10);
        } else {
            out += two(v);
        }
    };
    for (const DateToken &t : tokens) {
        switch (t.kind) {
        case DateKind::Literal:
            out += t.text;
            break;
        case DateKind::Day:
            switch (t.count) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                put2(date.day());
                break;
            case 3:
                out += QLatin1String(kDayNames[date.dayOfWeek() - 1]).left(3);
                break;
            case 4:
                out += QLatin1String(kDayNames[date.dayOfWeek() - 1]);
                break;
            case 5:
                out += shortDate(date);
                break;
            default:
                out += longDate(date);
                break;
            }
            break;
        case DateKind::Weekday:
            out += QString::number(date.dayOfWeek() % 7 + 1); // 1 = Sunday
            break;
        case DateKind::WeekOfYear: {
            const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7; // 0 = Sunday
            out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
            break;
        }
        case DateKind::MonthOrMinute: // resolved by the tokenizer
        case DateKind::Month:
            switch (t.count) {
            case 1:
                out += QString::number(date.month());
                break;
            case 2:
                put2(date.month());
                break;
            case 3:
                out += QLatin1String(kMonthNames[date.month() - 1]).left(3);
                break;
            default:
                out += QLatin1String(kMonthNames[date.month() - 1]);
                break;
            }
            break;
        case DateKind::Minute:
            if (t.count == 1)
                out += QString::number(time.minute());
            else
                put2(time.minute());
            break;
        case DateKind::Quarter:
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case DateKind::DayOfYear:
            out += QString::number(date.dayOfYear());
            break;
        case DateKind::Year2:
            put2(((date.year() % 100) + 100) % 100);
            break;
        case DateKind::Year4:
            if (date.year() >= 0 && date.year() <= 9999) {
                put2(date.year() / 100);
                put2(date.year() % 100);
            } else {
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            }
            break;
        case DateKind::Hour: {
            int h = time.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            if (t.count == 1)
                out += QString::number(h);
            else
                put2(h);
            break;
        }
        case DateKind::Second:
            if (t.count == 1)
                out += QString::number(time.second());
            else
                put2(time.second());
            break;
        case DateKind::AmPm:
            out += amPmText(t.text, time.hour() >= 12);
            break;
        case DateKind::LongTime:
            out += longTime(time);
            break;
        }
    }
    return out;
}

} // namespace vm
