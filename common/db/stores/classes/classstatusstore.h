#pragma once
// The run status of a class (Classes.Class_Status) and the optional list of
// statuses an event offers (table ClassStatuses: text, default mark, order,
// bold mark and colour). Both are optional parts of an event file.

#include <QString>
#include <QVector>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct ClassStatusRow {
    QString text;
    int order = 0;
    bool isDefault = false; // ClassStatusDefault = 1
    bool bold = false;
    std::optional<int> red, green, blue;
};

class ClassStatusStore {
public:
    explicit ClassStatusStore(DbConnection &conn) : conn_(conn) {}

    // The event has both the ClassStatuses table and Classes.Class_Status.
    bool available();
    // Every status row, in ClassStatusOrder order.
    bool statuses(QVector<ClassStatusRow> *out, QString *error = nullptr);
    // The status row with that order number; nullopt when none.
    std::optional<ClassStatusRow> statusByOrder(int order, QString *error = nullptr);
    // The class's status ("" for none); nullopt when no class has the
    // designation (exact, trimmed).
    std::optional<QString> classStatus(const QString &designation, QString *error = nullptr);
    // Stores the class's status (the same value again too).
    bool setClassStatus(const QString &designation, const QString &status, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
