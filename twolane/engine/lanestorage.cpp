#include "lanestorage.h"
#include "panemodel.h"

#include "core/announcerecord.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/event/handovermarks.h"
#include "db/stores/runs/runstore.h"
#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/runnumbering.h"
#include "results/bests.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace vm::twolane {

namespace {

using namespace PaneColor;

LaneStoreResult refused(LaneStoreOutcome outcome, const QString &message, qint32 back, qint32 fore)
{
    LaneStoreResult r;
    r.outcome = outcome;
    r.message = message;
    r.back = back;
    r.fore = fore;
    return r;
}

QChar laneLetter(int lane) { return lane == 0 ? u'L' : u'R'; }

// The run's mark as the store takes it: a red light or a DNF by its status,
// else the time with its cone and (where the event counts them) off-course
// counts.
RunMark laneMark(const LaneRunInput &run, const PaneTime &t, bool gatesCounted)
{
    RunMark m;
    if (run.redLight) {
        m.status = StatRerun;
        return m;
    }
    if (run.dnf) {
        m.status = StatDnf;
        return m;
    }
    m.status = StatClean;
    m.raw = RunTime::fromMs(qRound64(t.raw.value_or(0) * 1000));
    m.cones = t.cones;
    m.gates = gatesCounted ? t.offCourse : 0;
    return m;
}

} // namespace

void LaneRunInput::setFigures(const QString &rtText, const QString &sixtyFtText)
{
    rt = PaneFigureSeconds(ReadPaneFigure(rtText));
    sixtyFt = PaneFigureSeconds(ReadPaneFigure(sixtyFtText));
}

LaneRunInput LaneRunOf(const PaneRecord &p, int index)
{
    LaneRunInput in;
    in.car = p.carNo;
    in.classDes = p.carClass;
    in.name = p.name;
    in.lane = index % 2;
    in.time = PaneClockStrict(p.time);
    in.redLight = PaneRedLit(p.rl);
    in.dnf = p.dnf;
    in.rt = PaneFigureSeconds(p.rt);
    in.sixtyFt = PaneFigureSeconds(p.sixtyFt);
    in.timeStamp = p.timeStamp;
    in.runMark = p.inDb.trimmed();
    return in;
}

bool CountLaneRuns(DbConnection &conn, bool rightLane, const QString &car, const QString &classDes,
                   LaneRunCount *out, QString *error)
{
    LaneRunCount c;
    bool hasDriver = false;
    if (!LockCarRuns(conn, car, classDes, &hasDriver, error, &c.entrant))
        return false;
    if (hasDriver) {
        bool ok = false;
        c.next = NextRunNumberOnCourse(conn, car, classDes, rightLane ? 2 : 1, &ok, error, &c.count, &c.held);
        if (!ok)
            return false;
    }
    *out = std::move(c);
    return true;
}

bool SaveLaneRun(DbConnection &conn, const DeskEvent &ev, const RunInput &run, bool ladderLoaded,
                 const QString &announceFolder, StagedAnnounceFile &file, RunSaved *saved, QString *error)
{
    RunSaved s;
    if (!SaveCombTimesRun(conn, ev, run, &s, error))
        return false;
    *saved = s;
    if (!s.inserted)
        return true; // a run stored again: no notice

    // The notice: every penalty in the corrected time and total.
    RunNotice n;
    n.action = ladderLoaded ? QStringLiteral("PrintChallenge") : QStringLiteral("Update");
    n.classDes = run.classDes;
    n.number = run.car;
    n.course = run.course;
    n.run = run.runNumber;
    n.raw = RunTime::fromMs(s.mark.raw.ms()); // 0 for a run without a time
    n.status = s.mark.status;
    n.cones = s.mark.status == StatClean ? s.coneField % 100 : 0;
    n.corrected = NoticeBest(s.corrected);
    const double total = s.figuresWritten ? s.figures.total : kNoTime;
    // The lane total as the course-1 best: above 10000 for a lane not run.
    n.c1Best = NoticeBestOf(NoticeTimeOf(total));
    n.c2Best = ScoredTime::of(kLaneNoTime);
    n.total = NoticeTimeOf(total);
    n.timeStamp = run.timeStamp;
    n.memberId = s.memberId;
    return AddLaneAnnounce(conn, file, announceFolder, n, error);
}

