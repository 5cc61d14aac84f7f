#pragma once
// VmLive's start-up without its window: the command-line switches, the
// values read from the Event row once (family, runs per course, penalties,
// display flags, whether Announce rows can be marked), the default class
// status banner, the event opened (SQLite file, or a "!" name on the shared
// server; read-only with READONLY), and a ready controller for the window.
// A second copy is refused. Messages go through the message sink.

#include "livecontroller.h"

#include "db/connection.h"
#include "net/uploadqueue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vm::live {

struct LiveSwitches {
    QString commandLine;       // the arguments joined by blanks, as typed
    bool blockClients = false; // "/BLOCKCC" as typed
    bool debug = false;        // "DEBUG" anywhere, any case
    bool readOnly = false;     // "READONLY" anywhere, any case
    bool clear = false;        // the whole command line is "/CLEAR"
    QString baseFolder;        // "DIR=<folder>": the folder as typed; "" for none
};

LiveSwitches ParseLiveSwitches(const QString &commandLine);

// The family and runs per course VmLive derives from Event_Type and
// Event_Style (type 5 runs 4, type 9 runs 2, another type of style 0 runs 3).
struct LiveFamily {
    int family = 0;
    int runsPerCourse = 3;
};
LiveFamily LiveFamilyOfEvent(int eventType, int style, int numRunsPerCourse);

// The banner of an event whose ClassStatuses rows are given: the default
// row's text upper-cased, or "UNOFFICIAL RESULTS (INFORMATIONAL ONLY)".
QString DefaultClassStatusText(const QStringList &defaultTexts);

enum class LiveStartResult {
    Started,
    AlreadyRunning, // "VmLive already running"
    NoEvent,        // cancelled, or no such file: the options are offered, then the end
    OpenFailed      // the event could not be opened or read (message shown)
};

struct LiveSession {
    LiveSwitches switches;
    LiveEventValues event;
    LiveIntakeSettings settings;
    QString caption;
    DbConnection conn;
    std::unique_ptr<UploadQueue> queue; // the program's one upload queue
    std::unique_ptr<LivePublisher> publisher;
    std::unique_ptr<LiveController> controller;
    bool ownsMarker = false;

    ~LiveSession();
    // Stops the polling and the folder watch, closes the database, then
    // gives up the instance marker. Ends nothing but this process's work.
    void close();
};

struct LiveStartHooks {
    // The event file; "" when cancelled.
    std::function<QString()> chooseEvent;
    // The settings of the program (read before the event is chosen).
    std::function<LiveIntakeSettings()> loadSettings;
    // The web site of the upload queue; none: pages are written, not sent.
    std::function<UploadSite()> uploadSite;
    // The publisher for the open event; none: the live page writers.
    std::function<std::unique_ptr<LivePublisher>(LiveSession &)> makePublisher;
    // "100" with DEBUG, before the database opens.
    std::function<void(const QString &)> checkPoint;
};

LiveStartResult StartLive(const QStringList &arguments, const LiveStartHooks &hooks, LiveSession *session);

// Reads the event values from an open event (used by StartLive).
bool ReadLiveEventValues(DbConnection &conn, LiveEventValues *out, QString *error);

} // namespace vm::live
