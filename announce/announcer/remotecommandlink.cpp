#include "remotecommandlink.h"

#include "net/ftpclient.h"

#include <QStringList>

namespace vm::announcer {

namespace {

const QString kCommandFile = QStringLiteral("VmAnnounce.cmd");

} // namespace

RemoteCommandLink::RemoteCommandLink(int connectSeconds, int responseSeconds, QObject *parent) : QObject(parent)
{
    worker_.setTimeouts(connectSeconds, responseSeconds);
}

RemoteCommandLink::~RemoteCommandLink() = default;

bool RemoteCommandLink::fetch(const UploadSite &site)
{
    auto result = std::make_shared<RemoteFetch>();
    return worker_.run(
        [site, result](FtpClient &ftp) {
            ftp.setRequireTls(site.requireTls, site.caFile);
            ftp.openInternetHandle();
            ftp.FtpConnect(site.site, site.user, site.password, false);
            result->connected = ftp.FtpConnected();
            ftp.FtpDisconnect();
            if (result->connected)
                result->found = ftp.FtpFetchBytes(site.site, site.user, site.password,
                                                  site.folder.trimmed() + u'/' + kCommandFile,
                                                  kMaxRemoteCommandFileSize, &result->bytes, &result->tooLarge);
            ftp.closeInternetHandle();
        },
        [this, result] { Q_EMIT fetched(*result); });
}

bool RemoteCommandLink::remove(const UploadSite &site)
{
    auto deleted = std::make_shared<bool>(false);
    return worker_.run(
        [site, deleted](FtpClient &ftp) {
            ftp.setRequireTls(site.requireTls, site.caFile);
            ftp.openInternetHandle();
            const QString folder = site.folder.trimmed();
            ftp.FtpDeleteRemoteFiles(site.site, site.user, site.password, folder, kCommandFile, nullptr, false);
            // The delete is confirmed by listing the folder again.
            QStringList left;
            ftp.FtpConnect(site.site, site.user, site.password, false);
            if (ftp.FtpConnected())
                ftp.FtpListRemoteFiles(folder, kCommandFile, left);
            *deleted = ftp.FtpConnected() && left.isEmpty();
            ftp.FtpDisconnect();
            ftp.closeInternetHandle();
        },
        [this, deleted] { Q_EMIT removed(*deleted); });
}

} // namespace vm::announcer

#include "moc_remotecommandlink.cpp"
