#pragma once
// Reads and writes of the event's Classes table family: the classes, the
// categories in the order the class tree shows them, the class-status
// colours and the Event row's numbering rules; and the counts of the
// entrants of a class that the heat lists show.
//
// Every write that touches more than one row runs as one unit of work in a
// transaction (RunInTransaction): either all of it is stored or none. A class
// whose designation changes takes its entrants (DR_ClassDes, and the index
// class DR_ClassInxDes) and its runs (CT_ClassDes) along in the same unit.

#include "db/sqlexecutor.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <utility>
#include <vector>

namespace vm::db {

struct ClassRow {
    int position = 0;          // Cl_Array_Position
    QString designation;       // Class_Designation as stored
    QString name;              // Class_Name
    QVariant category;         // Class_Category (null when empty)
    QString categoryName;      // Class_CategoryName
    int scoring = 0;           // Class_Scoring
    QVariant index;            // Class_Index
    QVariant indexAdjustment;  // Class_Index_Adjustment
    QVariant maxRunsToCount;   // Class_MaxRunsToCount (null when the column is absent)
    int runHeat = 0;           // Class_Run_Heat (0 for null)
    int workHeat = 0;          // Class_Work_Heat (0 for null)
    int notInChallenge = 0;    // Class_Not_Runnning_Challenge
    QString status;            // Class_Status ("" when null or the column is absent)
};

// A class as the class and driver tree takes it.
struct TreeClassRow {
    QString designation; // Class_Designation as stored
    int category = 0;    // Class_Category (0 for null)
    int scoring = 0;     // Class_Scoring (0 for null)
    QString status;      // Class_Status (null when not read)
};

// A category as the class tree shows it.
struct CategoryListRow {
    int id = 0;
    QString name; // trimmed
};

// The colour of a class status; a component is absent when its cell is
// null or blank.
struct StatusColour {
    std::optional<int> red, green, blue;
};

// The change the class edit stores for one class, found by its position.
struct ClassEdit {
    int position = 0;
    int category = 0;
    QString designation; // stored as typed
    QString name;        // stored as typed
    int scoring = 0;
    double index = 0;
    std::optional<int> maxRunsToCount; // only written when set and the column exists
};

enum class ClassEditOutcome {
    Stored,
    NoSuchClass,       // no row has the position
    DesignationEmpty,  // a renamed class would have no designation
    DesignationInUse,  // another class already has the new designation
    Failed,            // the database refused; nothing stored
};

struct ClassEditResult {
    ClassEditOutcome outcome = ClassEditOutcome::Failed;
    QString error;
    int entrantsMoved = 0; // entrants that followed a renamed class
    bool ok() const { return outcome == ClassEditOutcome::Stored; }
};

// One class's run or work heat as the heat lists hold it.
struct HeatAssignment {
    QString designation; // compared with the trimmed stored designation
    int runHeat = -1;    // -1: leave as stored
    int workHeat = -1;
};

class ClassStore {
public:
    explicit ClassStore(DbConnection &conn) : conn_(conn) {}

    // Every class, ordered by Cl_Array_Position then Class_Category. On a
    // failed read: empty, *ok false and *error the engine's text.
    std::vector<ClassRow> classes(bool *ok = nullptr, QString *error = nullptr) const;
    // Every class as the tree takes it, in the order of classes(): only the
    // columns the tree shows, with Class_Status when `withStatus` and the
    // event has the column (else a null status). False on a failed read
    // (*error the engine's text), *out then as it was.
    bool treeClasses(bool withStatus, std::vector<TreeClassRow> *out, QString *error = nullptr) const;
    // Categories in Cat_Array_Position order (then Category_ID).
    bool categories(QVector<CategoryListRow> *out, QString *error = nullptr) const;
    // ClassStatusText -> colour components, the first row of a text
    // counting; false when the table is missing or cannot be read (*error
    // then says which).
    bool statusColours(QHash<QString, StatusColour> *out, QString *error = nullptr) const;
    // Event_Score_Method and Event_Type of the Event row (null reads 0).
    bool numberingRules(int *scoreMethod, int *eventType, QString *error = nullptr) const;
    bool hasMaxRunsColumn() const;

    // Entrants of a class (Driver rows whose DR_ClassDes equals the trimmed
    // designation); withCarNumber counts only rows with a car number.
    int entrantCount(const QString &designation, bool withCarNumber = false) const;
    // Class_Scoring of the class (the database's comparison of the trimmed
    // designation); nullopt when there is no such class or the read fails.
    std::optional<int> scoringOf(const QString &designation) const;

    // Stores one class edit, with the rename cascade, as one unit of work.
    ClassEditResult updateClass(const ClassEdit &edit);

    // Stores the heats of every listed class in one unit of work. Designations
    // compare exactly (letter case counts) with the trimmed stored value.
    TxResult writeHeats(const std::vector<HeatAssignment> &heats);

    // The highest run heat; nullopt when no class has one stored (or on error).
    std::optional<int> maxRunHeat(bool *ok = nullptr) const;
    // Designations of the classes that run (or work) in a heat, in the order
    // the database returns them.
    QStringList runDesignations(int heat, bool *ok = nullptr) const;
    QStringList workDesignations(int heat, bool *ok = nullptr) const;

    // ---- Statements of the caller's unit of work (no transaction of their own) ----
    // A new class row (the demo event's classes).
    struct NewClass {
        int position = 0; // Cl_Array_Position
        QString designation, name;
        int category = 0;
        QString categoryName;
        int scoring = 0;
        double index = 0;
    };
    bool addClass(const NewClass &c, QString *error = nullptr);
    // Class_Not_Runnning_Challenge: every mark other than -1 and 1 (null
    // too) back to 0; the mark of one class.
    bool resetChallengeMarks(QString *error = nullptr);
    bool setChallengeMark(const QString &designation, int mark, QString *error = nullptr);
    // Class_Status of the listed classes (none: nothing written); of every class.
    bool setStatusOfClasses(const QString &status, const QStringList &designations, QString *error = nullptr);
    bool setStatusOfAll(const QString &status, QString *error = nullptr);
    // Class_Work_Heat (work) or Class_Run_Heat of a class.
    bool setHeat(bool work, const QString &designation, int heat, QString *error = nullptr);
    // Class_Grid_Order of a class.
    bool setGridOrder(const QString &designation, int order, QString *error = nullptr);
    // Every class's bests, best car and size back to none, but the combined
    // best of each class named in `combined` (designation, best) as given, its
    // best car number blanked ("    "). Each row is written once, with the
    // values it ends up with, so a row that holds them already stays as it is.
    bool setFigures(const std::vector<std::pair<QString, double>> &combined, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
