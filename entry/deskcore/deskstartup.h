#pragma once
// The timing desk's start-up without its window: the command line, the
// settings profile, the event choice and connection, and the Event row read
// into the desk's event settings. Each step answers with an outcome; the
// window shows the matching message and ends the program where one says so.

#include "recording/deskevent.h"
#include "timerlink/deskprofile.h"
#include "timerlink/desksettings.h"

#include "db/connection.h"
#include "db/eventdatabase.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vm
{

inline const char *const kDeskTitle = "VmEntry";

// "VmEntry" and the build's version, as every program's caption shows it
// (core/buildversion.h).
QString DeskTitleWithVersion();

// The switches of the command line. On Linux each argument is one switch:
// "/PORT=<n or device>" and "/TIMER=<side>" in any case; "/V35" as the whole
// command line turns the start-up trace on. Other arguments are ignored.
struct DeskCommandLine {
    bool empty = true; // no switch (an event named by "EVENT=" is no switch)
    bool trace = false;
    QString eventName; // "EVENT=<file or !name>": the event to open without asking
    QString port; // the "/PORT=" value; empty when none
    QString side; // the "/TIMER=" value; empty when none
    bool hasSide = false;
};
DeskCommandLine ParseDeskCommandLine(const QStringList &arguments);

// The timer port start-up hands the port opening: the "/PORT=" value (0:
// none, the profile's JACComPort stays and is opened); with other switches
// but no port, "1"; with no switches, none (the profile's JACComPort is used).
QString TimerPortSwitch(const DeskCommandLine &cmd);

enum class StartupOutcome { Ready, MissingProfile, NoEvent, CannotConnect, NotAnEvent, RallyCross, BadEvent };

// The texts of the outcomes that end the program with a message.
QString StartupMessage(StartupOutcome outcome);

// What start-up read from the Event row beside the scoring rules.
struct DeskEventInfo {
    QString name; // Event_Name with CR LF as one blank
    QString date; // Event_Date, empty when null
    QString curHeat = QStringLiteral("1");
    bool hasEventRow = false;
    int maxRuns = 8;
};

class DeskStartup
{
public:
    DeskStartup();

    // Steps up to the profile: defaults, then the profile "<data>/VmEntry.ECF".
    StartupOutcome readProfile(const QString &profilePath);
    // The event the user chose: a "!" name is a server event, anything
    // else must be an existing file.
    StartupOutcome openEvent(const QString &chosen);
    // Reads the Event row (refuses RallyCross).
    StartupOutcome readEvent();

    DeskSettings settings;
    DeskEvent event;
    DeskEventInfo info;
    // "MIRB", "Farholt" or empty (the ordinary edition): the profile line
    // "Edition=<text>", read once at start-up.
    QString edition;
    EventLocation location;
    // Why the chosen file is no event (NotAnEvent): "Cannot open event
    // <name>: <what it lacks>".
    QString refusal;
    DbConnection conn;
    std::unique_ptr<DeskProfile> profile;
};

} // namespace vm
