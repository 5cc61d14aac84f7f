// Compacting the open event file.
#include "compaction.h"

#include "db/eventdatabase.h"
#include "db/eventfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vm::adminops {

namespace {

QString backupFailure(int err)
{
    return QStringLiteral("Cannot Backup Database: ") + QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral("(")
           + (err >= 0 ? QStringLiteral(" ") : QString()) + QString::number(err) + QStringLiteral(")");
}

// The kept copy as a second name of the old file; a copy where the file
// system has no hard links.
int keepCopy(const QString &file, const QString &bck)
{
    const QByteArray from = QFile::encodeName(file);
    const QByteArray to = QFile::encodeName(bck);
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int err = errno;
    if (err == EEXIST || err == ENOENT || err == EACCES || err == EROFS)
        return err;
    QFile src(file);
    return src.copy(bck) ? 0 : (err ? err : EIO);
}

} // namespace

QString CompactScratchPathFor(const QString &eventFile)
{
    return QFileInfo(eventFile).absoluteDir().filePath(QStringLiteral("tmpdb.TMR"));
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

    const QString scratch = CompactScratchPathFor(path);
    while (QFileInfo::exists(scratch)) {
        if (ask(QStringLiteral("Backup already exists. Overwrite?"), QStringLiteral("Attention!"),
                QuestionButtons::YesNoCancel)
            != QuestionAnswer::Yes) {
            reopen();
            return CompactOutcome::Cancelled;
        }
        if (!QFile::remove(scratch)) {
            message(backupFailure(EACCES));
            reopen();
            return CompactOutcome::BackupFailed;
        }
    }
    if (!CompactJetDatabase(path, scratch)) {
        message(QStringLiteral("An error occurred while attempt to backing up database "));
        QFile::remove(scratch);
        reopen();
        return CompactOutcome::CompactFailed;
    }

    const QString bck = path + QStringLiteral(".BCK");
    if (QFileInfo::exists(bck)) {
        if (ask(QStringLiteral("Backup already exists.  Overwrite?"), QString(), QuestionButtons::YesNo)
            != QuestionAnswer::Yes) {
            reopen();
            return CompactOutcome::Cancelled;
        }
        if (!QFile::remove(bck)) {
            message(backupFailure(EACCES));
            reopen();
            return CompactOutcome::BackupFailed;
        }
    }
    if (const int err = keepCopy(path, bck)) {
        message(backupFailure(err));
        reopen();
        return CompactOutcome::BackupFailed;
    }
    // The journal files belong to the old file, now the kept copy.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        message(backupFailure(err));
        reopen();
        return CompactOutcome::BackupFailed;
    }
    if (!reopen())
        return CompactOutcome::ReopenFailed;
    message(QStringLiteral("Database Compact Complete"));
    return CompactOutcome::Compacted;
}

} // namespace vm::adminops
