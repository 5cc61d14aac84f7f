#pragma once
// What VmUtils does to an event, without its window: compact it, back it up
// and export it. An event is named as the programs name it: a file path, or
// a name carrying "!" for a database on the shared server.
//
// - Compact: an event file is compacted as VmAdmin compacts it (the old file
//   kept as "<file>.BCK", the compacted copy put in its place in one rename:
//   the event is never left only as its .BCK); a server event has its
//   tables rebuilt by the server.
// - Backup: a whole copy of the event on the same engine under a new name
//   (a file beside it, or another server database); an existing one is
//   never written over.
// - Export: the event copied to the other engine (file -> server database,
//   server database -> file); the target must not exist.

#include "db/eventcompaction.h"

#include <QString>

namespace vm::tools {

struct UtilsResult {
    bool ok = false;
    QString text; // for the status list
};

// The target a backup or export is offered by default.
QString DefaultBackupName(const QString &eventName);
QString DefaultExportName(const QString &eventName);

UtilsResult CompactEvent(const QString &eventName, const adminops::CompactHooks &hooks);
UtilsResult BackupEvent(const QString &eventName, const QString &targetName);
UtilsResult ExportEvent(const QString &eventName, const QString &targetName);

} // namespace vm::tools
