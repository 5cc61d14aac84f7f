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
