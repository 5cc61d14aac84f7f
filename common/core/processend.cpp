#include "core/processend.h"

#include "core/datafolder.h"
#include "core/instancemarker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vm {

namespace {

constexpr int kPollMs = 50;

// The executable a process runs, as the kernel names it; empty when it
// cannot be read (another user's process, a zombie, gone).
QByteArray executableOf(qint64 pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return {};
    return QByteArray(buffer, int(n));
}

bool ownedByThisUser(qint64 pid)
{
    struct stat st;
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    return ::stat(dir.constData(), &st) == 0 && st.st_uid == ::geteuid();
}

// The program's path as running processes show it: the folder with its
// links resolved, then the name.
QString executablePath(const QString &folder, const QString &program)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical) + QLatin1Char('/')
           + program;
}

int openPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Sends `sig` to the process when it still runs `executable`: checked after
// the process is held, so its number cannot have been reused in between.
bool signalProcess(qint64 pid, const QByteArray &executable, int sig)
{
    const int fd = openPidFd(pid);
    if (fd < 0 && errno != ENOSYS)
        return false; // gone
    bool sent = false;
    if (executableOf(pid) == executable && ownedByThisUser(pid)) {
#ifdef SYS_pidfd_send_signal
        if (fd >= 0)
            sent = ::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0) == 0;
        else
#endif
            sent = ::kill(pid_t(pid), sig) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    return sent;
}

// Waits until none of the program's processes runs, or the time is up; the
// ones still running.
QList<qint64> waitForEnd(const QString &executable, int ms)
{
    QDeadlineTimer deadline(ms);
    QList<qint64> left = ProcessesRunning(executable);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(kPollMs);
        left = ProcessesRunning(executable);
    }
    return left;
}

// True when the marker at `path` is held by nobody (or gone); a link or
// anything but a regular file of this user is no marker.
bool markerFree(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return true;
    struct stat st;
    bool free = true;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        if (free)
            ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return free;
}

} // namespace

QList<qint64> ProcessesRunning(const QString &executable)
{
    QList<qint64> out;
    const QByteArray wanted = QFile::encodeName(executable);
    const qint64 self = qint64(::getpid());
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *entry = ::readdir(proc)) {
        bool number = false;
        const qint64 pid = QByteArray(entry->d_name).toLongLong(&number);
        if (!number || pid <= 0 || pid == self)
            continue;
        if (executableOf(pid) == wanted && ownedByThisUser(pid))
            out << pid;
    }
    ::closedir(proc);
    return out;
}

ProcessEndReport KillProcess(const QString &program, const ProcessEndOptions &options)
{
    ProcessEndReport report;
    if (program.isEmpty() || program.contains(QLatin1Char('/')) || program == QLatin1String(".")
        || program == QLatin1String(".."))
        return report;
    const QString folder = options.folder.isEmpty() ? DataFolder::shippedFolder() : options.folder;
    const QString executable = executablePath(folder, program);
    const QByteArray wanted = QFile::encodeName(executable);

    // 1. Ask the running program through its marker.
    const QString marker =
        MarkerFolder() + QLatin1Char('/') + BuildMarkerName(LocalIpAddresses(), ComputerName(), program);
    if (!markerFree(marker)) {
        const QByteArray request = QFile::encodeName(marker + QStringLiteral("-sdn"));
        const int fd =
            ::open(request.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0) {
            ::close(fd);
            report.requested = true;
        } else if (errno == EEXIST) {
            report.requested = true; // already asked; the program reads what stands there
        }
        QDeadlineTimer deadline(options.lockWaitMs);
        while (!(report.lockReleased = markerFree(marker)) && !deadline.hasExpired())
            QThread::msleep(kPollMs);
    }

    // 2. What still runs: time to end by itself when it let go of its lock,
    // then SIGTERM, then SIGKILL.
    QList<qint64> left = ProcessesRunning(executable);
    if (!left.isEmpty() && report.lockReleased)
        left = waitForEnd(executable, options.exitWaitMs);
    report.found = int(left.size());
    for (int sig : {SIGTERM, SIGKILL}) {
        if (left.isEmpty())
            break;
        for (qint64 pid : left) {
            if (signalProcess(pid, wanted, sig) && sig == SIGTERM)
                ++report.signalled;
        }
        left = waitForEnd(executable, options.termWaitMs);
    }
    report.stillRunning = int(left.size());
    return report;
}

} // namespace vm
