#pragma once
// VmStartAnnounce: ends the running announcer and starts it again.
//
// Every argument but "/KILL" is passed on to VmAnnounce behind its start
// switch "/VmStartAnnounce", as a list of arguments (no shell reads them).
// With "/KILL" (any case) the announcer is only ended. The announcer is the
// program VmAnnounce beside VmStartAnnounce; it is ended through
// KillProcess (core/processend.h), which asks it through its instance
// marker first and never touches another program.

#include "core/processend.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vm::tools {

struct StartAnnounceCall {
    bool killOnly = false;   // "/KILL" was given
    QStringList announceArgs; // what VmAnnounce is started with
};

StartAnnounceCall ParseStartAnnounceArgs(const QStringList &args);

struct StartAnnounceContext {
    // The folder of VmAnnounce; empty: the folder of the programs.
    QString folder;
    ProcessEndOptions ending;
    // Starts the program detached with the arguments; default QProcess.
    std::function<bool(const QString &program, const QStringList &args)> start;
    // A line for the user (stderr by default).
    std::function<void(const QString &)> say;
};

// The whole run of VmStartAnnounce; its exit code (0: done).
int RunStartAnnounce(const QStringList &args, StartAnnounceContext context = {});

} // namespace vm::tools
