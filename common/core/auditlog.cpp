// Audit logs of entrant and time changes.
#include "core/auditlog.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/textutil.h"
#include "db/eventdatabase.h"

#include <QFile>
#include <QSqlRecord>

namespace vm {

namespace {

std::function<QDateTime()> &clock()
{
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

const QString kDriverSource = QStringLiteral("UPDATE DRIVER INFO");

} // namespace

void setAuditLogClock(std::function<QDateTime()> c) { clock() = std::move(c); }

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

QString EventLogLine(const QDateTime &stamp, const QString &source, const QString &text)
{
    return FormatDateTime(stamp, QStringLiteral("mm/dd/yy hh:mm:ss")) + QStringLiteral(" - ")
           + AlignLeft(source, 20) + QStringLiteral("- ") + text;
}

bool AppendEventLogFor(const QString &eventName, int kind, const QString &source, const QString &text,
                       QString *error)
{
    const QDateTime stamp = now();
    const QString path = EventLogPath(eventName, kind);
    if (path.isEmpty())
        return true;
    QFile f(path);
    const QByteArray line = toCp1252(EventLogLine(stamp, source, text) + QStringLiteral("\r\n"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    f.close();
    return true;
}

bool AppendEventLog(int kind, const QString &source, const QString &text, QString *error)
{
    const EventDatabase &ev = EventDatabase::current();
    if (!ev.isOpen())
        return true;
    return AppendEventLogFor(ev.currentEventFile(), kind, source, text, error);
}

QStringList DriverChangeLines(const QSqlRecord &row, const QString &windowCaption, const MakerChoice &tires,
                              const MakerChoice &car)
{
    auto value = [&](const char *column) {
        const int i = row.indexOf(QLatin1String(column));
        return i < 0 || row.isNull(i) ? QString() : row.value(i).toString();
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

bool LogDriverChanges(const QSqlRecord &driverRow, const QString &windowCaption, const MakerChoice &tires,
                      const MakerChoice &car, QString *error)
{
    for (const QString &line : DriverChangeLines(driverRow, windowCaption, tires, car))
        if (!AppendEventLog(kEntrantLog, kDriverSource, line, error))
            return false;
    return true;
}

// Several lines of one entry under one stamp, in one append. (The same
// opening as AppendEventLogFor.)
bool AppendEventLogLinesFor(const QString &eventName, int kind, const QString &source, const QStringList &lines,
                            QString *error)
{
    const QDateTime stamp = now();
    const QString path = EventLogPath(eventName, kind);
    if (path.isEmpty() || lines.isEmpty())
        return true;
    const QString head = EventLogLine(stamp, source, QString());
    QString text;
    for (const QString &line : lines)
        text += head + line + QStringLiteral("\r\n");
    const QByteArray bytes = toCp1252(text);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    f.close();
    return true;
}

} // namespace vm
