#include "core/instancemarker.h"

#include "core/datafolder.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm
{

namespace
{

struct MarkerState {
    QString name;
    bool named = false;
    int fd = -1;
};

MarkerState &state()
{
    static MarkerState s;
    return s;
}

QString markerPath()
{
    return MarkerFolder() + QLatin1Char('/') + state().name;
}

// Deletes the name when it is a regular file of this user (or, with
// `anyOwner`, of anyone), never a folder; a link is removed itself, never
// followed. No permission is changed: removing a name needs only the
// folder's. Errors are ignored.
void deleteName(const QString &path, bool anyOwner)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return;
    if (!anyOwner && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        return;
    ::unlink(name.constData());
}

// Removes what stands at the marker's name and is not a marker this program
// can hold (a link, a pipe, an empty folder, another user's file, a file with
// a second name): the name goes, nothing is opened or followed through it, so
// the file a link or second name leads to stays as it was. A folder with
// something in it stays. True when the name is free.
bool clearForeignName(const QString &path)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return ::rmdir(name.constData()) == 0;
    return ::unlink(name.constData()) == 0;
}

void closeMarker()
{
    if (state().fd >= 0) {
        ::flock(state().fd, LOCK_UN);
        ::close(state().fd);
        state().fd = -1;
    }
}

} // namespace

QString MarkerFolder()
{
    return DataFolder::filePath(QStringLiteral("VmMon"));
}

QStringList LocalIpAddresses()
{
    QList<quint32> values;
    const auto all = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : all) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            values << a.toIPv4Address();
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    QStringList out;
    for (quint32 v : values)
        out << QHostAddress(v).toString();
    return out;
}

QString ComputerName()
{
    return QSysInfo::machineHostName().left(255);
}

QString BuildMarkerName(const QStringList &sortedAddresses, const QString &computer, const QString &program)
{
    QString address;
    for (const QString &a : sortedAddresses) {
        if (!QHostAddress(a).isLoopback()) {
            address = a;
            break;
        }
    }
    return address + QLatin1Char('-') + computer + QLatin1Char('-') + program;
}

bool CreateInstanceMarker(const QString &programName)
{
    if (!MakeFolder(MarkerFolder(), 0755))
        return false;
    // A program name with a path separator would put the marker elsewhere.
    if (programName.contains(QLatin1Char('/')) || programName.isEmpty())
        return false;
    const QString name = BuildMarkerName(LocalIpAddresses(), ComputerName(), programName);
    if (state().fd < 0) {
        state().name = name;
        state().named = true;
    }
    const QString path = MarkerFolder() + QLatin1Char('/') + name;
    // A request left from an earlier run must not end this one.
    const QString request = path + QStringLiteral("-sdn");
    deleteName(request, true);
    // Only a regular file of this user with one name is held. Anything else
    // at the name (planted by another account, or left by one) is no running
    // instance of this program: the name is cleared and a new marker made,
    // as often as something is put back there in between, up to a few times.
    SafeFile marker = SafeFile::openForAppend(path, 0644);
    for (int attempt = 0; !marker.isOpen() && attempt < 3; ++attempt) {
        const SafeFileError why = marker.error();
        if (why != SafeFileError::Link && why != SafeFileError::NotAFile && why != SafeFileError::ForeignFile
            && why != SafeFileError::HardLinked)
            return false;
        if (!clearForeignName(path))
            return false;
        marker = SafeFile::openForAppend(path, 0644);
    }
    if (!marker.isOpen())
        return false;
    const int fd = marker.release();
    // The lock belongs to this open file: any other opening that asks for it,
    // in this process or another, is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    closeMarker();
    state().name = name;
    state().named = true;
    state().fd = fd;
    return true;
}

void RemoveInstanceMarker()
{
    if (!state().named) {
        closeMarker();
        return;
    }
    const QString path = markerPath();
    struct stat held;
    struct stat named;
    if (state().fd >= 0) {
        // Removed only while the name still leads to the file held open.
        if (::fstat(state().fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::unlink(QFile::encodeName(path).constData());
        closeMarker();
        return;
    }
    deleteName(path, false);
}

QString InstanceMarkerName()
{
    return state().name;
}

QString ShutdownRequestPath()
{
    return markerPath() + QStringLiteral("-sdn");
}

ShutdownWatcher::ShutdownWatcher(QObject *parent)
    : QObject(parent)
    , timer_(new QTimer(this))
    , expectedOwner_(uint(::geteuid()))
{
    connect(timer_, &QTimer::timeout, this, [this] { checkOnce(); });
}

void ShutdownWatcher::start(int intervalMs)
{
    timer_->start(intervalMs);
}

void ShutdownWatcher::stop()
{
    timer_->stop();
}

bool ShutdownWatcher::checkOnce()
{
    if (ending_)
        return false;
    const QString request = ShutdownRequestPath();
    struct stat st {
    };
    if (::lstat(QFile::encodeName(request).constData(), &st) != 0)
        return false;
    if (st.st_uid != expectedOwner_ || !S_ISREG(st.st_mode))
        return false; // someone else's file, a link or a folder: not a request to this program
    ending_ = true;
    timer_->stop();
    deleteName(request, true);
    RemoveInstanceMarker();
    Q_EMIT shuttingDown(QStringLiteral("Shutting\r\nDown..."));
    QTimer::singleShot(noticeDelayMs_, this, &ShutdownWatcher::finish);
    return true;
}

void ShutdownWatcher::finish()
{
    RemoveInstanceMarker();
    Q_EMIT endProgram();
    if (quitApplication_)
        QCoreApplication::quit();
}

} // namespace vm

#include "moc_instancemarker.cpp"
