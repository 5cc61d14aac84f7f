#include "core/safefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace vm {

namespace {

// Flags every opening here carries.
constexpr int kBaseFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

SafeFileError errorOfOpen(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: // a file where a folder of the path should be
        return SafeFileError::Missing;
    case ELOOP:
        return SafeFileError::Link; // O_NOFOLLOW met a link at the name
    case EISDIR:
    case ENXIO: // a pipe without a reader, a socket
    case ENODEV:
    case ETXTBSY:
        return SafeFileError::NotAFile;
    default:
        return SafeFileError::System;
    }
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

SafeFile::~SafeFile()
{
    close();
}

SafeFile::SafeFile(SafeFile &&other) noexcept
{
    *this = std::move(other);
}

SafeFile &SafeFile::operator=(SafeFile &&other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
        path_ = std::move(other.path_);
        error_ = other.error_;
        errno_ = other.errno_;
        size_ = other.size_;
        owner_ = other.owner_;
        mode_ = other.mode_;
        dev_ = other.dev_;
        ino_ = other.ino_;
    }
    return *this;
}

int SafeFile::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void SafeFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

SafeFile &SafeFile::fail(SafeFileError error, int err)
{
    close();
    error_ = error;
    errno_ = err;
    return *this;
}

bool SafeFile::checkOpened(qint64 maxSize, SafeOwner owner, bool writer)
{
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        fail(SafeFileError::System, errno);
        return false;
    }
    size_ = qint64(st.st_size);
    owner_ = uint(st.st_uid);
    mode_ = st.st_mode;
    dev_ = quint64(st.st_dev);
    ino_ = quint64(st.st_ino);
    const uid_t me = ::geteuid();
    if (!S_ISREG(st.st_mode))
        fail(SafeFileError::NotAFile);
    else if (st.st_uid != me && !(owner == SafeOwner::ThisUserOrRoot && st.st_uid == 0))
        fail(SafeFileError::ForeignFile);
    else if (writer && st.st_nlink > 1)
        fail(SafeFileError::HardLinked);
    else if (maxSize >= 0 && size_ > maxSize)
        fail(SafeFileError::TooLarge);
    if (fd_ < 0)
        return false;
    // A regular file: reads and writes may block again as usual.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail(SafeFileError::System, errno);
        return false;
    }
    return true;
}

SafeFile SafeFile::openForReading(const QString &path, qint64 maxSize, SafeOwner owner)
{
    SafeFile f;
    f.path_ = path;
    if (path.isEmpty()) {
        f.fail(SafeFileError::Missing);
        return f;
    }
    do {
        f.fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | kBaseFlags);
    } while (f.fd_ < 0 && errno == EINTR);
    if (f.fd_ < 0) {
        const int err = errno;
        f.fail(errorOfOpen(err), err);
        return f;
    }
    f.checkOpened(maxSize, owner, false);
    return f;
}

SafeFile SafeFile::openForAppend(const QString &path, mode_t mode, qint64 maxSize)
{
    SafeFile f;
    f.path_ = path;
    if (path.isEmpty()) {
        f.fail(SafeFileError::Missing);
        return f;
    }
    do {
        f.fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | kBaseFlags,
                       mode);
    } while (f.fd_ < 0 && errno == EINTR);
    if (f.fd_ < 0) {
        const int err = errno;
        f.fail(errorOfOpen(err), err);
        return f;
    }
    f.checkOpened(maxSize, SafeOwner::ThisUser, true);
    return f;
}

SafeFile SafeFile::createTemporary(const QString &folder, const QString &prefix, mode_t mode)
{
    SafeFile f;
    const QString base = folder + QLatin1Char('/') + prefix;
    for (int attempt = 0; attempt < 16; ++attempt) {
        f.path_ = base + RandomFileSuffix();
        f.fd_ = ::open(QFile::encodeName(f.path_).constData(), O_RDWR | O_CREAT | O_EXCL | kBaseFlags, mode);
        if (f.fd_ >= 0)
            break;
        if (errno != EEXIST && errno != EINTR) {
            const int err = errno;
            f.fail(errorOfOpen(err), err);
            return f;
        }
    }
    if (f.fd_ < 0) {
        f.fail(SafeFileError::System, EEXIST);
        return f;
    }
    struct stat st;
    if (::fstat(f.fd_, &st) == 0) {
        f.owner_ = uint(st.st_uid);
        f.mode_ = st.st_mode;
        f.dev_ = quint64(st.st_dev);
        f.ino_ = quint64(st.st_ino);
    }
    return f;
}

