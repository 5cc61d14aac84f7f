#include "deskevent.h"

#include "db/sqlexecutor.h"

namespace vm {

int DeskEvent::runsAllowed() const
{
    return numRunDays == 1 ? rules.runsPerCourse : rules.runsPerCourse * numRunDays;
}

bool DeskEvent::isChair(const char *word) const
{
    return chair == QLatin1String(word);
}

bool ReadDeskEvent(DbConnection &conn, DeskEvent *out, QString *error)
{
    DeskEvent ev;
    if (!ReadScoringRules(conn, &ev.rules, error))
        return false;
    const SqlResult r = ExecuteSql(conn, QStringLiteral("SELECT * FROM Event"));
    if (!r.ok() || r.empty()) {
        if (error)
            *error = r.ok() ? QStringLiteral("No Event row") : r.error;
        return false;
    }
    ev.chair = r.value(0, QStringLiteral("Event_Chair")).toString();
    ev.typeName = r.value(0, QStringLiteral("Event_TypeName")).toString();
    const QVariant days = r.value(0, QStringLiteral("Event_NumRunDays"));
    ev.numRunDays = days.isNull() ? 1 : days.toInt();
    ev.sameCoursePerDay = r.value(0, QStringLiteral("Event_AllRunsSameCoursePerDay")).toString().trimmed()
                          == QLatin1String("1");
    ev.lettersInCarNumbers = (r.value(0, QStringLiteral("Event_Score_Method")).toInt() & 4) != 0;
    *out = ev;
    return true;
}

} // namespace vm