bool RecomputeLaneBests(DbConnection &conn, const ScoringRules &rules, const QString &classDes, const QString &car,
                        EntrantFigures *out, QString *error)
{
    // Both lanes' courses are worked out from all the car's runs, whichever
    // course is named.
    return RecalcCarBestRuns(conn, rules, classDes, car, 1, out, error);
}

bool AddLaneAnnounce(DbConnection &conn, StagedAnnounceFile &file, const QString &folder, const RunNotice &notice,
                     QString *error)
{
    // A ladder's notice is "PrintChallenge" in the record file and
    // "PrintChal" in the Announce row; VmLive takes either as the ladder.
    const QString rowAction =
        notice.action == QLatin1String("PrintChallenge") ? QStringLiteral("PrintChal") : notice.action;
    return AddAnnounce(conn, file, folder, notice, false, error, rowAction);
}

LaneRunStorage::LaneRunStorage(DbConnection &conn, const DeskEvent &ev, const LaneStorageSettings &settings)
    : conn_(conn), ev_(ev), settings_(settings)
{
}

void LaneRunStorage::recoverNotices()
{
    if (!settings_.announceFolder.isEmpty())
        RecoverStagedNotices(conn_, settings_.announceFolder);
}

LaneStoreResult LaneRunStorage::storeNew(const LaneRunInput &run, const AlsoStored &also)
{
    return store({run}, false, also).front();
}
LaneStoreResult LaneRunStorage::storeAgain(const LaneRunInput &run) { return store({run}, true).front(); }

std::array<LaneStoreResult, 2> LaneRunStorage::storePair(const LaneRunInput &left, const LaneRunInput &right,
                                                         const AlsoStored &also)
{
    const std::vector<LaneStoreResult> r = store({left, right}, false, also);
    return {r[0], r[1]};
}

