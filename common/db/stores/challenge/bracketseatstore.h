#pragma once
// A bracket seat stored into its slot in one unit of work (run again whole
// on a lock): the desks' AddChalWinSeed, advance and slot edits store
// through it. A row already in the slot takes the car (its times, source and
// member number kept); a slot without a row gets a new one.

#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengerows.h"

#include <QString>
#include <functional>

namespace vm {
class DbConnection;
}

namespace vm::db {

// What a program stores with a seat, in the seat's unit of work.
struct BracketSeatStoring {
    // A slot without a row gets a new one: this fills the new row's source
    // and member number (the one-car desk's match series: those of a row
    // the car already has). Null: the new row has none.
    std::function<bool(ChallengeEntry *fresh, QString *error)> newRowSource;
    // Stored after the row (the two-lane desk's ladder change notice).
    // Null: nothing.
    std::function<bool(QString *error)> alsoStore;
};

// The seat of `seat` (its bracket type, slot, car number, class, name and
// dial-in; its source, member number and times are not read) stored in its
// slot, with what `storing` adds.
TxResult StoreBracketSeat(DbConnection &conn, const ChallengeEntry &seat, QString *error,
                          const BracketSeatStoring &storing = {});

} // namespace vm::db
