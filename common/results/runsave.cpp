#include "results/runsave.h"

#include "core/announcerecord.h"
#include "core/messages.h"
#include "core/numformat.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "results/bests.h"
#include "results/correctedtime.h"
#include "results/penalty.h"
#include "results/runsgrid.h"

#include <QDateTime>
#include <QSet>
#include <map>

namespace vm {

namespace {

const QString kSaveError = QStringLiteral("Error saving combined time record, ");
const QString kUpdateError = QStringLiteral("Error updating combined time record, ");
} // namespace

const QString kChangedElsewhere =
    QStringLiteral("The runs of this car were changed on another PC since they were shown here. Nothing was saved: "
                   "load the car again and make the change once more.");

QString RunChangedElsewhereText(const QStringList &runs)
{
    return (runs.size() == 1 ? QStringLiteral("Run ") + runs.front() + QStringLiteral(" of this car was")
                             : QStringLiteral("Runs ") + runs.join(QStringLiteral(", "))
                                   + QStringLiteral(" of this car were"))
           + QStringLiteral(" changed on another PC since they were shown here. Nothing was saved: the list now shows "
                            "the stored values; make the change again if it still applies.");
}

namespace {

// What a row of the list gives, worked out from its cells before the save
// starts (nothing here reads the database).
struct RowValues {
    double raw = 0;
    int cones = 0;
    int status = 0;
    QString text; // the course layout's display text
};

// One save of a car's runs list: the checks before it, one unit of work
// (its steps below, run again whole when another PC wins a lock) and what
// the operator is shown afterwards. The list's cells change only once the
// unit is committed.
class RunsSave {
public:
    RunsSave(DbConnection &conn, const ScoringRules &rules, const QString &classDes, const QString &carNumber,
             RunsGridModel &grid, int course, bool multiTest)
        : conn_(conn), rules_(rules), classDes_(classDes), carNumber_(carNumber), grid_(grid), course_(course),
          multiTest_(multiTest), n_(grid.runCount())
    {
    }

    bool run()
    {
        if (refused())
            return false;
        readRows();
        const TxResult tx = RunInTransaction(conn_, [&]() -> bool { return work(); });
        return finish(tx);
    }

private:
    // A locked event stores nothing, and says so as a failure: the caller
    // keeps the edits in its window instead of taking them as stored.
    bool refused() const
    {
        if (rules_.readOnly) {
            showMessage(QStringLiteral("Event is Readonly.  Time changes will not be saved."));
            return true;
        }
        if (classDes_.trimmed().isEmpty() || carNumber_.trimmed().isEmpty()) {
            showMessage(kSaveError + QStringLiteral("the entrant has no class or car number."));
            return true;
        }
        if (!multiTest_ && (course_ < 1 || course_ > 2)) {
            showMessage(kSaveError + QStringLiteral("course %1 cannot be scored.").arg(course_));
            return true;
        }
        return false;
    }

    void readRows()
    {
        values_.assign(size_t(qMax(0, n_)), RowValues());
        for (int i = 0; i < n_; ++i) {
            RowValues &v = values_[size_t(i)];
            v.raw = GetRunRawTime(grid_, i);
            v.cones = GetCones(rules_, grid_, i);
            v.status = GetRunStatus(grid_, i);
            if (!multiTest_)
                v.text = FormatRunTime(rules_, grid_, i);
        }
    }

    // A cell as the save has left it so far.
    QString cell(int row, int column) const
    {
        const auto it = cells_.find({row, column});
        return it != cells_.end() ? it->second : grid_.cell(row, column);
    }

    bool fail(const QString &prefix, const QString &text)
    {
        failPrefix_ = prefix;
        failText_ = text;
        return false;
    }

