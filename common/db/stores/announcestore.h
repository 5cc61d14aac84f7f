#pragma once
// The change notices the display programs read (Announce rows). Runs inside
// the caller's transaction, when there is one; values bound.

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

private:
    DbConnection &conn_;
};

} // namespace vm::db
