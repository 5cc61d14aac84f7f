#pragma once
// The event's entrant records: storing the entrant window's values as a
// Driver row with its work assignment and audit entry, loading an entrant
// into the window's structure, removing an entrant, and moving runs when an
// entrant's class or car number changes.
//
// Guarantees:
// - A save is one unit of work: the Driver row, the WorkDriver row and the
//   moved runs are stored together or not at all. The .DLG audit entry is
//   written after the commit, so it never describes a save that was undone.
// - Runs belong to an entry (class and car number), never to a member
//   number alone: a member entered twice keeps both entries' runs.
// - An edit stores only over the row as it was loaded; when another PC
//   changed or removed the entrant meanwhile the save reports it and writes
//   nothing.
// - Every failure is reported (message sink) and answered with a result
//   that says so.

#include "entrants/entrantform.h"
#include "db/stores/driver/driverstore.h"

#include <QString>
#include <functional>

namespace vm {

class DbConnection;

struct EntrantSettings {
    bool autoCheckIn = false; // AutoCheckInDriver
    int scoreMethod = 0;      // Event_Score_Method
    QString eventName;        // the event as opened (its .DLG log lies beside it); empty: no log
};

// Reads Event_Score_Method; autoCheckIn and eventName are the caller's.
EntrantSettings ReadEntrantSettings(DbConnection &event, bool autoCheckIn, const QString &eventName);

enum class SaveOutcome {
    Saved,
    SavedWithoutLog, // stored, but the audit entry could not be written
    Duplicate,       // the class already holds that car number
    Changed,         // another PC changed the entrant since it was loaded
    Removed,         // another PC removed the entrant since it was loaded
    Failed,          // nothing stored
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    db::DriverRecord stored; // the row as stored
    int runsMoved = 0;
    QString message; // what was shown
    bool stored_ok() const { return outcome == SaveOutcome::Saved || outcome == SaveOutcome::SavedWithoutLog; }
};

struct DeleteResult {
    bool ok = false;
    int driverRows = 0;
    int runs = 0;
};

class EntrantRecords {
public:
    EntrantRecords(DbConnection &event, EntrantSettings settings);

    // Stores the window's values: a new row, or (edit mode outside a
    // master registration) over ctx.loaded. On success ctx.loaded holds the
    // stored row, so the window can go on editing it.
    SaveResult SaveEntrant(const EntrantForm &form, EntrantContext &ctx);

    // Fills `form` (cleared first) from the entrant of a class and car number
    // and sets ctx to edit that entrant. "Unclassed Drivers" is read as "UD"
    // (also in classDes). False with "Unable to read driver data to form"
    // when there is no such entrant; form and ctx are then untouched.
    bool LoadEntrantForm(QString &classDes, const QString &carNumber, EntrantForm *form, EntrantContext *ctx);

    // Removes the entrant and its runs (class and car number) in one unit of
    // work. A failure is shown and answered with ok false: nothing removed.
    DeleteResult DeleteEntrant(const QString &classDes, const QString &carNumber);

    // Gives the runs of one entry a new class and car number and recomputes
    // the new entry's bests; one unit of work. False after
    // "Cannot move times, error = ...".
    bool MoveEntrantRuns(const QString &fromClass, const QString &fromNumber, const QString &toClass,
                         const QString &toNumber, int *moved = nullptr);

    // Test seam: called at named steps inside a unit of work; returning true
    // fails the work there, as an engine error would.
    std::function<bool(const QString &step)> faultAt;

    const EntrantSettings &settings() const { return settings_; }

private:
    bool fault(const QString &step) const { return faultAt && faultAt(step); }
    // Steps of SaveEntrant.
    bool moveEntrantRuns(const QString &oldClass, const QString &oldNumber, const db::DriverRecord &r, int *moved,
                         QString *error);
    void logSavedEntrant(const EntrantForm &f, const db::DriverRecord &rec, const db::DriverRecord &stored,
                         const EntrantContext &ctx, SaveResult &result) const;
    DbConnection &conn_;
    EntrantSettings settings_;
    // Tables and columns of the event, probed once: they do not change while
    // the event is open.
    bool workTable_ = false;
    bool medical_ = false;
};

// Car year (with the flag), make, model and colour of an entrant, each
// trimmed and each but the colour followed by a blank; missing parts left out.
QString GetCarDescription(const db::DriverRecord &rec, bool withYear);

// The guard of the time windows: false when class or car number is empty.
bool CheckEntrantRuns(const QString &classDes, const QString &carNumber);

} // namespace vm
