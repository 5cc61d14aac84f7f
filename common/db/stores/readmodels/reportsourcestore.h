#pragma once
// What the report engine reads across the event's tables: the Driver rows
// with their class's heats and index as named text fields (the rows a
// layout of entrants prints), the classes, and the few narrow reads of the
// report preparations (trophy counts, member numbers, the grid heat's
// classes, index times, the earliest time stamp, the Event values they
// print). Read only; values bound.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

// Rows of named text fields (a column without value reads as empty text).
struct NamedRows {
    QStringList fields;
    std::vector<QStringList> rows;
};

// An entrant as the membership and member-number lists read it.
struct MemberListEntry {
    QString number, classDes, name, lastName, memberId;
    bool memberNull = true;        // DR_ZOVA_No without value
    std::optional<int> tireMaker;  // Dr_Manuf_1
    QString carYear, carMake, carModel;
    QString checkIn;               // the check-in column's value as text
    bool checkInNull = true;
};

// An entrant of a class as the grid run order lists it.
struct GridOrderEntrant {
    QString number, name, lastName, carYear, carMake, carModel, carColor, memberId;
    std::optional<double> total; // DR_TOTAL
};

// An entrant with what an index time needs.
struct IndexTimeEntrant {
    qint64 id = 0;
    QString number, classDes, indexClassDes, memberId, name, lastName, categoryName;
    QString category;
    std::optional<double> total, finPos, posDay1, chalPos;
    int classScoring = 0;         // of the entrant's class (null 0)
    std::optional<double> classIndex; // of the entrant's class
    bool hasClass = false;        // a Classes row of the entrant's class exists
};

// An entrant of the ladies classes as the class-position override reads it.
struct LadiesEntrant {
    qint64 id = 0;
    QString classDes, name, lastName;
    std::optional<double> finPos;
};

class ReportSourceStore {
public:
    explicit ReportSourceStore(DbConnection &conn) : conn_(conn) {}

    // DR_ID and the Driver columns named (those Driver has; names compared
    // without regard to case, others left out; empty: every column), then
    // Class_Run_Heat, Class_Work_Heat, Class_Index, Class_Scoring and
    // Class_Not_Runnning_Challenge of the entrant's class, by DR_ID.
    bool driverRows(const QStringList &columns, NamedRows *out, QString *error = nullptr);
    // Every Classes column, in display order (Cl_Array_Position).
    bool classRows(NamedRows *out, QString *error = nullptr);
    // The class designations in display order.
    bool classOrder(QStringList *out, QString *error = nullptr);
    // Entrants counted over DR_Number per class.
    bool entrantCounts(std::vector<std::pair<QString, int>> *out, QString *error = nullptr);
    // The entrants ordered by class and car number as text, with the check-in
    // column `checkInColumn` (a Driver column, checked against the schema;
    // refused when the event has no such column).
    bool memberList(const QString &checkInColumn, std::vector<MemberListEntry> *out, QString *error = nullptr);
    // The member numbers in their sort order (DR_ZOVA_No, null first), with
    // the car number and class of each entrant.
    bool membersInOrder(std::vector<MemberListEntry> *out, QString *error = nullptr);
    // Distinct member numbers (a missing value counts as one) and the rows
    // that have one.
    bool memberCounts(int *distinct, int *withMember, QString *error = nullptr);
    // The classes of a run heat (GH_Class, GH_DRNums) in run order.
    bool gridHeatClasses(const QString &heat, std::vector<std::pair<QString, QString>> *out, QString *error = nullptr);
    // The entrants of a class, by DR_ID.
    bool gridEntrants(const QString &classDes, std::vector<GridOrderEntrant> *out, QString *error = nullptr);
    // Every entrant with its class's scoring, index, category and name.
    bool indexEntrants(std::vector<IndexTimeEntrant> *out, QString *error = nullptr);
    // Class_Index of every class by designation.
    bool classIndexes(std::vector<std::pair<QString, std::optional<double>>> *out, QString *error = nullptr);
    // Every CT_TimeStamp that is not empty, as stored.
    bool timeStamps(QStringList *out, QString *error = nullptr);
    // The entrants of classes L1 to L4 by DR_Win_Margin, largest first.
    bool ladiesByMargin(std::vector<LadiesEntrant> *out, QString *error = nullptr);
    // Event_NumRunsPerCourse, Event_Name and Event_TypeName of the Event row.
    bool eventTexts(QString *runsPerCourse, QString *name, QString *typeName, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
