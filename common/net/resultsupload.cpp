#include "net/resultsupload.h"

#include "core/profile.h"
#include "net/ftpclient.h"
#include "net/ftppassword.h"

#include <QFileInfo>

namespace vm
{

const SecretSetting kFtpDefaultUserSetting = { "VELMAR_FTP_USER", "FtpUser", "gskqlqo" };
const SecretSetting kFtpDefaultPasswordSetting = { "VELMAR_FTP_PASSWORD", "FtpPassword", "" };

FtpSiteSettings FtpSiteSettings::fromProfile(const QString &profileText, const QString &program)
{
    FtpSiteSettings s;
    const QString section = QStringLiteral("APP_SETTINGS");
    s.site = GetProfileValue(section, QStringLiteral("FTPSite"), QString(), profileText);
    s.user = GetProfileValue(section, QStringLiteral("FTPUser"), s.user, profileText);
    const QString stored = ReadFtpPassword(program);
    if (!stored.isEmpty())
        s.password = stored;
    s.password = GetProfileValue(section, QLatin1String(kFtpPasswordProfileKey), s.password, profileText);
    s.dir = GetProfileValue(section, QStringLiteral("FTPDir"), QString(), profileText);
    s.requireTls = ProfileFlagOn(GetProfileValue(section, QStringLiteral("UploadUsingSSL"), QString(), profileText));
    return s;
}

void FtpSiteSettings::applyTo(FtpClient &client) const { client.setRequireTls(requireTls, caFile); }

bool ProfileFlagOn(const QString &value)
{
    const QString v = value.trimmed();
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

QString FtpRemoteFolder(const QString &ftpDir)
{
    QString dir = ftpDir.left(255);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool LoadFtpSettings(
    const FtpSiteSettings &settings, const QString &localPath, const QString &remoteName, bool showErrors)
{
    return LoadFtpSettings(ftpModule(), settings, localPath, remoteName, showErrors);
}

bool LoadFtpSettings(FtpClient &client, const FtpSiteSettings &settings, const QString &localPath,
    const QString &remoteName, bool showErrors)
{
    if (!client.openInternetHandle())
        return false;
    const QString site = settings.site.left(255);
    const QString user = settings.user.left(255);
    const QString password = settings.password.left(255);
    bool result = false;
    if (!site.isEmpty() && !user.isEmpty() && !password.isEmpty() && QFileInfo(localPath).isFile()) {
        // The shared client keeps its choice for its other callers; a
        // connection it held under another choice is not reused.
        const bool hadTls = client.requireTls();
        if (hadTls != settings.requireTls)
            client.FtpDisconnect();
        settings.applyTo(client);
        result = client.FtpUploadFile(site, user, password, localPath,
            FtpRemoteFolder(settings.dir) + remoteName, FtpClient::kTransferBinary, showErrors);
        if (hadTls != settings.requireTls)
            client.FtpDisconnect();
        client.setRequireTls(hadTls);
    }
    client.closeInternetHandle();
    return result;
}

} // namespace vm
