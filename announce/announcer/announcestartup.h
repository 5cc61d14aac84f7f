#pragma once
// VmAnnounce's start-up without its window: refuses a second copy and a
// start without the start switch, reads the settings file, opens the event
// (SQLite file, or a "!" name on the shared MariaDB server; read-only with
// READONLY), reads the event values, seeds DrStatus, and hands a ready
// controller to the window. Messages go through the message sink.

#include "announcecontroller.h"
#include "announcesettings.h"

#include "db/connection.h"
#include "db/eventdatabase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vm::announcer {

enum class StartResult {
    Started,
    AlreadyRunning, // "VmAnnounce already running"
    NoStartSwitch,  // "Please start the Announce Program from VmStartAnnounce"
    NoEvent,        // no event chosen, or the file does not exist: no message
    OpenFailed      // the event could not be opened (message shown)
};

struct AnnouncerSession {
    AnnounceSwitches switches;
    AnnounceSettings settings;
    bool settingsFound = false;
    QString eventName;
    QString caption; // the main window's caption; empty: the window keeps its own ("VmAnnounce")
    DbConnection conn;
    DbConnection master;
    std::unique_ptr<AnnounceController> controller;

    ~AnnouncerSession();
    // Stops the controller and closes the database, then the instance marker.
    void close();
};

// The program's start-up. chooseEvent is asked for the event when the
// command line names none ("EVENT=<name>"); it returns "" when cancelled.
// claimed runs as soon as this copy holds its instance marker (so a
// shutdown request can be served while a start-up message waits).
StartResult StartAnnouncer(const QStringList &arguments, const std::function<QString()> &chooseEvent,
                           AnnouncerSession *session, const std::function<void()> &claimed = {});

// The event connection (read-only with readOnly). With debug its check
// points "100" to "106" show ("103 , database path = <file>" and "104" for a
// file event only); a server event first says "MYSQL!!!!!" with or without
// debug. A connection that cannot be opened comes back closed with the reason.
OpenResult OpenAnnounceConnection(const QString &fileName, const EventLocation &where, bool readOnly, bool debug);

// The first start step alone: false when another copy holds the marker.
bool ClaimAnnouncerInstance();

} // namespace vm::announcer
