#pragma once
// Sending pages and files to the results site through an upload queue
// (net/uploadqueue.h: each file under a temporary remote name, renamed into
// place), waiting for the outcome so the window can say what happened.
//
// Two key sets of section APP_SETTINGS name a site: FTPSite, FTPUser,
// FTPDir (the grid sheets, net/resultsupload.h) and WebSite, UserName,
// Directory (the web site upload). Passwords live in the owner-only secrets
// file (net/ftppassword.h); the web site's is read from the profile's
// Password key, where an installation sets it, only when the secrets file
// holds none. "UploadUsingSSL" (and "WebSiteUsingSSL") choose FTPS;
// when chosen it is required. Remote names are plain file names only.

#include "net/resultsupload.h"
#include "net/uploadqueue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm::grids {

// The secrets-file name the web site's password is kept under.
inline constexpr const char *kWebSitePasswordProgram = "VmAdminWebSite";

struct WebSiteSettings {
    QString site;                  // WebSite
    QString user = QStringLiteral("quorvex"); // UserName
    QString password;              // the secrets file (VmAdminWebSite), else Password
    QString directory = QStringLiteral("httpdocs"); // Directory, trimmed
    bool requireTls = false;       // WebSiteUsingSSL

    static WebSiteSettings fromProfile(const QString &profileText);
    bool missing() const { return site.isEmpty() || user.isEmpty() || password.isEmpty(); }
    // The remote folder: the trimmed Directory; "/" when empty.
    QString remoteFolder() const;
    UploadSite uploadSite() const;
};

// The grid sheets' site (FTPSite key set; its UploadUsingSSL in ftp.requireTls).
struct GridSiteSettings {
    FtpSiteSettings ftp;
    static GridSiteSettings fromProfile(const QString &profileText);
    bool missing() const { return ftp.site.isEmpty() || ftp.user.isEmpty() || ftp.password.isEmpty(); }
    UploadSite uploadSite() const;
};

struct SendResult {
    bool sent = false;     // in place on the server
    bool queued = false;   // handed to the queue (it keeps trying when not sent)
    QString remotePath;
    QString reason;        // why it is not in place yet
};

// Queues `bytes` as remoteName in the site's folder and waits (letting the
// event loop run) until the server confirmed it, the first attempt failed,
// or waitMs passed. A failed file stays queued: the queue sends it once the
// site answers again.
SendResult SendAndWait(UploadQueue &queue, const UploadSite &site, const QByteArray &bytes,
                       const QString &remoteName, int waitMs = 60000);

// Deletes each named file (exact names, never patterns) through the queue,
// after everything queued before, and waits for the outcome; the names the
// server confirmed come back.
QStringList DeleteAndWait(UploadQueue &queue, const UploadSite &site, const QStringList &names, int waitMs = 60000);

// The names of the site folder's files (plain file names only), read on a
// connection of its own; false with *error when the site did not answer.
bool ListSiteFiles(const UploadSite &site, QStringList *names, QString *error);

} // namespace vm::grids
