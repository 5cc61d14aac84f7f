#pragma once
// What the desk's windows show and change of the Event row: the options
// window's show-DNF-times choice (offered to one client only) and the run
// count MIRB's desk shows in place of the heat number.

#include <optional>

namespace vm {

class DbConnection;

struct DnfTimesChoice {
    bool offered = false; // the event's client is offered the choice
    bool on = false;      // Event_ShowDNFTimes
};

// No value when the Event row cannot be read.
std::optional<DnfTimesChoice> ReadDnfTimesChoice(DbConnection &conn);
// False when the Event row was not written (it stays as it was).
bool StoreShowDnfTimes(DbConnection &conn, bool on);

// The number of runs stored in the event.
int StoredRunCount(DbConnection &conn);

} // namespace vm
