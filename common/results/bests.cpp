#include "results/bests.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "results/correctedtime.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vm {

namespace {

int low(const RunRecord &r) { return r.status & 15; }
bool listed(const RunRecord &r) { return low(r) != StatPlaceholder; }
// A run that uses up one of the course's runs: not a rerun, not a placeholder
// and not an empty slot.
bool made(const RunRecord &r)
{
    const int s = low(r);
    return s != StatNoRun && s != StatRerun && s != StatPlaceholder;
}
bool voidForSums(const RunRecord &r) { return r.status == StatDnf || r.status == StatDsq || r.status == StatDns; }

std::vector<const RunRecord *> courseRuns(const std::vector<RunRecord> &runs, int course, bool runOrder)
{
    std::vector<const RunRecord *> out;
    for (const RunRecord &r : runs) {
        if (r.effectiveCourse() == course && listed(r))
            out.push_back(&r);
    }
    if (runOrder) {
        std::stable_sort(out.begin(), out.end(), [](const RunRecord *a, const RunRecord *b) {
            if (a->runNumber != b->runNumber)
                return a->runNumber < b->runNumber;
            return a->id < b->id;
        });
    }
    return out;
}

constexpr ScoredTime kVoid = ScoredTime::marked(ScoredTime::Mark::Void);

} // namespace

// The best clean corrected time of a course's runs, added one at a time;
// without one, void when the course's runs are used up, else no time.
// rerunsCount: a re-run ("RRN") counts as a run made, as saving runs and
// "Recalculate ALL Times" count them.
struct CleanBestFold {
    std::optional<qint64> best;
    int madeCount = 0;

    void add(const ScoringRules &rules, const RunRecord &r, bool rerunsCount)
    {
        if (made(r) || (rerunsCount && low(r) == StatRerun))
            ++madeCount;
        if (low(r) == StatClean) {
            const qint64 v = CorrectedTimeMs(rules, r.time, r.cone, r.status);
            if (!best || v < *best)
                best = v;
        }
    }
    ScoredTime value(const ScoringRules &rules) const
    {
        if (best)
            return ScoredTime::ofMs(*best);
        return madeCount >= rules.runsPerCourse ? kVoid : ScoredTime();
    }
};

namespace {

ScoredTime cleanBest(const ScoringRules &rules, const std::vector<const RunRecord *> &runs, bool rerunsCount)
{
    CleanBestFold fold;
    for (const RunRecord *r : runs)
        fold.add(rules, *r, rerunsCount);
    return fold.value(rules);
}

// The recompute total (Recompute and Bests) of the two course values.
EntrantFigures recomputedFigures(const ScoringRules &rules, ScoredTime c1, ScoredTime c2);

ScoredTime courseValue(const ScoringRules &rules, const std::vector<RunRecord> &runs, int course,
                       const SlowestCleanLookup &slowest, FigureRule rule)
{
    const bool flatTrack = rules.family == 6 && rule != FigureRule::Bests;
    const auto list = courseRuns(runs, course, flatTrack);
    if (rules.family == 2) {
        // The recomputes sum course 2 from nothing; course 1 without runs
        // keeps no time, so an entrant who never ran cannot total 0 and rank
        // first.
        if (list.empty())
            return course == 2 && (rule == FigureRule::Recompute || rule == FigureRule::Bests) ? ScoredTime::ofMs(0)
                                                                                          : ScoredTime();
        qint64 sum = 0;
        for (const RunRecord *r : list) {
            sum += voidForSums(*r) ? ToMs(slowest ? slowest(r->runNumber) : 0.0) + 10000
                                   : CorrectedTimeMs(rules, r->time, r->cone, r->status);
        }
        return ScoredTime::ofMs(sum);
    }
    if (flatTrack) {
        if (list.empty())
            return {};
        // Saving runs sums course 1 as it sums course 2.
        if (course == 1 && rule != FigureRule::Save) {
            for (const RunRecord *r : list) {
                if (voidForSums(*r))
                    return kVoid;
            }
            const RunRecord *last = list.back();
            return ScoredTime::ofMs(CorrectedTimeMs(rules, last->time, last->cone, last->status));
        }
        qint64 sum = 0;
        for (const RunRecord *r : list)
            sum += voidForSums(*r) ? 99000 : CorrectedTimeMs(rules, r->time, r->cone, r->status);
        return ScoredTime::ofMs(sum);
    }
    return cleanBest(rules, list, rule == FigureRule::Save || rule == FigureRule::Recompute);
}

// The figures as the rows store them: the course values, and the total as
// the ranking number the family's rule adds up from the courses' stored
// values (a lane or a course without a time counting as its mark's number).
EntrantFigures storedFigures(qint64 totalMs, ScoredTime course1, ScoredTime course2)
{
    return EntrantFigures{FromMs(totalMs), StoredBest(course1), StoredBest(course2)};
}

EntrantFigures recomputedFigures(const ScoringRules &rules, ScoredTime c1, ScoredTime c2)
{
    qint64 total = c1.rankMs();
    if (rules.style == 1 && total < kVoidMs) {
        if (c2.rankMs() == kDnsMs)
            total = kDnsMs;
        else if (c2.rankMs() != kNoTimeMs)
            total += c2.rankMs();
    }
    return storedFigures(total, c1, c2);
}

EntrantFigures motorkhana(const std::vector<RunRecord> &runs)
{
    qint64 best[16];
    bool has[16] = {};
    bool anyRun = false;
    for (const RunRecord &r : runs) {
        const int t = r.effectiveCourse();
        if (t > 15 || !listed(r))
            continue;
        anyRun = true;
        if (low(r) != StatClean || r.correctedText.trimmed().isEmpty())
            continue;
        const qint64 v = ToMs(Val(r.correctedText));
        if (!has[t] || v < best[t])
            best[t] = v;
        has[t] = true;
    }
    qint64 sum = 0;
    bool any = false;
    for (int t = 1; t <= 15; ++t) {
        if (has[t]) {
            sum += best[t];
            any = true;
        }
    }
    // A car that has runs but no rated clean run is void, never 0.
    const ScoredTime total = any ? ScoredTime::ofMs(sum) : (anyRun ? kVoid : ScoredTime());
    auto testBest = [&](int t) { return has[t] ? ScoredTime::ofMs(best[t]) : ScoredTime(); };
    return storedFigures(total.rankMs(), testBest(1), testBest(2));
}

} // namespace

