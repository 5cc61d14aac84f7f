#pragma once
// What the season points read of one event: its Event row, its classes (all
// of them, or those a class list takes), and every entrant whose class has a
// Classes row, with its class's index, scoring and order and the total of
// its first run. Read once per event; the points are ranked in memory and
// written back through db/stores/driver/resultcolumnstore.h.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct SeasonClass {
    QString designation;
    QString name;
    std::optional<double> index; // Class_Index; none when null
    int scoring = 0;             // Class_Scoring
    int order = 0;               // Cl_Array_Position
};

struct SeasonEntrant {
    QString number, classDes;
    QString indexClass;          // DR_ClassInxDes; a null text when null
    QString firstName, lastName, memberId, prizeAmount;
    QString carYear, carMake, carModel;
    QString pointsText;          // DR_Points as stored
    std::optional<double> total; // DR_Total; none when null
    int kasMember = 0;           // Dr_Kas_Member
    std::optional<double> firstRunTotal; // CT_Total of its first run; none without a run
    int classOrder = 0;          // Cl_Array_Position of its class
    int classScoring = 0;        // Class_Scoring of its class
};

struct SeasonEventData {
    bool hasEventRow = false;
    QString eventName, eventDate;
    std::vector<SeasonClass> classes;     // every class, by Cl_Array_Position
    std::vector<SeasonEntrant> entrants;  // by Cl_Array_Position and DR_ClassDes
};

// The class list of the season table: the designations as typed between
// commas, each compared as one bound value.
struct SeasonClassFilter {
    QStringList items; // empty: every class
    bool include = true;
};

bool ReadSeasonEvent(DbConnection &conn, SeasonEventData *out, QString *error = nullptr);

// The classes the filter takes (designation and name), by Cl_Array_Position.
bool ReadFilteredClasses(DbConnection &conn, const SeasonClassFilter &filter, std::vector<SeasonClass> *out,
                         QString *error = nullptr);

// The counts of the totals check: entrants without a positive total, and
// run rows.
bool CountEntrantsWithoutTotal(DbConnection &conn, int *count, QString *error = nullptr);
bool CountRunRows(DbConnection &conn, int *count, QString *error = nullptr);

} // namespace vm::db
