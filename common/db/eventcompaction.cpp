// Compacting the open event file.
#include "db/eventcompaction.h"

#include "core/safefile.h"
#include "db/eventcopy.h"
#include "db/eventdatabase.h"
#include "db/eventfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vm::adminops {

namespace {

QString backupFailure(int err)
{
    return QStringLiteral("Cannot Backup Database: ") + QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral("(")
           + (err >= 0 ? QStringLiteral(" ") : QString()) + QString::number(err) + QStringLiteral(")");
}

// The scratch folder's name: hidden, a random part after it.
QString scratchPrefix()
{
    return QStringLiteral(".tmpdb-");
}

// The file inside the scratch folder.
QString scratchFileIn(const QString &folder)
{
    return folder + QStringLiteral("/tmpdb.TMR");
}

} // namespace

QStringList CompactScratchLeft(const QString &eventFile)
{
    return PrivateFoldersLeft(QFileInfo(eventFile).absolutePath(), scratchPrefix());
}

CompactOutcome CompactEventFile(EventDatabase &event, const CompactHooks &hooks)
{
    auto message = [&](const QString &t) {
        if (hooks.message)
            hooks.message(t);
    };
    auto ask = [&](const QString &t, const QString &title, QuestionButtons b) {
        return hooks.ask ? hooks.ask(t, title, b) : QuestionAnswer::No;
    };
    const QString path = event.currentEventFile();
    if (event.location().isServer())
        return CompactOutcome::NotAFile;
    if (!event.CloseEventDatabase())
        return CompactOutcome::NotClosed;

    // Opens the event again; on failure the window clears its tree.
    auto reopen = [&]() {
        if (event.OpenEventDatabase(path))
            return true;
        message(QStringLiteral("Cannot reopen current database after backup. Reopen database from menu."));
        if (hooks.clearTree)
            hooks.clearTree();
        return false;
    };

    // A scratch folder left by an earlier compaction that ended early or was
    // killed.
    for (const QString &left : CompactScratchLeft(path)) {
        if (ask(QStringLiteral("Backup already exists. Overwrite?"), QStringLiteral("Attention!"),
                QuestionButtons::YesNoCancel)
            != QuestionAnswer::Yes) {
            reopen();
            return CompactOutcome::Cancelled;
        }
        if (!RemovePrivateFolder(left)) {
            message(backupFailure(EACCES));
            reopen();
            return CompactOutcome::BackupFailed;
        }
    }

    // The kept copy: the event as it is now, written whole into a private
    // folder beside the event (nobody else can plant a link there) while
    // other programs may go on storing.
    QString error;
    const QString folder = MakePrivateFolder(QFileInfo(path).absolutePath(), scratchPrefix(), &error);
    const QString scratch = scratchFileIn(folder);
    if (folder.isEmpty() || !SnapshotEventFile(path, scratch, &error)) {
        message(error);
        message(QStringLiteral("An error occurred while attempt to backing up database "));
        RemovePrivateFolder(folder);
        reopen();
        return CompactOutcome::CompactFailed;
    }

    const QString bck = path + QStringLiteral(".BCK");
    struct stat st;
    if (::lstat(QFile::encodeName(bck).constData(), &st) == 0) {
        if (ask(QStringLiteral("Backup already exists.  Overwrite?"), QString(), QuestionButtons::YesNo)
            != QuestionAnswer::Yes) {
            reopen();
            return CompactOutcome::Cancelled;
        }
        // A folder there cannot be replaced: said so below, as a failed
        // rename. A link or a file is replaced, never followed or written.
    }
    int err = 0;
    if (!LandFinishedFile(scratch, bck, true, &error, &err)) {
        message(error); // names the kept copy's file and why
        message(backupFailure(err));
        reopen();
        return CompactOutcome::BackupFailed;
    }
    RemovePrivateFolder(folder);

    if (!CompactEventFileInPlace(path, &error)) {
        message(error);
        message(QStringLiteral("An error occurred while attempt to backing up database "));
        reopen();
        return CompactOutcome::CompactFailed;
    }
    if (!reopen())
        return CompactOutcome::ReopenFailed;
    message(QStringLiteral("Database Compact Complete"));
    return CompactOutcome::Compacted;
}

} // namespace vm::adminops
