#include "timemoves.h"

#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"
#include "recording/runnumbering.h"
#include "recording/runrow.h"
#include "scoring/bests.h"
#include "timerlink/desksettings.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"

#include <QSet>

namespace vm {

using namespace FinishColumn;

namespace {


int runNumberOf(const FinishRow &row) { return int(ValWhole(row[RunNum])); }

// A row holds a stored run when it has a time and a run number.
bool holdsRun(const FinishRow &row) { return !row.waiting() && runNumberOf(row) > 0; }

// The identity of a run: its car, class, run number and run key.
QString runKey(const FinishRow &row)
{
    return row[Num].trimmed() + u'\x1f' + row[Class].trimmed() + u'\x1f' + QString::number(runNumberOf(row))
           + u'\x1f' + row[TimeStamp].trimmed();
}

} // namespace

FinishTimeMoves::FinishTimeMoves(DbConnection &conn, const DeskEvent &ev, const DeskSettings &settings,
                                 FinishListModel &list)
    : conn_(conn), ev_(ev), settings_(settings), list_(list), clock_([] { return QDateTime::currentDateTime(); })
{
}

QString FinishTimeMoves::finishTable() const { return GetFinishTableName(ev_, courseSelector_); }

bool FinishTimeMoves::validRow(int r) const { return r >= 1 && r <= list_.dataRowCount(); }

std::map<int, FinishRow> FinishTimeMoves::snapshot(const std::vector<int> &rows) const
{
    std::map<int, FinishRow> s;
    for (int r : rows)
        if (validRow(r))
            s.emplace(r, list_.row(r));
    return s;
}

void FinishTimeMoves::restore(const std::map<int, FinishRow> &before)
{
    for (const auto &[r, row] : before)
        list_.setRow(r, row);
}

MoveResult FinishTimeMoves::commit(const std::map<int, FinishRow> &before, const std::map<int, QString> &stampFrom)
{
    lastError_.clear();
    notices_.clear();
    // A row left without a time carries no run.
    for (const auto &[r, old] : before) {
        Q_UNUSED(old);
        FinishRow row = list_.row(r);
        if (!row.waiting())
            continue;
        row[TimeStamp].clear();
        if (ev_.eventType() != 9) {
            row[RunNum].clear();
            row[Course].clear();
        }
        row.runId = 0;
        list_.setRow(r, row);
    }

    // Runs before and after, by identity.
    std::map<QString, FinishRow> oldRuns;
    for (const auto &[r, old] : before)
        if (holdsRun(old))
            oldRuns.emplace(runKey(old), old);

    QString error;
    SqlTransaction tx(conn_);
    bool ok = tx.active();
    if (!ok)
        error = tx.beginResult().error;
    QSet<QString> cars;
    for (const auto &[r, old] : before) {
        cars.insert(old[Class].trimmed() + u'\x1f' + old[Num].trimmed());
        cars.insert(list_.row(r)[Class].trimmed() + u'\x1f' + list_.row(r)[Num].trimmed());
    }

    // 1. Runs that no row carries any more leave CombTimes.
    QSet<QString> kept;
    for (const auto &[r, old] : before) {
        Q_UNUSED(old);
        if (holdsRun(list_.row(r)))
            kept.insert(runKey(list_.row(r)));
    }
    for (auto it = oldRuns.begin(); ok && it != oldRuns.end(); ++it) {
        if (kept.contains(it->first))
            continue;
        const FinishRow &o = it->second;
        ok = RemoveRunFromCombTimesTable(conn_, ev_, o[Num], o[Class], runNumberOf(o), int(ValWhole(o[Course])),
                                         o[TimeStamp], o.runId, &error);
    }

    // 2. A row that gained a time without a run takes the car's next run.
    for (const auto &[r, old] : before) {
        if (!ok)
            break;
        Q_UNUSED(old);
        FinishRow row = list_.row(r);
        if (row.waiting())
            continue;
        if (runNumberOf(row) < 1) {
            bool countOk = true;
            const int run = GetCarRunCount(conn_, ev_, row[Num], row[Class], courseSelector_, &countOk, &error) + 1;
            ok = countOk;
            row[RunNum] = QString::number(run);
            if (const auto course = GetRunCourseNum(ev_, run, courseSelector_))
                row[Course] = QString::number(*course);
            row.runId = 0;
        }
        if (row[TimeStamp].trimmed().isEmpty()) {
            const auto hint = stampFrom.find(r);
            row[TimeStamp] = hint != stampFrom.end() && !hint->second.isEmpty() ? hint->second
                                                                                 : RunKeyStamp(clock_());
        }
        list_.setRow(r, row);
    }

    // 3. Every row to its own finish-table row, and its run to CombTimes.
    std::map<int, qint64> runIds;
    for (const auto &[r, old] : before) {
        if (!ok)
            break;
        Q_UNUSED(old);
        const FinishRow row = list_.row(r);
        const FinishUpdate w = WriteFinishRecord(conn_, ev_, finishTable(), FinishRecordOf(row), &error);
        if (w != FinishUpdate::Written) {
            ok = false;
            if (w == FinishUpdate::NoRow)
                error = QStringLiteral("The finish table has no row ") + QString::number(row.order());
            break;
        }
        if (!holdsRun(row))
            continue;
        RunInput in;
        QString message;
        const RowRun what = RunFromFinishRow(ev_, settings_.showPreRunNum, row, &in, &message);
        if (what == RowRun::AllRunsUsed)
            notices_ << message;
        if (what != RowRun::Store)
            continue;
        const auto same = oldRuns.find(runKey(row));
        if (same != oldRuns.end()) {
            in.runId = same->second.runId;
            in.newRun = false;
        } else {
            in.runId = 0;
            in.newRun = true;
        }
        RunSaved saved;
        ok = SaveCombTimesRun(conn_, ev_, in, &saved, &error);
        runIds[r] = saved.runId;
    }

    // 4. The bests of every car that lost or gained a run.
    for (const QString &car : std::as_const(cars)) {
        if (!ok)
            break;
        const QStringList parts = car.split(u'\x1f');
        if (parts.value(1).isEmpty())
            continue;
        ok = UpdateBestRuns(conn_, ev_.rules, parts.value(0), parts.value(1), &error);
    }

    ok = ok && tx.commit(&error);
    if (!ok) {
        if (tx.active())
            tx.rollback();
        restore(before);
        lastError_ = error.isEmpty() ? QStringLiteral("The move could not be stored") : error;
        return MoveResult::Failed;
    }
    for (const auto &[r, id] : runIds)
        list_.setRunId(r, id);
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
    const QString time = list_.cell(origin, Time);
    if (time.trimmed().isEmpty())
        return MoveResult::Nothing;
    const auto before = snapshot({origin, receiving});
    const QString stamp = list_.cell(origin, TimeStamp).trimmed();
    list_.setCell(origin, Time, QString());
    list_.setCell(receiving, Time, time);
    return commit(before, {{receiving, stamp}});
}

void FinishTimeMoves::swapRows(int a, int b)
{
    if (!validRow(a) || !validRow(b) || a == b)
        return;
    FinishRow ra = list_.row(a);
    FinishRow rb = list_.row(b);
    std::swap(ra.cells, rb.cells);
    std::swap(ra.runId, rb.runId);
    // Each row keeps its place in the finish table.
    std::swap(ra.cells[Order], rb.cells[Order]);
    list_.setRow(a, ra);
    list_.setRow(b, rb);
}

MoveResult FinishTimeMoves::moveRow(int row, MoveDirection dir)
{
    const int other = dir == MoveDirection::Up ? row - 1 : row + 1;
    if (!validRow(row) || !validRow(other))
        return MoveResult::Nothing;
    const auto before = snapshot({row, other});
    swapRows(row, other);
    return commit(before, {});
}

MoveResult FinishTimeMoves::moveTime(int row, MoveDirection dir, bool withPenalty)
{
    const int other = dir == MoveDirection::Up ? row - 1 : row + 1;
    if (list_.dataRowCount() < 2 || !validRow(row) || !validRow(other))
        return MoveResult::Nothing;
    const auto before = snapshot({row, other});
    const QString stampRow = list_.cell(row, TimeStamp).trimmed();
    const QString stampOther = list_.cell(other, TimeStamp).trimmed();
    const QString t = list_.cell(row, Time);
    list_.setCell(row, Time, list_.cell(other, Time));
    list_.setCell(other, Time, t);
    if (withPenalty) {
        const QString p = list_.cell(row, Penalty);
        list_.setCell(row, Penalty, list_.cell(other, Penalty));
        list_.setCell(other, Penalty, p);
    }
    return commit(before, {{other, stampRow}, {row, stampOther}});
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
    const auto before = snapshot(rows);
    for (int k = row; k < last; ++k)
        list_.setCell(k, Time, before.at(k + 1)[Time]);
    list_.setCell(last, Time, QString());
    return commit(before, {});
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
    const auto before = snapshot(rows);
    for (int k = row; k <= c; ++k) {
        list_.setCell(k, Time, before.at(k + 1)[Time]);
        list_.setCell(k, TimeStamp, before.at(k + 1)[Time].trimmed().isEmpty() ? QString()
                                                                                 : before.at(k + 1)[TimeStamp]);
        if (list_.row(k).waiting() && ev_.eventType() != 9) {
            list_.setCell(k, RunNum, QString());
            list_.setCell(k, Course, QString());
        }
    }
    list_.setCell(c + 1, Time, QString());
    return commit(before, {});
}

} // namespace vm