ScoredTime LaneRunValue(const ScoringRules &rules, const RunRecord &run)
{
    using Mark = ScoredTime::Mark;
    switch (run.status) {
    case StatNoRun: return {};
    case StatDnf: case StatRerun: return ScoredTime::marked(Mark::Void);
    case StatDsq: return ScoredTime::marked(Mark::Dsq);
    case StatDns: return ScoredTime::marked(Mark::Dns);
    default: break;
    }
    // Off-course counts ride in the hundreds of the cone field whether or not
    // the event shows missed gates.
    const int c = run.cone > 0 ? run.cone : 0;
    return ScoredTime::ofMs(
        PenaltySum(ToMs(run.time), c % 100, c / 100, ToMs(rules.conePenalty), ToMs(rules.gatePenalty)));
}

EntrantFigures LaneBests(const ScoringRules &rules, const std::vector<RunRecord> &runs)
{
    constexpr ScoredTime zero = ScoredTime::ofMs(0);
    ScoredTime best[2];
    for (const RunRecord &r : runs) {
        const int lane = r.effectiveCourse();
        if (lane != 1 && lane != 2)
            continue;
        const ScoredTime v = LaneRunValue(rules, r);
        if (zero < v && v < best[lane - 1])
            best[lane - 1] = v;
    }
    return storedFigures(best[0].rankMs() + best[1].rankMs(), best[0], best[1]);
}

QString EntrantKey(const QString &classDes, const QString &carNumber)
{
    return classDes.trimmed().toUpper() + QChar(0x1f) + carNumber.trimmed().toUpper();
}

EntrantFigures ComputeEntrantFigures(const ScoringRules &rules, const std::vector<RunRecord> &runs,
                                     const SlowestCleanLookup &slowest, FigureRule rule)
{
    if (rules.family == 9)
        return motorkhana(runs);
    if (rules.family == 1)
        return LaneBests(rules, runs);
    const ScoredTime c1 = courseValue(rules, runs, 1, slowest, rule);
    const ScoredTime c2 = courseValue(rules, runs, 2, slowest, rule);
    if (rule == FigureRule::Recompute || rule == FigureRule::Bests)
        return recomputedFigures(rules, c1, c2);
    bool course2Begun = false;
    for (const RunRecord &r : runs) {
        if (r.effectiveCourse() == 2 && made(r))
            course2Begun = true;
    }
    qint64 total = c1.rankMs();
    if (rules.style == 1 && c1 < kVoid && (!c2.isNone() || course2Begun))
        total += c2.rankMs();
    return storedFigures(total, c1, c2);
}

