#pragma once
// VmUpdateSwap: puts the updater's new file in place. The updater cannot
// replace its own program while it runs; it leaves the new one as
// "VmUpdate.new" beside itself and starts VmUpdateSwap with "/velmar".
//
// - Without "/velmar" among its arguments nothing is done. No other argument
//   is read: no path comes from the command line.
// - The folder is VmUpdateSwap's own. A running updater of that folder is
//   ended first (KillProcess).
// - "VmUpdate.new" is taken only when it is a regular file of this user with
//   one name (opened without following a link, checked on the opened file);
//   "VmUpdate" is replaced only when it is such a file or absent.
// - The bytes read become a new file made exclusively in the folder (mode
//   0755), flushed, and renamed onto "VmUpdate" in one step: the old updater
//   stays until the new one is in place. Then "VmUpdate.new" is removed.
// - The temporary file is named ".VmUpdate.tmp<16 hexadecimal digits>"; one
//   a killed VmUpdateSwap left is removed at its next start with "/velmar",
//   before anything else (plain files of this user only).

#include "core/processend.h"

#include <QString>
#include <QStringList>

namespace vm::tools {

enum class SwapOutcome {
    Swapped,
    NoSwitch,      // started without "/velmar"
    NoNewFile,     // nothing to put in place
    RefusedNew,    // the new file is a link, folder, another user's file...
    RefusedTarget, // what stands at "VmUpdate" is no plain file of this user
    StillRunning,  // the updater could not be ended
    Failed,        // the new file could not be put in place (old one kept)
};

struct SwapResult {
    SwapOutcome outcome = SwapOutcome::Failed;
    QString text; // what the user is told
};

QString UpdaterName();        // "VmUpdate"
QString UpdaterNewFileName(); // "VmUpdate.new"

// Removes the temporary files a killed VmUpdateSwap left in `folder` (empty:
// its own); the names removed.
QStringList RemoveSwapTemporaries(const QString &folder = {});

// folder: empty for VmUpdateSwap's own folder (tests give one).
SwapResult SwapUpdater(const QStringList &args, const QString &folder = {}, const ProcessEndOptions &ending = {});

} // namespace vm::tools