namespace {

// One run on its way into the transaction.
struct Pending {
    LaneRunInput run;
    bool bye = false;
    int markedRun = 0;
    RunInput in;
    bool checked = false;          // refused before the transaction (result holds why)
    LaneStoreResult result;
    std::unique_ptr<StagedAnnounceFile> file = std::make_unique<StagedAnnounceFile>();
};

// The checks that need no database: the time text, the minimum time and
// the run mark of a run stored again.
void check(Pending &p, const LaneStorageSettings &settings, bool gatesCounted, bool again)
{
    const LaneRunInput &run = p.run;
    p.bye = run.name.trimmed() == QStringLiteral("BYE");
    p.checked = true;
    if (!run.time) {
        p.result = refused(LaneStoreOutcome::InvalidTime, QStringLiteral("UpdateCombTimeFromVmKas: Invalid Time"), 0, 0);
        return;
    }
    const double raw = run.time->raw.value_or(0);
    if (!settings.minRunTime.trimmed().isEmpty() && !p.bye && raw >= 0 && Val(settings.minRunTime) > raw) {
        p.result = refused(LaneStoreOutcome::BelowMinimum, QStringLiteral("Time < Min Time. Not Entered in DB"),
                           kViolet, kWhite);
        return;
    }
    if (again) {
        const QString mark = run.runMark.trimmed();
        if (mark.isEmpty() || mark == QStringLiteral(".")) {
            p.result = refused(LaneStoreOutcome::NoRunMark,
                               QStringLiteral("Cannot determine run number, add Cone/DNF in Audit"), kBlue, kWhite);
            return;
        }
        p.markedRun = int(ValWhole(mark));
    }
    if (run.car.trimmed().isEmpty() && run.classDes.trimmed().isEmpty()) {
        p.result = refused(LaneStoreOutcome::Nothing, QString(), 0, 0);
        return;
    }
    p.checked = false;
    p.in.car = run.car.trimmed();
    p.in.classDes = run.classDes.trimmed();
    p.in.mark = laneMark(run, *run.time, gatesCounted);
    p.in.timeStamp = run.timeStamp;
    p.in.course = run.lane + 1;
    p.in.rt = run.rt;
    p.in.sixtyFt = run.sixtyFt;
}

// How far one step of a run inside the transaction went.
enum class Step {
    Failed, // a database error: the work ends
    Done,   // the run is refused; its result says why
    Go,     // on to storing the run
};

// The cars' runs locked in one order whatever the lanes, so two desks
// storing the same two cars never wait for each other crosswise.
std::vector<Pending *> lockOrder(std::vector<Pending> &pending)
{
    std::vector<Pending *> order;
    for (Pending &p : pending)
        if (!p.checked)
            order.push_back(&p);
    std::sort(order.begin(), order.end(), [](const Pending *a, const Pending *b) {
        return std::tie(a->in.classDes, a->in.car) < std::tie(b->in.classDes, b->in.car);
    });
    return order;
}

LaneStoreResult notFound(const Pending &p)
{
    return p.bye ? refused(LaneStoreOutcome::Nothing, QString(), 0, 0)
                 : refused(LaneStoreOutcome::CarNotFound, QStringLiteral("Cannot Find Car/Class in Database"), kBlue,
                           kWhite);
}

// A run stored again: the car's runs locked, and its row of the lane at
// the time stamp found for w.
Step findRunAgain(DbConnection &conn, Pending &p, RunInput &w, QString &error)
{
    LaneStoreResult &result = p.result;
    const int course = p.run.lane + 1;
    db::RunStore store(conn);
    bool hasDriver = false;
    if (!LockCarRuns(conn, w.car, w.classDes, &hasDriver, &error))
        return Step::Failed;
    if (!hasDriver) {
        result = notFound(p);
        return Step::Done;
    }
    std::vector<std::pair<qint64, int>> atStamp;
    if (!store.runsAtTimeStamp(w.timeStamp, w.car, w.classDes, &atStamp, &error))
        return Step::Failed;
    for (const auto &[id, number] : atStamp) {
        db::RunRecord r;
        bool found = false;
        if (!store.read(id, &r, &found, &error))
            return Step::Failed;
        if (found && r.course == course && w.runId == 0)
            w.runId = id;
    }
    if (w.runId == 0) {
        result = refused(LaneStoreOutcome::NoRunMark, QStringLiteral("Cannot determine run number, add Cone/DNF in Audit"),
                         kBlue, kWhite);
        return Step::Done;
    }
    w.runNumber = p.markedRun;
    return Step::Go;
}

// A new run: the car's runs locked and counted (or as read ahead: `ahead`),
// its run number given to w, which holds on to *counted.
Step countNewRun(DbConnection &conn, const LaneStorageSettings &settings, Pending &p, RunInput &w,
                 LaneRunCount *counted, std::optional<LaneRunCount> &ahead, QString &error)
{
    LaneStoreResult &result = p.result;
    if (ahead)
        *counted = std::move(*ahead);
    else if (!CountLaneRuns(conn, p.run.lane == 1, w.car, w.classDes, counted, &error))
        return Step::Failed;
    if (counted->count < 0) {
        result = notFound(p);
        return Step::Done;
    }
    if (settings.maxRuns > 0 && counted->count + 1 > settings.maxRuns) {
        result = refused(LaneStoreOutcome::TooManyRuns, QStringLiteral("Too many runs. Time Ignored"), kYellow, kBlack);
        return Step::Done;
    }
    w.runNumber = counted->next;
    w.newRun = true;
    w.held = &counted->held;
    w.entrant = &counted->entrant;
    return Step::Go;
}

// The results of the runs once the transaction is over: a failed one for
// each run tried when it did not commit, else the stored runs' notices
// published.
std::vector<LaneStoreResult> settledResults(std::vector<Pending> &pending, const TxResult &tx, const QString &why,
                                            DbConnection &conn)
{
    std::vector<LaneStoreResult> out;
    for (Pending &p : pending) {
        if (!p.checked) {
            if (!tx.committed()) {
                p.result = LaneStoreResult();
                p.result.outcome = LaneStoreOutcome::Failed;
                p.result.message = tx.describe(why);
                // A commit that went without an answer may be stored: never
                // stored again on its own.
                p.result.serverAway = !tx.outcomeUnknown && (tx.connectionLost || conn.connectionLostSeen());
            } else if (p.result.outcome == LaneStoreOutcome::Stored) {
                QString error;
                p.file->publish(&error); // a failed rename is published by the next recovery
                p.result.noticeFile = p.file->finalPath();
            }
            p.result.attempts = tx.attempts;
        }
        out.push_back(p.result);
    }
    return out;
}

// First in the transaction, before anything is written: the lanes' cars as
// read ahead, where they are current (CarReadAhead::take), counted on their
// lane's course. None when one car is on both lanes: the first run's writes
// change what the second one read.
void takeReadAhead(DbConnection &conn, std::array<CarReadAhead, 2> &ahead, const std::vector<Pending *> &order,
                   std::vector<std::optional<LaneRunCount>> &out)
{
    for (auto &a : out)
        a.reset();
    for (size_t k = 1; k < order.size(); ++k)
        if (order[k]->in.car == order[0]->in.car && order[k]->in.classDes == order[0]->in.classDes)
            return;
    for (size_t k = 0; k < order.size(); ++k) {
        const Pending &p = *order[k];
        LaneRunCount c;
        if (!ahead[size_t(p.run.lane % 2)].take(conn, p.in.car, p.in.classDes, &c.entrant, &c.held))
            continue;
        c.next = NextRunNumberOfHeld(c.held, p.run.lane == 1 ? 2 : 1, &c.count);
        out[k] = std::move(c);
    }
}

} // namespace

