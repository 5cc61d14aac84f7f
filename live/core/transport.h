#pragma once
// VmLive's transfers to the web site: UploadFile, DownloadFile,
// DeleteRemoteFile and IsUploaderPresent, all through the suite's one upload
// queue (libcurl in this process, FTP, FTPS or SFTP). Every call returns at once;
// the queue sends the requests in the order they were made, so a deletion
// never overtakes an upload of the same name, and a download reads what was
// uploaded before it. The log-in goes to the server only: no command line,
// file or status line holds the password.
//
// Remote folders, as the page writers use the queue: the queue's folder is
// FTPDir, and an empty folder argument means FTPDir. A folder argument that
// is FTPDir, or lies below it, is taken as that place; any other relative
// folder (NonClassDir, "timeslip") lies below FTPDir, and "/..." is taken
// from the server's root. Blanks around a folder and trailing "/" are
// dropped, "./" in front is dropped and "." is the log-in folder. The same
// rule holds for uploads, downloads and deletions, so what one puts the
// others find. A folder that climbs ("..") or holds a control character is
// refused, as is a file name that is not a plain name (no "/", "\", ":", CR,
// LF or other control character): nothing is sent.

#include "livesettings.h"

#include <QObject>
#include <QString>
#include <functional>

namespace vm {
class UploadQueue;
struct UploadSite;
}

namespace vm::live {

class LiveTransport : public QObject {
    Q_OBJECT
public:
    using StatusLine = std::function<void(const QString &)>;
    using Notice = std::function<void(const QString &)>;

    // `queue` outlives the transport; `status` receives the status-box lines
    // (AddStatusLine); `localFolder` is where a download given a bare name
    // lands (the program's working folder).
    LiveTransport(UploadQueue *queue, StatusLine status, QString localFolder, QObject *parent = nullptr);

    // The site, log-in, folder and scheme of every later transfer.
    void applySettings(const LivePublishSettings &s);
    const LivePublishSettings &settings() const { return settings_; }

    // The queue's site for these settings: uploads are on whenever a site is
    // set; "Use Secure FTP" makes every connection SFTP and, without it, "Use
    // SSL" makes every connection FTPS, whichever tool is chosen. Over SFTP
    // the site's host key is checked against the data folder's known_hosts
    // file (the key of a site's first contact is recorded there).
    static UploadSite SiteFor(const LivePublishSettings &s);
    // The queue's folder for a folder argument (see above): empty for FTPDir.
    // *ok false when the folder is refused.
    static QString RemoteFolder(const LivePublishSettings &s, const QString &folderArgument, bool *ok = nullptr);

    // Queues the local file (its present content) under its own name. Adds
    // the line "Uploading..." + path + " ( " + size + "K)" unless quiet is
    // exactly "FALSE". The flag is not used. False when nothing was queued.
    bool UploadFile(const QString &localPath, bool unusedFlag = false, const QString &remoteFolder = QString(),
                    const QString &quiet = QString());
    // The same for a file just written at localPath: its bytes, `written`,
    // are queued, never the file read back.
    bool UploadWrittenFile(const QString &localPath, const QByteArray &written, const QString &remoteFolder = QString(),
                           const QString &quiet = QString());
    // Fetches the file named by the last part of `file` (after "\" or "/")
    // into `file` when it is a path, else into the local folder. Adds
    // "Getting..." + file unless quiet is "FALSE".
    bool DownloadFile(const QString &file, const QString &remoteFolder = QString(), const QString &quiet = QString());
    // Deletes the remote file. Always adds "Deleting..." + name.
    bool DeleteRemoteFile(const QString &name, const QString &remoteFolder = QString());
    // True when the transfers of the chosen scheme can be made: false when
    // "Use Secure FTP" is ticked and the transfer library has no SFTP, and
    // then the first time in a run the message "Uploader module missing.
    // Data not uploaded." is shown. Uploads and deletions are not queued then.
    bool IsUploaderPresent();
    // Whether these settings name a scheme the transfer library offers.
    static bool SchemeAvailable(const LivePublishSettings &s);

    // The local path DownloadFile writes for `file`.
    QString DownloadTarget(const QString &file) const;

    // Transfers queued and not yet confirmed by the site.
    int pendingTransfers() const;

Q_SIGNALS:
    // A download is in place at localPath.
    void downloaded(const QString &localPath);
    // The site confirmed an upload and nothing else waits to be sent.
    void allSent();

private:
    bool upload(const QString &localPath, const QByteArray *written, const QString &remoteFolder, const QString &quiet);

    UploadQueue *queue_;
    StatusLine status_;
    QString localFolder_;
    LivePublishSettings settings_;
    bool uploaderWarningPending_ = true;
};

} // namespace vm::live
