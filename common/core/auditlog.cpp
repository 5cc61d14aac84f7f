// Audit logs of entrant and time changes.
#include "core/auditlog.h"

#include "core/codepage.h"
#include "core/numformat.h"
#include "core/safefile.h"
#include "core/textutil.h"

#include <QFile>
#include <QSqlRecord>
#include <QVariant>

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

QString EventLogLine(const QDateTime &stamp, const QString &source, const QString &text)
{
    return FormatDateTime(stamp, QStringLiteral("mm/dd/yy hh:mm:ss")) + QStringLiteral(" - ")
           + AlignLeft(source, 20) + QStringLiteral("- ") + OneLineText(text);
}

bool AppendLogLine(const QString &logPath, const QString &source, const QString &text, QString *error)
{
    const QDateTime stamp = now();
    if (logPath.isEmpty())
        return true;
    // Appended only to a regular file of this user with one name: a link,
    // pipe, folder or another user's file at the name is left alone.
    SafeFile f = SafeFile::openForAppend(logPath);
    const QByteArray line = toCp1252(EventLogLine(stamp, source, text) + QStringLiteral("\r\n"));
    if (!f.isOpen() || !f.writeAll(line)) {
        if (error)
            *error = f.errorText();
        return false;
    }
    return true;
}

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
    SafeFile f = SafeFile::openForAppend(logPath);
    if (!f.isOpen() || !f.writeAll(toCp1252(text))) {
        if (error)
            *error = f.errorText();
        return false;
    }
    return true;
}

} // namespace vm
