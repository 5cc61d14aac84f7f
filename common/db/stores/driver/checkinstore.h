#pragma once
// The reads of the check-in desk beyond the full grid: one entrant's grid
// values again after an edit. Values bound; the check-in column (a setting)
// must be a text column of Driver.

#include "db/stores/driver/driverstore.h"

#include <QString>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::db {

class CheckInStore {
public:
    explicit CheckInStore(DbConnection &conn) : conn_(conn) {}

    // One entrant's grid values: the entrant of the class and car number
    // (rows without a last name do not count), else, when there is none,
    // the first entrant with that first and last name. The class values come
    // from an outer join, so an entrant whose class or work assignment is
    // missing is found all the same. nullopt when nobody matches (or on a
    // failed read: *error).
    std::optional<CheckInGridEntry> reloadEntry(const QString &column, const QString &number, const QString &classDes,
                                                const QString &first, const QString &last, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
