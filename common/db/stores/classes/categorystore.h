#pragma once
// Reads and writes of the event's EventCategories table and of the test
// names of CourseNames.

#include "db/sqlexecutor.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vm::db {

struct CategoryRow {
    int id = 0;       // Category_ID
    QString name;     // Category_Name
    int position = 0; // Cat_Array_Position
};

// The whole table as the category grid shows it: every column in table
// order, each value as text.
struct CategoryGrid {
    QStringList columns;
    std::vector<QStringList> rows;
};

struct CourseNameRow {
    QVariant id;       // ID
    QString number;    // Course_Number as text
    QString name;      // Course_Name ("" for null)
};

class CategoryStore {
public:
    explicit CategoryStore(DbConnection &conn) : conn_(conn) {}

    // Ordered by Category_ID.
    std::vector<CategoryRow> categories(bool *ok = nullptr) const;
    CategoryGrid grid(bool *ok = nullptr) const;
    // Sets Category_Name of the row with that Category_ID, the name as typed;
    // false with *error when the write fails.
    bool rename(int categoryId, const QString &name, QString *error = nullptr);

    // CourseNames ordered by Course_Number; *exists false when the event has
    // no such table.
    std::vector<CourseNameRow> courseNames(bool *exists = nullptr) const;
    // Stores the names that differ from what the table holds (case counts),
    // all in one unit of work. *changed gets the number of rows written.
    TxResult storeCourseNames(const std::vector<CourseNameRow> &rows, int *changed = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
