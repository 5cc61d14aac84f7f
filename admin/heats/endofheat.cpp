// End-of-heat check and DNS marking.
#include "endofheat.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/heats/gridstore.h"
#include "db/stores/runs/runstore.h"
#include "results/bests.h"

#include <QDateTime>
#include <algorithm>

namespace vm::heats {

namespace {

// The runs of a day, in run-number order (then list order).
std::vector<db::RunRecord> dayRuns(const std::vector<db::RunRecord> &runs, int day)
{
    std::vector<db::RunRecord> out;
    for (const db::RunRecord &r : runs) {
        if (r.effectiveCourse() == day + 1)
            out.push_back(r);
    }
    std::stable_sort(out.begin(), out.end(), [](const db::RunRecord &a, const db::RunRecord &b) {
        return a.runNumber < b.runNumber;
    });
    return out;
}

bool slotMissing(const std::vector<db::RunRecord> &day, int slot)
{
    if (slot >= int(day.size()))
        return true;
    const int status = day[size_t(slot)].status;
    return status == 0 || status == StatPlaceholder;
}

} // namespace

QStringList FindingLines(const MissingRuns &f)
{
    const QString who = f.carNumber + QLatin1Char(' ') + f.classDes + QLatin1Char(' ') + f.firstName.trimmed()
                        + QLatin1Char(' ') + f.lastName.trimmed();
    if (f.all())
        return {who + QStringLiteral(", ALL RUNS missing")};
    QStringList lines;
    for (int n : f.runs)
        lines << who + QStringLiteral(", Run %1 missing").arg(n);
    return lines;
}

QStringList EndOfHeatCheck::lines() const
{
    QStringList out;
    for (const MissingRuns &f : findings_)
        out << FindingLines(f);
    return out;
}

bool EndOfHeatCheck::check(const QString &heatText, int day, QString *error)
{
    std::vector<MissingRuns> found;
    const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
        found.clear();
        std::vector<db::GridHeatRow> heatRows;
        if (!db::GridStore(conn_).heatRows(&heatRows, error))
            return false;
        QVector<db::DriverRecord> drivers;
        if (!db::DriverStore(conn_).listAll(&drivers, error))
            return false;
        const bool everyHeat = heatText.isEmpty() || heatText == QLatin1String("ALL");
        db::RunStore runStore(conn_);
        for (const db::DriverRecord &d : std::as_const(drivers)) {
            bool included = false;
            if (everyHeat) {
                included = !heatRows.empty();
            } else {
                for (const db::GridHeatRow &h : heatRows) {
                    if (h.classDes.trimmed().compare(d.classDes.trimmed(), Qt::CaseInsensitive) == 0) {
                        included = Val(heatText) == Val(h.heat);
                        break;
                    }
                }
            }
            if (!included)
                continue;
            std::vector<db::RunRecord> runs;
            if (!runStore.entrantRuns(d.classDes, d.number, &runs, error))
                return false;
            const std::vector<db::RunRecord> ofDay = dayRuns(runs, day);
            MissingRuns f{d.number, d.classDes, d.name, d.lastName, day, {}};
            for (int slot = 0; slot < kRunsPerDay; ++slot) {
                if (slotMissing(ofDay, slot))
                    f.runs << slot + 1;
            }
            if (!f.runs.isEmpty())
                found.push_back(f);
        }
        return true;
    });
    if (!tx.committed()) {
        if (error && error->isEmpty())
            *error = tx.error;
        return false;
    }
    findings_.insert(findings_.end(), found.begin(), found.end());
    return true;
}

bool EndOfHeatCheck::markDns(const ScoringRules &rules, QString *message, QString *error)
{
    if (findings_.empty())
        return true;
    const int day = findings_.front().day;
    for (const MissingRuns &f : findings_) {
        const TxResult tx = RunInTransaction(conn_, [&]() -> bool {
            db::DriverStore drivers(conn_);
            db::RunStore runStore(conn_);
            QString member;
            if (!drivers.memberOf(f.classDes, f.carNumber, &member, error))
                return false;
            if (const std::optional<db::DriverRecord> car = drivers.FindEntrantRecord(f.classDes, f.carNumber, error)) {
                if (!drivers.readForUpdate(car->id, error))
                    return false;
            }
            std::vector<db::RunRecord> runs;
            if (!runStore.entrantRuns(f.classDes, f.carNumber, &runs, error))
                return false;
            const std::vector<db::RunRecord> ofDay = dayRuns(runs, f.day);
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
            bool marked = false;
            for (int n : f.runs) {
                const int slot = n - 1;
                // Marked already (a finding listed twice, or marked on
                // another PC meanwhile): left as it is.
                if (!slotMissing(ofDay, slot))
                    continue;
                qint64 id = 0;
                if (slot < int(ofDay.size())) {
                    id = ofDay[size_t(slot)].id;
                } else {
                    db::NewRun run{f.classDes, f.carNumber, member, f.day + 1, stamp, n};
                    if (!runStore.insert(run, &id, error))
                        return false;
                    if (id <= 0 || !runStore.setOrder(id, id, error))
                        return false;
                }
                if (!runStore.setTimes(id, 0, 0, StatDns, QStringLiteral("DNS"), error))
                    return false;
                marked = true;
            }
            if (!marked)
                return true;
            EntrantFigures figures;
            if (!ComputeEntrantBests(conn_, rules, f.carNumber, f.classDes, &figures, error)
                || !WriteEntrantFigures(conn_, rules, f.classDes, f.carNumber, figures, error))
                return false;
            return db::AnnounceStore(conn_).addUpdate(f.classDes.trimmed(), member, error);
        });
        if (!tx.committed()) {
            if (error && error->isEmpty())
                *error = tx.error;
            return false;
        }
    }
    if (message)
        *message = QStringLiteral("All Missing Runs for Day %1 Marked as DNS").arg(day + 1);
    findings_.clear();
    return true;
}

} // namespace vm::heats
