#pragma once
// Giving one entry of the event a new member number.
//
// Guarantees:
// - The entry's runs, its Driver row, its challenge rows (two-lane events)
//   and the person's work assignments take the new number in one
//   transaction: either every table changed or none did, and the caller is
//   told which.
// - The new number is checked against every entry of the event inside the
//   same transaction, under the Event row's lock, so two PCs cannot give the
//   same new number to two entries.
// - Work assignments follow the number only when no other entry still holds
//   the old number (the assignment belongs to the person, and another entry
//   of that person keeps pointing at it).

#include "db/stores/driver/membernumberstore.h"

#include <QString>
#include <functional>
#include <optional>

namespace vm {
class DbConnection;
}

namespace vm::registration {

// The three lines lbDriverInfo shows: first and last name; year, make and
// model; the current member number.
QString DriverInfoText(const db::MemberEntry &entry);

// The first entry of a class and car number (the texts as typed); nullopt
// when none (or on a failed read: *error).
std::optional<db::MemberEntry> FindMemberEntry(DbConnection &event, const QString &classDes, const QString &number,
                                               QString *error = nullptr);

enum class MemberChangeOutcome {
    Incomplete, // a box is empty or blank: nothing done, no message
    NotFound,   // "No driver found for <car> <class>"
    InUse,      // "Member ID is already used, please specify a new Membership ID"
    Changed,    // "<car> <class> Membership Number updated to <new>"
    Failed,     // nothing changed; the reason in the message
};

struct MemberChangeResult {
    MemberChangeOutcome outcome = MemberChangeOutcome::Failed;
    QString message; // what the dialog shows (empty for Incomplete)
    QString info;    // DriverInfoText of the entry, once found
    int runs = 0, challenges = 0, work = 0; // rows rewritten (Changed only)
};

// The dialog's OK. faultAt: test seam, called with "CombTimes", "Driver",
// "Challenge" and "WorkDriver" after each table's statement; true fails the
// unit of work there.
MemberChangeResult ChangeMemberNumber(DbConnection &event, const QString &number, const QString &classDes,
                                      const QString &newMember,
                                      const std::function<bool(const QString &)> &faultAt = {});

} // namespace vm::registration
