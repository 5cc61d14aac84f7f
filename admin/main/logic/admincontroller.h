#pragma once
// VmAdmin's main window without its window: the program-wide state that
// start-up sets, opening, creating and closing the event, the class and
// driver tree with the selection, the print list, the recent-events items
// and what each menu item and control shows for the event's state. The
// window draws this state after every command and shows the dialogs the
// commands ask for; every message goes through the core's message sink.

#include "actionstates.h"
#include "entrants/classdrivertree.h"

#include "ops/barcodecheckin.h"
#include "ops/closeregistration.h"
#include "ops/compaction.h"
#include "ops/driverfilter.h"
#include "ops/entrantinbox.h"
#include "ops/statuslist.h"
#include "ops/updatecheck.h"

#include "core/profile.h"
#include "core/recentevents.h"
#include "db/stores/driverfilter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vm {
class FtpWorker;
}

namespace vm::db {
struct DriverRecord;
}

namespace vm::admin {

// The program-wide values the windows read (start values as start-up sets them).
struct AdminState {
    bool eventOpen = false;     // EventIsOpen
    bool readOnly = false;      // EventReadOnly
    bool masterOpen = false;    // MasterDbOpen
    QString eventFile;          // the open event's full path (or "!" name)
    QString lastEventFile;      // the event open when the current File command began
    int defaultDisplayForm = 1; // 1 driver entry, 2 time entry
    int defaultEntrantPage = 0;
    int firstTimeEntryCourse = 0; // the entry defaults: 0 course 1, 1 course 2
    int printKind = 0;
    int printScope = 0;
    QString checkInColumn = QStringLiteral("Dr_CheckIn");
    int maxChallengePosition = 99;
    int minChallengeClassSize = 5;
    int maxRunIndex = 6;
    int maxCourseIndex = 1;
    bool sqlLogOn = false;
    QString edition; // the installation's edition word ("MIRB" or empty)
    bool online = false; // the start-up's online test found the machine online
};

// One item of a class's status popup: numbered from 1 in the stored order
// of the statuses, ticked for the class's status (or the default status
// when the class has none).
struct StatusMenuItem {
    int number = 0;
    QString text;
    bool ticked = false;
};

// What start-up asks of the program after the headless steps.
enum class StartupEnd {
    Ready,         // the window works; an event may be open
    EndProgram,    // the master database did not open, or a bad event-type line
    StoppedEarly,  // the event-type list deciphered to nothing: menus stay off
};

// The type of a new event as chosen (from the picker's answer or the
// built-in list of the clicked New item).
struct NewEventType {
    int code = 0;
    QString baseFile;
    QString typeName;
};

class AdminController {
public:
    AdminController();
    ~AdminController();

    // ---- Start-up and shutdown --------------------------------------------------------
    // Steps of the start-up that need no window: defaults, the profile
    // (`profilePath`), the master database, the scanner setting, the
    // event-type list and the menus' first state. The event named on the
    // command line is opened by openCommandLineEvent() afterwards.
    StartupEnd startUp(const QString &profilePath);
    // Opens the command line's event; on failure shows "Could not open event
    // file "<path>"" and goes on with no event.
    void openCommandLineEvent(const QString &path);
    // Closing the window: false (the window stays) when the event cannot be
    // closed.
    bool shutDown();

    // ---- The event --------------------------------------------------------------------
    // Makes the file the open event and brings the window's state into line
    // with it. False when its folder is not writable (no message; the open
    // event stays) or the database does not open.
    bool OpenEvent(const QString &path);
    // Closes the open event (recording it in the recent-events list) and
    // shows no event. False when the close failed.
    bool CloseEvent();
    // The main window's settings from the Event row: the event's name and
    // date and the program's penalties. NULL or empty values give the
    // defaults; false only when the row cannot be read.
    bool LoadEventSettings();
    // The window's enabled state, the tree and the report menus for an open
    // (true) or closed (false) event.
    void EnableEventControls(bool open);

    // File > Open and a recent item: copies the open event's path into the
    // last-event path and opens the file. Shows "Could not open event" (Open)
    // or "Could not open event file "<path>"" (recent item) on failure.
    bool openFromMenu(const QString &path);
    bool openRecent(int item);

    // ---- New event -------------------------------------------------------------------------
    // Step 1: notes and closes the open event.
    void beginNewEvent();
    // The picker's answer: empty (cancelled) gives nullopt without a message;
    // anything but three comma-separated fields shows "Error creating event,
    // invalid event data.  Please call support.".
    std::optional<NewEventType> parseNewEventData(const QString &answer) const;
    // The built-in type of New item 0 .. 3 (used without EventTypes.dll).
    static NewEventType builtInNewEventType(int item);
    // Makes the event file from its base file and opens it; writes the type
    // name into Event_TypeName when the column exists. False when the event
    // could not be made (the messages were shown).
    bool createNewEvent(const QString &path, const NewEventType &type);
    // After the configuration window: any tag but "2" shows the configured
    // event; "2" keeps it open only when no event was open before.
    void finishNewEvent(const QString &configTag);
    // A cancelled New Event: reopens the event open before, or shows none.
    void cancelNewEvent();

