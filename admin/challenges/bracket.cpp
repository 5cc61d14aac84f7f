// Seeding, deciding and bye advancement of one bracket.
#include "challenges/bracket.h"

#include "db/sqlexecutor.h"
#include "results/bracketengine.h"

#include <algorithm>
#include <map>

namespace vm::challenges {

using db::ChallengeEntry;

bool RunChallengeUnit(DbConnection &conn, const std::function<bool(QString *why)> &work, QString *error)
{
    QString why;
    const TxResult tx = RunInTransaction(conn, [&] { return work(&why); });
    if (!tx.committed() && error)
        *error = tx.describe(why);
    return tx.committed();
}

ChallengeEntry ByeEntry(const QString &bracket, int slot, const QString &inFrom)
{
    ChallengeEntry e = BracketSeat::Bye().entry(bracket, slot);
    e.inFrom = inFrom;
    return e;
}

std::vector<ChallengeEntry> BracketRows(const QString &bracket, const std::vector<ChallengeEntry> &cars,
                                        const QString &inFrom, const std::vector<int> &seedMap, int size)
{
    std::vector<ChallengeEntry> out;
    for (const SlotPlacement &p : PlaceInBlock(int(cars.size()), seedMap, size)) {
        if (p.bye()) {
            out.push_back(ByeEntry(bracket, p.slot, inFrom));
            continue;
        }
        ChallengeEntry e = cars[p.index];
        e.type = bracket;
        e.position = p.slot;
        e.inFrom = inFrom;
        out.push_back(e);
    }
    return out;
}

namespace {

// The first row of each slot.
std::map<int, ChallengeEntry> bySlot(const std::vector<ChallengeEntry> &rows)
{
    std::map<int, ChallengeEntry> m;
    for (const ChallengeEntry &e : rows)
        m.emplace(e.position, e);
    return m;
}

// The stored rows as a board of the runner's rules: a bye row is "BYE", a
// car its caption.
BracketBoard BoardOf(const std::map<int, ChallengeEntry> &held)
{
    BracketBoard board(BracketRules::AdminRunner());
    board.show(BracketSlot::kFirst, BracketSlot::kExtraWinner);
    for (const auto &[slot, e] : held)
        board.setText(slot, board.caption(e.bye() ? BracketSeat::Bye()
                                                  : BracketSeat::Car(e.carNumber, e.classDes, e.name, e.dialIn)));
    return board;
}

} // namespace

bool BracketRunner::seed(const QString &bracket, const std::vector<ChallengeEntry> &rows, const DecideOptions &options,
                         QString *error)
{
    return RunChallengeUnit(
        conn_,
        [&](QString *why) {
            db::ChallengeStore store(conn_);
            const int existing = store.countOfType(bracket, why);
            if (existing < 0)
                return false;
            if (existing > 0) {
                *why = QStringLiteral("%1 is already seeded; clear it before seeding it again.").arg(bracket);
                return false;
            }
            for (const ChallengeEntry &e : rows)
                if (!store.insert(e, why))
                    return false;
            return advanceByesInside(bracket, options, why);
        },
        error);
}

bool BracketRunner::moveUp(const QString &bracket, const ChallengeEntry &car, int to, const DecideOptions &options,
                           const std::vector<ChallengeEntry> &rows, QString *error)
{
    ChallengeEntry moved = car;
    moved.type = bracket;
    moved.position = to;
    moved.time1 = QString();
    moved.time2 = QString();
    if (options.matchSeries) {
        for (const ChallengeEntry &e : rows) {
            if (e.position == to) { // a row already in the slot keeps its own
                moved.inFrom = e.inFrom;
                moved.memberId = e.memberId;
                break;
            }
        }
    } else {
        moved.inFrom = QString();
        moved.memberId = QString();
    }
    return db::ChallengeStore(conn_).replaceSlot(moved, error);
}

bool BracketRunner::decide(const QString &bracket, int winnerFrom, const DecideOptions &options, QString *error)
{
    return RunChallengeUnit(conn_, [&](QString *why) { return decideInside(bracket, winnerFrom, options, why); }, error);
}

bool BracketRunner::decideInside(const QString &bracket, int winnerFrom, const DecideOptions &options, QString *why)
{
    db::ChallengeStore store(conn_);
    std::vector<ChallengeEntry> rows;
    if (!store.entries(bracket, &rows, why))
        return false;
    const auto held = bySlot(rows);
    BracketBoard board = BoardOf(held);
    const BracketDecision decided = board.decide(winnerFrom, winnerFrom % 2 != 0 ? 0 : 1);
    const int to = decided.winnerTo;
    const auto winner = held.find(winnerFrom);
    if (to == 0 || winner == held.end() || winner->second.bye()) {
        *why = QStringLiteral("Slot %1 of %2 holds no car that can win a pairing.").arg(winnerFrom).arg(bracket);
        return false;
    }
    if (!moveUp(bracket, winner->second, to, options, rows, why))
        return false;
    const auto loser = held.find(decided.loserFrom);
    if (options.runoff && loser != held.end() && !loser->second.bye()) {
        // The seat already holding the loser keeps it as it is (a pairing
        // decided again), else the first empty one takes it. The stored
        // number and class are compared apart: run together as a caption,
        // car 1 of class 2SS and car 12 of class SS would read alike.
        const ChallengeEntry &l = loser->second;
        const bool seated = std::any_of(held.begin(), held.end(), [&](const auto &at) {
            return (at.first == BracketSlot::kRunoffFirst || at.first == BracketSlot::kRunoffFirst + 1)
                   && at.second.carNumber == l.carNumber && at.second.classDes == l.classDes;
        });
        const int seat = seated ? 0 : board.runoffSeat(winnerFrom, {});
        if (seat != 0 && !moveUp(bracket, l, seat, options, rows, why))
            return false;
    }
    return advanceByesInside(bracket, options, why);
}

bool BracketRunner::advanceByes(const QString &bracket, const DecideOptions &options, QString *error)
{
    return RunChallengeUnit(conn_, [&](QString *why) { return advanceByesInside(bracket, options, why); }, error);
}

bool BracketRunner::advanceByesInside(const QString &bracket, const DecideOptions &options, QString *error)
{
    db::ChallengeStore store(conn_);
    for (;;) {
        std::vector<ChallengeEntry> rows;
        if (!store.entries(bracket, &rows, error))
            return false;
        const auto held = bySlot(rows);
        const BracketBoard board = BoardOf(held);
        const BracketBye bye = board.pendingBye();
        bool changed = bye.to != 0;
        if (changed) {
            const ChallengeEntry &up = held.at(bye.carSlot);
            if (up.bye()) {
                if (!store.insert(ByeEntry(bracket, bye.to, held.at(BracketSlot::pairing(bye.carSlot)).inFrom), error))
                    return false;
            } else if (!moveUp(bracket, up, bye.to, options, rows, error)) {
                return false;
            }
        }
        const int runoffBye = options.runoff && !changed ? board.runoffByeSeat() : 0;
        if (runoffBye != 0) {
            // The lone runoff car's source goes on the bye facing it.
            const ChallengeEntry &lone = held.at(runoffBye == BracketSlot::kRunoffFirst ? BracketSlot::kRunoffFirst + 1
                                                                                        : BracketSlot::kRunoffFirst);
            if (!store.insert(ByeEntry(bracket, runoffBye, lone.inFrom), error))
                return false;
            changed = true;
        }
        if (!changed)
            return true;
    }
}

} // namespace vm::challenges
