#pragma once
// VmAdmin's start-up with its window: the command line, the main window and
// its wait box, the headless start-up steps, the scanner port and the event
// named on the command line.

#include "admincontroller.h"
#include "adminstartup.h"
#include "frmmain.h"

#include <QStringList>
#include <memory>

namespace vm::admin {

struct AdminLaunch {
    std::unique_ptr<AdminController> controller;
    std::unique_ptr<FrmMain> window;
    AdminCommandLine commandLine;
    bool endProgram = false; // start-up ended the program (its message was shown)
};

// Runs the start-up; the window is shown. `profilePath`: the settings
// profile ("<data folder>/VmAdmin.ECF").
AdminLaunch LaunchAdmin(const QStringList &arguments, const QString &profilePath);

// The start-up's menu step: entrants open in the entrant window on its
// first page and the print option is "Entrants" (the recent-event items
// were built by the controller's start-up).
void InitMainMenus(FrmMain &window);

} // namespace vm::admin
