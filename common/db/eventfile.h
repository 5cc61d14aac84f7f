#pragma once
// Backup, compaction and repair of an event file.
//
// Compaction writes a fresh, compacted copy of an event file to a new path
// (the target must not exist). The repair step keeps a byte copy "<file>.BCK"
// of the damaged file, compacts the file and renames the compacted copy over
// the file in one step, so a complete copy of the event exists at every
// moment and the event is never left only as its .BCK. Every copy is written
// in a private folder beside its target and given its name by one rename
// (CopyEventFile, LandFinishedFile): nothing is written through a link or
// another account's file planted at a name.

#include <QString>

namespace vm {

// Compacts `source` into the new file `target`. Shows the engine's error with
// a warning icon and returns false on failure.
bool CompactJetDatabase(const QString &source, const QString &target);
bool CompactDaoDatabase(const QString &source, const QString &target);

// The data folder's "tmpdb.TMR", which the suite leaves alone (compactions
// write their scratch copy in a private folder beside the event).
QString CompactionScratchPath();

// A consistent copy of the SQLite event file `source` (every committed
// transaction up to one moment, none in part) written to the new file
// `copyPath` and flushed to disk. The engine writes it by name, so
// `copyPath` must lie in a folder nobody else can write to (a private
// folder, MakePrivateFolder). The source may be open in other programs,
// which go on storing meanwhile.
bool SnapshotEventFile(const QString &source, const QString &copyPath, QString *error = nullptr);
// A consistent copy of the SQLite event file `source` (SnapshotEventFile)
// given the name `target` (LandFinishedFile): written in a private folder
// beside the target, so the engine never writes through a name another
// account can reach, and put at the target in one rename only when complete.
// Without `replace` nothing at all may be at the target ("Database <target>
// already exists."); with it a plain file or a link there is replaced (never
// followed) and a folder is refused. False, *error naming the file and why,
// *systemError the error number of a failed rename: nothing at the target
// changed.
bool CopyEventFile(const QString &source, const QString &target, bool replace, QString *error = nullptr,
                   int *systemError = nullptr);

// Repairs the file, which must not be open: copies it to "<file>.BCK" (a link
// there is replaced, never followed; a folder there is refused), compacts it
// and puts the compacted copy in its place. Shows the failure
// messages; true when the file was repaired. (BackupEventDatabase in
// db/eventdatabase.h does the same for a file that may be the open event.)
bool RepairEventFile(const QString &path);

} // namespace vm
