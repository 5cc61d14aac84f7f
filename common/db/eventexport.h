#pragma once
// An event copied between the two engines: an event file to a new database
// on the shared server, or a server event to a new event file. The source is
// opened for reading only and must be an event; the target must not exist.
//
// Every table of the source is made in the target: a table of the event
// schema as the schema makes it (keys and indexes included), any other table
// (a heat archive) with the columns the source holds. The rows of the
// columns both sides hold go over with every value bound, in one
// transaction. A new file is written under a temporary name beside its name
// and given the name only once complete (never over an existing file); a new
// server database that could not be filled is removed again. Nothing of the
// source is changed.

#include "db/eventdatabase.h"

#include <QString>

namespace vm {

bool ExportEventDatabase(const EventLocation &from, const EventLocation &to, QString *error = nullptr);

// A server event compacted by the server: every table of it rebuilt
// (OPTIMIZE TABLE). False and *error for a file event or a failure.
bool CompactServerEvent(const EventLocation &where, QString *error = nullptr);

} // namespace vm
