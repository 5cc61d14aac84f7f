// The audit logs beside an event.
#include "db/eventlog.h"

#include "db/eventdatabase.h"


namespace vm {

namespace {

const QString kDriverSource = QStringLiteral("UPDATE DRIVER INFO");

// The log of the open event; empty with no event open.
QString openEventLogPath(int kind)
{
    const EventDatabase &ev = EventDatabase::current();
    return ev.isOpen() ? EventLogPath(ev.currentEventFile(), kind) : QString();
}

} // namespace

QStringList DriverChangeLines(const EntrantLogFields &e, const QString &windowCaption, const MakerChoice &tires,
                              const MakerChoice &car)
{
    QStringList lines;
    lines << QString(71, QLatin1Char('-'));
    lines << QStringLiteral("Updated ") + windowCaption;
    auto add = [&](const char *label, const QString &value) { lines << QLatin1String(label) + value; };
    add("Class     = ", e.classDes);
    add("Number    = ", e.number);
    add("InxClass  = ", e.indexClass);
    add("Name      = ", e.name);
    add("LName     = ", e.lastName);
    add("Addr      = ", e.address);
    add("City      = ", e.city);
    add("State     = ", e.state);
    add("Zip       = ", e.zip);
    add("H Phone   = ", e.homePhone);
    add("W Phone   = ", e.workPhone);
    add("Email     = ", e.email);
    add("DSQ       = ", e.dsq);
    if (tires.index > 0)
        lines << QStringLiteral("Mfg Tires = ") + tires.text;
    if (car.index > 0)
        lines << QStringLiteral("Mfg Car   = ") + car.text;
    add("Region    = ", e.region);
    add("Division  = ", e.division);
    add("ZOVA Num  = ", e.memberId);
    add("Work Posn = ", e.workStr);
    add("Skip Chal = ", e.skipChallenge);
    add("Comments  = ", e.comments);
    add("Car Year  = ", e.carYear);
    add("Car Make  = ", e.carMake);
    add("Car Model = ", e.carModel);
    add("Car Color = ", e.carColor);
    add("Co-Driver = ", e.otherNumber);
    add("Sponsor   = ", e.sponsor);
    return lines;
}

bool WriteDriverChanges(const QString &logPath, const EntrantLogFields &entrant, const QString &windowCaption,
                        const MakerChoice &tires, const MakerChoice &car, QString *error)
{
    for (const QString &line : DriverChangeLines(entrant, windowCaption, tires, car))
        if (!AppendLogLine(logPath, kDriverSource, line, error))
            return false;
    return true;
}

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

bool LogDriverChanges(const EntrantLogFields &entrant, const QString &windowCaption, const MakerChoice &tires,
                      const MakerChoice &car, QString *error)
{
    return WriteDriverChanges(openEventLogPath(kEntrantLog), entrant, windowCaption, tires, car, error);
}

} // namespace vm
