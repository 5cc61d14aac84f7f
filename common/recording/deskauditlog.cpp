#include "deskauditlog.h"

#include "core/localclock.h"
#include "core/safefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm {

DeskAuditLog::~DeskAuditLog()
{
    closeFile();
}

DeskAuditLog::DeskAuditLog(const DeskAuditLog &other)
    : AuditSink(other), eventName_(other.eventName_), debug_(other.debug_), clock_(other.clock_),
      lastError_(other.lastError_)
{
}

DeskAuditLog &DeskAuditLog::operator=(const DeskAuditLog &other)
{
    if (this != &other) {
        closeFile();
        eventName_ = other.eventName_;
        debug_ = other.debug_;
        clock_ = other.clock_;
        lastError_ = other.lastError_;
    }
    return *this;
}

void DeskAuditLog::closeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    openPath_.clear();
}

// The descriptor of the file now at `path`, opened for appending when the
// one kept open is of another path or no longer the file at that path.
bool DeskAuditLog::openFor(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (fd_ >= 0 && path == openPath_) {
        struct stat st;
        if (::lstat(name.constData(), &st) == 0 && quint64(st.st_dev) == dev_ && quint64(st.st_ino) == ino_)
            return true;
    }
    closeFile();
    // Only a regular file of this user with one name: a link, pipe, folder or
    // another user's file at the name is left alone.
    SafeFile f = SafeFile::openForAppend(path);
    if (!f.isOpen()) {
        lastError_ = f.errorText();
        return false;
    }
    dev_ = f.device();
    ino_ = f.inode();
    fd_ = f.release();
    openPath_ = path;
    return true;
}

const QString &DeskAuditLog::logPath()
{
    if (pathDebug_ != debug_ || pathEvent_ != eventName_ || eventName_.contains(u'!')) {
        path_ = DeskAuditLogPath(eventName_, debug_);
        pathEvent_ = eventName_;
        pathDebug_ = debug_;
    }
    return path_;
}

void DeskAuditLog::WriteAuditLine(const QString &text)
{
    write(text);
}

bool DeskAuditLog::write(const QString &text)
{
    const QDateTime now = clock_ ? clock_() : LocalNow();
    lastError_.clear();
    const QString path = logPath();
    if (path.isEmpty())
        return true;
    if (!openFor(path))
        return false;
    const QByteArray bytes = DeskAuditLineBytes(now, text, debug_ == kPlainAuditLogSetting) + "\r\n";
    // One write of the whole line to the end of the file.
    ssize_t n;
    do {
        n = ::write(fd_, bytes.constData(), size_t(bytes.size()));
    } while (n < 0 && errno == EINTR);
    if (n != ssize_t(bytes.size())) {
        lastError_ = QStringLiteral("Cannot write ") + path + QStringLiteral(": ")
                     + (n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("short write"));
        closeFile();
        return false;
    }
    return true;
}

} // namespace vm
