#include "dropfile.h"

#include "core/codepage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return false;
    if (fi.isSymLink() || !fi.isFile() || fi.ownerId() != uint(::geteuid())) {
        const QString id = path + QLatin1Char('|') + QString::number(fi.lastModified().toMSecsSinceEpoch());
        if (id != lastRefused_) {
            lastRefused_ = id;
            out.problems << QStringLiteral("Drop file ignored, not a file of this user: ") + path;
        }
        return true; // present, but not read: the side file waits too
    }
    if (fi.size() > kMaxDropFile) {
        out.problems << QStringLiteral("Drop file ignored, too large: ") + path;
        QFile::remove(path);
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return true; // still being written: next tick
    const QByteArray bytes = f.read(kMaxDropFile + 1);
    f.close();
    if (!QFile::remove(path))
        return true; // read again next tick, so nothing runs twice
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
