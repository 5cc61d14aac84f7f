#include "dropfile.h"

#include "core/codepage.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {
constexpr qint64 kMaxDropFile = 64 * 1024;
}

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
    // Deleted only while the name still leads to the file read; otherwise
    // it is read again next tick, so nothing runs twice.
    if (!stillAtName() || ::unlink(name.constData()) != 0)
        return true;
    out.readPath = path;
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        out.lines << fromCp1252(line);
    }
    return true;
}

DropFilePoll DropFileReader::poll(const QString &folder, int eventType, const QString &side)
{
    DropFilePoll out;
    const QDir dir(folder);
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
