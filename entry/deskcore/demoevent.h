#pragma once
// The rows of the demo event a first start prepares: a few classes (when the
// base file brought none) and a few entrants, so a car can be added at the
// desk and timed at once.

#include "db/connection.h"

#include <QString>

namespace vm {

// Fills an event that has no entrants; an event with entrants is left as it
// is. Classes are added only when the event has none. One transaction.
bool AddDemoEntrants(DbConnection &conn, QString *error = nullptr);

} // namespace vm
