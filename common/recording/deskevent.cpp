#include "deskevent.h"

#include "db/stores/event/eventrowstore.h"

namespace vm {

int DeskEvent::runsAllowed() const
{
    return numRunDays == 1 ? rules.runsPerCourse : rules.runsPerCourse * numRunDays;
}

double FellmarkFigure(double seconds)
{
    return 1.227 * 100 / (seconds * seconds);
}

bool ReadDeskEvent(DbConnection &conn, DeskEvent *out, QString *error)
{
    DeskEvent ev;
    if (!ReadScoringRules(conn, &ev.rules, error))
        return false;
    db::DeskEventRow row;
    if (!db::EventRowStore(conn).deskRow(&row, error))
        return false;
    ev.chair = row.chair;
    ev.typeName = row.typeName;
    ev.numRunDays = row.numRunDays.value_or(1);
    ev.sameCoursePerDay = row.sameCoursePerDay == QLatin1String("1");
    ev.lettersInCarNumbers = (row.scoreMethod & 4) != 0;
    *out = ev;
    return true;
}

} // namespace vm
