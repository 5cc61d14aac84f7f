#pragma once
// A class page's data from the event database: the class results rows in
// page order (with every run of each member) and the event-wide values the
// page forms show. The page writers themselves never read the database.

#include "livepage.h"

namespace vm {
class DbConnection;
}

namespace vm::live {

// The rows for `classDes` ("FULL": the whole event) as the settings' layout,
// edition (Farholt: prefix match) and "Day/Course 2" flag select them, and
// the event-wide values of the page form the settings and `mode` choose
// (the others stay at their defaults: each is a pass over the whole event).
bool LoadLiveClassData(DbConnection &conn, const LiveSettings &s, const QString &classDes, LiveClassData *out,
                       QString *error = nullptr, const QString &mode = QString());

} // namespace vm::live
