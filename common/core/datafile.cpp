#include "core/datafile.h"

#include "core/codepage.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/textcipher.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

namespace {

constexpr uchar kMarker[kDataFileMarkerSize]
    = {0x4D, 0x5A, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};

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

QByteArray ReadDataFileBytes(const QString &path, ReadStatus *status, QString *error, qint64 maxSize)
{
    auto fail = [&](ReadStatus s, const QString &why) {
        if (status)
            *status = s;
        if (error)
            *error = why;
        return QByteArray();
    };
    SafeFileError refusal = SafeFileError::None;
    QString why;
    QByteArray bytes = ReadFileSafely(path, maxSize, &refusal, &why);
    if (refusal == SafeFileError::Missing)
        return fail(ReadStatus::Missing, QStringLiteral("No file ") + path);
    if (refusal != SafeFileError::None)
        return fail(ReadStatus::Unreadable, QStringLiteral("Cannot read ") + path + QStringLiteral(": ")
                                                + (refusal == SafeFileError::System ? why : SafeFileErrorText(refusal)));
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

QString ReadTextFile(const QString &path)
{
    SafeFileError refusal = SafeFileError::None;
    const QByteArray bytes = ReadFileSafely(path, kMaxDataFileSize, &refusal);
    return refusal == SafeFileError::None ? fromCp1252(bytes) : QString();
}

bool WriteWholeFileBytes(const QByteArray &bytes, const QString &path, QString *error, FileAccess access)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot write a file without a name");
        return false;
    }
    // The old file's permissions carry over to the new one. A link at the
    // name is not followed: it is replaced like a missing file.
    struct stat old;
    const bool existed = ::lstat(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &old) == 0
                         && S_ISREG(old.st_mode);
    // Never writable by others, whatever the old file or the umask allowed.
    mode_t mode = existed ? (old.st_mode & 0755) : 0644;
    if (access == FileAccess::OwnerOnly)
        mode = existed ? (mode & 0700) : 0600;
    return ReplaceFileSafely(path, bytes, 0600, error, int(mode));
}

bool WriteWholeFile(const QString &text, const QString &path, QString *error, FileAccess access)
{
    return WriteWholeFileBytes(toCp1252(text), path, error, access);
}

bool AppendToFile(const QString &text, const QString &path, QString *error)
{
    return AppendFileSafely(path, toCp1252(text), error);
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
