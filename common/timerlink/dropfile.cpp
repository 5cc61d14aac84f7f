#include "dropfile.h"

#include "core/codepage.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {
constexpr qint64 kMaxDropFile = 64 * 1024;

// Whether `path` (not followed) is the file of that device and inode.
bool sameFile(const QByteArray &path, quint64 dev, quint64 ino)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && quint64(st.st_dev) == dev && quint64(st.st_ino) == ino;
}

} // namespace

QString DropFileReader::sideName(const QString &side)
{
    if (side.contains(QLatin1Char('/')) || side.contains(QLatin1Char('\\')) || side.contains(QLatin1String(".."))
        || side.contains(QChar(0)))
        return {};
    return QStringLiteral("timeSend") + side + QStringLiteral(".xxx");
}

bool DropFileReader::readOne(const QString &path, DropFilePoll &out)
{
    // One opening: every check is made on what was opened, never on the
    // name, and a pipe planted at the name cannot block the desk.
    SafeFile f = SafeFile::openForReading(path, kMaxDropFile, SafeOwner::ThisUser);
    if (f.error() == SafeFileError::Missing)
        return false;
    bool ok = f.isOpen();
    const QByteArray bytes = ok ? f.readAll(kMaxDropFile, &ok) : QByteArray();
    const QByteArray name = QFile::encodeName(path);
    // Whether the name still leads to the file opened.
    auto stillAtName = [&] {
        struct stat st;
        return ::lstat(name.constData(), &st) == 0 && quint64(st.st_dev) == f.device()
               && quint64(st.st_ino) == f.inode();
    };
    if (f.error() == SafeFileError::TooLarge) {
        out.problems << QStringLiteral("Drop file ignored, too large: ") + path;
        if (stillAtName())
            ::unlink(name.constData());
        return true;
    }
    if (f.error() == SafeFileError::Link || f.error() == SafeFileError::NotAFile
        || f.error() == SafeFileError::ForeignFile) {
        struct stat st;
        const quint64 ino = ::lstat(name.constData(), &st) == 0 ? quint64(st.st_ino) : 0;
        const QString id = path + QLatin1Char('|') + QString::number(int(f.error())) + QLatin1Char('|')
                           + QString::number(ino);
        if (id != lastRefused_) {
            lastRefused_ = id;
            out.problems << QStringLiteral("Drop file ignored, not a file of this user: ") + path;
        }
        return true; // present, but not read: the side file waits too
    }
    if (!ok)
        return true; // cannot be read yet: next tick
    f.close();
    // Renamed to a private working name only while the name still leads to
    // the file read; otherwise it is read again next tick, so nothing runs
    // twice. The working file stays until its lines are acted on.
    if (!stillAtName())
        return true;
    const QString work = QFileInfo(path).absoluteDir().filePath(workPrefix() + RandomFileSuffix());
    const QByteArray workName = QFile::encodeName(work);
    if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, workName.constData(), RENAME_NOREPLACE) != 0)
        return true;
    if (!sameFile(workName, f.device(), f.inode())) {
        // Changed between the check and the rename: put back, read again.
        ::renameat2(AT_FDCWD, workName.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
        return true;
    }
    out.readPath = path;
    out.workPath = work;
    out.batch = QFileInfo(work).fileName().mid(workPrefix().size());
    out.lines = Cp1252Lines(bytes);
    return true;
}

bool DropFileReader::takeUpWorkFile(const QString &folder, DropFilePoll &out)
{
    QString path;
    for (const QString &name : OwnFilesWithRandomNames(folder, {workPrefix()})) {
        if (!takenUp_.contains(name)) {
            path = QDir(folder).filePath(name);
            takenUp_.insert(name);
            break;
        }
    }
    if (path.isEmpty())
        return false;
    SafeFile f = SafeFile::openForReading(path, kMaxDropFile, SafeOwner::ThisUser);
    bool ok = f.isOpen();
    const QByteArray bytes = ok ? f.readAll(kMaxDropFile, &ok) : QByteArray();
    if (!ok) {
        out.problems << QStringLiteral("Drop file ignored, cannot be read: ") + path;
        RemoveNameSafely(path);
        return true;
    }
    out.readPath = path;
    out.workPath = path;
    out.batch = QFileInfo(path).fileName().mid(workPrefix().size());
    out.leftBefore = true;
    out.lines = Cp1252Lines(bytes);
    // "#taken <n>": the lines before the n-th were acted on.
    static const QString kTaken = QStringLiteral("#taken ");
    if (!out.lines.isEmpty() && out.lines.first().startsWith(kTaken)) {
        bool number = false;
        const int n = out.lines.first().mid(kTaken.size()).toInt(&number);
        out.lines.removeFirst();
        out.firstLine = number && n > 0 ? n : 0;
    }
    return true;
}

bool DropFileReader::keepFrom(const DropFilePoll &poll, int line)
{
    if (poll.workPath.isEmpty() || line <= 0)
        return true;
    // The last line too: the working file, holding no line any more, stays
    // until finish(), so that what the desk does for a finished file (its
    // store's note taken away) comes before the file goes.
    QByteArray rest = QByteArrayLiteral("#taken ") + QByteArray::number(poll.firstLine + line) + QByteArrayLiteral("\r\n");
    for (int i = line; i < poll.lines.size(); ++i)
        rest += toCp1252(poll.lines[i]) + QByteArrayLiteral("\r\n");
    // Renamed into place without waiting for the disk: a line whose store
    // is noted by the desk is known as taken there, and for the others a
    // late record only means the line may run once more after a crash of
    // the whole PC.
    if (ReplaceFileAtomically(poll.workPath, rest, 0600))
        return true;
    takeUpAgain(poll);
    return false;
}

bool DropFileReader::finish(const DropFilePoll &poll)
{
    if (poll.workPath.isEmpty() || RemoveNameSafely(poll.workPath))
        return true;
    takeUpAgain(poll);
    return false;
}

void DropFileReader::takeUpAgain(const DropFilePoll &poll)
{
    takenUp_.remove(QFileInfo(poll.workPath).fileName());
    started_ = false;
}

DropFilePoll DropFileReader::poll(const QString &folder, int eventType, const QString &side)
{
    DropFilePoll out;
    const QDir dir(folder);
    // At the start: the working files a killed desk left come first, one a
    // poll, each once.
    if (!started_) {
        if (takeUpWorkFile(folder, out))
            return out;
        started_ = true;
    }
    if (readOne(dir.filePath(plainName()), out))
        return out;
    if (eventType == 9) {
        const QString name = sideName(side);
        if (!name.isEmpty())
            readOne(dir.filePath(name), out);
    }
    return out;
}

} // namespace vm
