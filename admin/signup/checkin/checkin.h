#pragma once
// Checking one entrant in or out.
//
// Guarantees:
// - The check-in column (a setting) must be a text column of Driver, else
//   nothing is written.
// - The check-in column and the Announce row are written together in one
//   transaction; the caller is told "done" (and may tick the grid row or
//   print a label) only after that transaction committed. A refused write
//   (a read-only event, a lost server, a missing row) is a failure with the
//   reason, never a tick.
// - Check-out stores the empty text, not Null. Checking in an entrant who is
//   already checked in writes "R" again and adds another Announce row.

#include <QString>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::checkin {

enum class CheckInValue { In, Out };

enum class CheckInResult {
    Done,     // stored and announced
    NotFound, // no Driver row of that class and car number: nothing written
    Failed,   // nothing stored; the reason in *error
};

// The Driver column holding the check-in mark: the setting's value, or
// "Dr_CheckIn" when it is empty.
QString CheckInColumn(const QString &setting);

// Checks the entrant of a class and car number in ("R") or out (the empty
// text) and adds the Announce row "Update" for the trimmed class and the
// member number as the desk shows it. `warn` (may be empty) receives
// "<first> <last> does not have an index class assigned, please update"
// when checking in an entrant of an indexed class without an index class;
// the check-in goes on.
CheckInResult CheckInEntrant(DbConnection &event, const QString &column, const QString &classDes,
                             const QString &number, const QString &memberShown, CheckInValue value,
                             const std::function<void(const QString &)> &warn = {}, QString *error = nullptr);

} // namespace vm::checkin