    // The unit of work. Everything it leaves behind is reset first.
    bool work()
    {
        workRan_ = true;
        cells_.clear();
        notices_.clear();
        insertFailed_ = false;
        changedElsewhere_ = false;
        removedIds_.clear();
        insertedId_ = 0;
        failText_.clear();
        unchangedRows_.clear();
        storedValues_.clear();
        conflicts_.clear();
        noticeMember_.clear();
        QString member;
        if (!lockCar(&member))
            return false;
        member_ = member;
        if (!unchangedSinceShown())
            return false;
        if (!valuesUnchangedElsewhere())
            return false;
        QSet<qint64> stored;
        if (!readStoredRuns(&stored))
            return false;
        const int s = int(stored.size());
        if (n_ > 0 && s < n_) {
            if (!insertCurrentRow(member, &stored))
                return false;
        } else if (s > n_) {
            if (!removeUnlistedRuns(stored))
                return false;
        }
        if (!rewriteListedRuns(member, stored))
            return false;
        return writeFiguresAndNotice(member);
    }

    // The car's row is locked first (MariaDB; an SQLite write transaction
    // holds the file), before anything is read: every read of the unit then
    // sees what the desks committed before it, so two PCs never give the car
    // one run number. Its member number goes to *member.
    bool lockCar(QString *member)
    {
        QString error;
        db::DriverStore drivers(conn_);
        if (!drivers.lockEntrant(classDes_, carNumber_, nullptr, &error))
            return fail(kSaveError, error);
        if (!drivers.memberOf(classDes_, carNumber_, member, &error))
            return fail(kSaveError, error);
        return true;
    }

    // The car's runs as they stand now, read under the lock: a run another
    // PC stored after the list was loaded is seen here (or waits for this
    // commit), never deleted or overwritten by this save.
    bool unchangedSinceShown()
    {
        QString error;
        if (!db::RunStore(conn_).entrantRunKeysLocked(classDes_, carNumber_, &locked_, &error))
            return fail(kSaveError, error);
        if (!grid_.tracksStoredRuns())
            return true;
        QSet<qint64> now;
        for (const RunRecord &k : locked_) {
            if (multiTest_ || k.effectiveCourse() == course_)
                now.insert(k.id);
        }
        for (qint64 id : std::as_const(now)) {
            if (!grid_.storedRuns().contains(id))
                changedElsewhere_ = true;
        }
        for (int i = 0; i < n_; ++i) {
            const qint64 id = grid_.cell(i, RunsGridModel::ColId).toLongLong();
            if (id > 0 && grid_.storedRuns().contains(id) && !now.contains(id))
                changedElsewhere_ = true;
        }
        return !changedElsewhere_;
    }

    // Each listed run against what it was shown with and what is stored now
    // (read under the lock): a row the official left as shown is not
    // written (a run changed elsewhere keeps that change, and the row shows
    // it after the save); a row the official changed whose run was changed
    // elsewhere as well refuses the save.
    bool valuesUnchangedElsewhere()
    {
        if (!grid_.tracksStoredRuns())
            return true;
        std::map<qint64, const RunRecord *> byId;
        for (const RunRecord &k : locked_)
            byId[k.id] = &k;
        const auto layout = multiTest_ ? RunsGridModel::Layout::MultiTest : RunsGridModel::Layout::Course;
        for (int i = 0; i < n_; ++i) {
            const qint64 id = grid_.cell(i, RunsGridModel::ColId).toLongLong();
            const QStringList shown = grid_.shownValues(id);
            const auto stored = byId.find(id);
            if (id <= 0 || shown.isEmpty() || stored == byId.end())
                continue;
            const QStringList now = StoredRunValueCells(rules_, layout, *stored->second);
            const bool changedHere = RowRunValueCells(rules_, grid_, i) != shown;
            if (!changedHere)
                unchangedRows_.insert(i);
            if (!changedHere || now != shown)
                storedValues_[i] = now;
            if (changedHere && now != shown)
                conflicts_ << QString::number(i + 1);
        }
        return conflicts_.isEmpty() || fail(kSaveError, RunChangedElsewhereText(conflicts_));
    }

    // The ids of the car's stored runs on the list's course, as read under
    // the lock. They are not read again: the server reads committed rows, so
    // a run another PC stores without the car's lock after that read would
    // be seen by a second read and taken as a run this list removed.
    bool readStoredRuns(QSet<qint64> *stored) const
    {
        for (const RunRecord &r : locked_) {
            if (multiTest_ || r.effectiveCourse() == course_)
                stored->insert(r.id);
        }
        return true;
    }

