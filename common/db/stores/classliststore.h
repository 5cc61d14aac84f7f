#pragma once
// What the entrant records read of an event's classes: categories, classes,
// the optional class-status colours and the Event row's numbering rules.
// Read-only.

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {


struct CategoryListRow {
    int id = 0;
    QString name;
};

struct ClassListRow {
    QString designation; // trimmed
    int category = 0;
    int scoring = 0;
    QString status; // Class_Status; empty when the column is missing or null
};

struct StatusColour {
    std::optional<int> red, green, blue;
};

class ClassListStore {
public:
    explicit ClassListStore(DbConnection &conn) : conn_(conn) {}

    // Categories in Cat_Array_Position order.
    bool categories(QVector<CategoryListRow> *out, QString *error = nullptr);
    // Classes in Cl_Array_Position order (rows with a blank designation left out).
    bool classes(QVector<ClassListRow> *out, QString *error = nullptr);
    // ClassStatusText -> colour components; false when the table is missing
    // or cannot be read (*error then says which).
    bool statusColours(QHash<QString, StatusColour> *out, QString *error = nullptr);
    // Event_Score_Method and Event_Type of the Event row (null reads 0).
    bool eventFacts(int *scoreMethod, int *eventType, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
