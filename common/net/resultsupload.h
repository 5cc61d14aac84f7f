#pragma once
// Sending one local file to the results site's folder (run-order and
// work-order pages). The site's log-in comes from the FTP settings of the
// settings profile; the caller reads them into FtpSiteSettings, whose
// defaults are what the profile keys give when they are absent:
//   FTPSite     ""  (empty: nothing is sent)
//   FTPUser     the installation's default user: secret setting FtpUser
//               (env VELMAR_FTP_USER, [Secrets] FtpUser), built-in "gskqlqo",
//               the user the web-site settings show for an absent key
//   FTPPassword not in the profile: the program's own password in the
//               secrets file (net/ftppassword.h), else the installation's
//               default password: secret setting FtpPassword (env
//               VELMAR_FTP_PASSWORD, [Secrets] FtpPassword), built-in "" -
//               the program carries no password of its own. A profile that
//               still holds the key (its password not yet moved) is read.
//   FTPDir      ""  (the remote folder; "" means "/")
//   UploadUsingSSL  off ("1", "true" or "yes", any case: on): every
//               transfer to the site is FTPS, required; the log-in never
//               crosses in the clear
// Each value is used up to its first 255 characters. Every transfer to the
// site (the run and work order pages, the grid sheets, the entrant inbox)
// goes by this one object.

#include "core/secrets.h"

#include <QString>

namespace vm
{

class FtpClient;

extern const SecretSetting kFtpDefaultUserSetting;
extern const SecretSetting kFtpDefaultPasswordSetting;

struct FtpSiteSettings {
    QString site;
    QString user = readSecretSetting(kFtpDefaultUserSetting);
    QString password = readSecretSetting(kFtpDefaultPasswordSetting);
    QString dir;
    bool requireTls = false; // UploadUsingSSL
    QString caFile;          // certificates to trust ("": FtpClient's default)

    // The keys of section APP_SETTINGS of `program`'s profile text, with the
    // defaults above for absent keys, and its password (see above).
    static FtpSiteSettings fromProfile(const QString &profileText, const QString &program);
    // Sets the client's FTPS choice for this site (FtpClient::setRequireTls).
    void applyTo(FtpClient &client) const;
};

// A profile flag that is on: "1", "true" or "yes" (any case, spaces around
// ignored).
bool ProfileFlagOn(const QString &value);

// The remote folder for FTPDir: the folder with "/" appended unless it ends
// in one; "" gives "/".
QString FtpRemoteFolder(const QString &ftpDir);

// Sends localPath as remote folder + remoteName, binary, when site, user and
// password are all set and the local file exists (else false, no message,
// no connection). The client asks for TLS as the settings say, and is left
// with the choice it had before. True only when the file was sent; connection and transfer
// failures give false (their messages come from the FTP client).
bool LoadFtpSettings(
    const FtpSiteSettings &settings, const QString &localPath, const QString &remoteName, bool showErrors);
bool LoadFtpSettings(FtpClient &client, const FtpSiteSettings &settings, const QString &localPath,
    const QString &remoteName, bool showErrors);

} // namespace vm