    // The run number a new run of the car takes.
    int newRunNumber(const QString &member, int cur) const
    {
        if (!multiTest_ && rules_.family == 2)
            return n_;
        if (!multiTest_ && rules_.family == 5)
            return course_ == 1 ? cur + 1 : rules_.runsPerCourse + cur + 1;
        return (member.trimmed().isEmpty() ? GetHighestRunNumberOfEntrant(conn_, classDes_, carNumber_)
                                           : GetHighestRunNumber(conn_, member))
               + 1;
    }

    // The list holds a row more than is stored: the current row is inserted
    // as a new run and takes its place in the run order.
    bool insertCurrentRow(const QString &member, QSet<qint64> *stored)
    {
        QString error;
        db::RunStore runStore(conn_);
        int cur = grid_.currentRow();
        if (cur < 0 || cur >= n_)
            cur = n_ - 1;
        db::NewRun run;
        run.classDes = classDes_;
        run.carNumber = carNumber_;
        run.memberId = member;
        run.course = course_;
        run.timeStamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
        run.runNumber = newRunNumber(member, cur);
        qint64 newId = 0;
        if (!runStore.insert(run, &newId, &error))
            return fail(kSaveError, error);
        if (newId <= 0) {
            insertFailed_ = true;
            return false;
        }
        stored->insert(newId);
        insertedId_ = newId;
        cells_[{cur, RunsGridModel::ColId}] = QString::number(newId);
        cells_[{cur, RunsGridModel::ColOrder}] = QString::number(newId);
        cells_[{cur, grid_.stampColumn()}] = run.timeStamp;
        if (cur == n_ - 1) {
            if (!runStore.setOrder(newId, newId, &error))
                return fail(kSaveError, error);
            return true;
        }
        for (int i = cur; i < n_ - 1; ++i) {
            const QString a = cell(i, RunsGridModel::ColOrder);
            const QString b = cell(i + 1, RunsGridModel::ColOrder);
            cells_[{i, RunsGridModel::ColOrder}] = b;
            cells_[{i + 1, RunsGridModel::ColOrder}] = a;
            if (!runStore.setOrder(cell(i, RunsGridModel::ColId).toLongLong(), b.toLongLong(), &error)
                || !runStore.setOrder(cell(i + 1, RunsGridModel::ColId).toLongLong(), a.toLongLong(), &error))
                return fail(kSaveError, error);
        }
        return true;
    }

    // More runs are stored than listed: the stored runs the list no longer
    // holds are removed.
    bool removeUnlistedRuns(const QSet<qint64> &stored)
    {
        QString error;
        db::RunStore runStore(conn_);
        QSet<qint64> listed;
        for (int i = 0; i < n_; ++i)
            listed.insert(cell(i, RunsGridModel::ColId).toLongLong());
        for (qint64 id : std::as_const(stored)) {
            if (listed.contains(id))
                continue;
            // Only a run the list was shown with is the official's to remove.
            if (grid_.tracksStoredRuns() && !grid_.storedRuns().contains(id))
                continue;
            if (!runStore.remove(id, &error))
                return fail(kSaveError, error);
            removedIds_.insert(id);
        }
        return true;
    }

