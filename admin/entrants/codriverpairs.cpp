// Co-driver list and swap.
#include "entrants/codriverpairs.h"

#include "core/messages.h"
#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/entrantrunstore.h"
#include "results/bests.h"
#include "results/scoringrules.h"
#include "db/stores/driver/drivercolumns.h"

namespace vm {

QVector<CoDriverLine> LoadCoDriverList(DbConnection &event, const QString &classDes)
{
    QVector<CoDriverLine> lines;
    if (classDes.trimmed().isEmpty())
        return lines;
    QVector<db::DriverRecord> rows;
    QString error;
    if (!db::DriverStore(event).listClass(classDes, &rows, &error)) {
        showMessage(QStringLiteral("Cannot load co-drivers for ") + classDes + QStringLiteral(",") + error);
        return lines;
    }
    for (const db::DriverRecord &r : rows) {
        if (r.otherDriverNumber.isNull() || !(r.otherDriverNumber.trimmed() > QStringLiteral(" ")))
            continue;
        const int own = int(RoundToInteger(Val(r.number)));
        const QString part = r.number.trimmed() + QLatin1Char(' ') + r.fullName();
        bool matched = false;
        for (CoDriverLine &l : lines)
            if (l.itemData == own) {
                l.text += QStringLiteral(", ") + part;
                matched = true;
            }
        if (!matched)
            lines.append({part, int(RoundToInteger(Val(r.otherDriverNumber)))});
    }
    return lines;
}

SwapResult SwapCoDriverNumbers(DbConnection &event, const QString &classDes, const QString &first,
                               const QString &second, const std::function<bool(const QString &)> &faultAt)
{
    SwapResult result;
    ScoringRules rules;
    ReadScoringRules(event, &rules);
    QString message;
    auto fault = [&](const QString &step) { return faultAt && faultAt(step); };
    const TxResult tx = RunInTransaction(event, [&] {
        db::DriverStore store(event);
        db::EntrantRunStore runs(event);
        QString error;
        message.clear();
        std::optional<db::DriverRecord> a = store.FindEntrantRecord(classDes, first, &error);
        if (!a) {
            message = QStringLiteral("Unable to locate ") + classDes + QLatin1Char(' ') + first + QStringLiteral(" for update.");
            return false;
        }
        std::optional<db::DriverRecord> b = store.FindEntrantRecord(classDes, second, &error);
        if (!b) {
            message = QStringLiteral("Unable to locate ") + classDes + QLatin1Char(' ') + second + QStringLiteral(" for update.");
            return false;
        }
        QVector<qint64> runsA, runsB;
        if (!runs.runIds(a->classDes, a->number, &runsA, &error) || !runs.runIds(b->classDes, b->number, &runsB, &error)) {
            message = QStringLiteral("Unable to move times for ") + classDes + QLatin1Char(' ') + first;
            return false;
        }
        // The first entrant waits under 999 while the second takes its number.
        a->number = QStringLiteral("999");
        a->numberInt = 999;
        db::StoreResult s = store.update(*a, {col::Driver::DR_Number, col::Driver::DR_Number_Int});
        if (!s.ok() || fault(QStringLiteral("first parked"))) {
            message = QStringLiteral("Error updating first driver, ")
                      + (s.ok() ? QStringLiteral("injected failure")
                                : s.outcome == db::StoreOutcome::Duplicate ? QStringLiteral("car 999 is in use in this class")
                                                                       : s.error);
            return false;
        }
        b->number = first;
        b->numberInt = Val(first);
        b->otherDriverNumber = second;
        s = store.update(*b, {col::Driver::DR_Number, col::Driver::DR_Number_Int, col::Driver::Dr_Other_Dr_Nbr});
        if (!s.ok() || fault(QStringLiteral("second renumbered"))) {
            message = QStringLiteral("Error updating second driver, ") + (s.ok() ? QStringLiteral("injected failure") : s.error);
            return false;
        }
        a->number = second;
        a->numberInt = Val(second);
        a->otherDriverNumber = first;
        s = store.update(*a, {col::Driver::DR_Number, col::Driver::DR_Number_Int, col::Driver::Dr_Other_Dr_Nbr});
        if (!s.ok()) {
            message = QStringLiteral("Error updating first driver, ") + s.error;
            return false;
        }
        if (!runs.moveIds(runsA, classDes, second, &error) || fault(QStringLiteral("first runs moved"))
            || !runs.moveIds(runsB, classDes, first, &error)) {
            message = QStringLiteral("Unable to move times for ") + classDes + QLatin1Char(' ') + first;
            return false;
        }
        if ((!runsA.isEmpty() && !RecalcCarBestRuns(event, rules, a->classDes, second, 1, nullptr, &error))
            || (!runsB.isEmpty() && !RecalcCarBestRuns(event, rules, b->classDes, first, 1, nullptr, &error))) {
            message = QStringLiteral("Unable to move times for ") + classDes + QLatin1Char(' ') + second;
            return false;
        }
        result.nameAtFirst = b->fullName();
        result.nameAtSecond = a->fullName();
        return true;
    });
    result.ok = tx.committed();
    if (!result.ok) {
        if (message.isEmpty())
            message = QStringLiteral("Error updating first driver, ") + tx.error;
        showMessage(message);
        result.nameAtFirst.clear();
        result.nameAtSecond.clear();
    }
    return result;
}

} // namespace vm
