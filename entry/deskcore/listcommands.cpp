#include "listcommands.h"

#include "finishlisteditor.h"

#include "recording/announce.h"
#include "recording/deskevent.h"
#include "recording/finishlist.h"
#include "recording/finishtable.h"
#include "recording/runnumbering.h"
#include "recording/runrecorder.h"
#include "recording/runrow.h"

#include "core/localclock.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/finish/finishtablestore.h"

#include <vector>

namespace vm
{

namespace
{

namespace C = FinishColumn;

const QString kReadOnly = QStringLiteral("Read Only.  Cannot modify runs");

// The list without row `row`; rows below it move up and their order drops
// by one, so row n keeps FN_Order n.
void dropListRow(FinishListModel &list, int row)
{
    const int h = list.row(row).order;
    std::vector<FinishRow> kept;
    for (int r = 1; r <= list.dataRowCount(); ++r) {
        if (r == row)
            continue;
        FinishRow copy = list.row(r);
        if (copy.order > h)
            copy.order -= 1;
        kept.push_back(copy);
    }
    list.clear();
    for (const FinishRow &r : kept)
        list.appendRow(r);
}

} // namespace

int NextTestNumber(int current, bool up, int courseTables)
{
    int n;
    if (up) {
        n = current >= 1 ? current + 1 : 1;
        n = qMin(n, 15);
        if (n > courseTables)
            n -= 1;
    } else {
        n = current >= 2 ? current - 1 : 1;
    }
    return qMax(1, n);
}

FinishListCommands::FinishListCommands(FinishListEditor &desk, FinishTimeMoves &moves, RunRecorder &recorder)
    : desk_(desk)
    , moves_(moves)
    , recorder_(recorder)
    , clock_([] { return LocalNow(); })
{
}

bool FinishListCommands::validRow(int row) const
{
    return row >= 1 && row <= desk_.list().dataRowCount();
}

QString FinishListCommands::now() const
{
    return RunKeyStamp(clock_());
}

ListResult FinishListCommands::deleteTime(int row, bool exactlyCtrl)
{
    FinishListModel &list = desk_.list();
    if (!validRow(row))
        return ListResult::Nothing;
    if (desk_.event().rules.readOnly) {
        showMessage(kReadOnly);
        return ListResult::ReadOnly;
    }
    const FinishRow cells = list.row(row);
    if (!exactlyCtrl && !cells.waiting()
        && askYesNo(QStringLiteral("Confirm Remove Time?"), QString(), Answer::No) != Answer::Yes)
        return ListResult::Declined;
    if (!desk_.clearFinishRowTime(row))
        return ListResult::Failed;
    if (cells.runNumber.value_or(0) > 0)
        desk_.audit().WriteAuditLine(QStringLiteral("DEL TIME - TimeStamp=") + cells.timeStamp
            + QStringLiteral(", Car/Class=") + cells.number + u' ' + cells.classDes
            + QStringLiteral(", Course=") + FinishWholeText(cells.course));
    return ListResult::Done;
}

ListResult FinishListCommands::removeRow(int row)
{
    FinishListModel &list = desk_.list();
    if (list.dataRowCount() < 1 || !validRow(row))
        return ListResult::Nothing;
    const DeskEvent &ev = desk_.event();
    if (ev.rules.readOnly) {
        showMessage(kReadOnly);
        return ListResult::ReadOnly;
    }
    const FinishRow cells = list.row(row);
    if (!cells.waiting()
        && askYesNo(QStringLiteral("Confirm Remove Time"), QString(), Answer::No) != Answer::Yes)
        return ListResult::Declined;
    const int run = cells.runNumber.value_or(0);
    const int h = cells.order;
    const QString table = desk_.finishTable();
    DbConnection &conn = desk_.connection();
    QString error;
    // The run, the row and the gap it leaves go together: one unit of work
    // under the lock that orders the desks, run again whole when another
    // desk wins it.
    const TxResult tx = RunInTransaction(conn, [&] {
        error.clear();
        db::FinishTableStore finish(conn);
        // The order lock first: no desk takes an order while the gap closes.
        bool ok = true;
        finish.maxOrder(table, true, &ok, &error);
        if (ok && run > 0)
            ok = RemoveRunFromCombTimesTable(conn, ev, cells.number, cells.classDes, run,
                cells.course.value_or(0), cells.timeStamp, cells.runId, &error);
        int removed = 0;
        return ok && finish.removeAndCloseGap(table, h, &removed, &error);
    });
    if (!tx.committed()) {
        showMessage(QStringLiteral("Cannot remove the finish-list row: ") + tx.describe(error), MessageIcon::Warning);
        return ListResult::Failed;
    }
    if (run > 0)
        desk_.audit().WriteAuditLine(QStringLiteral("RMV ROW  - TimeStamp=") + cells.timeStamp
            + QStringLiteral(", Run Number=") + FinishWholeText(cells.runNumber) + QStringLiteral(", Car/Class=")
            + cells.number + u' ' + cells.classDes + QStringLiteral(", Course=") + FinishWholeText(cells.course));
    dropListRow(list, row);
    return ListResult::Done;
}

ListResult FinishListCommands::restore(int row)
{
    if (!validRow(row))
        return ListResult::Nothing;
    FinishListModel &list = desk_.list();
    list.changeRow(row, [](FinishRow &r) { r.time = r.heldTime.ms() != 0 ? r.heldTime : RunTime(); });
    return desk_.writeBackRow(row) ? ListResult::Done : ListResult::Failed;
}

ListResult FinishListCommands::toggleVoid(int row, int column)
{
    if (!validRow(row) || (column != C::RT && column != C::SixtyFt))
        return ListResult::Nothing;
    FinishListModel &list = desk_.list();
    list.changeRow(row, [column](FinishRow &r) {
        TreeTime &t = column == C::RT ? r.rt : r.sixtyFt;
        t = t.voided ? TreeTime::none() : TreeTime::voidMark();
    });
    return desk_.writeBackRow(row) ? ListResult::Done : ListResult::Failed;
}

ListResult FinishListCommands::moveButton(
    int row, MoveDirection dir, Qt::MouseButton button, Qt::KeyboardModifiers mods, int *selected)
{
    *selected = row;
    FinishListModel &list = desk_.list();
    if (!validRow(row) || !list.row(row).waiting())
        return ListResult::Nothing;
    const int other = dir == MoveDirection::Up ? row - 1 : row + 1;
    if (ExactlyCtrl(mods) || ExactlyAlt(mods)) {
        if (desk_.event().eventType() != 1 || !validRow(other))
            return ListResult::Nothing;
        const bool rt = ExactlyCtrl(mods);
        FinishRow mine = list.row(row);
        FinishRow theirs = list.row(other);
        std::swap(rt ? mine.rt : mine.sixtyFt, rt ? theirs.rt : theirs.sixtyFt);
        list.setRow(row, mine);
        list.setRow(other, theirs);
        *selected = other;
        return ListResult::Done;
    }
    if (dir == MoveDirection::Up && button != Qt::LeftButton)
        return ListResult::Nothing;
    if (!validRow(other))
        return ListResult::Nothing;
    const MoveResult r = moves_.moveRow(row, dir);
    if (r == MoveResult::Failed) {
        showMessage(moves_.lastError(), MessageIcon::Warning);
        return ListResult::Failed;
    }
    if (r != MoveResult::Moved)
        return ListResult::Nothing;
    *selected = other;
    return ListResult::Done;
}

ListResult FinishListCommands::dnfButton(
    int row, Qt::MouseButton button, Qt::KeyboardModifiers mods, int *selected)
{
    *selected = row;
    FinishListModel &list = desk_.list();
    const bool flatTrack = desk_.event().eventType() == 6;
    auto result = [](PenaltyResult p) {
        return p == PenaltyResult::Applied ? ListResult::Done
            : p == PenaltyResult::ReadOnly ? ListResult::ReadOnly
            : p == PenaltyResult::NoRows   ? ListResult::Nothing
                                           : ListResult::Failed;
    };
    // The right button (in flat track; any but the left elsewhere) takes
    // the DNF back: the run stored again from the row, then the penalty
    // cleared.
    if (flatTrack ? button == Qt::RightButton : button != Qt::LeftButton) {
        if (validRow(row) && !desk_.event().rules.readOnly)
            desk_.writeBackRow(row);
        return result(desk_.updateFinishCar(QString(), row));
    }
    if (!flatTrack)
        return result(desk_.updateFinishCar(QStringLiteral("DNF"), row));
    if (ExactlyShift(mods))
        return ListResult::Nothing;
    if (desk_.event().rules.readOnly) {
        showMessage(kReadOnly);
        return ListResult::ReadOnly;
    }
    // A new DNF row at the end of the list.
    const int added = recorder_.addCar(QString(), QString());
    if (added < 1) {
        showMessage(QStringLiteral("Cannot add the DNF row: ") + recorder_.lastError(), MessageIcon::Warning);
        return ListResult::Failed;
    }
    list.changeRow(added, [&](FinishRow &r) {
        r.course = 0;
        r.runNumber = 0;
        r.timeStamp = now();
        r.time = FinishTimeOfOutcome(ScoredTime::Mark::Void);
        r.heldTime = RunTime();
    });
    *selected = added;
    return result(desk_.updateFinishCar(QStringLiteral("DNF"), added));
}

ListResult FinishListCommands::motorkhanaPenalty(int row, const QString &tag)
{
    FinishListModel &list = desk_.list();
    if (list.dataRowCount() >= 1 && !validRow(row))
        row = 1;
    const PenaltyResult applied = desk_.updateFinishCar(tag, row);
    if (applied != PenaltyResult::Applied)
        return applied == PenaltyResult::ReadOnly ? ListResult::ReadOnly
            : applied == PenaltyResult::NoRows    ? ListResult::Nothing
                                                  : ListResult::Failed;
    if (tag != QLatin1String("DNS") || list.row(row).number.trimmed().isEmpty() || !list.row(row).waiting())
        return ListResult::Done;
    // A waiting car that did not start: its run is stored with the DNS
    // row's time (99.999). A row without a run number takes the car's next one.
    const DeskEvent &ev = desk_.event();
    DbConnection &conn = desk_.connection();
    list.changeRow(row, [&](FinishRow &r) {
        r.time = FinishTimeOfOutcome(ScoredTime::Mark::Dns);
        r.timeStamp = now();
    });
    if (list.row(row).runNumber.value_or(0) < 1) {
        FinishRow numbered = list.row(row);
        if (UpdateRunNum(conn, ev, desk_.courseSelector(), numbered)) {
            list.changeRow(row, [&](FinishRow &r) {
                r.runNumber = numbered.runNumber;
                r.course = numbered.course;
            });
        }
    }
    if (!desk_.writeBackRow(row))
        return ListResult::Failed;
    QString cls = list.row(row).classDes;
    AddAnnounceMemberUpdate(conn, cls, list.row(row).number);
    return ListResult::Done;
}

ListResult FinishListCommands::shiftBlockUp(int r1, int r2)
{
    if (r1 < 2 || !validRow(r1) || r2 < r1 || !validRow(r2))
        return ListResult::Nothing;
    if (desk_.event().rules.readOnly) {
        showMessage(kReadOnly);
        return ListResult::ReadOnly;
    }
    // Each step exchanges the times of rows k - 1 and k: the times of r1..r2
    // climb one row and the time row r1 - 1 had travels down to r2.
    for (int k = r1; k <= r2; ++k) {
        const MoveResult r = moves_.moveTime(k, MoveDirection::Up, false);
        if (r == MoveResult::Failed) {
            showMessage(moves_.lastError(), MessageIcon::Warning);
            return ListResult::Failed;
        }
    }
    return ListResult::Done;
}

} // namespace vm