    // Every run of the list rewritten with its row's times.
    bool rewriteListedRuns(const QString &member, const QSet<qint64> &stored)
    {
        QString error;
        db::RunStore runStore(conn_);
        const PenaltyOwner owner{member, classDes_, carNumber_};
        for (int i = 0; i < n_; ++i) {
            const qint64 id = cell(i, RunsGridModel::ColId).toLongLong();
            const RowValues &v = values_[size_t(i)];
            if (!stored.contains(id)) {
                notices_ << QStringLiteral("SaveCombTimesData - AddNew");
                continue;
            }
            if (unchangedRows_.contains(i)) {
                if (!keepStoredValues(i, id, owner))
                    return false;
                continue;
            }
            if (multiTest_) {
                const QString testText = cell(i, grid_.testColumn()).trimmed();
                bool isWhole = false;
                const int test = testText.toInt(&isWhole);
                if (!isWhole || test < 1 || test > 15)
                    return fail(kSaveError, QStringLiteral("test number %1 is not 1 to 15.").arg(testText));
                const QString code = cell(i, RunsGridModel::ColPenalty);
                bool readable = true;
                const double p = ComputePenaltyTime(conn_, rules_, owner, v.raw, code, test, &readable);
                if (!readable)
                    return fail(kSaveError, QStringLiteral("the penalty %1 cannot be read.").arg(code));
                if (!runStore.setTestTimes(id, v.raw, v.cones, v.status, code, NumberText(p), test, &error))
                    return fail(kSaveError, error);
                cells_[{i, RunsGridModel::ColCorrected}] = NumberText(p);
            } else {
                if (!runStore.setTimes(id, v.raw, v.cones, v.status, v.text, &error))
                    return fail(kSaveError, error);
                cells_[{i, RunsGridModel::ColCorrected}] = v.text;
            }
        }
        return true;
    }

    // A row left as shown keeps the values now stored (another PC may have
    // changed them); only its corrected time is worked out again from them,
    // as for every run of the list. The list shows them once the save is in.
    bool keepStoredValues(int i, qint64 id, const PenaltyOwner &owner)
    {
        const QStringList &v = storedValues_.at(i);
        const QString corrected = correctedOf(v, owner);
        QString error;
        if (!db::RunStore(conn_).setCorrectedText(id, corrected, &error))
            return fail(kSaveError, error);
        cells_[{i, RunsGridModel::ColTime}] = v.value(0);
        cells_[{i, RunsGridModel::ColPenalty}] = v.value(1);
        if (multiTest_)
            cells_[{i, grid_.testColumn()}] = v.value(2);
        cells_[{i, RunsGridModel::ColCorrected}] = corrected;
        return true;
    }

    // The CORRECTED cell of a row holding these value cells.
    QString correctedOf(const QStringList &v, const PenaltyOwner &owner) const
    {
        RunsGridModel row(multiTest_ ? RunsGridModel::Layout::MultiTest : RunsGridModel::Layout::Course);
        row.appendRow();
        row.setValueCells(0, v);
        if (!multiTest_)
            return FormatRunTime(rules_, row, 0);
        bool readable = true;
        const double raw = GetRunRawTime(row, 0);
        const double p = ComputePenaltyTime(conn_, rules_, owner, raw, v.value(1), v.value(2).toInt(), &readable);
        return NumberText(readable ? p : raw);
    }

    // Bests and total from the stored runs, as every recompute does, and the
    // class's update notice.
    bool writeFiguresAndNotice(const QString &member)
    {
        QString error;
        EntrantFigures f;
        if (!ComputeEntrantBests(conn_, rules_, carNumber_, classDes_, &f, &error, FigureRule::Save))
            return fail(kUpdateError, error);
        if (!WriteEntrantFigures(conn_, rules_, classDes_, carNumber_, f, &error))
            return fail(kUpdateError, error);
        if (!multiTest_ && rules_.family == 2 && !RefreshClassTotalsAfterDnf(conn_, rules_, classDes_, &error))
            return fail(kUpdateError, error);
        if (!AddAnnounceUpdate(conn_, classDes_, member, &error))
            return fail(kUpdateError, error);
        noticeMember_ = member;
        return true;
    }

