#pragma once
// What the live program's class picker and its deny-list pages read: the
// classes that have entrants, and the classes named in Driver. Values bound.

#include <QStringList>

namespace vm {
class DbConnection;
}

namespace vm::db {

class LivePickerStore {
public:
    explicit LivePickerStore(DbConnection &conn) : conn_(conn) {}
    // Class designations of Classes rows with at least one Driver row.
    bool classesWithEntrants(QStringList *out, QString *error = nullptr);
    // The distinct DR_ClassDes values of table Driver.
    bool driverClasses(QStringList *out, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
