#pragma once
// ScoringRules of an event, filled from what the suite already knows about
// it, so a program never fills the rules by hand: the Event row (type,
// style, courses, runs), the event-type family through the event-type table
// (EventTypes.dll when present), the penalties and switches, and the
// read-only state of the event.

#include "results/scoringrules.h"

namespace vm {

struct EventSettings;

struct EventRulesSource {
    // Penalties and switches; nullptr: those of the event's Event row.
    const EventSettings *settings = nullptr;
    // The event is locked (besides a connection opened read-only).
    bool readOnly = false;
};

// The rules of the event on `conn`. False (with the engine's text) when the
// Event row cannot be read.
bool ReadEventRules(DbConnection &conn, ScoringRules *rules, QString *error = nullptr,
                    const EventRulesSource &source = {});

// The rules of the program's open event, with the program's event settings.
bool OpenEventRules(ScoringRules *rules, QString *error = nullptr, bool locked = false);

} // namespace vm
