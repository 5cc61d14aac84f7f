#pragma once
// The event's one Event row as the scoring reads it. Values are the stored
// texts, so each reader applies its own rule for an empty or odd value; a
// column an older event file lacks reads as absent. Runs inside the caller's
// transaction, when there is one.

#include <QString>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {

// Each value: the column's text, nullopt when the column is absent, null or
// blank.
struct EventScoringValues {
    std::optional<QString> eventType;       // Event_Type
    std::optional<QString> style;           // Event_Style
    std::optional<QString> numCourses;      // Event_NumCourses
    std::optional<QString> runsPerCourse;   // Event_NumRunsPerCourse
    std::optional<QString> conePenalty;     // Event_ConePenality
    std::optional<QString> gatePenalty;     // Event_GatePenality
    std::optional<QString> showMissedGates; // Event_ShowMissedGates
    std::optional<QString> showDnfTimes;    // Event_ShowDNFTimes
};

// The Event row's values the timing desk reads at start-up.
struct DeskEventRow {
    QString name;            // Event_Name as stored
    QString date;            // Event_Date
    QString curHeat;         // Event_CurHeat, trimmed
    QString chair;           // Event_Chair
    QString typeName;        // Event_TypeName
    std::optional<int> numRunDays; // Event_NumRunDays; nullopt when null
    QString sameCoursePerDay;      // Event_AllRunsSameCoursePerDay, trimmed
    int scoreMethod = 0;     // Event_Score_Method
};

class EventRowStore {
public:
    explicit EventRowStore(DbConnection &conn) : conn_(conn) {}

    // The first Event row's values; false with "No event row" when the table
    // is empty, with the engine's text on a failed read.
    bool scoringValues(EventScoringValues *out, QString *error = nullptr);
    // The same, in order of Event_ID; an event without a row gives *found
    // false, all values absent and true.
    bool firstRow(EventScoringValues *out, bool *found, QString *error = nullptr);

    // The first Event row as the desk reads it; false with "No Event row"
    // when the table is empty, with the engine's text on a failed read.
    bool deskRow(DeskEventRow *out, QString *error = nullptr);
    // Inside a write transaction: the Event row locked until the commit
    // (MariaDB; SQLite's write transaction holds the file already). Desks
    // take finish orders and number cars without an entry under it.
    bool lock(QString *error = nullptr);
    // The event's name, its date text and its creation and change dates
    // (registration-service events).
    bool setNameAndDates(const QString &name, const QString &date, const QString &created, const QString &updated,
                         QString *error = nullptr);
    // Event_CurHeat: a heat number, or the text the heat lists keep.
    bool setCurrentHeat(int heat, QString *error = nullptr);
    bool setCurrentHeatText(const QString &heat, QString *error = nullptr);
    // Event_LicenseCode (nullopt stores NULL).
    bool setLicenseCode(const std::optional<QString> &code, QString *error = nullptr);

private:
    bool read(const QString &sql, EventScoringValues *out, bool *found, QString *error);
    DbConnection &conn_;
};

} // namespace vm::db
