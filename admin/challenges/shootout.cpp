// Index results, rankings, lookups, seeding, clearing and the qualifier pass
// of the match-series shootouts.
#include "challenges/shootout.h"

#include "challenges/bracket.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "core/scoredtime.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/challenge/shootoutstore.h"
#include "db/stores/event/varname.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace vm::challenges {

// ---- Numbers ---------------------------------------------------------------

int RoundUp(double number)
{
    const QString text = QString::number(number, 'g', 15);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.contains(QLatin1Char('e')))
        return int(std::llround(number));
    const QString after = text.mid(point + 1);
    if (Val(after) > 0)
        return int(Val(text.left(point))) + 1;
    return int(std::llround(number));
}

double ParseTimeWithCones(const QString &result)
{
    const qsizetype plus = result.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return Val(result);
    return Val(result) + 2 * Val(result.mid(plus + 1));
}

namespace {

QString key(const QString &text)
{
    return text.toUpper();
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

double round3(double value)
{
    return Val(FormatNumber(value, QStringLiteral("0.000")));
}

QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

int boxNumber(const QString &box)
{
    return int(ValWhole(box));
}

bool isClean(const db::ShootoutRun &run)
{
    return (run.status & 15) == 1 && Val(run.correctedTime) > 0;
}

// The classes of a competition's best times: no junior class for the Super
// Shootout and the LCQ, only ladies classes for the Ladies.
bool classCounts(int compType, const QString &classDes)
{
    if (compType == 3)
        return classDes.endsWith(QLatin1Char('L'), Qt::CaseInsensitive);
    return !classDes.startsWith(QLatin1Char('J'), Qt::CaseInsensitive);
}

const db::ChallengeClassRow *classOf(const std::vector<db::ChallengeClassRow> &classes, const QString &designation)
{
    for (const db::ChallengeClassRow &c : classes)
        if (same(c.designation, designation))
            return &c;
    return nullptr;
}

int lastRunHeat(const std::vector<db::ChallengeClassRow> &classes)
{
    if (classes.empty())
        return 4;
    int last = 0;
    for (const db::ChallengeClassRow &c : classes)
        last = std::max(last, c.runHeat);
    return last;
}

std::optional<RankedSet> rankByGap(ShootoutContext &ctx, int compType, QString *error)
{
    RankedSet set = BuildIndexResultsQuery(ctx.conn, compType, QString(), error);
    if (set.empty())
        return std::nullopt;
    std::stable_sort(set.begin(), set.end(),
                     [](const IndexResult &a, const IndexResult &b) { return a.zdxDiff < b.zdxDiff; });
    RunChallengeUnit(
        ctx.conn,
        [&](QString *why) {
            db::ChallengeStore store(ctx.conn);
            int position = 1;
            for (const IndexResult &r : set)
                if (!store.setQualRank(r.memberId, position++, r.zdxDiff, why))
                    return false;
            return true;
        },
        error);
    return set;
}

} // namespace

// ---- Index results ------------------------------------------------------------

namespace {

// A member's best: the smallest corrected time of its clean runs on course
// 1, and the entry that ran it.
struct Best {
    double time = 0;
    QString classDes, carNumber;
};
using Bests = std::map<QString, Best>;

Bests bestsOf(const std::vector<db::ShootoutRun> &runs, int compType)
{
    Bests best;
    for (const db::ShootoutRun &run : runs) {
        if (run.course != 1 || run.memberId.isEmpty() || !classCounts(compType, run.classDes))
            continue;
        Best &b = best[key(run.memberId)];
        if (!isClean(run))
            continue;
        const double t = Val(run.correctedTime);
        if (b.time == 0 || t < b.time)
            b = {t, run.classDes, run.carNumber};
    }
    return best;
}

// The entry a member is ranked by, and its class.
struct Choice {
    const db::ShootoutEntrant *entrant = nullptr;
    const db::ChallengeClassRow *klass = nullptr;
    int rank = 3; // 0 ran the best, 1 a class that counts, 2 any other
};

// Each member's entry (of the heat, when one is named): the one that ran the
// best, else one of a class that counts, else any other. *order lists the
// members as the entrants first name them.
std::map<QString, Choice> chooseEntries(const std::vector<db::ShootoutEntrant> &entrants,
                                        const std::vector<db::ChallengeClassRow> &classes, const Bests &best,
                                        int compType, const QString &heat, std::vector<QString> *order)
{
    const bool oneHeat = !heat.trimmed().isEmpty();
    const int heatNumber = int(Val(heat));
    std::map<QString, Choice> chosen;
    for (const db::ShootoutEntrant &e : entrants) {
        const auto b = best.find(key(e.memberId));
        if (e.memberId.isEmpty() || b == best.end() || e.skipChallenge >= 1)
            continue;
        const db::ChallengeClassRow *c = classOf(classes, e.classDes);
        if (!c || (oneHeat && c->runHeat != heatNumber))
            continue;
        const int rank = same(e.classDes, b->second.classDes) && same(e.carNumber, b->second.carNumber) ? 0
                         : classCounts(compType, e.classDes)                                            ? 1
                                                                                                         : 2;
        Choice &choice = chosen[key(e.memberId)];
        if (!choice.entrant)
            order->push_back(key(e.memberId));
        if (rank < choice.rank)
            choice = {&e, c, rank};
    }
    return chosen;
}

// A member's result: its best indexed by its own index class where its
// class is scored, else by its class's index.
IndexResult indexResultOf(const Choice &choice, double bestTime, const std::vector<db::ChallengeClassRow> &classes)
{
    const db::ShootoutEntrant &e = *choice.entrant;
    IndexResult r;
    r.runHeat = choice.klass->runHeat;
    r.memberId = e.memberId;
    r.carNumber = e.carNumber;
    r.classDes = e.classDes;
    r.lastName = e.lastName;
    r.firstName = e.firstName;
    if (bestTime > 0)
        r.bestCorrectedTime = bestTime;
    if (choice.klass->scoring > 0) {
        if (const db::ChallengeClassRow *own = classOf(classes, e.indexClass))
            r.realIndex = own->index;
    } else {
        r.realIndex = choice.klass->index;
    }
    // A best of the no-time figure itself has no index time either.
    if (r.bestCorrectedTime && *r.bestCorrectedTime != kNoIndexTime && r.realIndex)
        r.zdxTime = *r.bestCorrectedTime * *r.realIndex;
    return r;
}

// A car already in another shootout leaves the Ladies (its qualification
// cleared).
bool dropCarsInOtherShootouts(db::ChallengeStore &challenges, RankedSet &set, QString *error)
{
    RankedSet kept;
    for (const IndexResult &r : set) {
        std::vector<db::ChallengeEntry> rows;
        if (!challenges.entriesOfCar(r.classDes, r.carNumber, &rows, error))
            return false;
        const bool elsewhere = std::any_of(rows.begin(), rows.end(), [](const db::ChallengeEntry &row) {
            return !row.inFrom.isNull() && !same(row.inFrom, SourceTag(ShootoutCompType::Ladies));
        });
        if (elsewhere)
            challenges.clearQualOf(r.memberId, error);
        else
            kept.push_back(r);
    }
    set = kept;
    return true;
}

// Each result's gap: the leader's to the second, the others' to the leader.
void setGaps(RankedSet &set)
{
    for (size_t i = 0; i < set.size(); ++i) {
        const double leader = round3(IndexTimeFigure(set[0]));
        if (i == 0)
            set[i].zdxDiff = round3(leader - (set.size() > 1 ? round3(IndexTimeFigure(set[1])) : kNoIndexTime));
        else
            set[i].zdxDiff = round3(round3(IndexTimeFigure(set[i])) - leader);
    }
}

} // namespace

RankedSet BuildIndexResultsQuery(DbConnection &conn, int compType, const QString &heat, QString *error)
{
    db::ShootoutStore shootouts(conn);
    db::ChallengeStore challenges(conn);
    std::vector<db::ShootoutRun> runs;
    std::vector<db::ShootoutEntrant> entrants;
    std::vector<db::ChallengeClassRow> classes;
    if (!shootouts.runs(&runs, error) || !shootouts.entrants(&entrants, error) || !challenges.classes(&classes, error))
        return {};

    const Bests best = bestsOf(runs, compType);
    std::vector<QString> order;
    const std::map<QString, Choice> chosen = chooseEntries(entrants, classes, best, compType, heat, &order);

    RankedSet set;
    for (const QString &member : order)
        set.push_back(indexResultOf(chosen.at(member), best.at(member).time, classes));
    std::stable_sort(set.begin(), set.end(),
                     [](const IndexResult &a, const IndexResult &b) { return IndexTimeFigure(a) < IndexTimeFigure(b); });

    if (compType == 3 && !dropCarsInOtherShootouts(challenges, set, error))
        return {};

    setGaps(set);
    return set;
}

// ---- Rankings -------------------------------------------------------------------

std::optional<RankedSet> RankByZdxMethod(ShootoutContext &ctx, int compType, QString *error)
{
    return rankByGap(ctx, compType, error);
}

std::optional<RankedSet> RankByDiffMethod(ShootoutContext &ctx, int compType, QString *error)
{
    return rankByGap(ctx, compType, error);
}

std::optional<RankedSet> RankByNumberMethod(ShootoutContext &ctx, int compType, int numTransfer, bool writeDriver,
                                            int heat, QString *error)
{
    Q_UNUSED(numTransfer); // the split is 8 per heat for every competition
    if (BuildIndexResultsQuery(ctx.conn, compType, QStringLiteral("1"), error).empty())
        return std::nullopt;
    std::vector<db::ShootoutRun> runs;
    std::vector<db::ChallengeClassRow> classes;
    if (!db::ShootoutStore(ctx.conn).runs(&runs, error) || !db::ChallengeStore(ctx.conn).classes(&classes, error))
        return std::nullopt;
    std::vector<int> heats;
    if (heat != 0)
        heats.push_back(heat);
    else
        for (int h = 1; h <= lastRunHeat(classes); ++h)
            heats.push_back(h);

    RankedSet transfer, rest;
    for (int h : heats) {
        const bool ran = std::any_of(runs.begin(), runs.end(), [&](const db::ShootoutRun &run) {
            const db::ChallengeClassRow *c = classOf(classes, run.classDes);
            return c && c->runHeat == h;
        });
        if (!ran)
            continue;
        const RankedSet results = BuildIndexResultsQuery(ctx.conn, compType, QString::number(h), error);
        for (size_t i = 0; i < results.size(); ++i)
            (i < 8 ? transfer : rest).push_back(results[i]);
    }
    auto byGap = [](const IndexResult &a, const IndexResult &b) { return a.zdxDiff < b.zdxDiff; };
    std::stable_sort(transfer.begin(), transfer.end(), byGap);
    std::stable_sort(rest.begin(), rest.end(), byGap);
    RankedSet result = transfer;
    result.insert(result.end(), rest.begin(), rest.end());

    const ShootoutBoxes &b = ctx.boxes;
    const bool ssFilled = !b.ssHeat.trimmed().isEmpty(), lcqFilled = !b.lcqHeat.trimmed().isEmpty();
    const QString round = plainNumber(Val(lcqFilled ? b.lcqRun : b.currentRound));
    QString heatText;
    if (ssFilled && !lcqFilled)
        heatText = plainNumber(Val(b.ssHeat));
    else if (lcqFilled && !ssFilled)
        heatText = plainNumber(Val(b.lcqHeat));
    else if (!ssFilled && !lcqFilled)
        heatText = plainNumber(Val(b.currentHeat));

    RunChallengeUnit(
        ctx.conn,
        [&](QString *why) {
            db::ChallengeStore store(ctx.conn);
            if (writeDriver) {
                if (!store.resetQualRanks(why))
                    return false;
                std::map<int, int> perHeat;
                int position = 1;
                for (const IndexResult &r : result) {
                    const int inHeat = ++perHeat[r.runHeat];
                    if (!store.setQualRank(r.memberId, position++, r.zdxDiff, why)
                        || !store.setQualHeatRank(r.memberId, inHeat, why))
                        return false;
                }
            }
            return db::ShootoutStore(ctx.conn).setDataRoundAndHeat(round, heatText, why);
        },
        error);
    return result;
}

// ---- Lookups ----------------------------------------------------------------------

void ReadCompTypeData(DbConnection &conn, int compType, QString &method, int &numTransfer)
{
    QString m;
    int n = 0;
    bool found = false;
    if (db::ShootoutStore(conn).compType(compType, &m, &n, &found) && found) {
        method = m;
        numTransfer = n;
    }
}

namespace {

std::optional<RankedSet> rankBy(ShootoutContext &ctx, const QString &method, int compType, int numTransfer,
                                bool writeDriver, int heat)
{
    const QString m = method.trimmed().toUpper();
    if (m == QLatin1String("ZDX"))
        return RankByZdxMethod(ctx, compType);
    if (m == QLatin1String("DIFF"))
        return RankByDiffMethod(ctx, compType);
    if (m == QLatin1String("NUMBER"))
        return RankByNumberMethod(ctx, compType, numTransfer, writeDriver, heat);
    return std::nullopt;
}

QString ask(ShootoutContext &ctx, const QString &prompt)
{
    return ctx.ask ? ctx.ask(prompt) : QString();
}

int determineHeat(ShootoutContext &ctx, const QString &override)
{
    if (boxNumber(override) >= 1)
        return boxNumber(override);
    const int stored = boxNumber(GetVarName(ctx.conn, kCurrentHeatKey));
    if (stored >= 1)
        return stored;
    if (boxNumber(ctx.boxes.currentHeat) != 0)
        return boxNumber(ctx.boxes.currentHeat);
    const int typed = boxNumber(ask(ctx, QStringLiteral("Cannot determine current Heat, Please specify")));
    return typed != 0 ? typed : 1;
}

int runsPerCourse(DbConnection &conn)
{
    db::EventScoringValues ev;
    bool found = false;
    if (!db::EventRowStore(conn).firstRow(&ev, &found) || !found || !ev.runsPerCourse)
        return 0;
    return int(Val(*ev.runsPerCourse));
}

} // namespace

QString GetShootoutTransferList(ShootoutContext &ctx, int n, int runHeat)
{
    QString method;
    int numTransfer = 0;
    ReadCompTypeData(ctx.conn, 1, method, numTransfer);
    const std::optional<RankedSet> set = rankBy(ctx, method, 1, numTransfer, false, runHeat < 1 ? 0 : runHeat);
    if (!set || n < 1)
        return QString();
    QStringList items;
    for (size_t i = 0; i < set->size() && int(i) < n; ++i)
        items << QLatin1Char('\'') + QString((*set)[i].memberId).replace(QLatin1Char('\''), QStringLiteral("''"))
                     + QLatin1Char('\'');
    return items.join(QLatin1Char(','));
}

double GetMemberBestCourseTime(DbConnection &conn, int selector, const QString &memberId)
{
    const int course = selector == 1 || selector == 3 ? 1 : selector == 2 || selector == 4 ? 2 : 0;
    std::vector<db::ShootoutRun> runs;
    std::vector<db::ShootoutEntrant> entrants;
    db::ShootoutStore store(conn);
    // No best: void, as the grids read it ("No Time").
    const double none = StoredBest(ScoredTime::marked(ScoredTime::Mark::Void));
    if (!store.runs(&runs) || !store.entrants(&entrants))
        return none;
    const bool entered = std::any_of(entrants.begin(), entrants.end(),
                                     [&](const db::ShootoutEntrant &e) { return same(e.memberId, memberId); });
    std::optional<double> best;
    if (entered) {
        for (const db::ShootoutRun &run : runs) {
            const double t = Val(run.correctedTime);
            if (run.course == course && same(run.memberId, memberId) && t > 0 && (!best || t < *best))
                best = t;
        }
    }
    return best.value_or(none);
}

int DetermineKnockOutRound(ShootoutContext &ctx)
{
    if (boxNumber(ctx.boxes.lcqRun) >= 1)
        return boxNumber(ctx.boxes.lcqRun);
    const int stored = boxNumber(GetVarName(ctx.conn, kCurrentRoundKey));
    if (stored >= 1)
        return stored;
    if (boxNumber(ctx.boxes.currentRound) != 0)
        return boxNumber(ctx.boxes.currentRound);
    const int typed = boxNumber(ask(ctx, QStringLiteral("Cannot determine current Knockout round, Please specify")));
    return typed != 0 ? typed : 1;
}

int DetermineSuperShootoutHeat(ShootoutContext &ctx)
{
    return determineHeat(ctx, ctx.boxes.ssHeat);
}

int DetermineLcqHeat(ShootoutContext &ctx)
{
    return determineHeat(ctx, ctx.boxes.lcqHeat);
}

std::vector<int> LcqRunNumbers(int round, int runs)
{
    if (round == 1)
        return {5, 6};
    return {round + runs + 1};
}

QString GetLcqRunNumberList(ShootoutContext &ctx)
{
    QStringList items;
    for (int run : LcqRunNumbers(DetermineKnockOutRound(ctx), runsPerCourse(ctx.conn)))
        items << QString::number(run);
    return QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

// ---- Seeding and clearing ------------------------------------------------------------

int GetEightCarSeedSlot(const PairingTables &pairings, int seed)
{
    for (size_t j = 0; j < pairings.cat8.size(); ++j)
        if (pairings.cat8[j] == seed)
            return 49 + int(j);
    return 0;
}

void SeedShootout(ShootoutContext &ctx, int compType, const std::function<void(const QString &)> &status, int heat)
{
    const ShootoutCompType type = CompTypeOf(compType);
    const QString bracket = ShootoutBracketName(type, heat);
    if (bracket.isEmpty())
        return;
    const QString title = type == ShootoutCompType::SuperShootout ? QStringLiteral("Super Heat %1").arg(heat)
                          : type == ShootoutCompType::Lcq          ? QStringLiteral("Club Heat %1").arg(heat)
                                                                   : QStringLiteral("Ladies");
    db::ChallengeStore store(ctx.conn);
    QString error;
    const int existing = store.countOfType(bracket, &error);
    if (existing != 0) {
        showMessage(existing < 0 ? error
                                 : QStringLiteral("%1 is already seeded; clear it before seeding it again.").arg(bracket));
        return;
    }

    QString method;
    int numTransfer = 0;
    ReadCompTypeData(ctx.conn, compType, method, numTransfer);
    const bool number = method.trimmed().compare(QLatin1String("NUMBER"), Qt::CaseInsensitive) == 0;
    std::optional<RankedSet> set = rankBy(ctx, method, compType, numTransfer, true, type == ShootoutCompType::Ladies ? 0 : heat);
    if (number && !set) {
        showMessage(QStringLiteral("Heat %1 does not have any cars with runs").arg(heat));
        return;
    }
    RankedSet ranked = set ? *set : RankedSet();
    if (number && type == ShootoutCompType::Lcq) {
        if (ranked.size() <= 8)
            ranked.clear();
        else
            ranked.erase(ranked.begin(), ranked.begin() + 8);
    }
    if (ranked.size() > 8)
        ranked.resize(8);

    std::vector<db::ShootoutRun> runs;
    db::ShootoutStore(ctx.conn).runs(&runs);
    std::vector<db::ChallengeEntry> cars;
    for (const IndexResult &r : ranked) {
        double dialIn = 0;
        bool any = false;
        for (const db::ShootoutRun &run : runs) {
            if (run.status == 1 && run.hasTime && same(run.classDes, r.classDes) && same(run.carNumber, r.carNumber)
                && (!any || run.time < dialIn)) {
                dialIn = run.time;
                any = true;
            }
        }
        if (!any || (type == ShootoutCompType::Lcq && dialIn == 0))
            dialIn = 999.999;
        db::ChallengeEntry e;
        e.carNumber = r.carNumber;
        e.classDes = r.classDes;
        e.name = r.firstName + QLatin1Char(' ') + r.lastName;
        e.memberId = r.memberId;
        e.dialIn = round3(dialIn);
        cars.push_back(e);
        if (status)
            status(QStringLiteral("Setting ") + bracket + QStringLiteral(" Challenge"));
    }
    if (!cars.empty()) {
        // Each seed in the slot the pairing list gives it, one row a car: the
        // slots of seeds that did not qualify stay empty. A seed the list
        // does not name is told and kept at position 0, outside the tree.
        std::vector<db::ChallengeEntry> rows;
        for (int i = 0; i < int(cars.size()); ++i) {
            db::ChallengeEntry e = cars[i];
            e.type = bracket;
            e.position = GetEightCarSeedSlot(ctx.pairings, i + 1);
            if (e.position == 0)
                showMessage(QStringLiteral("Chal pos = 0"));
            e.inFrom = SourceTag(type);
            rows.push_back(e);
        }
        if (!BracketRunner(ctx.conn).seed(bracket, rows, DecideOptions{true, true}, &error)) {
            showMessage(error);
            return;
        }
        if (!RunChallengeUnit(
                ctx.conn,
                [&](QString *why) {
                    for (const db::ChallengeEntry &e : cars)
                        if (!store.setSeededIn(e.memberId, bracket, why))
                            return false;
                    return true;
                },
                &error)) {
            showMessage(error);
            return;
        }
    }
    showMessage((cars.empty() ? QString() : title) + QStringLiteral(" Shootout seeded...."));
}

bool ClearShootout(DbConnection &conn, int compType)
{
    const ShootoutCompType type = CompTypeOf(compType);
    const QString tag = SourceTag(type);
    if (tag.isEmpty())
        return false;
    const QString name = type == ShootoutCompType::SuperShootout ? QStringLiteral("Super Shootout") : tag;
    if (askYesNo(QStringLiteral("Clear ") + name + QStringLiteral(" challenge records?")) != Answer::Yes)
        return false;
    QString error;
    const bool cleared = RunChallengeUnit(
        conn,
        [&](QString *why) {
            db::ChallengeStore store(conn);
            std::vector<db::ChallengeEntry> rows;
            if (!store.entriesOfSource(tag, &rows, why))
                return false;
            std::set<QString> brackets;
            for (const db::ChallengeEntry &e : rows)
                brackets.insert(e.type.toUpper());
            if (!store.clearSeededOfSource(tag, why) || !store.removeSource(tag, why))
                return false;
            for (const QString &bracket : brackets)
                if (!ClearVarNamesStartingWith(conn, kSavedRoundPrefix + bracket + QLatin1Char(',')))
                    return false;
            return true;
        },
        &error);
    if (!cleared)
        showMessage(error);
    return cleared;
}

// ---- Qualifier pass ---------------------------------------------------------------------

QString BuildShootoutQualifiers(ShootoutContext &ctx, int compType)
{
    QString method;
    int numTransfer = 0;
    ReadCompTypeData(ctx.conn, compType, method, numTransfer);

    db::ShootoutStore shootouts(ctx.conn);
    db::ChallengeStore challenges(ctx.conn);
    std::vector<db::ShootoutRun> runs;
    std::vector<db::ShootoutEntrant> entrants;
    std::vector<db::ChallengeClassRow> classes;
    QString error;
    if (!shootouts.runs(&runs, &error) || !shootouts.entrants(&entrants, &error) || !challenges.classes(&classes, &error)) {
        showMessage(error);
        return QString();
    }

    const int course = compType == 1 ? 1 : 2;
    int heat = 0;
    int round = 0;
    std::vector<int> runNumbers;
    if (compType == 1) {
        heat = boxNumber(ctx.boxes.ssHeat) > 0 ? boxNumber(ctx.boxes.ssHeat)
               : boxNumber(ctx.boxes.currentHeat) > 0 ? boxNumber(ctx.boxes.currentHeat)
                                                       : 0;
    } else if (compType == 2) {
        round = DetermineKnockOutRound(ctx);
        heat = DetermineLcqHeat(ctx);
        runNumbers = LcqRunNumbers(round, runsPerCourse(ctx.conn));
    }
    auto runCounts = [&](const db::ShootoutRun &run) {
        return run.course == course
               && (compType != 2 || std::find(runNumbers.begin(), runNumbers.end(), run.runNumber) != runNumbers.end());
    };

    // Candidates: eligible entrants of the competition's classes with a run
    // on its course, in the order of their first entry.
    std::vector<QString> candidates;
    std::set<QString> seen;
    for (const db::ShootoutEntrant &e : entrants) {
        if (e.memberId.isEmpty() || e.skipChallenge >= 1 || seen.count(key(e.memberId)))
            continue;
        const db::ChallengeClassRow *c = classOf(classes, e.classDes);
        if (!c || !classCounts(compType, e.classDes))
            continue;
        if (heat > 0 && compType != 3 && c->runHeat != heat)
            continue;
        if (ctx.selectionRunHeat > 0 && c->runHeat != ctx.selectionRunHeat)
            continue;
        const bool ran = std::any_of(runs.begin(), runs.end(), [&](const db::ShootoutRun &run) {
            return same(run.memberId, e.memberId) && runCounts(run);
        });
        if (!ran)
            continue;
        seen.insert(key(e.memberId));
        candidates.push_back(e.memberId);
    }

    const int code = compType != 2 ? 8 : round == 1 ? 16 : round == 2 ? 10 : 4;
    RunChallengeUnit(
        ctx.conn,
        [&](QString *why) {
            if (!challenges.clearQualTimes(why))
                return false;
            for (const QString &member : candidates) {
                // The smallest corrected time above 0 of the member's entries
                // outside the junior classes, whatever the run's status: an
                // unclean run's sentinel (9999.997) loses to every real time
                // and stands only where the car has no other.
                double best = 0;
                for (const db::ShootoutEntrant &e : entrants) {
                    if (!same(e.memberId, member) || e.classDes.startsWith(QLatin1Char('J'), Qt::CaseInsensitive))
                        continue;
                    for (const db::ShootoutRun &run : runs) {
                        if (same(run.classDes, e.classDes) && same(run.carNumber, e.carNumber) && runCounts(run)
                            && Val(run.correctedTime) > 0 && (best == 0 || Val(run.correctedTime) < best))
                            best = Val(run.correctedTime);
                    }
                }
                const int inClub = compType == 3 ? challenges.countOfMemberInTypePrefix(member, QStringLiteral("CLUB"), why)
                                                 : 0;
                if (inClub < 0)
                    return false;
                if (inClub == 0
                    && !challenges.setQualTime(member, best > 0 ? plainNumber(best) : QStringLiteral("No Time"), why))
                    return false;
                if (!challenges.setQualBracket(member, code, why))
                    return false;
            }
            return true;
        },
        &error);
    if (!error.isEmpty())
        showMessage(error);
    rankBy(ctx, method, compType, numTransfer, true, 0);
    return QString();
}

void RunShootoutQualifier(ShootoutContext &ctx, int compType)
{
    BuildShootoutQualifiers(ctx, compType);
}

} // namespace vm::challenges
