// The audit logs beside an event.
#include "db/eventlog.h"

#include "db/eventdatabase.h"

#include <QSqlRecord>
#include <QVariant>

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

QStringList DriverChangeLines(const QSqlRecord &row, const QString &windowCaption, const MakerChoice &tires,
                              const MakerChoice &car)
{
    // Each name is looked for from the field after the last one found, going
    // round once: a row whose fields stand in the entry's order finds each at
    // the first look. A field's name is fetched from the row once. Letter
    // case is ignored.
    const int count = row.count();
    QList<QString> names(count);
    QList<bool> fetched(count, false);
    int next = 0;
    auto value = [&](const char *column) {
        const QLatin1String name(column);
        for (int k = 0; k < count; ++k) {
            const int i = (next + k) % count;
            if (!fetched[i]) {
                names[i] = row.fieldName(i);
                fetched[i] = true;
            }
            if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0) {
                next = i + 1;
                const QVariant v = row.value(i);
                return v.isNull() ? QString() : v.toString();
            }
        }
        return QString();
    };
    QStringList lines;
    lines << QString(71, QLatin1Char('-'));
    lines << QStringLiteral("Updated ") + windowCaption;
    auto add = [&](const char *label, const char *column) { lines << QLatin1String(label) + value(column); };
    add("Class     = ", "DR_ClassDes");
    add("Number    = ", "DR_Number");
    add("InxClass  = ", "DR_ClassInxDes");
    add("Name      = ", "DR_Name");
    add("LName     = ", "DR_LName");
    add("Addr      = ", "Dr_Addr");
    add("City      = ", "DR_City");
    add("State     = ", "DR_St");
    add("Zip       = ", "Dr_Zip");
    add("H Phone   = ", "Dr_HomePhone");
    add("W Phone   = ", "Dr_WorkPhone");
    add("Email     = ", "Dr_Email");
    add("DSQ       = ", "Dr_DSQ");
    if (tires.index > 0)
        lines << QStringLiteral("Mfg Tires = ") + tires.text;
    if (car.index > 0)
        lines << QStringLiteral("Mfg Car   = ") + car.text;
    add("Region    = ", "Dr_Region");
    add("Division  = ", "Dr_Division");
    add("ZOVA Num  = ", "DR_ZOVA_No");
    add("Work Posn = ", "Dr_Work_Str");
    add("Skip Chal = ", "Dr_Skip_Challenge");
    add("Comments  = ", "Dr_Comments");
    add("Car Year  = ", "DR_Car_Year");
    add("Car Make  = ", "DR_Car_Make");
    add("Car Model = ", "DR_Car_Model");
    add("Car Color = ", "DR_Car_Color");
    add("Co-Driver = ", "Dr_Other_Dr_Nbr");
    add("Sponsor   = ", "DR_Sponsor");
    return lines;
}

bool WriteDriverChanges(const QString &logPath, const QSqlRecord &driverRow, const QString &windowCaption,
                        const MakerChoice &tires, const MakerChoice &car, QString *error)
{
    for (const QString &line : DriverChangeLines(driverRow, windowCaption, tires, car))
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

bool LogDriverChanges(const QSqlRecord &driverRow, const QString &windowCaption, const MakerChoice &tires,
                      const MakerChoice &car, QString *error)
{
    return WriteDriverChanges(openEventLogPath(kEntrantLog), driverRow, windowCaption, tires, car, error);
}

} // namespace vm
