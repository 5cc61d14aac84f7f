// Close Registration.
#include "closeregistration.h"

#include "core/numformat.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace vm::adminops {

namespace {

QString who(const db::DriverRecord &e, const QString &classDes)
{
    QString last = e.lastName;
    while (last.startsWith(u' '))
        last.remove(0, 1);
    return QStringLiteral("Car # ") + e.number.trimmed() + u' ' + classDes.trimmed() + QStringLiteral(" (")
           + e.name.trimmed() + u' ' + last + u')';
}

bool exempt(const QString &className)
{
    return className.contains(QLatin1String("Marque")) || className.contains(QLatin1String("Junior"))
           || className.contains(QLatin1String("SAE"));
}

} // namespace

int TemporaryCarNumber(double highestInBumpClass)
{
    const double next = std::floor(highestInBumpClass) + 1;
    return next < 200 ? 201 : int(next);
}

namespace {

// What became of an entrant of a small class.
enum class Step { Moved, Renumbered, HasRuns, Gone, Failed };

// The number an entrant takes in its bump class when its own is taken there
// (or, numbers unique in the event, by another entrant of the event): the
// first free one from the temporary numbers up; none when its own is free.
std::optional<int> bumpNumber(const db::DriverRecord &e, const QStringList &inBump, const QStringList &inEvent,
                              bool uniqueInEvent)
{
    bool taken = false;
    for (const QString &n : std::as_const(inBump))
        if (n.compare(e.number, Qt::CaseInsensitive) == 0)
            taken = true;
    if (uniqueInEvent) {
        // Another entrant of the event holding the number (the
        // car itself holds it once).
        int holders = 0;
        for (const QString &n : std::as_const(inEvent))
            if (Val(n) == Val(e.number))
                ++holders;
        if (holders > 1)
            taken = true;
    }
    if (taken) {
        double highest = 0;
        for (const QString &n : std::as_const(inBump))
            highest = std::max(highest, Val(n));
        int candidate = TemporaryCarNumber(highest);
        QSet<qint64> used;
        for (const QString &n : std::as_const(uniqueInEvent ? inEvent : inBump))
            used.insert(qint64(Val(n)));
        while (used.contains(candidate))
            ++candidate;
        return candidate;
    }
    return std::nullopt;
}

// Moves one entrant of class c into its bump class b in one unit of work,
// read again under the lock: an entrant another PC moved or removed is
// gone, one with runs stays. newNumber: the temporary number it was given;
// failure: why the unit of work did not commit.
Step bumpEntrant(DbConnection &event, const db::DriverRecord &listed, const QString &c, const QString &b,
                 bool uniqueInEvent, int *newNumber, QString *failure)
{
    Step step = Step::Failed;
    db::DriverRecord e;
    const TxResult tx = RunInTransaction(event, [&] {
        step = Step::Failed;
        db::DriverStore drivers(event);
        QString error;
        const std::optional<db::DriverRecord> now = drivers.readForUpdate(listed.id, &error);
        if (!now) {
            step = error.isEmpty() ? Step::Gone : Step::Failed;
            return error.isEmpty();
        }
        e = *now;
        if (e.classDes != c) {
            step = Step::Gone; // moved by another PC meanwhile
            return true;
        }
        std::vector<db::RunRecord> runs;
        if (!db::RunStore(event).entrantRunsForFigures(e.classDes, e.number, &runs, &error))
            return false;
        if (!runs.empty()) {
            step = Step::HasRuns;
            return true;
        }
        QStringList inBump, inEvent;
        if (!drivers.numbersOfClass(b, &inBump, &error))
            return false;
        if (uniqueInEvent && !drivers.allNumbers(&inEvent, &error))
            return false;
        const std::optional<int> number = bumpNumber(e, inBump, inEvent, uniqueInEvent);
        const bool taken = number.has_value();
        const db::StoreResult s = drivers.moveToClass(e, b, c, number);
        if (!s.ok())
            return false;
        step = taken ? Step::Renumbered : Step::Moved;
        *newNumber = number.value_or(0);
        return true;
    });
    if (!tx.committed())
        step = Step::Failed;
    *failure = tx.describe();
    return step;
}

} // namespace

CloseRegistrationResult CloseRegistration(DbConnection &event, const ClassMap &bumpMap, int scoreMethod,
                                          const CloseRegistrationHooks &hooks)
{
    CloseRegistrationResult res;
    auto message = [&](const QString &t) {
        if (hooks.message)
            hooks.message(t);
    };
    if (!hooks.confirm
        || !hooks.confirm(QStringLiteral(
            "This will Close Registration and move classes with < 5 people to Bump Class, Continue?")))
        return res;
    res.ran = true;
    const bool uniqueInEvent = (scoreMethod & 1) != 0;

    bool ok = false;
    const std::vector<db::ClassRow> classes = db::ClassStore(event).classes(&ok);
    for (const db::ClassRow &cls : classes) {
        if (cls.scoring != 0)
            continue;
        const QString c = cls.designation;
        QVector<db::DriverRecord> entrants;
        if (!db::DriverStore(event).listClass(c, &entrants))
            continue;
        if (entrants.isEmpty() || entrants.size() >= 5)
            continue;
        message(QStringLiteral("Class ") + c + QStringLiteral(" has ") + QString::number(entrants.size())
                + QStringLiteral(" Drivers"));
        for (const db::DriverRecord &listed : std::as_const(entrants)) {
            if (exempt(cls.name)) {
                ++res.kept;
                continue;
            }
            const QString b = bumpMap.mappedClass(c);
            if (b.isEmpty()) {
                message(who(listed, c)
                        + QStringLiteral(" cannot be moved because could not figure out the bump class, move manually"));
                ++res.kept;
                continue;
            }
            int newNumber = 0;
            QString failure;
            const Step step = bumpEntrant(event, listed, c, b, uniqueInEvent, &newNumber, &failure);
            switch (step) {
            case Step::Moved:
                ++res.moved;
                break;
            case Step::Renumbered:
                ++res.renumbered;
                message(QStringLiteral("Bump Class ") + b.trimmed() + QStringLiteral(": ") + who(listed, c)
                        + QStringLiteral(" is already used. Assigning temporary Number of ") + QString::number(newNumber));
                break;
            case Step::HasRuns:
                ++res.kept;
                message(who(listed, c) + QStringLiteral(" has recorded runs and cannot be moved, move manually"));
                break;
            case Step::Gone:
                ++res.kept;
                break;
            case Step::Failed:
                ++res.failed;
                message(who(listed, c) + QStringLiteral(" could not be moved: ") + failure);
                break;
            }
        }
    }
    return res;
}

} // namespace vm::adminops