    // The list shows the committed save; otherwise the operator is told why
    // nothing was stored.
    bool finish(const TxResult &tx)
    {
        for (const QString &notice : std::as_const(notices_))
            showMessage(notice);
        if (tx.committed()) {
            for (const auto &[at, text] : cells_)
                grid_.setCell(at.first, at.second, text);
            if (insertedId_ > 0)
                grid_.noteStoredRun(insertedId_);
            for (qint64 id : std::as_const(removedIds_))
                grid_.forgetStoredRun(id);
            // Every listed run now holds what its row shows.
            for (int i = 0; i < grid_.runCount(); ++i) {
                const qint64 id = grid_.cell(i, RunsGridModel::ColId).toLongLong();
                if (id > 0 && grid_.storedRuns().contains(id))
                    grid_.setShownValues(id, RowRunValueCells(rules_, grid_, i));
            }
            // The notice file of the Announce row, once the runs it tells
            // of are committed (a reader reads them at once).
            QString error;
            if (!WriteEntrantUpdateFile(AnnounceFolder(), classDes_, noticeMember_, NoticeEventKey(conn_), &error))
                showMessage(QStringLiteral("Cannot post the update notice: ") + error, MessageIcon::Warning);
            return true;
        }
        if (!conflicts_.isEmpty()) {
            // The stored values replace the stale ones, so the official sees
            // what is stored; the other edits stay in the list, unsaved.
            const PenaltyOwner owner{member_, classDes_, carNumber_};
            for (const auto &[i, values] : storedValues_) {
                const qint64 id = grid_.cell(i, RunsGridModel::ColId).toLongLong();
                grid_.setValueCells(i, values);
                grid_.setCell(i, RunsGridModel::ColCorrected, correctedOf(values, owner));
                grid_.setShownValues(id, values);
            }
            showMessage(RunChangedElsewhereText(conflicts_), MessageIcon::Warning);
            return false;
        }
        if (changedElsewhere_) {
            showMessage(kChangedElsewhere, MessageIcon::Warning);
            return false;
        }
        if (insertFailed_) {
            showMessage(QStringLiteral("Error Inserting Time"));
            return false;
        }
        // A transaction that cannot start is a save error; a failure of the
        // commit itself an update error.
        if (!workRan_)
            showMessage(kSaveError + tx.error);
        else if (tx.outcome != TxOutcome::Abandoned && !tx.error.isEmpty())
            showMessage((failText_.isEmpty() ? kUpdateError : failPrefix_) + tx.error);
        else
            showMessage(failPrefix_ + failText_);
        return false;
    }

    DbConnection &conn_;
    const ScoringRules &rules_;
    const QString &classDes_;
    const QString &carNumber_;
    RunsGridModel &grid_;
    const int course_;
    const bool multiTest_;
    const int n_;
    std::vector<RowValues> values_;
    // The cells the save changes, shown in the list once the save is stored.
    std::map<std::pair<int, int>, QString> cells_;
    QString failPrefix_ = kSaveError;
    QString failText_;
    bool insertFailed_ = false;
    bool changedElsewhere_ = false;
    QSet<qint64> removedIds_;
    qint64 insertedId_ = 0;
    QString member_;
    // The car's runs as read under the lock.
    std::vector<RunRecord> locked_;
    // Rows the official left as shown; the values now stored of those rows
    // and of rows whose run another PC changed; the list positions (from 1)
    // of runs changed on both sides.
    QSet<int> unchangedRows_;
    std::map<int, QStringList> storedValues_;
    QStringList conflicts_;
    bool workRan_ = false;
    QStringList notices_;
    QString noticeMember_; // of the committed Announce row "Update"
};

bool saveRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes, const QString &carNumber,
              RunsGridModel &grid, int course, bool multiTest)
{
    return RunsSave(conn, rules, classDes, carNumber, grid, course, multiTest).run();
}

} // namespace

bool AddAnnounceUpdate(DbConnection &conn, const QString &classDes, const QString &memberId, QString *error)
{
    return db::AnnounceStore(conn).addUpdate(classDes.trimmed(), memberId, error);
}

bool SaveCombTimesData(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                       const QString &carNumber, RunsGridModel &runs, int course)
{
    return saveRuns(conn, rules, classDes, carNumber, runs, course, false);
}

bool SaveCombTimesWithPenalty(DbConnection &conn, const ScoringRules &rules, const QString &classDes,
                              const QString &carNumber, RunsGridModel &runs, int course)
{
    return saveRuns(conn, rules, classDes, carNumber, runs, course, true);
}

} // namespace vm
