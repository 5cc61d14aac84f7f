#pragma once
// A new event: a copy of a base file of its kind, opened as the event. On the
// shared server the same tables and seed rows are created in a new database.

#include <QString>
#include <functional>

namespace vm {

// Base file name chosen by event type code when the caller names none:
// 1 VmBaseKas.add, 5 VmBaseOzm.add, any other VmBaseEvent.add.
QString DefaultBaseFileFor(int eventTypeCode);

// Copies the base file (from the data folder) to `eventPath` and opens it as
// the event through `openEvent` (by default the program's event open). Type
// code 2 is refused before anything is closed. A failed copy is reported and
// nothing is opened. A "!" event name creates the event database on the
// shared server from the same tables and seed rows (it must not exist yet),
// with the base file's class template (its classes and categories) in place
// of the seed's.
bool CreateEventDatabase(const QString &eventPath, int eventTypeCode, const QString &baseFileName,
                         const std::function<bool(const QString &)> &openEvent = {});

} // namespace vm
