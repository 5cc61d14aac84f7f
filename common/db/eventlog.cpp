// The audit logs beside an event.
#include "db/eventlog.h"

#include "db/eventdatabase.h"

namespace vm {

namespace {

// The log of the open event; empty with no event open.
QString openEventLogPath(int kind)
{
    const EventDatabase &ev = EventDatabase::current();
    return ev.isOpen() ? EventLogPath(ev.currentEventFile(), kind) : QString();
}

} // namespace

QString EventLogPath(const QString &eventName, int kind)
{
    if (eventName.isEmpty())
        return QString();
    const QString extension = kind == kTimeLog ? QStringLiteral(".TLG") : QStringLiteral(".DLG");
    const QString path = EventLocation::fromName(eventName).sidePath(extension);
    // An event file that already carries the log's extension keeps it and
    // gets the extension once more: the log never replaces the event.
    if (path.compare(eventName, Qt::CaseInsensitive) == 0)
        return path + extension;
    return path;
}

bool AppendEventLog(int kind, const QString &source, const QString &text, QString *error)
{
    return AppendLogLine(openEventLogPath(kind), source, text, error);
}

bool LogDriverChanges(const QSqlRecord &driverRow, const QString &windowCaption, const MakerChoice &tires,
                      const MakerChoice &car, QString *error)
{
    return WriteDriverChanges(openEventLogPath(kEntrantLog), driverRow, windowCaption, tires, car, error);
}

} // namespace vm
