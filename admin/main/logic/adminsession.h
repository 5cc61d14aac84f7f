#pragma once
// What every menu area of VmAdmin's main window shares: the program-wide
// state that start-up sets, the open event (opening, closing, its settings
// and the controls that follow it), the class and driver tree with the
// selection, the status list and what each menu item and control shows.
// The menu areas (eventcommands.h, utilitycommands.h, printcommands.h,
// registrationcommands.h, mastercommands.h) work on this; AdminController
// is this session with its areas. Every message goes through the core's
// message sink.

#include "actionstates.h"
#include "entrants/classdrivertree.h"
#include "entrants/manufacturers.h"
#include "ops/statuslist.h"
#include "printing/printsettings.h"

#include "core/profile.h"
#include "core/recentevents.h"
#include "db/stores/driver/drivercolumns.h"

#include <QString>
#include <QStringList>

namespace vm {
class DbConnection;
class EventDatabase;
class MasterDatabase;
}

namespace vm::db {
struct DriverRecord;
}

namespace vm::admin {

// The profile section of the program's own settings.
inline const QString kAppSettings = QStringLiteral("APP_SETTINGS");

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
    // The print windows' shared settings: report kind, class scope, the
    // last report and destination, the driver criteria, the challenge limits.
    printing::PrintSettings print;
    QString checkInColumn = col::Driver::Dr_CheckIn;
    int maxRunIndex = 6;
    int maxCourseIndex = 1;
    bool sqlLogOn = false;
    QString edition; // the installation's edition word ("MIRB" or empty)
    bool online = false; // the start-up's online test found the machine online
};

// What start-up asks of the program after the headless steps.
enum class StartupEnd {
    Ready,         // the window works; an event may be open
    EndProgram,    // the master database did not open, or a bad event-type line
    StoppedEarly,  // the event-type list deciphered to nothing: menus stay off
};

class AdminSession {
public:
    AdminSession();
    virtual ~AdminSession();
    AdminSession(const AdminSession &) = delete;
    AdminSession &operator=(const AdminSession &) = delete;

    // ---- Start-up ---------------------------------------------------------------------
    // Steps of the start-up that need no window: defaults, the profile
    // (`profilePath`), the master database, the scanner setting, the
    // event-type list and the menus' first state. The event named on the
    // command line is opened by openCommandLineEvent() afterwards.
    StartupEnd startUp(const QString &profilePath);
    // Opens the command line's event; on failure shows "Could not open event
    // file "<path>"" and goes on with no event.
    void openCommandLineEvent(const QString &path);

    // ---- The event --------------------------------------------------------------------
    // Makes the file the open event and brings the window's state into line
    // with it. False when its folder is not writable (no message; the open
    // event stays) or the database does not open (the database's message
    // names the file and the reason, and is the only one).
    bool OpenEvent(const QString &path);
    // After a failed OpenEvent: the message for the caller to show, <what>
    // "<path>": <reason>, with the caller's words; empty when the open
    // reported a file that is not an event (its one message said why).
    QString openFailureText(const QString &what) const;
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
    // After the event file was closed and opened again under the window
    // (compaction, backup, a lock change): the window shows the event as it
    // is now, or no event when it did not open again.
    void showReopenedEvent();
    // The window shows no event (its controls off, no tree, the program's
    // caption); the event's database is left as it is.
    void resetToNoEvent();
    // The refresh button: the event's database closed and opened again.
    void reconnectEvent();
    // The program's event and master databases: the menu areas reach them
    // only through these.
    EventDatabase &eventDatabase() const;
    MasterDatabase &masterDatabase() const;
    // The open event's connection; nullptr without an open event. Windows
    // opened over the event get it from here.
    DbConnection *eventConnection() const;
    // The master database's connection; nullptr while it is not open.
    DbConnection *masterConnection() const;
    // The open event's type family (0 without an event).
    int eventFamily() const;

