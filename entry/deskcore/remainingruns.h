#pragma once
// The list of the runs-remaining window of multi-course events (each course
// a test): the entrants who still have runs to make on a test. A car has
// the event's runs per course on each test (2 when the event sets none).

#include <QString>
#include <vector>

namespace vm {

class DbConnection;
struct DeskEvent;

struct RemainingRow {
    QString number, name;
    int remaining = 0;
};

// ShowRunsRemaining's list: entrants in the numeric order of their car
// numbers with fewer runs on `test` than the event allows per course.
// False (and *error) on a database error.
bool ListRunsRemaining(DbConnection &conn, const DeskEvent &ev, int test, std::vector<RemainingRow> *out,
                       QString *error = nullptr);

} // namespace vm
