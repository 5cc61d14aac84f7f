#pragma once
// Free numbers for new entrants: a random member number (100000 to 999999,
// after an optional prefix) or car number (1 to 999) that no Driver row of
// the event holds, in any class. Both always end: when no number is free
// they say so instead of drawing forever.

#include <QString>
#include <optional>

namespace vm {

class DbConnection;

// The prefix (kept as given when it is not blank) followed by six digits;
// an empty text, with *error, when the event cannot be read or no number
// was found free.
QString GenerateMemberNumber(DbConnection &event, const QString &prefix, QString *error = nullptr);

// A car number from 1 to 999 that no entrant holds as its car number text
// ("012" does not hold 12). nullopt after "Every car number from 1 to 999 is
// in use in this event." (or a read failure, *error).
std::optional<int> GenerateCarNumber(DbConnection &event, QString *error = nullptr);

} // namespace vm
