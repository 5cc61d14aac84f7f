#pragma once
// What the live program's class picker reads: the classes that have
// entrants, in the order the Classes table gives them. Values bound.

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

private:
    DbConnection &conn_;
};

} // namespace vm::db
