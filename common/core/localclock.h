#pragma once
// The PC's clock in its time zone, as the desks stamp a run and its audit
// line: read at every call; the zone itself is read once, the first time,
// and daylight saving time follows from its rules. (QDateTime's own local
// clock reads the zone's file again at every call, which costs a stored run
// several microseconds.) The moment carries the zone's offset at that time.

#include <QDateTime>

namespace vm {

QDateTime LocalNow();

} // namespace vm
