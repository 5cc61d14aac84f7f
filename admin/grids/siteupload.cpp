// Sending to the results site through the upload queue, and waiting for it.
#include "siteupload.h"

#include "core/profile.h"
#include "net/ftpclient.h"
#include "net/ftppassword.h"

#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace vm::grids {

namespace {

const QString kSiteSection = QStringLiteral("APP_SETTINGS");

// Waits until `done` says so, a signal of the queue ended the wait, or the
// time ran out; the event loop runs meanwhile.
void waitOn(QEventLoop &loop, int waitMs, const std::function<bool()> &done)
{
    if (done())
        return;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(waitMs);
    while (!done() && timer.isActive())
        loop.exec();
}

} // namespace

WebSiteSettings WebSiteSettings::fromProfile(const QString &profileText)
{
    WebSiteSettings s;
    s.site = GetProfileValue(kSiteSection, QStringLiteral("WebSite"), QString(), profileText).left(255);
    s.user = GetProfileValue(kSiteSection, QStringLiteral("UserName"), s.user, profileText).left(255);
    // The secrets file first; an installation that set the site up keeps the
    // password in the profile's Password key, which is read when the secrets
    // file holds none.
    s.password = ReadFtpPassword(QLatin1String(kWebSitePasswordProgram));
    if (s.password.isEmpty())
        s.password = GetProfileValue(kSiteSection, QStringLiteral("Password"), QString(), profileText);
    s.password = s.password.left(255);
    s.directory = GetProfileValue(kSiteSection, QStringLiteral("Directory"), s.directory, profileText).left(255).trimmed();
    s.requireTls = ProfileFlagOn(GetProfileValue(kSiteSection, QStringLiteral("WebSiteUsingSSL"), QString(), profileText));
    return s;
}

QString WebSiteSettings::remoteFolder() const { return directory.isEmpty() ? QStringLiteral("/") : directory; }

UploadSite WebSiteSettings::uploadSite() const
{
    UploadSite u;
    u.enabled = !missing();
    u.site = site;
    u.user = user;
    u.password = password;
    u.folder = remoteFolder();
    u.requireTls = requireTls;
    return u;
}

GridSiteSettings GridSiteSettings::fromProfile(const QString &profileText)
{
    GridSiteSettings s;
    s.ftp = FtpSiteSettings::fromProfile(profileText, QStringLiteral("VmAdmin"));
    s.ftp.site = s.ftp.site.left(255);
    s.ftp.user = s.ftp.user.left(255);
    s.ftp.password = s.ftp.password.left(255);
    return s;
}

UploadSite GridSiteSettings::uploadSite() const
{
    UploadSite u;
    u.enabled = !missing();
    u.site = ftp.site;
    u.user = ftp.user;
    u.password = ftp.password;
    u.folder = FtpRemoteFolder(ftp.dir);
    u.requireTls = ftp.requireTls;
    u.caFile = ftp.caFile;
    return u;
}

SendResult SendAndWait(UploadQueue &queue, const UploadSite &site, const QByteArray &bytes,
                       const QString &remoteName, int waitMs)
{
    SendResult r;
    r.remotePath = UploadQueue::remotePath(site, QString(), remoteName);
    if (!IsPlainFileName(remoteName)) {
        r.reason = QStringLiteral("not a plain file name: ") + remoteName;
        return r;
    }
    queue.setSite(site);
    QEventLoop loop;
    bool ended = false;
    QObject ctx;
    QObject::connect(&queue, &UploadQueue::uploaded, &ctx, [&](const QString &path) {
        if (path == r.remotePath) {
            r.sent = true;
            ended = true;
            loop.quit();
        }
    }, Qt::QueuedConnection);
    QObject::connect(&queue, &UploadQueue::failed, &ctx, [&](const QString &path, const QString &why) {
        if (path == r.remotePath) {
            r.reason = why;
            ended = true;
            loop.quit();
        }
    }, Qt::QueuedConnection);
    r.queued = queue.enqueueBytes(bytes, remoteName);
    if (!r.queued) {
        r.reason = QStringLiteral("uploads are off or no site is set");
        return r;
    }
    waitOn(loop, waitMs, [&] { return ended; });
    if (!ended)
        r.reason = QStringLiteral("no answer from ") + site.site;
    return r;
}

QStringList DeleteAndWait(UploadQueue &queue, const UploadSite &site, const QStringList &names, int waitMs)
{
    QStringList confirmed;
    queue.setSite(site);
    QSet<QString> waiting;
    QEventLoop loop;
    QObject ctx;
    auto settle = [&](const QString &path, bool ok) {
        if (!waiting.remove(path))
            return;
        if (ok)
            confirmed << path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (waiting.isEmpty())
            loop.quit();
    };
    QObject::connect(&queue, &UploadQueue::deleted, &ctx, [&](const QString &p) { settle(p, true); }, Qt::QueuedConnection);
    QObject::connect(&queue, &UploadQueue::deleteRefused, &ctx, [&](const QString &p) { settle(p, false); },
                     Qt::QueuedConnection);
    QObject::connect(&queue, &UploadQueue::failed, &ctx, [&](const QString &p, const QString &) { settle(p, false); },
                     Qt::QueuedConnection);
    for (const QString &name : names) {
        if (!IsPlainFileName(name))
            continue;
        if (queue.enqueueDelete(name))
            waiting.insert(UploadQueue::remotePath(site, QString(), name));
    }
    waitOn(loop, waitMs, [&] { return waiting.isEmpty(); });
    return confirmed;
}

bool ListSiteFiles(const UploadSite &site, QStringList *names, QString *error)
{
    names->clear();
    FtpClient client;
    client.setRequireTls(site.requireTls, site.caFile);
    if (site.sftp)
        client.setSftp(true, site.knownHostsFile, site.keyFile);
    client.openInternetHandle();
    client.FtpConnect(site.site, site.user, site.password, false);
    bool ok = false;
    if (client.FtpConnected())
        ok = client.FtpListNames(site.folder, QStringLiteral("*"), names);
    if (!ok && error)
        *error = QStringLiteral("cannot list the files of ") + site.site + QStringLiteral(": ") + client.lastResponseText();
    client.FtpDisconnect();
    client.closeInternetHandle();
    return ok;
}

} // namespace vm::grids
