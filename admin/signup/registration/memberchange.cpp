// Giving one entry of the event a new member number.
#include "memberchange.h"

#include "db/connection.h"
#include "db/eventsettings.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/event/eventrowstore.h"
#include "db/stores/runs/entrantrunstore.h"
#include "db/stores/work/workstore.h"

namespace vm::registration {

QString DriverInfoText(const db::MemberEntry &e)
{
    return e.name + u' ' + e.lastName + QStringLiteral("\r\n") + e.carYear + u' ' + e.carMake + u' ' + e.carModel
           + QStringLiteral("\r\n") + e.memberId;
}

std::optional<db::MemberEntry> FindMemberEntry(DbConnection &event, const QString &classDes, const QString &number,
                                               QString *error)
{
    QVector<db::MemberEntry> found;
    if (!db::MemberNumberStore(event).entries(classDes, number, &found, error) || found.isEmpty())
        return std::nullopt;
    return found.first();
}

MemberChangeResult ChangeMemberNumber(DbConnection &event, const QString &number, const QString &classDes,
                                      const QString &newMember, const std::function<bool(const QString &)> &faultAt)
{
    MemberChangeResult result;
    if (number.trimmed().isEmpty() || classDes.trimmed().isEmpty() || newMember.trimmed().isEmpty()) {
        result.outcome = MemberChangeOutcome::Incomplete;
        return result;
    }
    if (event.readOnly()) {
        result.message = QStringLiteral("The event is open read-only: the member number was not changed.");
        return result;
    }
    const bool twoLane = GetEventTypeFamily(event) == 1;
    const bool workTable = db::WorkStore(event).present();

    QString why;
    MemberChangeOutcome outcome = MemberChangeOutcome::Failed;
    const TxResult tx = RunInTransaction(event, [&] {
        why.clear();
        outcome = MemberChangeOutcome::Failed;
        result.runs = result.challenges = result.work = 0;
        auto failAt = [&](const char *step) {
            if (faultAt && faultAt(QLatin1String(step))) {
                why = QStringLiteral("Stopped while writing ") + QLatin1String(step);
                return true;
            }
            return false;
        };
        if (!db::EventRowStore(event).lock(&why))
            return false;
        db::MemberNumberStore store(event);
        QVector<db::MemberEntry> entries;
        if (!store.entries(classDes, number, &entries, &why))
            return false;
        if (entries.isEmpty()) {
            outcome = MemberChangeOutcome::NotFound;
            return false;
        }
        result.info = DriverInfoText(entries.first());
        const int holders = db::DriverStore(event).countWithMember(newMember);
        if (holders < 0) {
            why = QStringLiteral("The member numbers of the event could not be read.");
            return false;
        }
        if (holders > 0) {
            outcome = MemberChangeOutcome::InUse;
            return false;
        }
        if (!db::EntrantRunStore(event).setMember(classDes, number, newMember, &result.runs, &why) || failAt("CombTimes"))
            return false;
        for (const db::MemberEntry &e : std::as_const(entries))
            if (!store.setDriverMember(e.id, newMember, nullptr, &why))
                return false;
        if (failAt("Driver"))
            return false;
        if (twoLane && (!db::ChallengeStore(event).setMemberOfCar(classDes, number, newMember, &result.challenges, &why)
                        || failAt("Challenge")))
            return false;
        if (workTable) {
            const QString old = entries.first().memberId;
            if (!old.trimmed().isEmpty()) {
                const int stillHeld = db::DriverStore(event).countWithMember(old);
                if (stillHeld < 0) {
                    why = QStringLiteral("The member numbers of the event could not be read.");
                    return false;
                }
                if (stillHeld == 0 && !db::WorkStore(event).renameMember(old, newMember, &result.work, &why))
                    return false;
            }
            if (failAt("WorkDriver"))
                return false;
        }
        outcome = MemberChangeOutcome::Changed;
        return true;
    });

    result.outcome = tx.committed() ? MemberChangeOutcome::Changed : outcome;
    switch (result.outcome) {
    case MemberChangeOutcome::NotFound:
        result.message = QStringLiteral("No driver found for ") + number + u' ' + classDes;
        break;
    case MemberChangeOutcome::InUse:
        result.message = QStringLiteral("Member ID is already used, please specify a new Membership ID");
        break;
    case MemberChangeOutcome::Changed:
        result.message = number + u' ' + classDes + QStringLiteral(" Membership Number updated to ") + newMember;
        break;
    default:
        result.outcome = MemberChangeOutcome::Failed;
        result.runs = result.challenges = result.work = 0;
        result.message = QStringLiteral("The member number was not changed: ") + tx.describe(why);
        break;
    }
    return result;
}

} // namespace vm::registration
