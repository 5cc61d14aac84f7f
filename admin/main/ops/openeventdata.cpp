// The headless part of opening an event.
#include "openeventdata.h"

#include "results/bests.h"
#include "core/messages.h"
#include "db/connection.h"
#include "db/stores/driver/driverstore.h"
#include "db/stores/runs/runstore.h"
#include "results/scoringrules.h"

namespace vm::adminops {

bool LoadOpenEventData(DbConnection &event, const QString &profileText, bool showEmptyClasses, OpenEventData *out,
                       const std::function<void(const QString &)> &treeProgress)
{
    bool ok = false;
    QString rowError;
    out->settings = ReadEventSettings(event, profileText, &ok, &rowError);
    out->settingsLoaded = ok;
    if (!ok)
        out->problems << rowError;
    // The classes are read only for an event whose settings were read.
    if (ok) {
        const ClassTableLoad cl = LoadClassTable(event, out->classes);
        out->classesLoaded = cl.ok;
        if (!cl.ok)
            out->problems << QStringLiteral("Error reading class table ") + cl.error;
    }

    if (out->settingsLoaded && out->classesLoaded) {
        RecordingMessageSink quiet;
        ScopedMessageSink guard(&quiet);
        out->treeBuilt = out->tree.BuildEventTree(event, showEmptyClasses, treeProgress);
        out->problems << quiet.messages;
    }

    QString error;
    const int withoutTotal = db::DriverStore(event).countWithoutTotal(&error);
    if (withoutTotal > 0) {
        const int runs = db::RunStore(event).countAll(&error);
        if (runs > 0) {
            ScoringRules rules;
            if (ReadScoringRules(event, &rules, &error) && UpdateAllBestTimes(event, rules, false, &error))
                out->totalsRecomputed = true;
            else
                out->problems << QStringLiteral("the totals could not be recomputed: ") + error;
        }
    }
    if (withoutTotal < 0)
        out->problems << QStringLiteral("the totals could not be read: ") + error;
    return out->settingsLoaded && out->classesLoaded && out->treeBuilt;
}

} // namespace vm::adminops