    // ---- Tree and selection -----------------------------------------------------------------
    ClassDriverTree &tree() { return tree_; }
    bool showEmptyClasses() const { return showEmptyClasses_; }
    void setShowEmptyClasses(bool on);
    // ReadSelectedNode: the node's index, class and car number.
    void selectNode(int index);
    int selectedNode() const { return selectedNode_; }
    const QString &selectedClass() const { return selectedClass_; }
    const QString &selectedCarNumber() const { return selectedCar_; }
    // The class a node stands for ("" for a category); the car number of a
    // driver node ("" for any other).
    QString GetNodeClass(int index) const;
    QString GetNodeCarNumber(int index) const;

    // Delete on the tree: for a visible driver node, asks "Delete <text>?"
    // and removes the entrant and its runs, then its node. True when removed.
    bool deleteSelectedDriver(bool nodeVisible);
    // The entrant window stored an entrant: a new one (old class and number
    // empty), an edit, or a move to another class or number. The tree follows.
    void entrantStored(const QString &oldClass, const QString &oldNumber, const db::DriverRecord &stored);

    // Which window a double-click opens: 0 none, 1 the entrant window,
    // 2 the time editor. A class node always opens the entrant window (for a
    // new entrant); an entrant that is not stored shows "Unable to read
    // driver data to form" and "Cannot Read Driver from Table" and gives 0.
    int windowForSelectedNode(bool nodeVisible);

    // The right-click popup of a node: the items for the class whose
    // designation starts the node's text; empty (no popup) for a node that
    // names no class, or an event without class statuses.
    QVector<StatusMenuItem> PickClassStatus(int node);
    // The chosen item: the class takes the status, the display programs are
    // told to show the class again, and the tree shows its new colour.
    bool chooseClassStatus(int node, int number);

    // ---- Print list ------------------------------------------------------------------------
    // A tree key dropped on the print list: a class node adds its class once.
    // True when the list changed.
    bool dropOnPrintList(const QString &key);
    void removePrintListEntry(int row);
    void clearPrintList();
    const QStringList &printList() const { return printList_; }
    bool printOptionsEnabled() const { return printOptionsEnabled_; }
    bool printHintVisible() const { return printHintVisible_; }
    // Opening the Print menu: every report covers the whole event, and
    // "&Challenge" is offered for two-lane events (any event in MIRB).
    void printMenuOpened();

    // ---- Menus and captions -----------------------------------------------------------------
    const ActionStates &actions() const { return actions_; }
    ActionStates &actions() { return actions_; }
    const QString &caption() const { return caption_; }
    const QString &eventName() const { return eventName_; }
    const QString &eventDate() const { return eventDate_; }
    const QString &barcodePortLabel() const { return barcodeLabel_; }
    void setBarcodePortLabel(const QString &label) { barcodeLabel_ = label; }
    const QList<RecentEventMenuItem> &recentItems() const { return recent_; }
    void addRecentEventMenus();
    // The entrant-inbox timer: nullopt leaves it as it is, 0 stops it.
    std::optional<int> inboxIntervalMs() const { return inboxInterval_; }
    // The configuration window's OK set a new inbox timer: it runs from now.
    void setInboxTimer(int intervalMs, std::optional<int> minutes);

    // ---- Commands of the menus -------------------------------------------------------------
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
    // File > Import: refused without an event or with entrants.
    bool importAllowed();
    // Master > Open.
    bool openMaster();
    // The hidden SQL-log switch.
    void setSqlLog(bool on);

    // Utilities > Compact Event File: the open event file compacted in place
    // (its previous state kept as "<event file>.BCK") and opened again; the
    // window then shows the event as it was. Questions and messages go
    // through the message sink.
    adminops::CompactOutcome compactEventFile();
    // File > Backup: a compacted copy of the open event written to `target`
    // and the event opened again. A target that is the event itself is
    // refused ("Cannot backup on top of current event" for the same text,
    // "You are attempting to back up on top of your original database" when
    // only the letter case differs); an existing target is replaced only
    // after "Backup already exists. Overwrite?" and only once the new copy is
    // complete, so a failed backup leaves the old one as it was. False (and
    // "Backup NOT completed!") when no copy was written.
    bool backupEventFile(const QString &target);
    // The lock dialog locked (true) or unlocked the event: the event is read
    // again from its file and stays read-only in this program until unlocked
    // or opened anew.
    void eventLockChanged(bool locked);
    // The tree read again from the event (after a dialog changed classes).
    void refreshTree();
    // Check List > Close Registration on the open event: the bump map of the
    // settings, the event's own score method; the tree follows.
    adminops::CloseRegistrationResult closeRegistration();

