#pragma once
// Compacting the open event file in place (Utilities "Compact Event File"):
// the compacted copy is written beside the event file as "tmpdb.TMR", the
// previous file is kept as "<event file>.BCK", and the event is opened again.
//
// Guarantees:
// - The event file exists under its own name at every moment: the kept copy
//   is made as a second name of the old file (or a copy of it), and the
//   compacted file then takes the event's name in one rename on the same
//   file system. A failure at any step leaves the event file as it was; the
//   event is never left only as its .BCK.
// - Whatever happens, the event is opened again when it can be (the window
//   never shows an event whose database is closed). Only when that fails is
//   the tree to be cleared (hooks.clearTree).
// - A "!" event on the database server is not a file: nothing is done.

#include <QString>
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

// The scratch file beside an event file.
QString CompactScratchPathFor(const QString &eventFile);

// CompactEventFile on the program's open event.
CompactOutcome CompactEventFile(EventDatabase &event, const CompactHooks &hooks);

} // namespace vm::adminops
