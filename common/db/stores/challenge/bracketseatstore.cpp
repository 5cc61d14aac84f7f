// A bracket seat stored into its slot, with what the desk stores along.
#include "db/stores/challenge/bracketseatstore.h"

#include "db/stores/challenge/challengestore.h"

namespace vm::db {

TxResult StoreBracketSeat(DbConnection &conn, const ChallengeEntry &seat, QString *error,
                          const BracketSeatStoring &storing)
{
    const ChallengeRow row{seat.position, seat.carNumber, seat.classDes, seat.name, seat.dialIn};
    return RunInTransaction(conn, [&] {
        ChallengeStore store(conn);
        const bool stored = [&] {
            if (!storing.newRowSource)
                return store.placeInSlot(seat.type, row, error);
            std::vector<ChallengeEntry> here;
            if (!store.entriesAt(seat.type, {seat.position}, &here, error))
                return false;
            if (!here.empty())
                return store.placeInSlot(seat.type, row, error); // source and member number kept
            ChallengeEntry fresh;
            fresh.type = seat.type;
            fresh.position = seat.position;
            fresh.carNumber = seat.carNumber;
            fresh.classDes = seat.classDes;
            fresh.name = seat.name;
            fresh.dialIn = seat.dialIn;
            return storing.newRowSource(&fresh, error) && store.insert(fresh, error);
        }();
        return stored && (!storing.alsoStore || storing.alsoStore(error));
    });
}

} // namespace vm::db
