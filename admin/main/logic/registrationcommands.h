#pragma once
// The registration side of VmAdmin's main window: the Check List and
// Co-drivers menus and what runs beside them while registration is open —
// class statuses (the menu and the tree's right-click popup), the check-in
// desk and check-in by scan, close registration, the no-shows' aftermath,
// co-driver numbers and the entrant inbox pass on the window's timer.
// A command of these menus that comes later belongs here.

#include "ops/barcodecheckin.h"
#include "ops/closeregistration.h"
#include "ops/entrantinbox.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace vm {
class FtpWorker;
}

namespace vm::admin {

class AdminSession;

// One item of a class's status popup: numbered from 1 in the stored order
// of the statuses, ticked for the class's status (or the default status
// when the class has none).
struct StatusMenuItem {
    int number = 0;
    QString text;
    bool ticked = false;
};

class RegistrationCommands {
public:
    explicit RegistrationCommands(AdminSession &session);
    ~RegistrationCommands();
    RegistrationCommands(const RegistrationCommands &) = delete;
    RegistrationCommands &operator=(const RegistrationCommands &) = delete;

    // ---- Class statuses ----------------------------------------------------------------------
    // The right-click popup of a node: the items for the class whose
    // designation starts the node's text; empty (no popup) for a node that
    // names no class, or an event without class statuses.
    QVector<StatusMenuItem> PickClassStatus(int node);
    // The chosen item: the class takes the status, the display programs are
    // told to show the class again, and the tree shows its new colour.
    bool chooseClassStatus(int node, int number);

    // ---- Check List and Co-drivers ---------------------------------------------------------
    // Check List > Close Registration on the open event: the bump map of the
    // settings, the event's own score method; the tree follows.
    adminops::CloseRegistrationResult closeRegistration();
    // Move No-Shows closed after it removed entries: the event is read
    // again from its file.
    void noShowsRemoved();
    // Co-drivers > Auto-correct: asks "Auto-correct co-driver's numbers?
    // (100+)" and links the pairs of the open event.
    void correctCoDriverNumbers();
    // Links the co-driver pairs of the open event without asking (before the
    // grid-sheet print window opens).
    void linkCoDriverNumbers();

    // ---- Entrant inbox ---------------------------------------------------------------------
    // The entrant-inbox timer: nullopt leaves it as it is, 0 stops it.
    std::optional<int> inboxIntervalMs() const { return inboxInterval_; }
    // The configuration window's OK set a new inbox timer: it runs from now.
    void setInboxTimer(int intervalMs, std::optional<int> minutes);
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

    // ---- Check-in ----------------------------------------------------------------------------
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

    // ---- What the session tells ------------------------------------------------------------
    // An event was opened: a new inbox for it (unless a pass still runs)
    // and the inbox timer from the profile's LoadFTPEntrantsMins.
    void eventOpened();
    // No event any more: the inbox (unless a pass still runs) and the desk go.
    void eventGone();
    // The program closes: the inbox timer stops.
    void programClosing() { inboxInterval_ = 0; }

private:
    AdminSession &s_;
    std::optional<int> inboxInterval_;
    int inboxMinutes_ = 0;
    std::unique_ptr<FtpWorker> ftp_;
    std::unique_ptr<adminops::EntrantInbox> inbox_;
    bool inboxRunning_ = false;
    std::function<void(bool)> inboxListener_;
    std::unique_ptr<adminops::BarcodeCheckIn> checkIn_;
    std::unique_ptr<checkin::CheckInDesk> desk_;
    std::function<void(checkin::DeskHooks &)> deskHooks_;
    std::function<void()> deskUnloading_;
    QString checkedInClass_;
    QString checkedInNumber_;
};

} // namespace vm::admin
