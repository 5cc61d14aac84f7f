#include "transport.h"

#include "core/messages.h"
#include "net/ftpclient.h"
#include "net/uploadqueue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vm::live {

LiveTransport::LiveTransport(UploadQueue *queue, StatusLine status, QString localFolder, QObject *parent)
    : QObject(parent), queue_(queue), status_(std::move(status)), localFolder_(std::move(localFolder))
{
    // The queue reports from its worker thread; the lines reach the status
    // box on this object's thread.
    connect(queue_, &UploadQueue::failed, this, [this](const QString &remote, const QString &why) {
        if (status_)
            status_(QStringLiteral("Transfer of ") + remote + QStringLiteral(" failed: ") + why);
    });
    connect(queue_, &UploadQueue::downloaded, this,
            [this](const QString &, const QString &localPath) { Q_EMIT downloaded(localPath); });
    connect(queue_, &UploadQueue::uploaded, this, [this](const QString &) {
        if (queue_->pendingCount() == 0)
            Q_EMIT allSent();
    });
}

int LiveTransport::pendingTransfers() const
{
    return queue_ ? queue_->pendingCount() : 0;
}

namespace {

// Blanks and trailing "/" dropped, "./" in front dropped, "." the log-in
// folder; "/" stays the server's root.
QString normalFolder(const QString &folder)
{
    QString f = folder.trimmed();
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    while (f.startsWith(QLatin1String("./")))
        f.remove(0, 2);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (f == QLatin1String("."))
        f.clear();
    return f;
}

} // namespace

UploadSite LiveTransport::SiteFor(const LivePublishSettings &s)
{
    UploadSite site;
    site.site = s.ftpSite.trimmed();
    site.enabled = !site.site.isEmpty();
    site.user = s.ftpUser;
    site.password = s.ftpPassword;
    site.folder = normalFolder(s.ftpDir);
    site.requireTls = s.uploadUsingSSL;
    site.sftp = s.uploadUsingSFTP;
    return site;
}

void LiveTransport::applySettings(const LivePublishSettings &s)
{
    settings_ = s;
    queue_->setSite(SiteFor(s));
}

QString LiveTransport::RemoteFolder(const LivePublishSettings &s, const QString &folderArgument, bool *ok)
{
    const QString base = normalFolder(s.ftpDir);
    QString folder = normalFolder(folderArgument);
    if (folder == base)
        folder.clear();
    else if (!base.isEmpty() && base != QLatin1String("/") && folder.startsWith(base + QLatin1Char('/')))
        folder = folder.mid(base.size() + 1);
    bool plain = true;
    for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        plain = plain && IsPlainFileName(part);
    if (ok)
        *ok = plain;
    return plain ? folder : QString();
}

bool LiveTransport::SchemeAvailable(const LivePublishSettings &s)
{
    return !s.uploadUsingSFTP || FtpClient::SftpOffered();
}

bool LiveTransport::IsUploaderPresent()
{
    if (SchemeAvailable(settings_))
        return true;
    if (uploaderWarningPending_) {
        showMessage(QStringLiteral("Uploader module missing.  Data not uploaded."));
        uploaderWarningPending_ = false;
    }
    return false;
}

bool LiveTransport::UploadFile(const QString &localPath, bool, const QString &remoteFolder, const QString &quiet)
{
    return upload(localPath, nullptr, remoteFolder, quiet);
}

bool LiveTransport::UploadWrittenFile(const QString &localPath, const QByteArray &written, const QString &remoteFolder,
                                      const QString &quiet)
{
    return upload(localPath, &written, remoteFolder, quiet);
}

bool LiveTransport::upload(const QString &localPath, const QByteArray *written, const QString &remoteFolder,
                           const QString &quiet)
{
    if (!IsUploaderPresent())
        return false;
    if (quiet != QLatin1String("FALSE") && status_)
        status_(UploadStatusLine(localPath, written ? written->size() : QFileInfo(localPath).size()));
    bool ok = false;
    const QString folder = RemoteFolder(settings_, remoteFolder, &ok);
    if (!ok)
        return false;
    return written ? queue_->enqueueBytes(*written, QFileInfo(localPath).fileName(), folder)
                   : queue_->enqueueFile(localPath, QString(), folder);
}

QString LiveTransport::DownloadTarget(const QString &file) const
{
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return QDir::fromNativeSeparators(file);
    return QDir(localFolder_).filePath(file);
}

bool LiveTransport::DownloadFile(const QString &file, const QString &remoteFolder, const QString &quiet)
{
    if (quiet != QLatin1String("FALSE") && status_)
        status_(QStringLiteral("Getting...") + file);
    const QString name = file.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    bool ok = false;
    const QString folder = RemoteFolder(settings_, remoteFolder, &ok);
    return ok && IsPlainFileName(name) && queue_->enqueueDownload(name, folder, DownloadTarget(file));
}

bool LiveTransport::DeleteRemoteFile(const QString &name, const QString &remoteFolder)
{
    if (!IsUploaderPresent())
        return false;
    if (status_)
        status_(QStringLiteral("Deleting...") + name);
    bool ok = false;
    const QString folder = RemoteFolder(settings_, remoteFolder, &ok);
    return ok && queue_->enqueueDelete(name, folder);
}

} // namespace vm::live

#include "moc_transport.cpp"
