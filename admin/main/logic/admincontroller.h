#pragma once
// VmAdmin's main window without its window: the session every menu area
// shares (adminsession.h: program state, the open event, the tree and its
// selection, menus and captions) with one controller per menu area:
//
//   events()        File: open, new, configure, backup, import, split/join,
//                   the timing desk                      (eventcommands.h)
//   utilities()     File > Utilities and the update check (utilitycommands.h)
//   print()         Print, the print list, report selection (printcommands.h)
//   registration()  Check List, Co-drivers, check-in, the entrant inbox
//                                                         (registrationcommands.h)
//   master()        Master                                (mastercommands.h)
//
// A new menu command goes to the area of its menu; a new menu gets an area
// of its own beside these. The window draws this state after every command
// and shows the dialogs the commands ask for; what a dialog opened over the
// event needs comes from here, never from the databases directly.

#include "adminsession.h"
#include "eventcommands.h"
#include "mastercommands.h"
#include "printcommands.h"
#include "registrationcommands.h"
#include "utilitycommands.h"

#include "timeeditsession.h"

#include <functional>
#include <memory>

namespace vm::entrantform {
struct EntrantFormSetup;
}

namespace vm::admin {

class AdminController : public AdminSession {
public:
    AdminController();
    ~AdminController() override;

    EventCommands &events() { return *events_; }
    UtilityCommands &utilities() { return *utilities_; }
    PrintCommands &print() { return *print_; }
    const PrintCommands &print() const { return *print_; }
    RegistrationCommands &registration() { return *registration_; }
    const RegistrationCommands &registration() const { return *registration_; }
    MasterCommands &master() { return *master_; }
    // Shows a print window (report kind, class scope, modal); the main
    // window sets it, the entrant form and the time editors use it.
    std::function<void(int kind, int classScope, bool modal)> openPrintWindow;

    // Closing the window: false (the window stays) when the event cannot be
    // closed; else the databases are closed and the inbox timer stops.
    bool shutDown();

    // ---- What windows opened over the event work with ------------------------------------
    // The time editors: the open event's connection and scoring rules (read
    // only while the event is locked here), its name and the first course.
    // The connection is null without an open event.
    TimeEditContext timeEditContext() const;
    // Which time editor the tree opens: a Motorkhana event edits all its
    // tests in one list, any other event its courses.
    bool editsAllTestsInOneList() const;
    // The scoring rules a dialog that changes runs works under.
    ScoringRules editRules() const;
    // The entrant form over the open event: its settings, the program's
    // state (read-only, first page), the tree and the entrant push setting.
    entrantform::EntrantFormSetup entrantFormSetup();
    // The entry defaults window's course names (the event's, or "Course 1"
    // and "Course 2" without an event) and the event's style.
    QString courseName(int course) const;
    int eventStyle() const;

protected:
    void eventOpened() override;
    void eventControlsSet(bool open) override;
    void eventGone() override;

private:
    std::unique_ptr<EventCommands> events_;
    std::unique_ptr<UtilityCommands> utilities_;
    std::unique_ptr<PrintCommands> print_;
    std::unique_ptr<RegistrationCommands> registration_;
    std::unique_ptr<MasterCommands> master_;
};

} // namespace vm::admin
