#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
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
        nlink_ = other.nlink_;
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
    nlink_ = quint64(st.st_nlink);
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
    const QByteArray name = QFile::encodeName(path);
    bool created = false;
    for (int attempt = 0; attempt < 16 && f.fd_ < 0; ++attempt) {
        // The file already there, else a new one made exclusively (so its
        // mode is set on a file nobody else has opened).
        f.fd_ = ::open(name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | kBaseFlags);
        if (f.fd_ >= 0 || (errno != ENOENT && errno != EINTR))
            break;
        f.fd_ = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NONBLOCK | kBaseFlags, mode);
        created = f.fd_ >= 0;
        if (f.fd_ < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (f.fd_ < 0) {
        const int err = errno;
        f.fail(errorOfOpen(err), err);
        return f;
    }
    if (created && ::fchmod(f.fd_, mode) != 0) {
        f.fail(SafeFileError::System, errno);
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
    // Exactly the mode asked for: the umask may have left more bits.
    if (::fchmod(f.fd_, mode) != 0) {
        const int err = errno;
        ::unlink(QFile::encodeName(f.path_).constData());
        f.fail(SafeFileError::System, err);
        return f;
    }
    struct stat st;
    if (::fstat(f.fd_, &st) == 0) {
        f.owner_ = uint(st.st_uid);
        f.mode_ = st.st_mode;
        f.dev_ = quint64(st.st_dev);
        f.ino_ = quint64(st.st_ino);
        f.nlink_ = quint64(st.st_nlink);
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

// How the finished temporary file takes the name.
enum class Landing {
    Rename,  // renamed over whatever is at the name
    Exchange // exchanged with the file at the name, which is then removed
};

// The temporary file `temp` exchanged with what is at `target` in one step
// (renameat2 RENAME_EXCHANGE): a reader of the name sees the old file or the
// whole new one, as with a rename over it. The old file, now under the
// temporary name, is then removed. On a journaling file system a rename over
// a file makes the call wait until the new file's data is on its way to the
// disk; the exchange does not. 0 when done; else the error number: ENOENT
// (nothing at the name), or any other when the exchange cannot be made
// there (the caller then renames). A folder swapped in at the name meanwhile
// is swapped back, and the new file removed (EISDIR).
int exchangeInto(const QByteArray &temp, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0)
        return errno;
    struct stat st;
    if (::lstat(temp.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE);
        ::unlink(temp.constData());
        return EISDIR;
    }
    ::unlink(temp.constData());
    return 0;
}

// The one replace-by-rename of the forms below; `durable` adds the flush of
// the file before the rename and of the folder after it.
bool replaceFile(const QString &path, const QByteArray &bytes, mode_t mode, QString *error, int finalMode, bool durable,
                 Landing landing = Landing::Rename)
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
    bool landed = false;
    if (ok && landing == Landing::Exchange) {
        const int exchanged = exchangeInto(tempName, target);
        landed = exchanged == 0;
        if (exchanged == EISDIR) {
            ok = false;
            err = EISDIR;
        }
    }
    if (ok && !landed && ::rename(tempName.constData(), target.constData()) != 0) {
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

bool ExchangeFileAtomically(const QString &path, const QByteArray &bytes, mode_t mode, QString *error)
{
    return replaceFile(path, bytes, mode, error, -1, false, Landing::Exchange);
}

bool FileExistsOnDisk(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString MakeTempFileName(const QString &prefix)
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return QString();
    // Only letters and digits of the prefix reach the name.
    QString head;
    for (const QChar c : prefix.left(3))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            head += c;
    QByteArray name = QFile::encodeName(QDir(folder).filePath(head + QStringLiteral("XXXXXX.TMP")));
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return QString();
    ::close(fd);
    return QFile::decodeName(name);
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

DownloadLanding::DownloadLanding(const QString &path, qint64 maxSize, mode_t mode) : path_(path), maxSize_(maxSize)
{
    const QFileInfo info(path);
    name_ = QFile::encodeName(info.fileName());
    if (path.isEmpty() || name_.isEmpty() || name_ == "." || name_ == "..") {
        fail(SafeFileError::Missing);
        return;
    }
    // The folder once, not through a link at its own name: every later step
    // works inside this very folder, whatever is renamed around it.
    dirFd_ = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | kBaseFlags);
    if (dirFd_ < 0) {
        const int err = errno;
        fail(err == ELOOP ? SafeFileError::Link : errorOfOpen(err), err);
        return;
    }
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        tempName_ = "." + name_ + ".part" + RandomFileSuffix().toLatin1();
        fd_ = ::openat(dirFd_, tempName_.constData(), O_WRONLY | O_CREAT | O_EXCL | kBaseFlags, mode);
        if (fd_ < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (fd_ < 0) {
        const int err = errno;
        tempName_.clear();
        fail(SafeFileError::System, err);
        return;
    }
    if (::fchmod(fd_, mode) != 0)
        fail(SafeFileError::System, errno);
}

DownloadLanding::~DownloadLanding()
{
    cancel();
}

bool DownloadLanding::fail(SafeFileError error, int err)
{
    cancel();
    error_ = error;
    errno_ = err;
    return false;
}

void DownloadLanding::cancel()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (dirFd_ >= 0) {
        if (!tempName_.isEmpty())
            ::unlinkat(dirFd_, tempName_.constData(), 0);
        ::close(dirFd_);
    }
    dirFd_ = -1;
    tempName_.clear();
}

bool DownloadLanding::write(const char *data, qint64 size)
{
    if (fd_ < 0)
        return false;
    if (maxSize_ >= 0 && written_ + size > maxSize_)
        return fail(SafeFileError::TooLarge);
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(SafeFileError::System, n < 0 ? errno : EIO);
        data += n;
        size -= n;
        written_ += n;
    }
    return true;
}

bool DownloadLanding::commit()
{
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        return fail(SafeFileError::System, errno);
    }
    fd_ = -1;
    // What is at the name now: only nothing, or a plain file of ours with
    // one name, is replaced. rename(2) never follows a link, so a link
    // planted after this look is replaced itself, never written through.
    struct stat st;
    if (::fstatat(dirFd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return fail(SafeFileError::Link);
        if (!S_ISREG(st.st_mode))
            return fail(SafeFileError::NotAFile);
        if (st.st_uid != ::geteuid())
            return fail(SafeFileError::ForeignFile);
        if (st.st_nlink > 1)
            return fail(SafeFileError::HardLinked);
    } else if (errno != ENOENT) {
        return fail(SafeFileError::System, errno);
    }
    if (::renameat(dirFd_, tempName_.constData(), dirFd_, name_.constData()) != 0)
        return fail(SafeFileError::System, errno);
    tempName_.clear();
    ::fsync(dirFd_);
    ::close(dirFd_);
    dirFd_ = -1;
    error_ = SafeFileError::None;
    return true;
}

QString DownloadLanding::errorText() const
{
    switch (error_) {
    case SafeFileError::None:
        return QString();
    case SafeFileError::Missing:
        return QStringLiteral("Cannot save a download at ") + path_ + QStringLiteral(": no such folder");
    case SafeFileError::System:
        return QStringLiteral("Cannot save a download at ") + path_ + QStringLiteral(": ") + systemText(errno_);
    case SafeFileError::TooLarge:
        return tooLargeText(path_);
    default:
        return path_ + QLatin1Char(' ') + SafeFileErrorText(error_) + QStringLiteral("; the download is not put there");
    }
}

QString DownloadLanding::tooLargeText(const QString &path)
{
    return QStringLiteral("The download for ") + path + QStringLiteral(" is too large; it is not kept");
}

bool LandDownload(const QString &path, const QByteArray &bytes, QString *error, mode_t mode)
{
    DownloadLanding landing(path, -1, mode);
    const bool ok = landing.write(bytes) && landing.commit();
    if (error)
        *error = ok ? QString() : landing.errorText();
    return ok;
}

bool WriteOutputFile(const QString &path, const QByteArray &bytes, QString *error, mode_t mode)
{
    DownloadLanding landing(path, -1, mode);
    const bool ok = landing.write(bytes) && landing.commit();
    if (error) {
        switch (landing.error()) {
        case SafeFileError::None:
            error->clear();
            break;
        case SafeFileError::Missing:
            *error = QStringLiteral("Cannot write ") + path + QStringLiteral(": no such folder");
            break;
        case SafeFileError::System:
            *error = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + systemText(landing.systemError());
            break;
        default:
            *error = QStringLiteral("Cannot write ") + path + QStringLiteral(": it ")
                     + SafeFileErrorText(landing.error()) + QStringLiteral("; it is left alone");
            break;
        }
    }
    return ok;
}

bool AppendFileSafely(const QString &path, const QByteArray &bytes, QString *error, mode_t mode)
{
    SafeFile f = SafeFile::openForAppend(path, mode);
    const bool ok = f.isOpen() && f.writeAll(bytes);
    if (error)
        *error = ok ? QString() : f.errorText();
    return ok;
}

bool MakeFolder(const QString &path, mode_t mode)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat st;
    if (::stat(QFile::encodeName(clean).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !MakeFolder(parent, mode))
        return false;
    const QByteArray name = QFile::encodeName(clean);
    if (::mkdir(name.constData(), mode) != 0)
        return errno == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    // Exactly the mode asked for, on the folder just made (never through a
    // link put in its place).
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | kBaseFlags);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return ok;
}

bool MakePrivateFolder(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = path + QLatin1Char(' ') + why;
        return false;
    };
    if (!MakeFolder(path, 0700))
        return fail(QStringLiteral("cannot be made as a folder"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | kBaseFlags);
    if (fd < 0)
        return fail(errno == ELOOP || errno == ENOTDIR ? SafeFileErrorText(SafeFileError::Link)
                                                        : QStringLiteral("cannot be opened: ") + systemText(errno));
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    const int err = ok ? 0 : errno;
    if (ok && st.st_uid != ::geteuid()) {
        ::close(fd);
        return fail(SafeFileErrorText(SafeFileError::ForeignFile) + QStringLiteral("; it is left alone"));
    }
    ok = ok && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (!ok)
        return fail(QStringLiteral("cannot be used: ") + systemText(err ? err : errno));
    if (error)
        error->clear();
    return true;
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

namespace {

// Name is prefix + 16 hexadecimal digits.
bool isRandomName(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + 16 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// lstat of the name: what kind of thing of whose is there.
bool ownEntryOfKind(const QString &path, mode_t kind)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind
           && st.st_uid == ::geteuid();
}

} // namespace

QString MakePrivateFolder(const QString &parent, const QString &prefix, QString *error)
{
    const QString base = QDir(parent).absolutePath() + QLatin1Char('/') + prefix;
    int err = EEXIST;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = base + RandomFileSuffix();
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) == 0) {
            // Exactly 0700 whatever the umask, set on the folder just made
            // (opened without following a link).
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | kBaseFlags);
            const bool ok = fd >= 0 && ::fchmod(fd, 0700) == 0;
            err = errno;
            if (fd >= 0)
                ::close(fd);
            if (ok)
                return path;
            ::rmdir(name.constData());
            break;
        }
        err = errno;
        if (err != EEXIST && err != EINTR)
            break;
    }
    if (error)
        *error = QStringLiteral("Cannot make a folder in ") + parent + QStringLiteral(": ") + systemText(err);
    return QString();
}

