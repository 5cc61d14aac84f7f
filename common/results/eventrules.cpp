#include "results/eventrules.h"

#include "db/eventdatabase.h"
#include "db/eventsettings.h"

namespace vm {

bool ReadEventRules(DbConnection &conn, ScoringRules *rules, QString *error, const EventRulesSource &source)
{
    ScoringRules r;
    if (!ReadScoringRules(conn, &r, error, GetEventTypeFamily(conn)))
        return false;
    bool ok = true;
    const EventSettings s = source.settings ? *source.settings : ReadEventSettings(conn, QString(), &ok);
    r.conePenalty = s.conePenalty;
    r.gatePenalty = s.gatePenalty;
    r.showMissedGates = s.showMissedGates;
    r.showDnfTimes = s.showDnfTimes;
    r.readOnly = source.readOnly || conn.readOnly();
    *rules = r;
    return true;
}

bool OpenEventRules(ScoringRules *rules, QString *error, bool locked)
{
    EventDatabase &event = EventDatabase::current();
    if (!event.isOpen()) {
        if (error)
            *error = QStringLiteral("No event is open.");
        return false;
    }
    EventRulesSource source;
    source.settings = &programEventSettings();
    source.readOnly = locked;
    return ReadEventRules(event.connection(), rules, error, source);
}

} // namespace vm