void LaneRunStorage::readAhead(int lane, const QString &car, const QString &classDes)
{
    if (lane < 0 || lane > 1)
        return;
    if (car.trimmed().isEmpty())
        ahead_[size_t(lane)].clear();
    else
        ahead_[size_t(lane)].read(conn_, car.trimmed(), classDes.trimmed());
}

std::vector<LaneStoreResult> LaneRunStorage::store(const std::vector<LaneRunInput> &runs, bool again,
                                                   const AlsoStored &also)
{
    std::vector<Pending> pending(runs.size());
    for (size_t k = 0; k < runs.size(); ++k) {
        pending[k].run = runs[k];
        check(pending[k], settings_, ev_.rules.gatesCounted(), again);
    }
    // The event's own rules, as every other reader scores the rows: the
    // off-course count goes into the cone field (count x 100 + cones) only
    // where the event counts missed gates; elsewhere it is not counted, as
    // at the one-car desk.
    const DeskEvent &ev = ev_;
    std::vector<Pending *> order = lockOrder(pending);

    QString why;
    // The lanes' cars as read ahead, by place in `order`; the id the next
    // new run takes moves on with each run this transaction inserts.
    std::vector<std::optional<LaneRunCount>> ahead(order.size());
    qint64 lastInserted = 0;
    // One run inside the transaction; false on a database error.
    auto storeOne = [&](Pending &p, std::optional<LaneRunCount> &readAhead) -> bool {
        LaneStoreResult &result = p.result;
        QString &error = why;
        RunInput w = p.in;
        LaneRunCount counted;
        if (readAhead && lastInserted > 0 && readAhead->entrant.nextRunId > 0)
            readAhead->entrant.nextRunId = lastInserted + 1;
        const Step found = again ? findRunAgain(conn_, p, w, error)
                                 : countNewRun(conn_, settings_, p, w, &counted, readAhead, error);
        if (found != Step::Go)
            return found == Step::Done;
        if (!SaveLaneRun(conn_, ev, w, settings_.ladderLoaded, settings_.announceFolder, *p.file, &result.saved,
                         &error))
            return false;
        if (result.saved.inserted)
            lastInserted = result.saved.runId;
        result.outcome = again ? LaneStoreOutcome::Restored : LaneStoreOutcome::Stored;
        result.runNumber = w.runNumber;
        result.runMark = QString::number(w.runNumber) + laneLetter(p.run.lane);
        return true;
    };

    // The drop-file lines the runs came from, each noted with them.
    std::vector<DropLineKey> drops;
    for (const LaneRunInput &run : runs)
        if (!run.drop.isNull() && std::find(drops.begin(), drops.end(), run.drop) == drops.end())
            drops.push_back(run.drop);
    TxResult tx;
    lastReadAhead_.assign(runs.size(), false);
    // A line whose runs are all refused before the transaction is noted by
    // the desk's snapshot; one with a run to store, here.
    if (!order.empty()) {
        tx = RunInTransaction(conn_, [&] {
            why.clear();
            lastInserted = 0;
            for (Pending *p : order) {
                p->result = LaneStoreResult();
                p->file->discard();
            }
            if (!again)
                takeReadAhead(conn_, ahead_, order, ahead);
            for (size_t k = 0; k < order.size(); ++k) {
                lastReadAhead_[size_t(order[k] - pending.data())] = ahead[k].has_value();
                if (!storeOne(*order[k], ahead[k]))
                    return false;
            }
            for (const DropLineKey &drop : drops)
                if (!db::SetHandOverMark(conn_, db::DropFileMarkName(drop.batch), QString::number(drop.line + 1), &why))
                    return false;
            return !also || also(&why);
        });
    }
    for (CarReadAhead &a : ahead_)
        a.clear();
    return settledResults(pending, tx, why, conn_);
}