// ---------------------------------------------------------------- slowest

void SlowestCleanTable::add(const QString &classDes, const RunRecord &run)
{
    const double t = run.time;
    if (run.status != StatClean || t <= 0 || t == 999.999 || t == 999.99)
        return;
    const QString key = classDes.trimmed().toUpper() + QChar(0x1f) + QString::number(run.runNumber);
    auto c = byClass_.find(key);
    if (c == byClass_.end())
        byClass_.insert(key, t);
    else if (t > *c)
        *c = t;
    auto e = byEvent_.find(run.runNumber);
    if (e == byEvent_.end())
        byEvent_.insert(run.runNumber, t);
    else if (t > *e)
        *e = t;
}

double SlowestCleanTable::lookup(const QString &classDes, int runNumber) const
{
    const QString key = classDes.trimmed().toUpper() + QChar(0x1f) + QString::number(runNumber);
    auto c = byClass_.find(key);
    if (c != byClass_.end())
        return *c;
    return byEvent_.value(runNumber, 0.0);
}

// ---------------------------------------------------------------- reading

std::vector<RunRecord> ReadEntrantRuns(DbConnection &conn, const QString &classDes, const QString &carNumber,
                                       bool *ok, QString *error)
{
    std::vector<RunRecord> out;
    const bool read = db::RunStore(conn).entrantRuns(classDes, carNumber, &out, error);
    if (ok)
        *ok = read;
    return out;
}

double SlowestCleanRunTime(DbConnection &conn, const QString &classDes, int runNumber)
{
    db::RunStore runs(conn);
    const double t = runs.slowestCleanInClass(classDes, runNumber);
    if (t > 0)
        return t;
    return runs.slowestCleanInEvent(runNumber);
}

int GetHighestRunNumber(DbConnection &conn, const QString &memberId)
{
    return db::RunStore(conn).highestRunNumberOfMember(memberId);
}

int GetHighestRunNumberOfEntrant(DbConnection &conn, const QString &classDes, const QString &carNumber)
{
    return db::RunStore(conn).highestRunNumberOfEntrant(classDes, carNumber);
}

// ---------------------------------------------------------------- one entrant

bool ComputeEntrantBests(DbConnection &conn, const ScoringRules &rules, const QString &carNumber,
                         const QString &classDes, EntrantFigures *out, QString *error, FigureRule rule)
{
    bool ok = false;
    const std::vector<RunRecord> runs = ReadEntrantRuns(conn, classDes, carNumber, &ok, error);
    if (!ok)
        return false;
    *out = ComputeEntrantFigures(
        rules, runs, [&](int run) { return SlowestCleanRunTime(conn, classDes, run); }, rule);
    return true;
}

bool RecomputeEntrantTimes(DbConnection &conn, const ScoringRules &rules, const QString &carNumber,
                           const QString &classDes, EntrantFigures *out, QString *error, bool deskForm)
{
    bool ok = false;
    const std::vector<RunRecord> runs = ReadEntrantRuns(conn, classDes, carNumber, &ok, error);
    if (!ok)
        return false;
    // Motorkhana texts are ratings against the field; they are kept.
    if (rules.family != 9) {
        for (const RunRecord &r : runs) {
            if (r.effectiveCourse() > 2 || !listed(r))
                continue;
            const QString text = RecomputedRunText(rules, r.time, r.cone, r.status, deskForm);
            if (text == r.correctedText)
                continue;
            if (!db::RunStore(conn).setCorrectedText(r.id, text, error))
                return false;
        }
    }
    *out = ComputeEntrantFigures(
        rules, runs, [&](int run) { return SlowestCleanRunTime(conn, classDes, run); },
        FigureRule::Recompute);
    return true;
}

bool RecalcCorrectedTime(DbConnection &conn, const ScoringRules &rules, const QString &carNumber,
                         const QString &classDes, EntrantFigures *out, QString *error)
{
    return RecomputeEntrantTimes(conn, rules, carNumber, classDes, out, error, true);
}

