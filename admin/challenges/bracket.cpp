// Seeding, deciding and bye advancement of one bracket.
#include "challenges/bracket.h"

#include "db/sqlexecutor.h"
#include "results/bracketengine.h"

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
    ChallengeEntry e;
    e.type = bracket;
    e.position = slot;
    e.carNumber = kByeText;
    e.classDes = kByeText;
    e.name = kByeText;
    e.dialIn = 0;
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
    const BracketDecision decided = DecidePairing(winnerFrom, winnerFrom % 2 != 0 ? 0 : 1);
    const int to = decided.winnerTo;
    const auto winner = held.find(winnerFrom);
    if (to == 0 || winner == held.end() || winner->second.bye()) {
        *why = QStringLiteral("Slot %1 of %2 holds no car that can win a pairing.").arg(winnerFrom).arg(bracket);
        return false;
    }
    if (!moveUp(bracket, winner->second, to, options, rows, why))
        return false;
    if (options.runoff && BracketSlot::isSemiFinal(winnerFrom)) {
        const auto loser = held.find(decided.loserFrom);
        if (loser != held.end() && !loser->second.bye()) {
            const bool placed = [&] {
                for (int s : {BracketSlot::kRunoffFirst, BracketSlot::kRunoffFirst + 1}) {
                    const auto there = held.find(s);
                    if (there != held.end() && there->second.carNumber == loser->second.carNumber
                        && there->second.classDes == loser->second.classDes)
                        return true;
                }
                return false;
            }();
            if (!placed) {
                for (int s : {BracketSlot::kRunoffFirst, BracketSlot::kRunoffFirst + 1}) {
                    if (held.count(s) == 0) {
                        if (!moveUp(bracket, loser->second, s, options, rows, why))
                            return false;
                        break;
                    }
                }
            }
        }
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
        bool changed = false;
        for (const auto &[slot, entry] : held) {
            if (slot % 2 == 0 || !BracketSlot::isPaired(slot))
                continue;
            const auto other = held.find(slot + 1);
            const int to = BracketSlot::winnerSlot(slot);
            if (other == held.end() || held.count(to) > 0)
                continue;
            const bool leftBye = entry.bye(), rightBye = other->second.bye();
            if (!leftBye && !rightBye)
                continue;
            const ChallengeEntry &up = leftBye ? other->second : entry;
            if (up.bye()) {
                if (!store.insert(ByeEntry(bracket, to, entry.inFrom), error))
                    return false;
            } else if (!moveUp(bracket, up, to, options, rows, error)) {
                return false;
            }
            changed = true;
            break;
        }
        if (!changed && options.runoff) {
            // Both semi-finals decided with one car for the runoff: the other
            // runoff slot gets a bye, so third place is not left waiting.
            const bool semisDone = held.count(61) > 0 && held.count(62) > 0;
            const int runoffCars = int(held.count(BracketSlot::kRunoffFirst) + held.count(BracketSlot::kRunoffFirst + 1));
            const bool semisRun = held.count(57) > 0 && held.count(59) > 0;
            if (semisDone && semisRun && runoffCars == 1) {
                const int empty = held.count(BracketSlot::kRunoffFirst) ? BracketSlot::kRunoffFirst + 1
                                                                         : BracketSlot::kRunoffFirst;
                const ChallengeEntry &first = held.at(held.count(BracketSlot::kRunoffFirst) ? BracketSlot::kRunoffFirst
                                                                                              : BracketSlot::kRunoffFirst + 1);
                if (!store.insert(ByeEntry(bracket, empty, first.inFrom), error))
                    return false;
                changed = true;
            }
        }
        if (!changed)
            return true;
    }
}

} // namespace vm::challenges