bool LaneRunStorage::changeRunCar(const QString &oldCar, const QString &oldClass, const QString &newCar,
                                  const QString &newClass, const QString &timeStamp, int lane, QString *error)
{
    const int course = lane + 1;
    const QString from = oldCar.trimmed(), fromClass = oldClass.trimmed();
    const QString to = newCar.trimmed(), toClass = newClass.trimmed();
    QString why;
    QString fromMember, toMember;
    const TxResult tx = RunInTransaction(conn_, [&] {
        why.clear();
        bool hasNew = false, hasOld = false;
        if (!LockCarRuns(conn_, from, fromClass, &hasOld, &why) || !LockCarRuns(conn_, to, toClass, &hasNew, &why))
            return false;
        if (!hasNew) {
            why = QStringLiteral("Cannot Find Car/Class in Database: ") + to + u' ' + toClass;
            return false;
        }
        db::RunStore runs(conn_);
        std::vector<std::pair<qint64, int>> atStamp;
        if (!runs.runsAtTimeStamp(timeStamp, from, fromClass, &atStamp, &why))
            return false;
        qint64 id = 0;
        for (const auto &[rid, number] : atStamp) {
            db::RunRecord r;
            bool found = false;
            if (!runs.read(rid, &r, &found, &why))
                return false;
            if (found && r.course == course && id == 0)
                id = rid;
        }
        if (id == 0)
            return true; // the run was never stored: nothing to move
        bool counted = false;
        const int next = NextRunNumberOnCourse(conn_, to, toClass, course, &counted, &why);
        if (!counted)
            return false;
        toMember = GetDriverMemberNo(conn_, to, toClass);
        fromMember = GetDriverMemberNo(conn_, from, fromClass);
        if (!runs.moveToEntrant(id, toClass, to, toMember, next, &why))
            return false;
        const ScoringRules &rules = ev_.rules;
        return RecomputeLaneBests(conn_, rules, fromClass, from, nullptr, &why)
               && RecomputeLaneBests(conn_, rules, toClass, to, nullptr, &why);
    });
    if (!tx.committed()) {
        if (error)
            *error = tx.describe(why);
        return false;
    }
    // Both cars' standings changed: a notice for each.
    QString fromC = fromClass, toC = toClass, ignored;
    AddAnnounceMemberUpdate(conn_, fromC, from, &ignored);
    AddAnnounceMemberUpdate(conn_, toC, to, &ignored);
    return true;
}

} // namespace vm::twolane