bool WriteEntrantFigures(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                         const QString &carNumber, const EntrantFigures &f, QString *error)
{
    db::DriverStore drivers(conn);
    return rules.family == 9 ? drivers.setTotal(classDes, carNumber, f.total, false, error)
                             : drivers.setFigures(classDes, carNumber, f.total, f.course1, f.course2, false, error);
}

bool UpdateEntrantTotals(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                         const QString &carNumber, QString *error)
{
    EntrantFigures f;
    if (!ComputeEntrantBests(conn, rules, carNumber, classDes, &f, error))
        return false;
    return WriteEntrantFigures(conn, rules, classDes, carNumber, f, error);
}

bool RefreshClassTotalsAfterDnf(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                                QString *error)
{
    const int n = db::RunStore(conn).countInClassWithStatus(classDes, StatDnf, error);
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    QStringList numbers;
    if (!db::DriverStore(conn).numbersOfClass(classDes, &numbers, error))
        return false;
    for (const QString &number : std::as_const(numbers)) {
        if (!UpdateEntrantTotals(conn, rules, classDes, number, error))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- whole event

const SlowestCleanTable &EventRuns::slowest() const
{
    if (!slowestBuilt_) {
        for (const Entrant &e : entrants) {
            for (const RunRecord &r : e.runs)
                slowest_.add(e.classDes, r);
        }
        slowestBuilt_ = true;
    }
    return slowest_;
}

int EventRuns::find(const QString &classDes, const QString &carNumber) const
{
    return index.value(EntrantKey(classDes, carNumber), -1);
}

namespace {

// The entrant of each (class, car number) pair of the stored runs, for a
// reader that groups the runs by entrant: the key, which trims and folds the
// case, is made once per pair, at its first run; `add` makes the place of an
// entrant met for the first time and gives its number.
class PairEntrants {
public:
    template <typename Add>
    int of(int pair, const QString &classDes, const QString &carNumber, QHash<QString, int> &index, Add add)
    {
        if (pair >= int(entrantOfPair_.size()))
            entrantOfPair_.resize(size_t(pair) + 1, -1);
        int &at = entrantOfPair_[size_t(pair)];
        if (at < 0) {
            const QString key = EntrantKey(classDes, carNumber);
            auto it = index.constFind(key);
            if (it == index.cend()) {
                at = add();
                index.insert(key, at);
            } else {
                at = *it;
            }
        }
        return at;
    }

private:
    std::vector<int> entrantOfPair_;
};

} // namespace

bool ReadEventRuns(DbConnection &conn, EventRuns *out, QString *error)
{
    EventRuns runs;
    PairEntrants pairs;
    const bool read = db::RunStore(conn).eachEventRunOfPair(
        [&](RunRecord &&run, int pair, const QString &classDes, const QString &carNumber) {
            const int at = pairs.of(pair, classDes, carNumber, runs.index, [&] {
                runs.entrants.push_back({classDes, carNumber, {}});
                runs.entrants.back().runs.reserve(16);
                return int(runs.entrants.size()) - 1;
            });
            runs.entrants[size_t(at)].runs.push_back(std::move(run));
        },
        error);
    if (!read)
        return false;
    *out = std::move(runs);
    return true;
}

EntrantFigures FiguresOf(const ScoringRules &rules, const EventRuns &runs, const QString &classDes,
                         const QString &carNumber)
{
    static const std::vector<RunRecord> none;
    const int at = runs.find(classDes, carNumber);
    const std::vector<RunRecord> &list = at < 0 ? none : runs.entrants[size_t(at)].runs;
    return ComputeEntrantFigures(
        rules, list, [&](int run) { return runs.slowest().lookup(classDes, run); }, FigureRule::Bests);
}

bool CountsForBestRaw(const RunRecord &r)
{
    const int s = r.status;
    return r.time > 0 && s != 2 && s != 3 && s != 4 && s != 8 && r.cone < 100;
}

bool FiguresFoldRunByRun(const ScoringRules &rules)
{
    return rules.family != 9 && rules.family != 1 && rules.family != 2;
}

struct EventFigures::Entrant {
    CleanBestFold course[2];
    double bestRaw[2] = {kNoTime, kNoTime};
};

EventFigures::EventFigures() = default;
EventFigures::~EventFigures() = default;
EventFigures::EventFigures(EventFigures &&) noexcept = default;
EventFigures &EventFigures::operator=(EventFigures &&) noexcept = default;

void EventFigures::add(const ScoringRules &rules, int entrant, const RunRecord &run)
{
    Entrant &e = entrants_[size_t(entrant)];
    const int course = run.effectiveCourse();
    // As FiguresOf takes them: a course's listed runs, course 0 as course 1.
    if (listed(run) && (course == 1 || course == 2))
        e.course[course - 1].add(rules, run, false);
    if (course <= 2 && CountsForBestRaw(run) && run.time < e.bestRaw[course - 1])
        e.bestRaw[course - 1] = run.time;
}

EntrantFigures EventFigures::figures(const ScoringRules &rules, const QString &classDes, const QString &carNumber) const
{
    const int at = index_.value(EntrantKey(classDes, carNumber), -1);
    const Entrant none;
    const Entrant &e = at < 0 ? none : entrants_[size_t(at)];
    return recomputedFigures(rules, e.course[0].value(rules), e.course[1].value(rules));
}

std::pair<double, double> EventFigures::bestRaw(const QString &classDes, const QString &carNumber) const
{
    const int at = index_.value(EntrantKey(classDes, carNumber), -1);
    if (at < 0)
        return {kNoTime, kNoTime};
    return {entrants_[size_t(at)].bestRaw[0], entrants_[size_t(at)].bestRaw[1]};
}

bool ReadEventFigures(DbConnection &conn, const ScoringRules &rules, EventFigures *out, QString *error)
{
    EventFigures figures;
    // The entrants grouped as ReadEventRuns groups them.
    PairEntrants pairs;
    const bool read = db::RunStore(conn).eachEventRunOfPair(
        [&](RunRecord &&run, int pair, const QString &classDes, const QString &carNumber) {
            const int at = pairs.of(pair, classDes, carNumber, figures.index_, [&] {
                figures.entrants_.emplace_back();
                return int(figures.entrants_.size()) - 1;
            });
            figures.add(rules, at, run);
        },
        error);
    if (!read)
        return false;
    *out = std::move(figures);
    return true;
}

bool UpdateAllBestTimes(DbConnection &conn, const ScoringRules &rules, bool showMessageAtEnd, QString *error)
{
    // The runs and the entrants are read inside the unit of work, so a run
    // stored meanwhile by another desk is either counted or waits.
    QString failure;
    const TxResult tx = RunInTransaction(conn, [&] {
        failure.clear();
        EventRuns runs;
        if (!ReadEventRuns(conn, &runs, &failure))
            return false;
        QVector<db::DriverKey> drivers;
        if (!db::DriverStore(conn).listKeys(&drivers, &failure))
            return false;
        for (const db::DriverKey &d : std::as_const(drivers)) {
            if (!WriteEntrantFigures(conn, rules, d.classDes, d.number, FiguresOf(rules, runs, d.classDes, d.number),
                                     &failure))
                return false;
        }
        return true;
    });
    if (!tx.committed()) {
        if (error)
            *error = failure.isEmpty() ? tx.error : failure;
        return false;
    }
    if (showMessageAtEnd)
        showMessage(QStringLiteral("Updated Best Times Complete"));
    return true;
}

// ---------------------------------------------------------------- the desk

namespace {

// Whether the desk rates a run by its course (and refuses a course it does
// not know).
bool ratedByCourse(const ScoringRules &rules)
{
    return rules.family != 1 && rules.family != 6 && rules.family != 9 && !(rules.style == 0 && rules.eventType == 0);
}

// The desk's notices of a course it does not rate; true when the figures
// are left as they are.
bool courseNotRated(const ScoringRules &rules, int course)
{
    const bool byCourse = ratedByCourse(rules);
    if (byCourse && course == 3) {
        showMessage(QStringLiteral("No support for 3 courses yet!"));
        return true;
    }
    if (byCourse && (course < 0 || course > 3)) {
        showMessage(QStringLiteral("Bad course number"));
        return true;
    }
    return false;
}

} // namespace

namespace {

// The car's runs held under its lock with the new run `added` (its CT_ORDER
// its CT_ID) in the order the figures take them.
std::vector<RunRecord> runsWithNewRun(const db::HeldRuns &held, const RunRecord &added)
{
    db::HeldRun last;
    last.run = added;
    last.run.order = added.id;
    last.run.orderNull = false;
    std::vector<RunRecord> runs;
    runs.reserve(held.runs.size() + 1);
    bool placed = false;
    for (const db::HeldRun &h : held.runs) {
        if (!placed && last.readOrder() < h.readOrder()) {
            runs.push_back(last.run);
            placed = true;
        }
        runs.push_back(h.run);
    }
    if (!placed)
        runs.push_back(last.run);
    return runs;
}

} // namespace

bool FiguresWithNewRun(const ScoringRules &rules, const db::HeldRuns &held, const RunRecord &added, int course,
                       EntrantFigures *out)
{
    if (rules.family == 2 || (ratedByCourse(rules) && (course < 0 || course >= 3)))
        return false;
    *out = ComputeEntrantFigures(rules, runsWithNewRun(held, added), SlowestCleanLookup());
    return true;
}

bool RecalcCarBestRunsWithNewRun(DbConnection &conn, const ScoringRules &rules, const db::HeldRuns &held,
                                 const db::HeldEntrant *entrant, const RunRecord &added, int course,
                                 EntrantFigures *out, QString *error, const EntrantFigures *inserted)
{
    db::RunStore runStore(conn);
    const QString &classDes = held.classDes;
    const QString &carNumber = held.carNumber;
    if (courseNotRated(rules, course))
        return inserted || runStore.setOrder(added.id, added.id, error);
    const EntrantFigures f =
        inserted ? *inserted
                 : ComputeEntrantFigures(rules, runsWithNewRun(held, added),
                                         [&](int run) { return SlowestCleanRunTime(conn, classDes, run); });
    db::DriverStore drivers(conn);
    if (rules.family == 9) {
        if (!drivers.setTotal(classDes, carNumber, f.total, true, error)
            || (!inserted && !runStore.setOrder(added.id, added.id, error)))
            return false;
    } else {
        const bool driverHolds = entrant && entrant->classDes == classDes && entrant->carNumber == carNumber
                                 && entrant->holds(f.total, f.course1, f.course2);
        if (!driverHolds && !drivers.setFigures(classDes, carNumber, f.total, f.course1, f.course2, true, error))
            return false;
        // The new run gets its order and figures at once (in its insert when
        // they were known before it); the other rows are rewritten only when
        // one of them holds other figures.
        auto holds = [&](const db::HeldRun &h) {
            return h.c1Best && *h.c1Best == f.course1 && h.c2Best && *h.c2Best == f.course2 && h.total
                   && *h.total == f.total;
        };
        if (!inserted && !runStore.setOrderAndFigures(added.id, added.id, f.course1, f.course2, f.total, error))
            return false;
        if (!std::all_of(held.runs.begin(), held.runs.end(), holds)
            && !runStore.setEntrantFigures(classDes, carNumber, f.course1, f.course2, f.total, error))
            return false;
    }
    if (out)
        *out = f;
    return true;
}

bool RecalcCarBestRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                       const QString &carNumber, int course, EntrantFigures *out, QString *error)
{
    if (courseNotRated(rules, course))
        return true;
    // The entrant's runs as ComputeEntrantBests reads them, with only the
    // columns the figures are computed from.
    std::vector<RunRecord> runs;
    db::RunStore runStore(conn);
    if (!runStore.entrantRunsForFigures(classDes, carNumber, &runs, error))
        return false;
    const EntrantFigures f =
        ComputeEntrantFigures(rules, runs, [&](int run) { return SlowestCleanRunTime(conn, classDes, run); });
    // Only rows whose figures differ are written: a row that already holds
    // them is left as it is (the stored values end up the same either way,
    // and the commit writes fewer pages).
    db::DriverStore drivers(conn);
    const bool written = rules.family == 9
                             ? drivers.setTotal(classDes, carNumber, f.total, true, error)
                             : drivers.setFigures(classDes, carNumber, f.total, f.course1, f.course2, true, error);
    if (!written)
        return false;
    if (rules.family != 9 && !runStore.setEntrantFigures(classDes, carNumber, f.course1, f.course2, f.total, error))
        return false;
    if (out)
        *out = f;
    return true;
}

bool UpdateBestRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                    const QString &carNumber, QString *error)
{
    const int n = db::RunStore(conn).countOfEntrant(classDes, carNumber);
    int course = 1;
    if (rules.family == 1)
        course = n <= 3 ? 1 : (n <= 6 ? 2 : 3);
    else if (!(rules.style == 0 && rules.eventType == 0))
        course = n <= 3 ? 1 : 2;
    return RecalcCarBestRuns(conn, rules, classDes, carNumber, course, nullptr, error);
}

} // namespace vm