    // ---- Entrant inbox, scanner, status list and update check ----------------------------
    // One tick of the inbox timer: starts a pass over the FTP inbox when the
    // tick is due and an event is open (its transfers on a thread of their
    // own: the window never waits on the network); the status list and the
    // tree follow as it goes. False when no pass started (not due, no event,
    // or a pass still running).
    bool inboxTick();
    // Called while a pass runs, after each status line, and at its start and
    // end (the window redraws the status list and greys the tree).
    void setInboxListener(std::function<void(bool running)> listener) { inboxListener_ = std::move(listener); }
    bool inboxRunning() const { return inboxRunning_; }
    // The check-in by scan of the open event (kept across scans: a scan can
    // be joined to the next one).
    adminops::BarcodeCheckIn &barcodeCheckIn();
    // A scan was handled: a check-in brings the tree up to date.
    void scanHandled(adminops::ScanOutcome outcome);

    // The check-in desk of the open event: loaded (settings, layout, grid)
    // at its first use, by the menu or by a scan; nullptr without an event.
    // The desk's printing and entrant-form hooks come from `deskHooks`.
    checkin::CheckInDesk *checkInDesk();
    bool checkInDeskLoaded() const { return desk_ != nullptr; }
    // Close of the desk window, or the event's close: the desk is unloaded
    // (`deskUnloading` hears of it first).
    void unloadCheckInDesk();
    void setCheckInDeskHooks(std::function<void(checkin::DeskHooks &)> install,
                             std::function<void()> deskUnloading)
    {
        deskHooks_ = std::move(install);
        deskUnloading_ = std::move(deskUnloading);
    }
    // OpenEntrantInTree's look-up: selects the class node, then the
    // entrant's node. Nothing for an empty car number or class.
    enum class EntrantInTree { Nothing, NoClass, Found, NotFound };
    EntrantInTree selectEntrantInTree(const QString &carNumber, const QString &classDes);
    const adminops::StatusList &statusList() const { return status_; }
    void addStatus(const QString &text) { status_.AddTolstStatus(text); }
    // The start-up's update check (online only; nothing without an update
    // site in the settings, APP_SETTINGS "UpdateSite"): started here, it goes
    // on without the window waiting; `done` gets the outcome. A check asked
    // for while one runs is not started (done gets nothing).
    void checkForUpdate(const adminops::UpdateCheckHooks &hooks = {},
                        std::function<void(adminops::UpdateCheckOutcome)> done = {});
    bool updateCheckRunning() const { return updateCheckRunning_; }

    // ---- Report selection ----------------------------------------------------------------
    // The classes and entrants a report of the current print scope covers:
    // the print list (scope 1), the selected entrant's class (scope 2) or
    // the whole event, narrowed by the driver selection (empty: everyone).
    db::DriverFilter reportFilter() const;
    QString classSelectionFormula() const;
    // The driver selection dialog's OK: the built condition and the free
    // box, parsed and bound (never run as typed). False with *error when
    // refused; the previous selection then stays.
    bool setDriverSelection(const adminops::DriverFilterInput &input, const QString &sqlBox, QString *error = nullptr);
    void clearDriverSelection() { driverSelection_.reset(); }
    const std::optional<adminops::DriverSelection> &driverSelection() const { return driverSelection_; }

    AdminState &state() { return state_; }
    const AdminState &state() const { return state_; }
    SettingsProfile &profile() { return profile_; }

    // The text "<command> is not available yet." for commands whose window
    // or operation is not part of this program yet.
    static QString notAvailableText(const QString &command);

private:
    void setStartupMenus();
    void resetToNoEvent();
    void showReopenedEvent();
    void setEventControls(bool open, bool buildTree);

    AdminState state_;
    SettingsProfile profile_;
    ClassDriverTree tree_;
    bool showEmptyClasses_ = true;
    int selectedNode_ = -1;
    QString selectedClass_;
    QString selectedCar_;
    QStringList printList_;
    bool printOptionsEnabled_ = false;
    bool printHintVisible_ = false;
    ActionStates actions_;
    QString caption_;
    QString eventName_;
    QString eventDate_;
    QString barcodeLabel_ = QStringLiteral("NONE");
    QList<RecentEventMenuItem> recent_;
    std::optional<int> inboxInterval_;
    int inboxMinutes_ = 0;
    adminops::StatusList status_;
    std::unique_ptr<FtpWorker> ftp_;
    std::unique_ptr<adminops::EntrantInbox> inbox_;
    bool inboxRunning_ = false;
    std::function<void(bool)> inboxListener_;
    bool updateCheckRunning_ = false;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::unique_ptr<adminops::BarcodeCheckIn> checkIn_;
    std::unique_ptr<checkin::CheckInDesk> desk_;
    std::function<void(checkin::DeskHooks &)> deskHooks_;
    std::function<void()> deskUnloading_;
    QString checkedInClass_;
    QString checkedInNumber_;
    std::optional<adminops::DriverSelection> driverSelection_;
};

} // namespace vm::admin
