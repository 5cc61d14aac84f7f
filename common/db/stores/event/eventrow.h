#pragma once
// Storing the one Event row from the event configuration, and reading it
// back into the same plain structure the configuration window fills.
//
// WriteEventRecord tries each column on its own: a value a column cannot
// take (no number for a number column, a text longer than the column) is
// skipped and that column keeps its value. Optional columns older event
// files may lack are skipped when absent. The program-wide penalties and
// display switches take the stored values once the row is stored; the
// auto check-in choice goes to the profile before the row is stored, so the
// profile keeps it even when the store fails.

#include <QString>
#include <array>
#include <optional>

namespace vm {

class DbConnection;
class SettingsProfile;
struct EventSettings;

// What the configuration window shows, as its controls hold it.
struct EventRowInput {
    QString eventName;        // txtEventName
    QString eventDates;       // txtEventDates
    QString sponsors;         // txtEventSponsors
    QString courseName1;      // tbCourseName1
    QString courseName2;      // tbCourseName2
    QString numCourses;       // tbNumCourses, as typed
    QString numRunsPerCourse; // tbNumRunsPerCourse
    QString numRunDays;       // tbNumRunDays
    // cmbEventType: the chosen item's text and item data (none chosen: empty
    // text, no code).
    QString eventTypeText;
    std::optional<int> eventTypeCode;
    bool uniqueNumbers = false;          // ckUniqueNumbers
    bool generateRandomMemberNo = false; // ckGenerateRandomZOVANo
    bool lettersInCarNumbers = false;    // ckLetterInCarNum
    QString secsPerCone;                 // tbSecsPerCone
    QString secsPerGate;                 // tbSecsPerGate
    bool showDnfTimes = false;           // ckShowDNFTimes
    bool showMissedGates = false;        // ckShowMissedGates
    bool autoDriverCheckin = false;      // ckAutoDriverCheckin
    // Shootout rows 1 "SS", 2 "LCQ", 3 "Ladies": tbOzmNumPerHeat(i) and the
    // chosen text of cbOzmFormat(i) ("ZDX", "NUMBER", "DIFF" or empty).
    std::array<QString, 3> ozmNumPerHeat;
    std::array<QString, 3> ozmFormat;
};

// Event_Type for a chosen item when EventTypes.dll is absent: "Kastrel" 1;
// "Kurvo 2", "Castovar", "Autocross" 0; "RallyCross" 2; "Ozm Super Shootout",
// "Brenmark" 5 (exact case); nullopt (unchanged) for any other text.
std::optional<int> BuiltInEventTypeForText(const QString &itemText);

// Stores the Event row of `conn` (a new row when the table is empty), then
// `settings`, then for match-series events the shootout rows. `profile` (may
// be null) receives APP_SETTINGS/AutoCheckInDriver. Shows
// "Error adding first event record <n> <text>" or
// "Error writing event record <n> <text>" and returns false on failure.
bool WriteEventRecord(DbConnection &conn, const EventRowInput &in, EventSettings &settings,
                      SettingsProfile *profile);
// The open event and the program's settings.
bool WriteEventRecord(const EventRowInput &in, SettingsProfile *profile);

// Nothing to refresh: every read queries the tables anew. Kept so the
// configuration window's save runs its three steps in order; always true.
bool RequeryCategories();
bool RequeryClasses();

// The Event row and the shootout rows of `conn` as the window shows them
// (numbers as plain number texts, the type's item text from the event-type
// table or the built-in list; autoDriverCheckin is left false: it is a
// profile setting). *ok false when the row cannot be read.
EventRowInput ReadEventRowInput(DbConnection &conn, bool *ok = nullptr);

// Sets Event_TypeName of the Event row (a new event's type name). True when
// stored; false with nothing written when the column is absent.
bool WriteEventTypeName(DbConnection &conn, const QString &typeName);

// Event_TypeName of the Event row; empty when the column is absent, the
// value null or the row unreadable.
QString ReadEventTypeName(DbConnection &conn);

} // namespace vm
