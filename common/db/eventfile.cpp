#include "db/eventfile.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "db/connection.h"
#include "db/sqlexecutor.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

bool fileCopyFailed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Anything at all at the name, a dangling link included.
bool somethingAt(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The private folder a copy to `target` is made in: hidden, named after the
// target, so one left by a killed program is recognised as such.
QString copyFolderPrefix(const QString &target)
{
    return QLatin1Char('.') + QFileInfo(target).fileName() + QStringLiteral(".part-");
}

} // namespace

bool SnapshotEventFile(const QString &source, const QString &copyPath, QString *error)
{
    ConnectionOptions opt;
    opt.writeAheadLog = false; // the source's journal mode is left as it is
    opt.lockWaitMs = 10000;
    OpenError why = OpenError::None;
    DbConnection c = DbConnection::openSqlite(source, opt, &why, error);
    if (!c.isOpen())
        return false;
    // One read of the whole file: a consistent copy of one moment.
    const SqlResult r = ExecuteSql(c, QStringLiteral("VACUUM INTO ?"), {copyPath});
    c.close();
    if (!r.ok())
        return fileCopyFailed(error, r.error.isEmpty() ? QStringLiteral("Cannot copy ") + source : r.error);
    SafeFile made = SafeFile::openForReading(copyPath, -1, SafeOwner::ThisUser);
    if (!made.isOpen() || !made.sync())
        return fileCopyFailed(error, made.errorText().isEmpty() ? QStringLiteral("Cannot write ") + copyPath : made.errorText());
    return true;
}

bool CopyEventFile(const QString &source, const QString &target, bool replace, QString *error, int *systemError)
{
    if (!replace && somethingAt(target)) {
        if (systemError)
            *systemError = EEXIST;
        return fileCopyFailed(error, QStringLiteral("Database ") + target + QStringLiteral(" already exists."));
    }
    const QString parent = QFileInfo(target).absolutePath();
    const QString prefix = copyFolderPrefix(target);
    for (const QString &left : PrivateFoldersLeft(parent, prefix))
        RemovePrivateFolder(left);
    const QString folder = MakePrivateFolder(parent, prefix, error);
    if (folder.isEmpty())
        return false;
    const QString made = folder + QLatin1Char('/') + QFileInfo(target).fileName();
    const bool ok = SnapshotEventFile(source, made, error) && LandFinishedFile(made, target, replace, error, systemError);
    RemovePrivateFolder(folder);
    return ok;
}

QString CompactionScratchPath() { return DataFolder::filePath(QStringLiteral("tmpdb.TMR")); }

bool CompactJetDatabase(const QString &source, const QString &target)
{
    QString error;
    if (CopyEventFile(source, target, false, &error))
        return true;
    showMessage(error, MessageIcon::Warning);
    return false;
}

bool CompactDaoDatabase(const QString &source, const QString &target)
{
    return CompactJetDatabase(source, target);
}

namespace {

void reportBackupFailure(const QString &description, int number)
{
    showMessage(QStringLiteral("Cannot Backup Database: ") + description + QStringLiteral("( ")
                + QString::number(number) + QStringLiteral(")"));
}

// The repair's private folder beside the event: hidden, a random part after
// it; nobody else can put anything into it.
QString repairFolderPrefix(const QString &path)
{
    return QLatin1Char('.') + QFileInfo(path).fileName() + QStringLiteral(".repair-");
}

// The bytes of `path` as a new file in `folder` (exactly 0644), flushed to
// disk. The source is opened once, without following a link, and must be a
// plain file. Its path, or empty and *error, *err.
QString byteCopyIn(const QString &path, const QString &folder, QString *error, int *err)
{
    SafeFile in = SafeFile::openForReading(path, -1);
    if (!in.isOpen()) {
        *error = in.errorText();
        *err = in.systemError() ? in.systemError() : EACCES;
        return QString();
    }
    SafeFile out = SafeFile::createTemporary(folder, QStringLiteral("bck-"), 0644);
    if (!out.isOpen()) {
        *error = out.errorText();
        *err = out.systemError() ? out.systemError() : EACCES;
        return QString();
    }
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.fd(), chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *err = errno;
            *error = QStringLiteral("Cannot read ") + path + QStringLiteral(": ")
                     + QString::fromLocal8Bit(std::strerror(*err));
            return QString();
        }
        if (n == 0)
            break;
        if (!out.writeAll(QByteArray::fromRawData(chunk.constData(), qsizetype(n)))) {
            *err = out.systemError() ? out.systemError() : EIO;
            *error = out.errorText();
            return QString();
        }
    }
    if (!out.sync()) {
        *err = out.systemError() ? out.systemError() : EIO;
        *error = out.errorText();
        return QString();
    }
    return out.path();
}

} // namespace

bool RepairEventFile(const QString &path)
{
    // Every file is written in a private folder beside the event and given
    // its name by one rename: a link at "<file>.BCK" is replaced, never
    // followed, and nothing is ever written at a name another account can
    // reach (the data folder's old scratch "tmpdb.TMR" is not used).
    const QString parent = QFileInfo(path).absolutePath();
    const QString prefix = repairFolderPrefix(path);
    for (const QString &left : PrivateFoldersLeft(parent, prefix))
        RemovePrivateFolder(left);
    QString error;
    int err = 0;
    const QString folder = MakePrivateFolder(parent, prefix, &error);
    if (folder.isEmpty()) {
        reportBackupFailure(error, EACCES);
        return false;
    }
    struct Cleanup {
        QString folder;
        ~Cleanup() { RemovePrivateFolder(folder); }
    } cleanup{folder};

    // The byte copy first: from here on a complete copy of the event exists.
    const QString bck = path + QStringLiteral(".BCK");
    const QString copy = byteCopyIn(path, folder, &error, &err);
    if (copy.isEmpty() || !LandFinishedFile(copy, bck, true, &error, &err)) {
        reportBackupFailure(error, err);
        return false;
    }

    const QString compacted = folder + QStringLiteral("/tmpdb.TMR");
    if (!SnapshotEventFile(path, compacted, &error)) {
        showMessage(error, MessageIcon::Warning);
        showMessage(QStringLiteral("An error occurred while attempt to open event database"));
        return false;
    }
    // The journals belong to the file being replaced; the copy holds what
    // they held. One rename replaces the file: there is no moment without it.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    if (!LandFinishedFile(compacted, path, true, &error, &err)) {
        reportBackupFailure(QString::fromLocal8Bit(std::strerror(err)), err);
        return false;
    }
    return true;
}

} // namespace vm
