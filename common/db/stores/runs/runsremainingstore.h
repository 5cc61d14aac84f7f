#pragma once
// The reads behind a multi-course event's runs-remaining list: every
// entrant's member number, car number and name (Driver rows in the table's
// own order), and how many runs (CombTimes rows) a member number has on one
// test. Runs on the connection it is given; values bound.

#include <QString>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::db {

struct RemainingEntrant {
    QString memberId; // DR_ZOVA_No
    QString number;   // DR_Number
    QString name;     // DR_Name and DR_LName with a space between
};

class RunsRemainingStore {
public:
    explicit RunsRemainingStore(DbConnection &conn) : conn_(conn) {}

    // False (and *error) on a failed read.
    bool entrants(std::vector<RemainingEntrant> *out, QString *error = nullptr);
    // The runs of a member number on a test (CT_CourseNum); -1 (and *error)
    // on a failed read.
    int runsOnTest(const QString &memberId, int test, QString *error = nullptr);

private:
    DbConnection &conn_;
};

} // namespace vm::db
