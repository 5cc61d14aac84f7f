#pragma once
// The settings of an event: the one row of table Event, the event-type
// family that most of the suite switches on, the event-type table shipped as
// EventTypes.dll, the program-wide copy of the penalties and switches, and
// the two class maps of two-lane events.
//
// Every accessor has a form that takes a connection, so the settings of
// another event file (series points, split and join) are read from that file
// and never from the open event; the forms without a connection read the
// program's open event (EventDatabase::current()).

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

namespace vm {

class DbConnection;

// The text without blanks (U+0020) at either end; other white space stays.
QString TrimBlanks(const QString &text);

// ---- Event-type table ----------------------------------------------------

struct EventTypeEntry {
    qint16 code = 0;  // the value stored in Event_Type, and the family
    QString name;     // display name
    QString baseFile; // base file a new event of the type is copied from
};

enum class EventTypesLoad {
    Absent,  // no EventTypes.dll: the built-in list stands
    Loaded,  // read, one entry per non-blank line
    Empty,   // the deciphered text is blank
    BadLine  // a non-blank line without exactly three fields, or a bad code
};

// The control file in the data folder: "EventTypes.dll".
QString EventTypesFilePath();
// The control file is there (looked up on disk at every call).
bool EventTypesFilePresent();

// The event types of a deciphered text: one per CR LF line, blank lines
// skipped, each "name,code,base file" taken as it stands (no trimming). The
// code must be a whole number of 16 bits. *badLine gets the 1-based line.
EventTypesLoad ParseEventTypes(const QString &plainText, QVector<EventTypeEntry> *entries,
                               int *badLine = nullptr);

// The program's event-type table, loaded once at start-up.
class EventTypeTable {
public:
    static EventTypeTable &program();

    // Reads and deciphers the file and parses it. Shows
    // "Error Reading event Configuration.  Please call support." for a blank
    // text and "Error Reading Configuration,  Please call support." for a bad
    // line (the caller then ends the program). An absent file clears the table.
    EventTypesLoad load(const QString &path = EventTypesFilePath());
    void setEntries(const QVector<EventTypeEntry> &entries) { entries_ = entries; }
    void clear() { entries_.clear(); }

    const QVector<EventTypeEntry> &entries() const { return entries_; }
    // The first entry with the code; nullptr when none.
    const EventTypeEntry *findCode(qint16 code) const;

private:
    QVector<EventTypeEntry> entries_;
};

// The built-in event types of the configuration window when EventTypes.dll
// is absent: "Autocross" 0, "Kastrel" 1, "RallyCross" 2, "Brenmark" 5.
QVector<EventTypeEntry> BuiltInEventTypes();

// The family of an Event_Type value. With the control file: the value when
// the table lists it, else 0. Without: 1, 2, 5, 6 and 9 are themselves,
// everything else (null included) 0.
qint16 EventTypeFamilyOf(const QVariant &eventType, bool controlFilePresent, const EventTypeTable &table);

// ---- The Event row --------------------------------------------------------

// The family of the event on `conn` (control file looked up now, program's
// table). Any failure (no row, no column, closed connection) gives 0.
qint16 GetEventTypeFamily(DbConnection &conn);
qint16 GetEventTypeFamily();

// Event_Style: 1 for 1, 0 for any other value or null; -1 on a failure
// (no event, no row, no column).
int GetEventStyle(DbConnection &conn);
int GetEventStyle();

// Name of course 1, 2 or 3 (Event_Course<n> trimmed; "Course <n>" when it is
// empty or null); the empty text for any other number. A missing column or
// row sets *ok false (and gives the empty text).
QString GetCourseName(DbConnection &conn, int course, bool *ok = nullptr);
QString GetCourseName(int course, bool *ok = nullptr);

// True when the open event has its Event row (or no event is open). A failed
// read shows "Error reading event record <number> <text>" and gives false.
bool ReadEventRecord();
bool ReadEventRecordOk();

// ---- Program-wide event settings ------------------------------------------

struct EventSettings {
    double conePenalty = 2.0;  // seconds per cone
    double gatePenalty = 10.0; // seconds per missed gate
    bool showMissedGates = false;
    bool showDnfTimes = false;
    bool autoCheckIn = false; // profile APP_SETTINGS/AutoCheckInDriver, not the Event row
};

// The program's one set (start-up values until an event is opened).
EventSettings &programEventSettings();
// Start-up values: cone 2 s, gate 10 s, the switches off; auto check-in from
// the profile text.
void ResetEventSettings(const QString &profileText);
// APP_SETTINGS/AutoCheckInDriver reads "TRUE" in any case.
bool AutoCheckInFromProfile(const QString &profileText);

// The penalties and switches stored in the Event row of `conn` (absent or
// empty optional columns give the start-up values); autoCheckIn comes from
// the profile text. Reads that file only: the program's set is not touched.
// *ok false when the row cannot be read (the defaults are returned).
EventSettings ReadEventSettings(DbConnection &conn, const QString &profileText, bool *ok = nullptr,
                                QString *error = nullptr);
// The open event's settings into the program's set (opening an event).
bool LoadOpenedEventSettings(const QString &profileText);

// ---- Class maps of two-lane events -----------------------------------------

// An ordered list of (class, mapped class), both upper case. Entry n - 1 is
// key n; a value without exactly one "-" leaves its entry empty.
struct ClassMap {
    QVector<QPair<QString, QString>> entries;
    // Per entry: whether its key held a pair (two parts around one "-").
    QVector<bool> isPair;
    // The number of the last key that held a pair; 0 when none did.
    int upper = 0;
    bool loaded = false;
    // The mapped class of the first entry whose class equals the designation
    // (upper case, trimmed); empty when none or when the map is not loaded.
    QString mappedClass(const QString &designation) const;
};

struct KasClassMaps {
    ClassMap classMap; // KASCLASSMAP, keys MAP01, MAP02 ...
    ClassMap bumpMap;  // KASBUMPCLASSMAP, keys BUMP01, BUMP02 ...
};

// One map from the profile text: keys prefix + n (two digits at least), read
// until a key is empty or missing; values cut to 50 characters, NULs
// removed, upper case, trimmed, split at "-" into exactly two parts.
ClassMap LoadClassMap(const QString &profileText, const QString &section, const QString &keyPrefix);
KasClassMaps LoadKasClassMaps(const QString &profileText);

// The program's maps, read again each time an event of family 1 is opened;
// empty after start-up.
KasClassMaps &programKasClassMaps();
// When the open event's family is 1, lays the profile's maps over the
// program's (not emptied first): each key holding a pair sets its entry, a
// key without one keeps the entry the map had, and the map ends at the last
// pair read; a map whose keys give no pair stays as it was. True when read.
bool LoadKasClassMapsForOpenedEvent(const QString &profileText);
// The bump class of a designation in the program's bump map; empty when none.
QString GetKasBumpClass(const QString &designation);

} // namespace vm
