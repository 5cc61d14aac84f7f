// Reading the Event row's scoring values.
#include "db/stores/eventrowstore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool EventRowStore::scoringValues(EventScoringValues *out, QString *error)
{
    // Every column, so an event file without one of the optional columns
    // still reads.
    const SqlResult r = ExecuteSql(conn_, QStringLiteral("SELECT * FROM Event"));
    if (!r.ok() || r.empty()) {
        if (error)
            *error = r.ok() ? QStringLiteral("No event row") : r.error;
        return false;
    }
    auto text = [&](const char *column) -> std::optional<QString> {
        const QVariant v = r.value(0, QString::fromLatin1(column));
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        const QString s = v.toString();
        if (s.trimmed().isEmpty())
            return std::nullopt;
        return s;
    };
    EventScoringValues v;
    v.eventType = text("Event_Type");
    v.style = text("Event_Style");
    v.numCourses = text("Event_NumCourses");
    v.runsPerCourse = text("Event_NumRunsPerCourse");
    v.conePenalty = text("Event_ConePenality");
    v.gatePenalty = text("Event_GatePenality");
    v.showMissedGates = text("Event_ShowMissedGates");
    v.showDnfTimes = text("Event_ShowDNFTimes");
    *out = v;
    return true;
}

} // namespace vm::db
