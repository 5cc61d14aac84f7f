#pragma once
// The event's own identity: a random name made once for the event and kept
// in the event database (VarName key "EventIdentity"), where every program
// that opens the event reads it, whatever path or server name it uses. The
// notice files name it, so a reader takes the notices of its own event and
// leaves another event's alone, and no two events share one.

#include "core/runnotice.h"

#include <QString>

namespace vm {

class DbConnection;

// The event's identity as stored; empty when it has none (or, with *ok
// false, when it cannot be read). Of several rows (two PCs that made one
// at the same moment) every program takes the same: the least.
QString ReadEventIdentity(DbConnection &conn, bool *ok = nullptr);
// Reads the identity into the connection (DbConnection::eventIdentity) and,
// when the event has none and the connection may write, makes it first. An
// event that cannot be read or given one keeps none (its notices name its
// path, as older writers did); false then.
bool EnsureEventIdentity(DbConnection &conn, QString *error = nullptr);
// A new event, or a copy of one made into another event: every identity it
// holds (one copied with its file) gives way to a new one.
bool RenewEventIdentity(DbConnection &conn, QString *error = nullptr);

// Whether a reader of `conn` takes `notice` (MatchNoticeEvent): one naming
// this event's identity, or its path exactly as an older writer named it;
// one naming no event (an older writer's) only when its class and car (the
// entrant's member number for an entrant's update, the bracket and its car
// for a bracket notice; the car alone for a run without its class) are in
// this event. A reader that opened the event
// before any desk gave it an identity reads it again when a notice names one.
bool NoticeIsOfEvent(DbConnection &conn, const RunNotice &notice);

} // namespace vm