bool RemovePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    const int dirFd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | kBaseFlags);
    if (dirFd < 0)
        return false;
    // Only names in this very folder, never through a link.
    const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : names)
        ::unlinkat(dirFd, QFile::encodeName(entry).constData(), 0);
    ::close(dirFd);
    return ::rmdir(name.constData()) == 0 || errno == ENOENT;
}

QStringList PrivateFoldersLeft(const QString &parent, const QString &prefix)
{
    QStringList found;
    const QDir dir(parent);
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (isRandomName(entry, prefix) && ownEntryOfKind(dir.filePath(entry), S_IFDIR))
            found << dir.filePath(entry);
    }
    return found;
}

namespace {

// The regular files of this user in `folder` whose names `wanted` takes.
QStringList ownFilesNamed(const QString &folder, const std::function<bool(const QString &)> &wanted)
{
    QStringList found;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name)) {
        if (wanted(entry) && ownEntryOfKind(dir.filePath(entry), S_IFREG))
            found << entry;
    }
    return found;
}

} // namespace

QStringList OwnFilesWithRandomNames(const QString &folder, const QStringList &prefixes)
{
    return ownFilesNamed(folder, [&](const QString &entry) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return isRandomName(entry, p); });
    });
}

QStringList RemoveTemporariesLeft(const QString &folder, const QRegularExpression &names)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(names.pattern()), names.patternOptions());
    QStringList removed;
    const QStringList left = ownFilesNamed(folder, [&](const QString &entry) { return whole.match(entry).hasMatch(); });
    for (const QString &entry : left) {
        if (::unlink(QFile::encodeName(QDir(folder).filePath(entry)).constData()) == 0)
            removed << entry;
    }
    return removed;
}

bool LandFinishedFile(const QString &made, const QString &target, bool replace, QString *error, int *systemError)
{
    const QByteArray from = QFile::encodeName(made);
    const QByteArray to = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    int rc = 0;
    if (replace) {
        rc = std::rename(from.constData(), to.constData());
    } else {
        rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that rename: a second name, which is never
            // made over an existing one either, then the first name goes.
            rc = ::link(from.constData(), to.constData());
            if (rc == 0)
                ::unlink(from.constData());
        }
    }
    if (rc == 0)
        return true;
    const int err = errno;
    if (systemError)
        *systemError = err;
    if (err == EEXIST)
        {
        if (error)
            *error = QStringLiteral("Database ") + target + QStringLiteral(" already exists.");
        return false;
    }
    if (error)
        *error = QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + systemText(err);
    return false;
}

} // namespace vm
