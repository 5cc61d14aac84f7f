// Audit logs of entrant and time changes.
#include "core/auditlog.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "core/textutil.h"

#include <QFile>
#include <QVariant>

namespace vm {

namespace {

std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

} // namespace

void setAuditLogClock(std::function<QDateTime()> c) { clock() = std::move(c); }

QString EventLogLine(const QDateTime &stamp, const QString &source, const QString &text)
{
    return FormatDateTime(stamp, QStringLiteral("mm/dd/yy hh:mm:ss")) + QStringLiteral(" - ")
           + LeftAlignText(source, 20) + QStringLiteral("- ") + OneLineText(text);
}

bool AppendLogLine(const QString &logPath, const QString &source, const QString &text, QString *error)
{
    const QDateTime stamp = now();
    if (logPath.isEmpty())
        return true;
    // Appended only to a regular file of this user with one name: a link,
    // pipe, folder or another user's file at the name is left alone.
    return AppendFileSafely(logPath, toCp1252(EventLogLine(stamp, source, text) + QStringLiteral("\r\n")), error);
}

// Several lines of one entry under one stamp, in one append (the same safe
// opening as AppendLogLine).
bool AppendLogLines(const QString &logPath, const QString &source, const QStringList &lines, QString *error)
{
    const QDateTime stamp = now();
    if (logPath.isEmpty() || lines.isEmpty())
        return true;
    const QString head = EventLogLine(stamp, source, QString());
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += head.size() + line.size() + 2;
    text.reserve(size);
    for (const QString &line : lines) {
        text += head;
        text += OneLineText(line);
        text += QLatin1String("\r\n");
    }
    return AppendFileSafely(logPath, toCp1252(text), error);
}

} // namespace vm
