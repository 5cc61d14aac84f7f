// Event settings, event-type family, event-type table and two-lane class maps.
#include "db/eventsettings.h"

#include "core/datafile.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/profile.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"
#include "db/sqlexecutor.h"

#include <QFileInfo>

namespace vm {

namespace {

const QString kEventTypesFile = QStringLiteral("EventTypes.dll");

// The Event row of a connection: the first row in key order.
SqlResult readEventRow(DbConnection &conn)
{
    if (!conn.isOpen()) {
        SqlResult r;
        r.error = QStringLiteral("No event is open.");
        return r;
    }
    return ExecuteSql(conn, QStringLiteral("SELECT * FROM Event ORDER BY Event_ID"));
}

// The message of an Event row that could not be read; empty when it was.
QString eventRecordError(const SqlResult &row)
{
    if (!row.ok())
        return QStringLiteral("Error reading event record ") + row.nativeCode + QLatin1Char(' ') + row.error;
    if (row.empty())
        return QStringLiteral("Error reading event record 3021 No current record.");
    return {};
}

// A value that is there and not an empty text.
bool hasValue(const SqlResult &row, const QString &column)
{
    if (row.empty() || !RecordsetHasField(row, column))
        return false;
    const QVariant v = row.value(0, column);
    return !v.isNull() && !v.toString().isEmpty();
}

DbConnection &settingsEvent() { return EventDatabase::current().connection(); }

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

// ---- Event-type table -----------------------------------------------------

QString EventTypesFilePath() { return DataFolder::shippedFilePath(kEventTypesFile); }

bool EventTypesFilePresent() { return QFileInfo(EventTypesFilePath()).isFile(); }

EventTypesLoad ParseEventTypes(const QString &plainText, QVector<EventTypeEntry> *entries, int *badLine)
{
    QVector<EventTypeEntry> out;
    if (TrimBlanks(plainText).isEmpty())
        return EventTypesLoad::Empty;
    const QStringList lines = plainText.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (TrimBlanks(lines[i]).isEmpty())
            continue;
        const QStringList fields = lines[i].split(QLatin1Char(','));
        bool ok = false;
        const int code = fields.size() == 3 ? fields[1].toInt(&ok) : 0;
        if (fields.size() != 3 || !ok || code < -32768 || code > 32767) {
            if (badLine)
                *badLine = i + 1;
            return EventTypesLoad::BadLine;
        }
        out.push_back({static_cast<qint16>(code), fields[0], fields[2]});
    }
    if (entries)
        *entries = out;
    return EventTypesLoad::Loaded;
}

EventTypeTable &EventTypeTable::program()
{
    static EventTypeTable table;
    return table;
}

EventTypesLoad EventTypeTable::load(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        entries_.clear();
        return EventTypesLoad::Absent;
    }
    const QString plain = DecipherText(ReadDataFile(path));
    QVector<EventTypeEntry> parsed;
    const EventTypesLoad result = ParseEventTypes(plain, &parsed);
    if (result == EventTypesLoad::Empty)
        showMessage(QStringLiteral("Error Reading event Configuration.  Please call support."));
    else if (result == EventTypesLoad::BadLine)
        showMessage(QStringLiteral("Error Reading Configuration,  Please call support."));
    entries_ = parsed;
    return result;
}

const EventTypeEntry *EventTypeTable::findCode(qint16 code) const
{
    for (const EventTypeEntry &e : entries_)
        if (e.code == code)
            return &e;
    return nullptr;
}

QVector<EventTypeEntry> BuiltInEventTypes()
{
    return {{0, QStringLiteral("Autocross"), QStringLiteral("VmBaseEvent.add")},
            {1, QStringLiteral("Kastrel"), QStringLiteral("VmBaseKas.add")},
            {2, QStringLiteral("RallyCross"), QStringLiteral("VmBaseRally.add")},
            {5, QStringLiteral("Brenmark"), QStringLiteral("VmBaseOzm.add")}};
}

