#pragma once
// The run-time data import: runs of a comma-separated file loaded into the
// open event's CombTimes. A line is: time stamp, (unused), car number,
// class, raw time, status text, cones, run number, course number[, unused].
// A run the event holds (member, class, car, run and course) is updated
// unless the file's time stamp names another minute; any other run is
// added. Every entrant's corrected times and bests are then recomputed.
//
// Guarantees:
// - The whole file is checked first: a line that is not 9 or 10 fields, or
//   whose time, cones, run, course or time stamp is not one, fails the file
//   ("Invalid import file. Error on line N") and nothing is stored.
// - The runs and the recomputed figures are stored in one unit of work;
//   the counts and list lines describe what was stored, and a line that
//   changed nothing (a time-stamp mismatch) is not counted.
// - An added run without a run number takes the next one of its entrant
//   (class and car number).
// - Values reach the database as bound values only.

#include "import/importhost.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::import {

// ImportRunData. now: the clock of the stamps (empty: the system clock).
// False when the file is missing or a fault was shown; nothing is stored
// then.
bool ImportRunData(DbConnection &event, const QString &path, const ImportHost &host,
                   const std::function<QDateTime()> &now = {});

} // namespace vm::import
