#pragma once
// The change notices the display programs read (Announce rows). Runs inside
// the caller's transaction, when there is one; values bound.

#include "core/runnotice.h"

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

class AnnounceStore {
public:
    explicit AnnounceStore(DbConnection &conn) : conn_(conn) {}

    // An Announce row "Update" for the class (as given) and member number.
    bool addUpdate(const QString &classDes, const QString &memberId, QString *error = nullptr);

    // The Announce row of a run's notice (AN_Action "Update" whatever the
    // notice's action; the corrected time and the course-1 best as their
    // texts, the course-2 best and the total as numbers).
    bool addNotice(const RunNotice &notice, QString *error = nullptr);
    // *found: whether a row of the notice's class, car number, course, run
    // and time stamp holds its raw time, status and cones.
    bool hasNotice(const RunNotice &notice, bool *found, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