qint16 EventTypeFamilyOf(const QVariant &eventType, bool controlFilePresent, const EventTypeTable &table)
{
    if (eventType.isNull())
        return 0;
    bool ok = false;
    const int code = eventType.toInt(&ok);
    if (!ok || code < -32768 || code > 32767)
        return 0;
    if (controlFilePresent)
        return table.findCode(static_cast<qint16>(code)) ? static_cast<qint16>(code) : qint16(0);
    switch (code) {
    case 1: case 2: case 5: case 6: case 9:
        return static_cast<qint16>(code);
    default:
        return 0;
    }
}

// ---- The Event row --------------------------------------------------------

qint16 GetEventTypeFamily(DbConnection &conn)
{
    const SqlResult row = readEventRow(conn);
    if (!row.ok() || row.empty() || !RecordsetHasField(row, QStringLiteral("Event_Type")))
        return 0;
    return EventTypeFamilyOf(row.value(0, QStringLiteral("Event_Type")), EventTypesFilePresent(),
                             EventTypeTable::program());
}

qint16 GetEventTypeFamily() { return GetEventTypeFamily(settingsEvent()); }

int GetEventStyle(DbConnection &conn)
{
    const SqlResult row = readEventRow(conn);
    if (!row.ok() || row.empty() || !RecordsetHasField(row, QStringLiteral("Event_Style")))
        return -1;
    const QVariant v = row.value(0, QStringLiteral("Event_Style"));
    return (!v.isNull() && v.toInt() == 1) ? 1 : 0;
}

int GetEventStyle() { return GetEventStyle(settingsEvent()); }

QString GetCourseName(DbConnection &conn, int course, bool *ok)
{
    if (ok)
        *ok = true;
    if (course < 1 || course > 3)
        return QString();
    const QString column = QStringLiteral("Event_Course%1").arg(course);
    const SqlResult row = readEventRow(conn);
    if (!row.ok() || row.empty() || !RecordsetHasField(row, column)) {
        if (ok)
            *ok = false;
        return QString();
    }
    const QString name = TrimBlanks(row.value(0, column).toString());
    // A name that sorts below a single blank: the empty text.
    if (name.isEmpty() || name < QStringLiteral(" "))
        return QStringLiteral("Course %1").arg(course);
    return name;
}

QString GetCourseName(int course, bool *ok) { return GetCourseName(settingsEvent(), course, ok); }

bool ReadEventRecord()
{
    EventDatabase &ev = EventDatabase::current();
    if (!ev.isOpen())
        return true;
    const QString error = eventRecordError(readEventRow(ev.connection()));
    if (!error.isEmpty()) {
        showMessage(error);
        return false;
    }
    return true;
}

bool ReadEventRecordOk() { return ReadEventRecord(); }

// ---- Program-wide event settings --------------------------------------------

EventSettings &programEventSettings()
{
    static EventSettings settings;
    return settings;
}

bool AutoCheckInFromProfile(const QString &profileText)
{
    return GetProfileValue(QStringLiteral("APP_SETTINGS"), QStringLiteral("AutoCheckInDriver"), QString(),
                           profileText)
               .toUpper() == QLatin1String("TRUE");
}

void ResetEventSettings(const QString &profileText)
{
    EventSettings fresh;
    fresh.autoCheckIn = AutoCheckInFromProfile(profileText);
    programEventSettings() = fresh;
}

