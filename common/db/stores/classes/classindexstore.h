#pragma once
// Single values of a class row that scoring and the desk look up by class
// designation: its index, its scoring kind and its count of runs that score.
// Runs inside the caller's transaction, when there is one; values bound.

#include <QString>
#include <QVariant>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

class ClassIndexStore {
public:
    explicit ClassIndexStore(DbConnection &conn) : conn_(conn) {}

    // Class_Index of every row of that designation, in stored order (null
    // stays null). False on a failed read.
    bool indexValues(const QString &designation, std::vector<QVariant> *out, QString *error = nullptr);
    // Class_Scoring of the last row of that designation; false when the read
    // failed or no row has it.
    bool scoring(const QString &designation, int *out, QString *error = nullptr);
    // Class_MaxRunsToCount of the first row of that designation as stored;
    // null when the column or the row is missing or the read failed.
    QVariant maxRunsToCount(const QString &designation);

private:
    DbConnection &conn_;
};

} // namespace vm::db