QString SafeFile::errorText() const
{
    switch (error_) {
    case SafeFileError::None:
        return QString();
    case SafeFileError::Missing:
        return QStringLiteral("No file ") + path_;
    case SafeFileError::System:
        return QStringLiteral("Cannot use ") + path_ + QStringLiteral(": ") + systemText(errno_);
    default:
        return path_ + QLatin1Char(' ') + SafeFileErrorText(error_) + QStringLiteral("; it is left alone");
    }
}

QByteArray SafeFile::readAll(qint64 maxSize, bool *ok)
{
    QByteArray out;
    auto done = [&](bool good) {
        if (ok)
            *ok = good;
        if (!good)
            out.clear();
        return out;
    };
    if (fd_ < 0)
        return done(false);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = SafeFileError::System;
            errno_ = errno;
            return done(false);
        }
        if (n == 0)
            return done(true);
        if (maxSize >= 0 && out.size() + n > maxSize) {
            error_ = SafeFileError::TooLarge; // it grew after the opening
            return done(false);
        }
        out.append(buffer, n);
    }
}

bool SafeFile::writeAll(const QByteArray &bytes)
{
    if (fd_ < 0)
        return false;
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = SafeFileError::System;
            errno_ = n < 0 ? errno : EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool SafeFile::sync()
{
    if (fd_ >= 0 && ::fsync(fd_) == 0)
        return true;
    error_ = SafeFileError::System;
    errno_ = fd_ >= 0 ? errno : EBADF;
    return false;
}

bool SafeFile::setMode(mode_t mode)
{
    if (fd_ >= 0 && ::fchmod(fd_, mode) == 0) {
        mode_ = (mode_ & S_IFMT) | mode;
        return true;
    }
    error_ = SafeFileError::System;
    errno_ = fd_ >= 0 ? errno : EBADF;
    return false;
}

QString RandomFileSuffix()
{
    unsigned char bytes[8];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            qFatal("The system's random source cannot be read");
        got += std::size_t(n);
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

QByteArray ReadFileSafely(const QString &path, qint64 maxSize, SafeFileError *error, QString *why, SafeOwner owner)
{
    SafeFile f = SafeFile::openForReading(path, maxSize, owner);
    bool ok = f.isOpen();
    QByteArray bytes = ok ? f.readAll(maxSize, &ok) : QByteArray();
    if (error)
        *error = ok ? SafeFileError::None : f.error();
    if (why)
        *why = ok ? QString() : f.errorText();
    return bytes;
}

namespace {

// The one replace-by-rename of both forms below; `durable` adds the flush of
// the file before the rename and of the folder after it.
bool replaceFile(const QString &path, const QByteArray &bytes, mode_t mode, QString *error, int finalMode, bool durable)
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
    struct stat st;
    if (::lstat(target.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": it is a folder"));
    SafeFile temp = SafeFile::createTemporary(info.absolutePath(), QStringLiteral(".") + info.fileName()
                                                                       + QStringLiteral(".tmp"), mode);
    if (!temp.isOpen())
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + systemText(temp.systemError()));
    const QByteArray tempName = QFile::encodeName(temp.path());
    bool ok = temp.writeAll(bytes) && (!durable || temp.sync()) && (finalMode < 0 || temp.setMode(mode_t(finalMode)));
    int err = ok ? 0 : temp.systemError();
    if (ok && ::close(temp.release()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tempName.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        temp.close();
        ::unlink(tempName.constData());
        return fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + systemText(err));
    }
    if (durable)
        syncFolder(folder);
    if (error)
        error->clear();
    return true;
}

} // namespace

bool ReplaceFileSafely(const QString &path, const QByteArray &bytes, mode_t mode, QString *error, int finalMode)
{
    return replaceFile(path, bytes, mode, error, finalMode, true);
}

bool ReplaceFileAtomically(const QString &path, const QByteArray &bytes, mode_t mode, QString *error)
{
    return replaceFile(path, bytes, mode, error, -1, false);
}

bool RemoveNameSafely(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (path.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return errno == ENOENT || path.isEmpty();
    if (S_ISDIR(st.st_mode))
        return false;
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

QString SafeFileErrorText(SafeFileError error)
{
    switch (error) {
    case SafeFileError::None:
        return QString();
    case SafeFileError::Missing:
        return QStringLiteral("is missing");
    case SafeFileError::Link:
        return QStringLiteral("is a link");
    case SafeFileError::NotAFile:
        return QStringLiteral("is not a plain file");
    case SafeFileError::ForeignFile:
        return QStringLiteral("belongs to another user");
    case SafeFileError::HardLinked:
        return QStringLiteral("has another name (a hard link)");
    case SafeFileError::TooLarge:
        return QStringLiteral("is too large");
    case SafeFileError::System:
        return QStringLiteral("cannot be used");
    }
    return QString();
}

} // namespace vm
