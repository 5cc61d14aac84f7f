#pragma once
// Compacting the open event file in place (Utilities "Compact Event File"):
// the event as it was is kept as "<event file>.BCK", the event file itself is
// compacted, and the event is opened again.
//
// Guarantees:
// - The event file is never replaced, renamed or removed: other programs may
//   hold it open (a desk storing runs, another VmAdmin) and go on using it.
//   The kept copy is a consistent copy of the event written as "tmpdb.TMR"
//   in a private folder (".tmpdb-<random>", mode 0700) beside the event and
//   renamed to the .BCK name; then the engine compacts the file where it is,
//   in one transaction under the file's write lock. A desk storing meanwhile
//   waits for the lock as for any other writer; every run it stored, before
//   or after, is in the compacted file. A failure at any step leaves the
//   event file as it was.
// - A scratch folder left by a compaction that ended early or was killed is
//   the question "Backup already exists. Overwrite?" of the next one.
// - Whatever happens, the event is opened again when it can be (the window
//   never shows an event whose database is closed). Only when that fails is
//   the tree to be cleared (hooks.clearTree).
// - A "!" event on the database server is not a file: nothing is done.

#include <QString>
#include <QStringList>
#include <functional>

namespace vm {
class EventDatabase;
}

namespace vm::adminops {

enum class QuestionButtons { YesNo, YesNoCancel };
enum class QuestionAnswer { Yes, No, Cancel };

struct CompactHooks {
    // A question under a title; the window answers with its buttons.
    std::function<QuestionAnswer(const QString &text, const QString &title, QuestionButtons buttons)> ask;
    // A message with an OK button.
    std::function<void(const QString &)> message;
    // The event could not be opened again: the window clears its tree.
    std::function<void()> clearTree;
};

enum class CompactOutcome {
    Compacted,     // "Database Compact Complete"
    NotClosed,     // the event could not be closed: nothing done
    NotAFile,      // a server event
    Cancelled,     // No or Cancel to a question
    CompactFailed, // "An error occurred while attempt to backing up database "
    BackupFailed,  // "Cannot Backup Database: ..."
    ReopenFailed,  // compacted, but "Cannot reopen current database after backup. ..."
};

// The scratch folders left beside an event file.
QStringList CompactScratchLeft(const QString &eventFile);

// CompactEventFile on the program's open event.
CompactOutcome CompactEventFile(EventDatabase &event, const CompactHooks &hooks);

} // namespace vm::adminops