EventSettings ReadEventSettings(DbConnection &conn, const QString &profileText, bool *ok, QString *error)
{
    EventSettings s;
    s.autoCheckIn = AutoCheckInFromProfile(profileText);
    const SqlResult row = readEventRow(conn);
    if (ok)
        *ok = row.ok() && !row.empty();
    if (error)
        *error = eventRecordError(row);
    if (!row.ok() || row.empty())
        return s;
    auto number = [&](const QString &column) { return Val(row.value(0, column).toString()); };
    if (hasValue(row, QStringLiteral("Event_ConePenality")))
        s.conePenalty = number(QStringLiteral("Event_ConePenality"));
    if (hasValue(row, QStringLiteral("Event_GatePenality")))
        s.gatePenalty = number(QStringLiteral("Event_GatePenality"));
    s.showMissedGates = hasValue(row, QStringLiteral("Event_ShowMissedGates"))
                        && number(QStringLiteral("Event_ShowMissedGates")) > 0;
    s.showDnfTimes = hasValue(row, QStringLiteral("Event_ShowDNFTimes"))
                     && number(QStringLiteral("Event_ShowDNFTimes")) > 0;
    return s;
}

bool LoadOpenedEventSettings(const QString &profileText)
{
    bool ok = false;
    const EventSettings s = ReadEventSettings(settingsEvent(), profileText, &ok);
    if (ok)
        programEventSettings() = s;
    return ok;
}

// ---- Class maps --------------------------------------------------------------

QString ClassMap::mappedClass(const QString &designation) const
{
    if (!loaded)
        return QString();
    const QString wanted = TrimBlanks(designation.toUpper());
    for (const auto &e : entries)
        if (!e.first.isEmpty() && e.first == wanted)
            return e.second;
    return QString();
}

ClassMap LoadClassMap(const QString &profileText, const QString &section, const QString &keyPrefix)
{
    ClassMap map;
    map.loaded = true;
    for (int n = 1;; ++n) {
        const QString key = keyPrefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        QString value = GetProfileValue(section, key, QString(), profileText).left(50);
        if (value.isEmpty())
            break;
        value.remove(QChar(0));
        value = TrimBlanks(value.toUpper());
        const QStringList parts = value.split(QLatin1Char('-'));
        const bool pair = parts.size() == 2;
        map.entries.push_back(pair ? qMakePair(parts[0], parts[1]) : QPair<QString, QString>());
        map.isPair.push_back(pair);
        if (pair)
            map.upper = n;
    }
    return map;
}

namespace {

// A map read again at an event open is laid over the one held, which is not
// emptied first: each key that holds a pair sets its entry, the others keep
// what the held map had there, and the map ends at the last pair read. A
// profile without any pair leaves the held map as it was.
void LayOver(ClassMap &held, const ClassMap &read)
{
    if (read.upper == 0)
        return;
    ClassMap merged;
    merged.loaded = true;
    merged.upper = read.upper;
    for (int i = 0; i < read.upper; ++i) {
        const bool keepHeld = !read.isPair.value(i) && i < held.entries.size();
        merged.entries.push_back(keepHeld ? held.entries.at(i) : read.entries.at(i));
        merged.isPair.push_back(keepHeld ? held.isPair.value(i) : read.isPair.value(i));
    }
    held = merged;
}

} // namespace

KasClassMaps LoadKasClassMaps(const QString &profileText)
{
    KasClassMaps maps;
    maps.classMap = LoadClassMap(profileText, QStringLiteral("KASCLASSMAP"), QStringLiteral("MAP"));
    maps.bumpMap = LoadClassMap(profileText, QStringLiteral("KASBUMPCLASSMAP"), QStringLiteral("BUMP"));
    return maps;
}

KasClassMaps &programKasClassMaps()
{
    static KasClassMaps maps;
    return maps;
}

bool LoadKasClassMapsForOpenedEvent(const QString &profileText)
{
    if (GetEventTypeFamily() != 1)
        return false;
    const KasClassMaps read = LoadKasClassMaps(profileText);
    KasClassMaps &held = programKasClassMaps();
    LayOver(held.classMap, read.classMap);
    LayOver(held.bumpMap, read.bumpMap);
    return true;
}

QString GetKasBumpClass(const QString &designation)
{
    return programKasClassMaps().bumpMap.mappedClass(designation);
}

} // namespace vm
