#pragma once
// File > Utilities of VmAdmin's main window: repairs and recomputations
// over the whole event (best times, clearing and recalculating run times,
// car years), compacting the event file, the event lock's aftermath, the
// hidden SQL-log switch, and the update check (Help > Check for Update and
// the start-up's check). A utility the menu gains belongs here.

#include "db/eventcompaction.h"
#include "ops/updatecheck.h"

#include <QString>
#include <functional>
#include <memory>

namespace vm::admin {

class AdminSession;

class UtilityCommands {
public:
    explicit UtilityCommands(AdminSession &session);

    // Utilities > Compute Best Times: bests and totals of every entrant.
    bool computeBestTimes();
    // Utilities > Clear ALL Run Times: `typed` is the answer to "You are
    // about to DELETE all RUN TIMES, type YES to continue" (only "YES" goes
    // on), then "Confirm DELETING ALL RUN TIMES" is asked. One unit of work.
    bool clearAllRunTimes(const QString &typed);
    // Utilities > Recalculate ALL Times: runs beyond one course's runs go to
    // course 2 (events of more than one course), then every run's corrected
    // time and every entrant's bests and total are computed anew.
    bool recalculateAllTimes();
    // Utilities > Fix Car Year: commas taken out of car years.
    bool fixCarYears();
    // Utilities > Compact Event File: the open event file compacted in place
    // (its previous state kept as "<event file>.BCK") and opened again; the
    // window then shows the event as it was. Questions and messages go
    // through the message sink.
    adminops::CompactOutcome compactEventFile();
    // Utilities > Lock Event File locked (true) or unlocked the event: the
    // event is read again from its file and stays read-only in this program
    // until unlocked or opened anew.
    void eventLockChanged(bool locked);
    // The hidden SQL-log switch.
    void setSqlLog(bool on);

    // The start-up's update check (online only; nothing without an update
    // site in the settings, APP_SETTINGS "UpdateSite"): started here, it goes
    // on without the window waiting; `done` gets the outcome. A check asked
    // for while one runs is not started (done gets nothing).
    void checkForUpdate(const adminops::UpdateCheckHooks &hooks = {},
                        std::function<void(adminops::UpdateCheckOutcome)> done = {});
    bool updateCheckRunning() const { return updateCheckRunning_; }
    // Help > Check for Update: the shipped updater's path, empty when the
    // installation has none.
    static QString updaterProgram();

private:
    AdminSession &s_;
    bool updateCheckRunning_ = false;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vm::admin
