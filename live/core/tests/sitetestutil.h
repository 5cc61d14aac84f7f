#pragma once
// What the transport and site-command tests share: small file helpers, a
// bounded wait that keeps the event loop turning, and the settings that
// point VmLive at the local FTP server.

#include "livesettings.h"
#include "localservers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

namespace vm::live::sitetest {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline bool spinUntil(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// For its lifetime HOME is a folder of its own whose ~/.ssh/id_ed25519 is a
// copy of `key`: the account key an SFTP log-in of VmLive offers.
class ScopedSshHome {
public:
    explicit ScopedSshHome(const QString &key) : old_(qgetenv("HOME"))
    {
        QDir().mkpath(home_.path() + QStringLiteral("/.ssh"));
        QFile::copy(key, home_.path() + QStringLiteral("/.ssh/id_ed25519"));
        QFile::setPermissions(home_.path() + QStringLiteral("/.ssh/id_ed25519"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("HOME", QFile::encodeName(home_.path()));
    }
    ~ScopedSshHome() { qputenv("HOME", old_); }
    ScopedSshHome(const ScopedSshHome &) = delete;
    ScopedSshHome &operator=(const ScopedSshHome &) = delete;

private:
    QByteArray old_;
    QTemporaryDir home_;
};

// VmLive's settings for the test SFTP server ("Use Secure FTP" ticked, the
// tool given); the password is not the log-in (the account key is).
inline LivePublishSettings sftpSettings(const vm::test::LocalSftpServer &server, int uploadMethod,
                                        const QString &ftpDir = QStringLiteral("live"))
{
    LivePublishSettings s;
    s.ftpSite = server.site();
    s.ftpUser = server.user();
    s.ftpPassword = QStringLiteral("not-the-login");
    s.ftpDir = ftpDir;
    s.nonClassDir = QStringLiteral("event");
    s.uploadMethod = uploadMethod;
    s.uploadUsingSFTP = true;
    return s;
}

inline LivePublishSettings siteSettings(const vm::test::LocalFtpServer &server)
{
    LivePublishSettings s;
    s.ftpSite = server.site();
    s.ftpUser = QString::fromLatin1(vm::test::LocalFtpServer::kUser);
    s.ftpPassword = QString::fromLatin1(vm::test::LocalFtpServer::kPassword);
    s.ftpDir = QStringLiteral("live");
    s.nonClassDir = QStringLiteral("event");
    return s;
}

} // namespace vm::live::sitetest
