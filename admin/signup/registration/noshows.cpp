// Moving or removing the entries of drivers who did not show up.
#include "noshows.h"

#include "entrants/freenumbers.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/driver/noshowstore.h"
#include "db/stores/driver/drivercolumns.h"

namespace vm::registration {

QStringList NoShowTargetClasses(DbConnection &event, QString *error)
{
    bool ok = false;
    const std::vector<db::ClassRow> classes = db::ClassStore(event).classes(&ok, error);
    QStringList out;
    for (const db::ClassRow &c : classes)
        if (c.scoring != 99)
            out << c.designation;
    return out;
}

NoShowPlan PlanNoShows(DbConnection &event, const QString &checkInColumn, NoShowMode mode, const QString &targetClass)
{
    NoShowPlan plan;
    QVector<db::NoShowEntry> entries;
    QString error;
    const QString column = checkInColumn.trimmed().isEmpty() ? col::Driver::Dr_CheckIn : checkInColumn;
    if (!db::NoShowStore(event).entries(column, &entries, &error)) {
        plan.refusal = QStringLiteral("Cannot read the drivers of this event: ") + error;
        return plan;
    }
    const bool byCheckIn = mode == NoShowMode::MoveNotCheckedIn || mode == NoShowMode::RemoveNotCheckedIn;
    int checkedIn = 0, withRuns = 0;
    QVector<db::NoShowEntry> selected;
    for (const db::NoShowEntry &e : std::as_const(entries)) {
        const bool in = e.checkIn == QLatin1String("R");
        checkedIn += in ? 1 : 0;
        withRuns += e.hasRuns ? 1 : 0;
        if (byCheckIn ? !in : !e.hasRuns)
            selected << e;
    }
    if (byCheckIn && checkedIn == 0) {
        plan.refusal = QStringLiteral("No Drivers are checked in, Cannot move all drivers");
        return plan;
    }
    if (!byCheckIn && withRuns == 0) {
        plan.refusal = QStringLiteral("No Drivers have run times, cannot move all drivers");
        return plan;
    }
    if (selected.isEmpty()) {
        plan.refusal = QStringLiteral("No Drivers Found");
        return plan;
    }
    for (const db::NoShowEntry &e : std::as_const(selected)) {
        // A move into the class the entry is in is no move; the no-runs
        // removal keeps the target class's entries as well.
        if (mode != NoShowMode::RemoveNotCheckedIn && e.classDes.compare(targetClass, Qt::CaseInsensitive) == 0)
            continue;
        plan.items.append({e.id, e.classDes, e.number, e.memberId, e.name, e.lastName});
    }
    if (plan.items.isEmpty()) {
        plan.refusal = QStringLiteral("No Drivers to move");
        return plan;
    }
    plan.readyQuestion = IsRemoval(mode)
                             ? QStringLiteral("Ready to remove %1 Drivers").arg(plan.items.size())
                             : QStringLiteral("Ready to move %1 Drivers to %2").arg(plan.items.size()).arg(targetClass);
    return plan;
}

std::optional<QString> GetFreeCarNumber(DbConnection &event, const QString &targetClass, const NoShowItem &item,
                                        QString *why)
{
    const int taken = db::DriverStore(event).countOthersWithNumber(targetClass, item.number, item.id);
    if (taken < 0) {
        *why = QStringLiteral("The car numbers of ") + targetClass + QStringLiteral(" could not be read.");
        return std::nullopt;
    }
    if (taken == 0)
        return item.number;
    const std::optional<int> free = GenerateCarNumber(event, why);
    if (!free)
        return std::nullopt;
    return QString::number(*free);
}

NoShowStep ProcessNoShow(DbConnection &event, NoShowMode mode, const NoShowItem &item, const QString &targetClass)
{
    NoShowStep step;
    const QString who = item.number + u' ' + item.classDes + QStringLiteral(", ") + item.name + u' ' + item.lastName;
    QString why;
    int done = 0;
    QString newNumber;
    const TxResult tx = RunInTransaction(event, [&] {
        why.clear();
        done = 0;
        newNumber = item.number;
        db::NoShowStore store(event);
        if (IsRemoval(mode))
            return store.remove(item.id, item.classDes, item.number, &done, &why);
        if (!db::EventRowStore(event).lock(&why))
            return false;
        const std::optional<QString> free = GetFreeCarNumber(event, targetClass, item, &why);
        if (!free)
            return false;
        newNumber = *free;
        return store.move(item.id, item.classDes, item.number, targetClass, newNumber, &done, &why);
    });
    if (!tx.committed()) {
        step.status = QStringLiteral("Not changed ") + who + QStringLiteral(": ") + tx.describe(why);
        return step;
    }
    if (done == 0) {
        step.status = QStringLiteral("Not changed ") + who + QStringLiteral(": changed or removed on another PC");
        return step;
    }
    step.ok = true;
    if (IsRemoval(mode)) {
        step.status = QStringLiteral("Removed ") + who;
    } else {
        step.status = QStringLiteral("Moved ") + who + QStringLiteral(" To ") + targetClass;
        if (newNumber != item.number)
            step.status += QStringLiteral(" (Number ") + newNumber;
    }
    return step;
}

int RunNoShows(DbConnection &event, const QString &checkInColumn, NoShowMode mode, const QString &targetClass,
               const std::function<bool(const QString &)> &ask, const std::function<void(const QString &)> &message,
               const std::function<void(const QString &)> &status,
               const std::function<void(const QVector<NoShowItem> &)> &listed,
               const std::function<bool(const QString &)> &askReady)
{
    if (!ask(IsRemoval(mode) ? QStringLiteral("Confirm Removing No Show Drivers")
                             : QStringLiteral("Confirm Moving No Show Drivers")))
        return 0;
    const NoShowPlan plan = PlanNoShows(event, checkInColumn, mode, targetClass);
    if (!plan.refusal.isEmpty()) {
        message(plan.refusal);
        return 0;
    }
    if (listed)
        listed(plan.items);
    if (!(askReady ? askReady : ask)(plan.readyQuestion))
        return 0;
    int state = 0;
    for (const NoShowItem &item : plan.items) {
        const NoShowStep step = ProcessNoShow(event, mode, item, targetClass);
        if (step.ok)
            state = IsRemoval(mode) ? 2 : 1;
        status(step.status);
    }
    return state;
}

} // namespace vm::registration
