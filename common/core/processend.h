#pragma once
// Ending a program of the suite that is running on this machine (the
// announcer before it is started again, the updater before its file is
// replaced).
//
// KillProcess(program):
// 1. When the program holds its instance marker (VmMon/<marker>), a shutdown
//    request is made beside it (the marker name + "-sdn", created
//    exclusively, never through a link) and the marker's lock is awaited:
//    the program closes its event and lets go of the lock by itself.
// 2. Then every process that is still running and is that program is ended:
//    a process of this user whose executable (/proc/<pid>/exe) is exactly
//    <program folder>/<program>. It gets time to finish on its own once it
//    let go of its lock, then SIGTERM, then SIGKILL. The process is held
//    through a pidfd while it is checked and signalled, so a number that was
//    handed to another process in between is never signalled.
// Never ended: the calling process, another user's process, a program of the
// same name in another folder, and a program whose name only ends like it
// ("MyVmAnnounce" for "VmAnnounce").

#include <QList>
#include <QString>

namespace vm {

struct ProcessEndOptions {
    // The folder the program runs from; empty: the folder of the shipped
    // programs (DataFolder::shippedFolder()).
    QString folder;
    // How long the marker's lock may stay held after the request.
    int lockWaitMs = 10000;
    // How long a process that let go of its lock may take to end by itself
    // (the marker's shutdown notice stays up for five seconds).
    int exitWaitMs = 8000;
    // How long after SIGTERM before SIGKILL.
    int termWaitMs = 3000;
};

struct ProcessEndReport {
    bool requested = false;  // a shutdown request was made
    bool lockReleased = false; // the marker's lock went after the request
    int found = 0;           // processes of the program found after the wait
    int signalled = 0;       // of them, ended by a signal
    int stillRunning = 0;    // not ended in the end
};

// The process ids of this user's processes running `executable` (an absolute
// path, compared exactly), the calling process left out.
QList<qint64> ProcessesRunning(const QString &executable);

// Ends the running program (see above). Does nothing for an empty name or a
// name with a folder part.
ProcessEndReport KillProcess(const QString &program, const ProcessEndOptions &options = {});

} // namespace vm
