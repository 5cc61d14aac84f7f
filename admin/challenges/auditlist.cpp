#include "challenges/auditlist.h"

#include "core/codepage.h"
#include "core/csvtext.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "db/deskauditfile.h"
#include "db/eventdatabase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace vm::challenges {

namespace {

// Larger logs than this are not a desk's day.
constexpr qint64 kMaxLogSize = 256LL * 1024 * 1024;

// A time of day as the officials type it: h:mm, h:mm:ss, optionally with AM
// or PM (also A or P), or an hour with AM or PM.
std::optional<QTime> TimeOfDay(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([AaPp][Mm]?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int h = m.captured(1).toInt();
    const bool hasMinutes = m.capturedLength(2) > 0;
    const int mi = hasMinutes ? m.captured(2).toInt() : 0;
    const int s = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
    const QString ampm = m.captured(4).toUpper();
    if (!hasMinutes && ampm.isEmpty())
        return std::nullopt;
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return std::nullopt;
        h = (h % 12) + (ampm.startsWith(QLatin1Char('P')) ? 12 : 0);
    }
    const QTime t(h, mi, s);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// A log line's stamp: a date m/d/yy or m/d/yyyy and a time of day.
std::optional<QDateTime> Stamp(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s+(.+?)\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.capturedLength(3) == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    const std::optional<QTime> time = TimeOfDay(m.captured(4));
    if (!date.isValid() || !time)
        return std::nullopt;
    return QDateTime(date, *time);
}

QDateTime MinuteOf(const QDateTime &d)
{
    return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute()));
}

// The system's general date-and-time form.
QString GeneralDate(const QDateTime &d)
{
    return FormatDateTime(d, QStringLiteral("m/d/yyyy h:nn:ss AM/PM"));
}

struct LogLine {
    QDateTime stamp;
    QString line;
};

} // namespace

AuditListOutcome GenerateAuditList(const AuditListRequest &request)
{
    AuditListOutcome out;
    const QString error = QStringLiteral("Error Creating Audit List");
    // The timer log beside the event ("<event base name>.LOG"), read in its
    // own order, when there is one; else the desk's logs: the enciphered one
    // and the plain one of the debug setting (a desk writes one or the other),
    // their lines in the order of their stamps.
    QStringList lines;
    bool anyLog = false;
    bool fileOrder = false;
    {
        SafeFileError why = SafeFileError::None;
        const QByteArray bytes = ReadFileSafely(EventLocation::fromName(request.eventName).sidePath(QStringLiteral(".LOG")),
                                                kMaxLogSize, &why);
        if (why != SafeFileError::Missing) {
            if (why != SafeFileError::None) {
                out.message = error;
                return out;
            }
            anyLog = fileOrder = true;
            lines = DeskAuditLinesOf(bytes, true);
        }
    }
    for (const bool plain : {false, true}) {
        if (fileOrder)
            break;
        const QString log = DeskAuditLogPath(request.eventName, plain ? kPlainAuditLogSetting : 0);
        if (log.isEmpty())
            continue;
        SafeFileError why = SafeFileError::None;
        const QByteArray bytes = ReadFileSafely(log, kMaxLogSize, &why);
        if (why == SafeFileError::Missing)
            continue;
        anyLog = true;
        if (why != SafeFileError::None) {
            out.message = error;
            return out;
        }
        lines += DeskAuditLinesOf(bytes, plain);
    }
    if (!anyLog)
        return out;

    out.path = EventLocation::fromName(request.eventName).sidePath(QStringLiteral(".AUDIT.CSV"));
    QString text = QStringLiteral("TimeStamp,Time\r\n");
    const auto finish = [&] { out.written = ReplaceFileSafely(out.path, toCp1252(text), 0644); };

    const std::optional<QTime> startTime = TimeOfDay(request.startText);
    const std::optional<QTime> endTime = TimeOfDay(request.endText);
    if (!startTime || !endTime) {
        finish();
        out.message = error;
        return out;
    }
    const QDateTime start(request.today, *startTime);
    const QDateTime end(request.today, *endTime);

    // Both logs' lines in the order of their stamps (a stable sort keeps the
    // file order of equal stamps); a stamp that does not read ends the list
    // where it stands.
    std::vector<LogLine> taken;
    bool failed = false;
    for (const QString &line : std::as_const(lines)) {
        const int hyphen = line.indexOf(QLatin1Char('-'));
        if (hyphen < 0)
            continue;
        const std::optional<QDateTime> d = Stamp(line.left(hyphen));
        if (!d) {
            failed = true;
            break;
        }
        taken.push_back({*d, line});
    }
    if (!fileOrder)
        std::stable_sort(taken.begin(), taken.end(),
                         [](const LogLine &a, const LogLine &b) { return a.stamp < b.stamp; });

    for (const LogLine &l : taken) {
        if (MinuteOf(l.stamp) < MinuteOf(start) || MinuteOf(l.stamp) > MinuteOf(end))
            continue;
        if (!l.line.contains(QLatin1String("JAC TMR")))
            continue;
        const QStringList fields = l.line.split(QLatin1Char('-'));
        if (fields.size() < 3) {
            failed = true;
            break;
        }
        text += FormatDateTime(l.stamp, QStringLiteral("hh:nn:ss")) + QLatin1Char(',') + CsvCell(fields.at(2))
                + QStringLiteral("\r\n");
    }
    finish();
    if (failed || !out.written)
        out.message = error;
    else
        out.message = QStringLiteral("Audit List for ") + GeneralDate(start) + QStringLiteral(" to ")
                      + GeneralDate(end) + QStringLiteral(" complete");
    return out;
}

} // namespace vm::challenges
