// Reading the Event row's scoring values.
#include "db/stores/eventrowstore.h"

#include "db/sqlexecutor.h"

namespace vm::db {

bool EventRowStore::scoringValues(EventScoringValues *out, QString *error)
{
    bool found = false;
    if (!read(QStringLiteral("SELECT * FROM Event"), out, &found, error))
        return false;
    if (!found && error)
        *error = QStringLiteral("No event row");
    return found;
}

bool EventRowStore::firstRow(EventScoringValues *out, bool *found, QString *error)
{
    return read(QStringLiteral("SELECT * FROM Event ORDER BY Event_ID"), out, found, error);
}

bool EventRowStore::read(const QString &sql, EventScoringValues *out, bool *found, QString *error)
{
    // Every column, so an event file without one of the optional columns
    // still reads.
    const SqlResult r = ExecuteSql(conn_, sql);
    *found = false;
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return false;
    }
    EventScoringValues v;
    if (r.empty()) {
        *out = v;
        return true;
    }
    auto text = [&](const char *column) -> std::optional<QString> {
        const QVariant value = r.value(0, QString::fromLatin1(column));
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        const QString s = value.toString();
        if (s.trimmed().isEmpty())
            return std::nullopt;
        return s;
    };
    v.eventType = text("Event_Type");
    v.style = text("Event_Style");
    v.numCourses = text("Event_NumCourses");
    v.runsPerCourse = text("Event_NumRunsPerCourse");
    v.conePenalty = text("Event_ConePenality");
    v.gatePenalty = text("Event_GatePenality");
    v.showMissedGates = text("Event_ShowMissedGates");
    v.showDnfTimes = text("Event_ShowDNFTimes");
    *out = v;
    *found = true;
    return true;
}

} // namespace vm::db
