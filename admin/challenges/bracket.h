#pragma once
// Filling and running one bracket of table Challenge: seeding a list of cars
// into the block of its size (byes in every empty slot of the block), moving
// the winner of a pairing up the tree (a semi-final loser into the
// third-place runoff), and letting cars paired with a bye move up without a
// run. Each operation is one unit of work: it is stored whole or not at all.

#include "challenges/bracketslot.h"
#include "db/stores/challenge/challengestore.h"

#include <QString>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::challenges {

// The rows of a bracket of `cars` (in seed or list order; position, type and
// source of each are set here): each car in its slot of PlaceInBlock, a bye
// row ("BYE" as car number, class and name, dial-in 0) in every other slot of
// the block. `inFrom` is the source written on every row (null for none);
// `size` fixes the block as PlaceInBlock does.
std::vector<db::ChallengeEntry> BracketRows(const QString &bracket, const std::vector<db::ChallengeEntry> &cars,
                                            const QString &inFrom, const std::vector<int> &seedMap = {}, int size = 0);

// Runs store calls as one unit of work (run again whole on a lock); false
// with the reason in *error when it was not stored. `work` says why it
// stopped through its QString*.
bool RunChallengeUnit(DbConnection &conn, const std::function<bool(QString *why)> &work, QString *error);

// A bye row for a slot.
db::ChallengeEntry ByeEntry(const QString &bracket, int slot, const QString &inFrom = QString());

struct DecideOptions {
    bool matchSeries = false; // a car moving up keeps the source and member number of its rows
    bool runoff = true;       // semi-final losers go to 65 and 66 (not in bonus brackets)
};

class BracketRunner {
public:
    explicit BracketRunner(DbConnection &conn) : conn_(conn) {}

    // Seeds a bracket: refuses (false, *error) when it already has rows, so a
    // bracket is never seeded twice over itself; otherwise writes the rows
    // and lets the cars paired with a bye move up.
    bool seed(const QString &bracket, const std::vector<db::ChallengeEntry> &rows, const DecideOptions &options,
              QString *error);

    // The car in `winnerFrom` wins its pairing: it moves into the pairing's
    // winner slot (a row already there is replaced; in a match series that
    // row keeps its own source and member number); a semi-final's loser takes
    // the first empty runoff slot (65, then 66). Then byes move up. False
    // when the slot holds no car or belongs to no pairing.
    bool decide(const QString &bracket, int winnerFrom, const DecideOptions &options, QString *error);

    // Every car paired with a bye moves up (a bye paired with a bye moves up
    // as a bye), round after round, while the winner slot is still empty.
    bool advanceByes(const QString &bracket, const DecideOptions &options, QString *error);

private:
    bool decideInside(const QString &bracket, int winnerFrom, const DecideOptions &options, QString *why);
    bool advanceByesInside(const QString &bracket, const DecideOptions &options, QString *error);
    bool moveUp(const QString &bracket, const db::ChallengeEntry &car, int to, const DecideOptions &options,
                const std::vector<db::ChallengeEntry> &rows, QString *error);

    DbConnection &conn_;
};

} // namespace vm::challenges
