#include "core/instancemarker.h"

#include "core/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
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

// Makes the file writable and deletes it; errors are ignored.
void clearAndDelete(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    QFile::remove(path);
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
    if (!QDir().mkpath(MarkerFolder()))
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
    if (QFileInfo::exists(request) || QFileInfo(request).isSymLink())
        clearAndDelete(request);
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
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
    closeMarker();
    if (!state().named)
        return;
    const QString path = markerPath();
    if (QFileInfo::exists(path))
        clearAndDelete(path);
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
    if (st.st_uid != expectedOwner_)
        return false; // someone else's file: not a request to this program
    ending_ = true;
    timer_->stop();
    clearAndDelete(request);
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
