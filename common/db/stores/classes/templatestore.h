#pragma once
// The class template of a base event file: its EventCategories and Classes
// rows, read whole and written back whole in one transaction, so a save that
// fails leaves the file as it was. Each table is emptied by a DELETE that is
// checked a second later by a count; rows still there get a second DELETE
// two seconds on, and rows left after that end the save.

#include "db/sqlexecutor.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace vm::db {

struct TemplateCategory {
    int number = 0;
    QString name;
};

struct TemplateClass {
    QVariant position;          // as read (load) ; the save numbers rows itself
    QString designation;
    QString name;
    double index = 1;
    std::optional<double> indexAdjustment; // written for Indexed classes only
    int scoring = 0;
    QString categoryName;
    double category = 0;
    QVariant storedCategory; // as read (load only)
    std::optional<int> maxRunsToCount;     // written only with the column
    // As read (load only).
    QVariant storedIndex;
    QVariant storedIndexAdjustment;
    QVariant storedMaxRuns;
};

struct TemplateContent {
    std::vector<TemplateCategory> categories;
    std::vector<TemplateClass> classes;
};

// Why a write did not commit.
enum class TemplateWriteFailure {
    None,
    ClassesRemain,    // Classes still held rows after the second DELETE
    CategoriesRemain, // EventCategories still held rows after the second DELETE
    RowRefused,       // the database refused a class or category row (named in the error)
    Other,            // a statement or count that failed, or the commit
};

class TemplateStore {
public:
    explicit TemplateStore(DbConnection &conn) : conn_(conn) {}

    bool hasMaxRunsColumn() const;
    // Categories by Category_ID, classes by CL_Array_Position.
    TemplateContent read(bool *ok = nullptr, QString *error = nullptr) const;
    // In one transaction: empties Classes, inserts the given classes
    // (positions 0, 1, 2 ... in order), empties EventCategories and inserts
    // the given categories. On failure nothing changes, *failure says why and
    // the error names the row the database refused. Takes at least two
    // seconds (a second's wait after each DELETE).
    TxResult write(const TemplateContent &content, bool withMaxRuns, TemplateWriteFailure *failure = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
