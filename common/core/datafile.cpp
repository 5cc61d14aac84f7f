#include "core/datafile.h"

#include "core/codepage.h"
#include "core/messages.h"
#include "core/textcipher.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

constexpr uchar kMarker[kDataFileMarkerSize]
    = {0x4D, 0x5A, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};

QString systemError(const QString &what, const QString &path, int err)
{
    return what + QLatin1Char(' ') + path + QStringLiteral(": ") + qt_error_string(err);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Makes the data of a rename in `folder` durable; best effort.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QByteArray dataFileMarker()
{
    return QByteArray(reinterpret_cast<const char *>(kMarker), kDataFileMarkerSize);
}

bool HasExecutableHeader(QByteArrayView bytes)
{
    if (bytes.size() < kDataFileMarkerSize)
        return false;
    for (int i = 0; i < kDataFileMarkerSize; ++i) {
        if (static_cast<uchar>(bytes[i]) != kMarker[i])
            return false;
    }
    return true;
}

bool HasExecutableHeader(const QString &text)
{
    return HasExecutableHeader(QByteArrayView(toCp1252(QStringView(text).left(kDataFileMarkerSize))));
}

QByteArray ReadDataFileBytes(const QString &path, ReadStatus *status, QString *error)
{
    auto fail = [&](ReadStatus s, const QString &why) {
        if (status)
            *status = s;
        if (error)
            *error = why;
        return QByteArray();
    };
    if (path.isEmpty() || !QFileInfo::exists(path))
        return fail(ReadStatus::Missing, QStringLiteral("No file ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ReadStatus::Unreadable, QStringLiteral("Cannot read ") + path + QStringLiteral(": ")
                                                + file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(ReadStatus::Unreadable, QStringLiteral("Cannot read ") + path + QStringLiteral(": ")
                                                + file.errorString());
    if (status)
        *status = ReadStatus::Ok;
    if (error)
        error->clear();
    if (HasExecutableHeader(bytes))
        return bytes.size() > kDataFileHeaderSize ? bytes.mid(kDataFileHeaderSize) : QByteArray();
    return bytes;
}

QString ReadDataFile(const QString &path, ReadStatus *status, QString *error)
{
    return fromCp1252(ReadDataFileBytes(path, status, error));
}

bool WriteWholeFileBytes(const QByteArray &bytes, const QString &path, QString *error, FileAccess access)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("Cannot write a file without a name"));
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());

    // The old file's permissions carry over to the new one.
    struct stat old;
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": it is a folder"));
    mode_t mode = existed ? (old.st_mode & 0777) : 0666;
    if (access == FileAccess::OwnerOnly)
        mode = existed ? (mode & 0700) : 0600;
    // A new file of default access keeps the umask: created 0666, never chmod'ed.
    const bool setMode = existed || access == FileAccess::OwnerOnly;

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + QFile::encodeName(info.fileName()) + ".tmp"
            + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, setMode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(systemError(QStringLiteral("Cannot write"), path, errno));
    }
    if (fd < 0)
        return fail(systemError(QStringLiteral("Cannot write"), path, EEXIST));

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0 && (!setMode || ::fchmod(fd, mode) == 0);
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return fail(systemError(QStringLiteral("Cannot write"), path, err));
    }
    syncFolder(folder);
    if (error)
        error->clear();
    return true;
}

bool WriteWholeFile(const QString &text, const QString &path, QString *error, FileAccess access)
{
    return WriteWholeFileBytes(toCp1252(text), path, error, access);
}

bool RemoveFile(const QString &path, bool showMessage)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return true;
    if (QFile::remove(path))
        return true;
    if (showMessage)
        vm::showMessage(QStringLiteral("Error removing file ") + path);
    return false;
}

QByteArray MakeShippedDataFile(const QByteArray &plain, CipherError *error)
{
    CipherError err;
    const QByteArray body = EncipherBytes(plain, &err);
    if (error)
        *error = err;
    if (err)
        return QByteArray();
    QByteArray file = dataFileMarker();
    file.append(kDataFileHeaderSize - kDataFileMarkerSize, '\0');
    file.append(body);
    return file;
}

QByteArray ShippedDataFileFromSource(const QByteArray &utf8Source, QString *error)
{
    QString text = QString::fromUtf8(utf8Source);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bool lossless = false;
    const QByteArray plain = toCp1252(text, &lossless);
    if (!lossless) {
        if (error)
            *error = QStringLiteral("A character is not in the Windows-1252 code page");
        return QByteArray();
    }
    CipherError cipherError;
    const QByteArray file = MakeShippedDataFile(plain, &cipherError);
    if (cipherError) {
        if (error)
            *error = cipherError.description;
        return QByteArray();
    }
    if (error)
        error->clear();
    return file;
}

} // namespace vm
