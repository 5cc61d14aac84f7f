#include "scoring/runsave.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/announcestore.h"
#include "db/stores/driverstore.h"
#include "db/stores/runstore.h"
#include "scoring/bests.h"
#include "scoring/correctedtime.h"
#include "scoring/penalty.h"
#include "scoring/runsgrid.h"

#include <QDateTime>
#include <QSet>
#include <map>

namespace vm {

namespace {

const QString kSaveError = QStringLiteral("Error saving combined time record, ");
const QString kUpdateError = QStringLiteral("Error updating combined time record, ");

// What a row of the list gives, worked out from its cells before the save
// starts (nothing here reads the database).
struct RowValues {
    double raw = 0;
    int cones = 0;
    int status = 0;
    QString text; // the course layout's display text
};

bool saveRuns(DbConnection &conn, const ScoringRules &rules, const QString &classDes, const QString &carNumber,
              RunsGridModel &grid, int course, bool multiTest)
{
    if (rules.readOnly) {
        showMessage(QStringLiteral("Event is Readonly.  Time changes will not be saved."));
        return true;
    }
    if (classDes.trimmed().isEmpty() || carNumber.trimmed().isEmpty()) {
        showMessage(kSaveError + QStringLiteral("the entrant has no class or car number."));
        return false;
    }
    if (!multiTest && (course < 1 || course > 2)) {
        showMessage(kSaveError + QStringLiteral("course %1 cannot be scored.").arg(course));
        return false;
    }
    const int n = grid.runCount();
    std::vector<RowValues> values(size_t(qMax(0, n)));
    for (int i = 0; i < n; ++i) {
        RowValues &v = values[size_t(i)];
        v.raw = GetRunRawTime(grid, i);
        v.cones = GetCones(rules, grid, i);
        v.status = GetRunStatus(grid, i);
        if (!multiTest)
            v.text = FormatRunTime(rules, grid, i);
    }

    // The cells the save changes, shown in the list once the save is stored.
    std::map<std::pair<int, int>, QString> cells;
    auto cell = [&](int row, int column) {
        const auto it = cells.find({row, column});
        return it != cells.end() ? it->second : grid.cell(row, column);
    };
    QString failPrefix = kSaveError;
    QString failText;
    bool insertFailed = false;
    bool workRan = false;
    QStringList notices;
    auto fail = [&](const QString &prefix, const QString &text) {
        failPrefix = prefix;
        failText = text;
        return false;
    };

    const TxResult tx = RunInTransaction(conn, [&]() -> bool {
        workRan = true;
        cells.clear();
        notices.clear();
        insertFailed = false;
        failText.clear();
        QString error;
        db::RunStore runStore(conn);
        db::DriverStore drivers(conn);
        // The car's row is locked first (MariaDB; an SQLite write transaction
        // holds the file), so two PCs never give the car one run number.
        if (const std::optional<db::DriverRecord> car = drivers.find(classDes, carNumber, &error)) {
            if (!drivers.readForUpdate(car->id, &error))
                return fail(kSaveError, error);
        } else if (!error.isEmpty()) {
            return fail(kSaveError, error);
        }
        QString member;
        if (!drivers.memberOf(classDes, carNumber, &member, &error))
            return fail(kSaveError, error);

        bool ok = false;
        const std::vector<RunRecord> all = ReadEntrantRuns(conn, classDes, carNumber, &ok, &error);
        if (!ok)
            return fail(kSaveError, error);
        QSet<qint64> stored;
        for (const RunRecord &r : all) {
            if (multiTest || r.effectiveCourse() == course)
                stored.insert(r.id);
        }
        const int s = int(stored.size());
        int cur = grid.currentRow();
        if (cur < 0 || cur >= n)
            cur = n - 1;

        if (n > 0 && s < n) {
            // Insert the current row as a new run.
            db::NewRun run;
            run.classDes = classDes;
            run.carNumber = carNumber;
            run.memberId = member;
            run.course = course;
            run.timeStamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
            if (!multiTest && rules.family == 2)
                run.runNumber = n;
            else if (!multiTest && rules.family == 5)
                run.runNumber = course == 1 ? cur + 1 : rules.runsPerCourse + cur + 1;
            else
                run.runNumber = (member.trimmed().isEmpty() ? GetHighestRunNumberOfEntrant(conn, classDes, carNumber)
                                                            : GetHighestRunNumber(conn, member))
                                + 1;
            qint64 newId = 0;
            if (!runStore.insert(run, &newId, &error))
                return fail(kSaveError, error);
            if (newId <= 0) {
                insertFailed = true;
                return false;
            }
            stored.insert(newId);
            cells[{cur, RunsGridModel::ColId}] = QString::number(newId);
            cells[{cur, RunsGridModel::ColOrder}] = QString::number(newId);
            cells[{cur, grid.stampColumn()}] = run.timeStamp;
            if (cur == n - 1) {
                if (!runStore.setOrder(newId, newId, &error))
                    return fail(kSaveError, error);
            } else {
                for (int i = cur; i < n - 1; ++i) {
                    const QString a = cell(i, RunsGridModel::ColOrder);
                    const QString b = cell(i + 1, RunsGridModel::ColOrder);
                    cells[{i, RunsGridModel::ColOrder}] = b;
                    cells[{i + 1, RunsGridModel::ColOrder}] = a;
                    if (!runStore.setOrder(cell(i, RunsGridModel::ColId).toLongLong(), b.toLongLong(), &error)
                        || !runStore.setOrder(cell(i + 1, RunsGridModel::ColId).toLongLong(), a.toLongLong(), &error))
                        return fail(kSaveError, error);
                }
            }
        } else if (s > n) {
            QSet<qint64> listed;
            for (int i = 0; i < n; ++i)
                listed.insert(cell(i, RunsGridModel::ColId).toLongLong());
            for (qint64 id : std::as_const(stored)) {
                if (!listed.contains(id) && !runStore.remove(id, &error))
                    return fail(kSaveError, error);
            }
        }

        // Rewrite every run of the list.
        const PenaltyOwner owner{member, classDes, carNumber};
        for (int i = 0; i < n; ++i) {
            const qint64 id = cell(i, RunsGridModel::ColId).toLongLong();
            const RowValues &v = values[size_t(i)];
            if (!stored.contains(id)) {
                notices << QStringLiteral("SaveCombTimesData - AddNew");
                continue;
            }
            if (multiTest) {
                const QString testText = cell(i, grid.testColumn()).trimmed();
                bool isWhole = false;
                const int test = testText.toInt(&isWhole);
                if (!isWhole || test < 1 || test > 15)
                    return fail(kSaveError, QStringLiteral("test number %1 is not 1 to 15.").arg(testText));
                const QString code = cell(i, RunsGridModel::ColPenalty);
                bool readable = true;
                const double p = ComputePenaltyTime(conn, rules, owner, v.raw, code, test, &readable);
                if (!readable)
                    return fail(kSaveError, QStringLiteral("the penalty %1 cannot be read.").arg(code));
                if (!runStore.setTestTimes(id, v.raw, v.cones, v.status, code, NumberText(p), test, &error))
                    return fail(kSaveError, error);
                cells[{i, RunsGridModel::ColCorrected}] = NumberText(p);
            } else {
                if (!runStore.setTimes(id, v.raw, v.cones, v.status, v.text, &error))
                    return fail(kSaveError, error);
                cells[{i, RunsGridModel::ColCorrected}] = v.text;
            }
        }

        // Bests and total from the stored runs, as every recompute does.
        EntrantFigures f;
        if (!ComputeEntrantBests(conn, rules, carNumber, classDes, &f, &error))
            return fail(kUpdateError, error);
        if (!WriteEntrantFigures(conn, rules, classDes, carNumber, f, &error))
            return fail(kUpdateError, error);
        if (!multiTest && rules.family == 2 && !RefreshClassTotalsAfterDnf(conn, rules, classDes, &error))
            return fail(kUpdateError, error);
        if (!AddAnnounceUpdate(conn, classDes, member, &error))
            return fail(kUpdateError, error);
        return true;
    });

    for (const QString &notice : std::as_const(notices))
        showMessage(notice);
    if (tx.committed()) {
        for (const auto &[at, text] : cells)
            grid.setCell(at.first, at.second, text);
        return true;
    }
    if (insertFailed) {
        showMessage(QStringLiteral("Error Inserting Time"));
        return false;
    }
    // A transaction that cannot start is a save error; a failure of the
    // commit itself an update error.
    if (!workRan)
        showMessage(kSaveError + tx.error);
    else if (tx.outcome != TxOutcome::Abandoned && !tx.error.isEmpty())
        showMessage((failText.isEmpty() ? kUpdateError : failPrefix) + tx.error);
    else
        showMessage(failPrefix + failText);
    return false;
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