    // ---- Tree and selection -----------------------------------------------------------------
    ClassDriverTree &tree() { return tree_; }
    // RefreshDriverTree: an entrant copied into the event gets its node in the tree.
    void RefreshDriverTree(const QString &classDes, const QString &carNumber, const QString &name)
    {
        tree_.AddDriverNode(classDes, carNumber, name);
    }
    bool showEmptyClasses() const { return showEmptyClasses_; }
    void setShowEmptyClasses(bool on);
    // Told "Reading <class>" as a rebuild of the tree reaches each class.
    void setTreeProgress(std::function<void(const QString &)> progress) { treeProgress_ = std::move(progress); }
    // ReadSelectedNode: the node's index, class and car number.
    void selectNode(int index);
    int selectedNode() const { return selectedNode_; }
    // The selected node is an entrant's (not a class's or a category's).
    bool driverNodeSelected() const;
    const QString &selectedClass() const { return selectedClass_; }
    const QString &selectedCarNumber() const { return selectedCar_; }
    // The class a node stands for ("" for a category); the car number of a
    // driver node ("" for any other).
    QString GetNodeClass(int index) const;
    QString GetNodeCarNumber(int index) const;
    // The tree read again from the event (after a dialog changed classes).
    void refreshTree();
    // The tree read again with the class node of `designation` as the
    // selected node (a class whose status changed).
    void refreshTreeAtClass(const QString &designation);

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
    // OpenEntrantInTree's look-up: selects the class node, then the
    // entrant's node. Nothing for an empty car number or class.
    enum class EntrantInTree { Nothing, NoClass, Found, NotFound };
    EntrantInTree selectEntrantInTree(const QString &carNumber, const QString &classDes);
    // The driver node of a class and car number selected (after a scan
    // checked the entrant in). False when the tree has no such node.
    bool selectDriverNode(const QString &classDes, const QString &carNumber);

    // ---- Menus, captions and the status list -------------------------------------------------
    const ActionStates &actions() const { return actions_; }
    ActionStates &actions() { return actions_; }
    const QString &caption() const { return caption_; }
    const QString &eventName() const { return eventName_; }
    const QString &eventDate() const { return eventDate_; }
    const QString &barcodePortLabel() const { return barcodeLabel_; }
    void setBarcodePortLabel(const QString &label) { barcodeLabel_ = label; }
    const QList<RecentEventMenuItem> &recentItems() const { return recent_; }
    void addRecentEventMenus();
    const adminops::StatusList &statusList() const { return status_; }
    void addStatus(const QString &text) { status_.AddTolstStatus(text); }

    // Builds the manufacturer lists in memory from the rows the master
    // database holds; false when a kind's rows were not read.
    bool loadManufacturerLists() { return makers_.LoadManufacturerLists(masterDatabase()); }

    AdminState &state() { return state_; }
    const AdminState &state() const { return state_; }
    SettingsProfile &profile() { return profile_; }
    const SettingsProfile &profile() const { return profile_; }
    // An APP_SETTINGS value of the profile (empty when missing).
    QString appSetting(const QString &key) const;

    // The text "<command> is not available yet." for commands whose window
    // or operation is not part of this program yet.
    static QString notAvailableText(const QString &command);

protected:
    // Closing the program: the event and the master database closed. False
    // when the event cannot be closed.
    bool closeDatabases();
    // What the menu areas keep about the open event: told when an event was
    // opened (its settings are loaded), when the window's event controls
    // are set, and when the window shows no event any more.
    virtual void eventOpened() {}
    virtual void eventControlsSet(bool /*open*/) {}
    virtual void eventGone() {}

private:
    void setStartupMenus();
    void setEventControls(bool open, bool buildTree);

    AdminState state_;
    SettingsProfile profile_;
    ClassDriverTree tree_;
    bool showEmptyClasses_ = true;
    std::function<void(const QString &)> treeProgress_;
    int selectedNode_ = -1;
    QString selectedClass_;
    QString selectedCar_;
    ActionStates actions_;
    QString caption_;
    // Why the last OpenEvent failed when it showed nothing itself; empty
    // when it succeeded or reported its failure.
    QString openFailure_;
    QString openFailurePath_;
    QString eventName_;
    QString eventDate_;
    QString barcodeLabel_ = QStringLiteral("NONE");
    QList<RecentEventMenuItem> recent_;
    adminops::StatusList status_;
    // The manufacturer lists in memory, built at every event open.
    ManufacturerLists makers_;
};

// The window's caption: the program's, then " - " and the event's name when
// it has one.
QString EventCaption(const QString &eventName);

} // namespace vm::admin
