#pragma once
// Heat archives: a copy of a finish table ("Finish_<n>") or of the runs
// ("CombTimes_<n>") made when a heat ends. Archive names are checked against
// their pattern before they reach a statement. On MariaDB CREATE TABLE ends
// any open transaction: a copy is made outside one.

#include <QString>

namespace vm {
class DbConnection;
}

namespace vm::db {

class ArchiveStore {
public:
    explicit ArchiveStore(DbConnection &conn) : conn_(conn) {}

    // "Finish_1".."Finish_99", "CombTimes_1".."CombTimes_99".
    static bool isArchiveName(const QString &table);
    // The first n from 1 to 98 whose "Finish_<n>" does not exist; 99 when
    // they all do.
    int nextArchiveNumber();
    // Creates `target` as a copy of `source` ("Finish" or "CombTimes").
    bool copy(const QString &source, const QString &target, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
