#include "timemoves.h"

#include "recording/announce.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"
#include "recording/runnumbering.h"
#include "recording/runrow.h"
#include "results/bests.h"
#include "timerlink/desksettings.h"

#include "core/localclock.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"

#include <QSet>

namespace vm {

namespace {

int runNumberOf(const FinishRow &row) { return row.runNumber.value_or(0); }

// A row holds a stored run when it has a time and a run number.
bool holdsRun(const FinishRow &row) { return !row.waiting() && runNumberOf(row) > 0; }

// The identity of a run: its car, class, run number and run key.
QString runKey(const FinishRow &row)
{
    return row.number.trimmed() + u'\x1f' + row.classDes.trimmed() + u'\x1f' + QString::number(runNumberOf(row))
           + u'\x1f' + row.timeStamp.trimmed();
}

} // namespace

FinishTimeMoves::FinishTimeMoves(DbConnection &conn, const DeskEvent &ev, const DeskSettings &settings,
                                 FinishListModel &list)
    : conn_(conn), ev_(ev), settings_(settings), list_(list), clock_([] { return LocalNow(); })
{
}

QString FinishTimeMoves::finishTable() const { return GetFinishTableName(ev_, courseSelector_); }

bool FinishTimeMoves::validRow(int r) const { return r >= 1 && r <= list_.dataRowCount(); }

FinishTimeMoves::Rows FinishTimeMoves::snapshot(const std::vector<int> &rows) const
{
    Rows s;
    for (int r : rows)
        if (validRow(r))
            s.emplace(r, list_.row(r));
    return s;
}

namespace {

// SwapFinishRows on rows not yet shown: every cell of two rows except
// FN_Order.
void swapCells(FinishRow &ra, FinishRow &rb)
{
    std::swap(static_cast<db::FinishRecord &>(ra), static_cast<db::FinishRecord &>(rb));
    std::swap(ra.heldTime, rb.heldTime);
    std::swap(ra.runId, rb.runId);
    // Each row keeps its place in the finish table.
    std::swap(ra.order, rb.order);
}

} // namespace

// A row left without a time carries no run.
void FinishTimeMoves::dropRunsOfWaitingRows(Rows &rows) const
{
    for (auto &[r, row] : rows) {
        Q_UNUSED(r);
        if (!row.waiting())
            continue;
        row.timeStamp.clear();
        if (ev_.eventType() != 9) {
            row.runNumber.reset();
            row.course.reset();
        }
        row.runId = 0;
    }
}

FinishTimeMoves::MovePlan FinishTimeMoves::planMove(const Rows &before, const Rows &after)
{
    MovePlan plan;
    // Runs before and after, by identity.
    for (const auto &[r, old] : before)
        if (holdsRun(old))
            plan.oldRuns.emplace(runKey(old), old);

    // Every car that loses or gains a run, in one order for every desk.
    QSet<QString> carSet;
    for (const auto &[r, old] : before) {
        carSet.insert(old.classDes.trimmed() + u'\x1f' + old.number.trimmed());
        carSet.insert(after.at(r).classDes.trimmed() + u'\x1f' + after.at(r).number.trimmed());
    }
    plan.cars = QStringList(carSet.begin(), carSet.end());
    plan.cars.sort();

    for (const auto &[r, row] : after) {
        Q_UNUSED(r);
        if (holdsRun(row))
            plan.keptRuns.insert(runKey(row));
    }
    return plan;
}

bool FinishTimeMoves::lockCarRuns(const MovePlan &plan, QString *error)
{
    for (const QString &car : plan.cars) {
        const QStringList parts = car.split(u'\x1f');
        if (parts.value(1).isEmpty())
            continue;
        if (!LockCarRuns(conn_, parts.value(1), parts.value(0), nullptr, error))
            return false;
    }
    return true;
}

bool FinishTimeMoves::removeDroppedRuns(const MovePlan &plan, QString *error)
{
    for (const auto &[key, o] : plan.oldRuns) {
        if (plan.keptRuns.contains(key))
            continue;
        if (!RemoveRunFromCombTimesTable(conn_, ev_, o.number, o.classDes, runNumberOf(o), o.course.value_or(0),
                                         o.timeStamp, o.runId, error))
            return false;
    }
    return true;
}

bool FinishTimeMoves::numberNewRuns(Rows &rows, const std::map<int, QString> &stampFrom, QString *error)
{
    for (auto &[r, row] : rows) {
        if (row.waiting())
            continue;
        if (runNumberOf(row) < 1) {
            bool countOk = true;
            const int run = NextRunNumber(conn_, ev_, row.number, row.classDes, courseSelector_, &countOk, error);
            if (!countOk)
                return false;
            row.runNumber = run;
            row.course = GetRunCourseNum(ev_, run, courseSelector_);
            row.runId = 0;
        }
        if (row.timeStamp.trimmed().isEmpty()) {
            const auto hint = stampFrom.find(r);
            row.timeStamp = hint != stampFrom.end() && !hint->second.isEmpty() ? hint->second
                                                                                 : RunKeyStamp(clock_());
        }
    }
    return true;
}

bool FinishTimeMoves::writeRowsAndRuns(const Rows &rows, const MovePlan &plan, std::map<int, qint64> &runIds,
                                       QStringList &notices, QString *error)
{
    for (const auto &[r, row] : rows) {
        const FinishUpdate w = WriteFinishRecord(conn_, ev_, finishTable(), FinishRecordOf(row), error);
        if (w != FinishUpdate::Written) {
            if (w == FinishUpdate::NoRow && error)
                *error = QStringLiteral("The finish table has no row ") + QString::number(row.order);
            return false;
        }
        if (!holdsRun(row))
            continue;
        RunInput in;
        QString message;
        const RowRun what = RunFromFinishRow(ev_, settings_.showPreRunNum, row, &in, &message);
        if (what == RowRun::AllRunsUsed)
            notices << message;
        if (what != RowRun::Store)
            continue;
        const auto same = plan.oldRuns.find(runKey(row));
        if (same != plan.oldRuns.end()) {
            in.runId = same->second.runId;
            in.newRun = false;
        } else {
            in.runId = 0;
            in.newRun = true;
        }
        RunSaved saved;
        if (!SaveCombTimesRun(conn_, ev_, in, &saved, error))
            return false;
        if (saved.inserted && !settings_.announceRawTime && !stageInsertedRunNotice(row, saved, error))
            return false;
        runIds[r] = saved.runId;
    }
    return true;
}

bool FinishTimeMoves::stageInsertedRunNotice(const FinishRow &row, const RunSaved &saved, QString *error)
{
    auto file = std::make_unique<StagedAnnounceFile>();
    const RunNotice notice
        = InsertedRunNotice(row.classDes, row.number, row.timeStamp, saved, ev_.eventType() == 1);
    if (!AddAnnounce(conn_, *file, AnnounceFolder(), notice, ev_.eventType() == 1, error))
        return false;
    staged_.push_back(std::move(file));
    return true;
}

bool FinishTimeMoves::updateCarBests(const MovePlan &plan, QString *error)
{
    for (const QString &car : plan.cars) {
        const QStringList parts = car.split(u'\x1f');
        if (parts.value(1).isEmpty())
            continue;
        if (!UpdateBestRuns(conn_, ev_.rules, parts.value(0), parts.value(1), error))
            return false;
    }
    return true;
}

MoveResult FinishTimeMoves::commit(const Rows &before, Rows after, const std::map<int, QString> &stampFrom)
{
    lastError_.clear();
    notices_.clear();
    dropRunsOfWaitingRows(after);
    const MovePlan plan = planMove(before, after);

    // One unit of work, run again whole when another desk wins a lock: the
    // rows are numbered afresh from `after` on every run, and nothing reaches
    // the list before the commit.
    QString error;
    Rows stored;
    std::map<int, qint64> runIds;
    QStringList notices;
    const TxResult tx = RunInTransaction(conn_, [&] {
        error.clear();
        staged_.clear();
        stored = after;
        runIds.clear();
        notices.clear();
        return lockCarRuns(plan, &error) && removeDroppedRuns(plan, &error)
               && numberNewRuns(stored, stampFrom, &error) && writeRowsAndRuns(stored, plan, runIds, notices, &error)
               && updateCarBests(plan, &error);
    });
    lastAttempts_ = tx.attempts;
    if (!tx.committed()) {
        staged_.clear();
        // The list still shows the rows as they were.
        lastError_ = tx.describe(error.isEmpty() ? QStringLiteral("The move could not be stored") : error);
        return MoveResult::Failed;
    }
    notices_ = notices;
    for (const std::unique_ptr<StagedAnnounceFile> &file : staged_) {
        QString problem;
        if (!file->publish(&problem))
            notices_ << QStringLiteral("A run's notice was not published: ") + problem;
    }
    staged_.clear();
    for (auto &[r, row] : stored) {
        if (const auto id = runIds.find(r); id != runIds.end())
            row.runId = id->second;
        // The row and its run are as this desk has just written them.
        row.synced = FinishRecordOf(row);
        list_.setRow(r, row);
    }
    return MoveResult::Moved;
}

MoveResult FinishTimeMoves::dropTime(int origin, int receiving)
{
    if (!settings_.dragTimeRow)
        return MoveResult::Refused;
    if (!validRow(origin) || !validRow(receiving))
        return MoveResult::Nothing;
    if (origin == receiving)
        return MoveResult::Refused;
    const RunTime time = list_.row(origin).time;
    if (time.isNone())
        return MoveResult::Nothing;
    const Rows before = snapshot({origin, receiving});
    Rows after = before;
    const QString stamp = before.at(origin).timeStamp.trimmed();
    after.at(origin).time = RunTime();
    after.at(receiving).time = time;
    return commit(before, after, {{receiving, stamp}});
}

void FinishTimeMoves::swapRows(int a, int b)
{
    if (!validRow(a) || !validRow(b) || a == b)
        return;
    FinishRow ra = list_.row(a);
    FinishRow rb = list_.row(b);
    swapCells(ra, rb);
    list_.setRow(a, ra);
    list_.setRow(b, rb);
}

MoveResult FinishTimeMoves::moveRow(int row, MoveDirection dir)
{
    const int other = dir == MoveDirection::Up ? row - 1 : row + 1;
    if (!validRow(row) || !validRow(other))
        return MoveResult::Nothing;
    const Rows before = snapshot({row, other});
    Rows after = before;
    swapCells(after.at(row), after.at(other));
    return commit(before, after, {});
}

MoveResult FinishTimeMoves::moveTime(int row, MoveDirection dir, bool withPenalty)
{
    const int other = dir == MoveDirection::Up ? row - 1 : row + 1;
    if (list_.dataRowCount() < 2 || !validRow(row) || !validRow(other))
        return MoveResult::Nothing;
    const Rows before = snapshot({row, other});
    Rows after = before;
    const QString stampRow = before.at(row).timeStamp.trimmed();
    const QString stampOther = before.at(other).timeStamp.trimmed();
    std::swap(after.at(row).time, after.at(other).time);
    if (withPenalty)
        std::swap(after.at(row).penalty, after.at(other).penalty);
    return commit(before, after, {{other, stampRow}, {row, stampOther}});
}

MoveResult FinishTimeMoves::eraseTimeCloseGap(int row)
{
    if (!validRow(row) || list_.row(row).waiting())
        return MoveResult::Nothing;
    int last = row; // the last timed row of the block that starts here
    while (last < list_.dataRowCount() && !list_.row(last + 1).waiting())
        ++last;
    std::vector<int> rows;
    for (int k = row; k <= last; ++k)
        rows.push_back(k);
    const Rows before = snapshot(rows);
    Rows after = before;
    for (int k = row; k < last; ++k)
        after.at(k).time = before.at(k + 1).time;
    after.at(last).time = RunTime();
    return commit(before, after, {});
}

MoveResult FinishTimeMoves::insertMissedCar(int row, MissedCarPrompt &prompt)
{
    if (!validRow(row))
        return MoveResult::Nothing;
    int c = row; // the first waiting row from here, or the last row
    while (c < list_.dataRowCount() && !list_.row(c).waiting())
        ++c;
    const int rowsBefore = list_.dataRowCount();
    if (!prompt.insertCarAt(row) || list_.dataRowCount() != rowsBefore + 1)
        return MoveResult::Nothing;
    // After the insert the block runs from the new car at `row` to c + 1.
    std::vector<int> rows;
    for (int k = row; k <= c + 1; ++k)
        rows.push_back(k);
    const Rows before = snapshot(rows);
    Rows after = before;
    for (int k = row; k <= c; ++k) {
        FinishRow &to = after.at(k);
        to.time = before.at(k + 1).time;
        to.timeStamp = before.at(k + 1).time.isNone() ? QString() : before.at(k + 1).timeStamp;
        if (to.waiting() && ev_.eventType() != 9) {
            to.runNumber.reset();
            to.course.reset();
        }
    }
    after.at(c + 1).time = RunTime();
    return commit(before, after, {});
}

} // namespace vm
