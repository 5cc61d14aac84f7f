#pragma once
// The class template of a base event file: its EventCategories and Classes
// rows, read whole and written back whole in one transaction, so a save that
// fails leaves the file as it was.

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

class TemplateStore {
public:
    explicit TemplateStore(DbConnection &conn) : conn_(conn) {}

    bool hasMaxRunsColumn() const;
    // Categories by Category_ID, classes by CL_Array_Position.
    TemplateContent read(bool *ok = nullptr, QString *error = nullptr) const;
    // Deletes every class and category and inserts the given ones (positions
    // 0, 1, 2 ... in order) in one transaction. On failure nothing changes and
    // the error names the row the database refused.
    TxResult write(const TemplateContent &content, bool withMaxRuns);

private:
    DbConnection &conn_;
};

} // namespace vm::db
