#pragma once
// The File menu of VmAdmin's main window: opening an event (Open, the
// recent items), a new event from its type, the event's configuration,
// backup, import, split and join, and starting the timing desk on the open
// event. Opening and closing themselves are the session's (adminsession.h);
// these are the commands around them. A File command that comes later
// belongs here.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vm::config {
class EventConfigController;
}

namespace vm::admin {

class AdminSession;

// The type of a new event as chosen (from the picker's answer or the
// built-in list of the clicked New item).
struct NewEventType {
    int code = 0;
    QString baseFile;
    QString typeName;
};

// A program of the suite to start: its path and arguments.
struct ProgramCommand {
    QString program;
    QStringList arguments;
};

class EventCommands {
public:
    explicit EventCommands(AdminSession &session);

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
    // An event made without questions (the registration service's event):
    // the open event is closed, the file made from the base file (empty:
    // chosen by the type code) and opened, its settings loaded and the
    // window shown for it. On failure "error creating event...." and the
    // window shows no event. True when the new event is open.
    bool CreateNewEvent(int typeCode, const QString &path, const QString &baseFile);
    // After the configuration window: any tag but "2" shows the configured
    // event; "2" keeps it open only when no event was open before.
    void finishNewEvent(const QString &configTag);
    // A cancelled New Event: reopens the event open before, or shows none.
    void cancelNewEvent();

    // ---- Configuration -------------------------------------------------------------------
    // What the event configuration window works on: the open event, the
    // program's profile and the web folder of the data folder.
    std::unique_ptr<config::EventConfigController> configController();
    // The configuration window closed over an open event: the window's
    // settings read again from the Event row.
    void eventConfigured();

    // ---- Files -----------------------------------------------------------------------------
    // File > Backup: a compacted copy of the open event written to `target`
    // and the event opened again. A target that is the event itself is
    // refused ("Cannot backup on top of current event" for the same text,
    // "You are attempting to back up on top of your original database" when
    // only the letter case differs); an existing target is replaced only
    // after "Backup already exists. Overwrite?" and only once the new copy is
    // complete, so a failed backup leaves the old one as it was. False (and
    // "Backup NOT completed!") when no copy was written.
    bool backupEventFile(const QString &target);
    // File > Import: refused without an event or with entrants.
    bool importAllowed();
    // File > Create from MSR: whether the registration service's file is
    // shipped (without it "Cannot find MSRApi file, cannot directly import
    // from MSR" is shown).
    bool registrationServicePresent() const;
    // File > Split/Join: the classes that may be split off (index-only
    // classes are not).
    QStringList splitClasses() const;
    // File > Start Timing Desk: the desk beside this program, given the open
    // event so it opens it without asking.
    ProgramCommand timingDeskCommand() const;

private:
    AdminSession &s_;
};

} // namespace vm::admin
