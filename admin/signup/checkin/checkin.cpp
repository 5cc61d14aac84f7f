// Checking one entrant in or out.
#include "checkin.h"

#include "db/connection.h"
#include "db/sqlexecutor.h"
#include "db/stores/announce/announcestore.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/driver/drivercolumns.h"

namespace vm::checkin {

QString CheckInColumn(const QString &setting)
{
    const QString c = setting.trimmed();
    return c.isEmpty() ? col::Driver::Dr_CheckIn : c;
}

CheckInResult CheckInEntrant(DbConnection &event, const QString &column, const QString &classDes,
                             const QString &number, const QString &memberShown, CheckInValue value,
                             const std::function<void(const QString &)> &warn, QString *error)
{
    QString why;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return CheckInResult::Failed;
    };
    if (event.readOnly())
        return fail(QStringLiteral("The event is open read-only: the check-in was not stored."));

    if (value == CheckInValue::In && warn && db::ClassStore(event).scoringOf(classDes) == 1) {
        const std::optional<db::DriverRecord> rec = db::DriverStore(event).FindEntrantRecord(classDes, number, &why);
        if (rec && rec->classInxDes.trimmed().isEmpty())
            warn(rec->name.trimmed() + u' ' + rec->lastName.trimmed()
                 + QStringLiteral(" does not have an index class assigned, please update"));
    }

    int changed = 0;
    const QString mark = value == CheckInValue::In ? QStringLiteral("R") : QStringLiteral("");
    const TxResult tx = RunInTransaction(event, [&] {
        changed = 0;
        why.clear();
        if (!db::DriverStore(event).setCheckIn(column, classDes, number, mark, &changed, &why))
            return false;
        if (changed == 0)
            return true;
        return db::AnnounceStore(event).AnnounceCheckInUpdate(classDes, memberShown, &why);
    });
    if (!tx.committed())
        return fail(why.isEmpty() ? tx.describe() : why);
    if (changed == 0)
        return CheckInResult::NotFound;
    return CheckInResult::Done;
}

} // namespace vm::checkin
