#pragma once
// The suite's one upload queue: pages and files go to the results site
// without the caller ever waiting on the network.
//
// - enqueue copies the bytes to send and returns at once; one worker thread
//   owns its own FTP connection and sends one file at a time.
// - Each file is stored on the server under a temporary name and renamed into
//   place, so a browser never reads half a page.
// - The queue holds one entry per remote name: a newer version of a file that
//   is still waiting replaces the waiting one (it keeps its place in line),
//   and a version queued while an older one is being sent follows it. So at
//   most one transfer per remote name runs, and the server ends with the
//   newest version.
// - When a transfer fails the entries stay and the site counts as away:
//   nothing is sent, and every setProbeInterval (1 s) one cheap command (a
//   log-in, or a NOOP on a connection still open) asks whether it answers
//   again. The first answer releases every waiting entry at once, each as
//   its newest version, on that same connection. Temporary files a broken
//   transfer left on the server are deleted once it answers again. A site
//   that answers but refuses an entry (a rename, a folder) is not away: the
//   entry keeps its place and is tried again after a pause that doubles
//   from the probe interval up to 30 s.
// - Files queued one after another (the pages of one publishing round) go
//   over one connection and one log-in; it is closed once nothing has
//   waited for a couple of seconds.
// - Nothing is queued while uploads are off or no site is set.
// - With a journal folder set, every waiting upload and deletion is also a
//   file there until the server confirmed it (written under a temporary name
//   and renamed, not flushed: it outlives a killed program, not a power cut).
//   A newer version of a waiting file is noted under a new name before the
//   older note is removed, so a kill between the two leaves both and the
//   newer one is sent; renaming onto a new name never waits for the data of
//   a replaced file, as renaming over one does.
//   The next run that sets the same folder and a usable site sends them
//   first, in the order they were asked for, unless it asks for the same
//   remote name itself. Turning uploads off (or a run that starts with them
//   off) sends nothing and queues nothing new, but keeps the notes: they are
//   sent once a usable site is set again. The same folder keeps the record
//   of each live page moved aside on the site (FtpClient::
//   setAsideRecordFolder), so the next run puts it back first.
// - With requireTls the site is only ever reached over FTPS; with sftp only
//   over SFTP, its host key checked as FtpClient::setSftp says.
// - The password stays in memory: no command line, no script file, no
//   status line or error text holds it.

#include "core/datafile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace vm
{

struct UploadSite {
    bool enabled = false; // FTPOn
    QString site;         // FTPSite: host, optionally ":port"
    QString user;         // FTPUser
    QString password;     // FTPPassword
    QString folder;       // FTPDir: remote folder ("" the log-in folder)
    bool requireTls = false;
    QString caFile; // certificates to trust in place of the system's
    bool sftp = false;      // SFTP in place of FTP and FTPS
    QString knownHostsFile; // "": DefaultKnownHostsFile()
    QString keyFile;        // "": the account's own SSH key

    bool usable() const { return enabled && !site.trimmed().isEmpty(); }
};

class UploadQueue : public QObject
{
    Q_OBJECT
public:
    explicit UploadQueue(QObject *parent = nullptr);
    // Ends the worker; a transfer still running is cut off and what has not
    // been sent is dropped (call waitForIdle first to give it time), but for
    // its notes in the journal folder, which the next run sends.
    ~UploadQueue() override;

    void setSite(const UploadSite &site);
    UploadSite site() const;
    // Where the waiting uploads and deletions are kept until confirmed (a
    // folder of the program's own in the data folder, made or taken by
    // MakePrivateFolder: 0700, this user's; otherwise none is kept); what a
    // former run left there is queued once a usable site is set.
    void setJournalFolder(const QString &folder);
    QString journalFolder() const;
    // While the site is away: the time between two probes (ms).
    void setProbeInterval(int msecs);
    // Connection and reply time-outs of each transfer (seconds).
    void setTimeouts(int connectSeconds, int responseSeconds);

    // Queues the file's present content under its own name (remoteName
    // empty) or remoteName, into remoteFolder (empty: the site's folder; a
    // relative folder is taken below the site's folder). The file is opened
    // as core/safefile.h does and checked on what was opened: a link, a
    // pipe or device, another user's file, a file with a second name or one
    // over kMaxUploadFileSize is never read. False, and nothing queued, when
    // uploads are off or no site is set, the file is refused or cannot be
    // read, or the name is not a plain file name. A page the caller has just
    // written is queued from its bytes (WritePageAndQueue), never read back.
    bool enqueueFile(const QString &localPath, const QString &remoteName = QString(),
        const QString &remoteFolder = QString());
    bool enqueueBytes(
        const QByteArray &bytes, const QString &remoteName, const QString &remoteFolder = QString());

    // Deletions and downloads share the line with the uploads, so the server
    // sees every request for a remote name in the order it was made:
    // - a deletion takes the place of a waiting upload of the same name, and
    //   an upload the place of a waiting deletion (the later request wins);
    //   one queued while the other is being sent follows it. A late deletion
    //   can therefore never remove a page uploaded after it was asked for.
    //   A deletion the server refuses (no such file, no right to delete) is
    //   dropped with deleteRefused; one that cannot reach the server waits
    //   like an upload.
    // - a download is made once, after everything queued before it, into
    //   localPath (replaced only when the whole file arrived); a file larger
    //   than maxSize (the size its reader accepts) is not kept, and the
    //   transfer ends as soon as it grows past that.
    // False, and nothing queued, on the same grounds as an upload.
    bool enqueueDelete(const QString &remoteName, const QString &remoteFolder = QString());
    bool enqueueDownload(const QString &remoteName, const QString &remoteFolder, const QString &localPath,
                         qint64 maxSize = kMaxDataFileSize);

    // Files waiting or being sent.
    int pendingCount() const;
    // The remote names of the uploads to the site's own folder that are
    // waiting or being sent (not yet confirmed by the server).
    QStringList pendingNames() const;
    // Blocks until nothing is waiting or msecs have passed: true when idle.
    bool waitForIdle(int msecs);

    // The remote path an entry goes to: folder + "/" + name.
    static QString remotePath(const UploadSite &site, const QString &remoteFolder, const QString &remoteName);

Q_SIGNALS:
    // From the worker thread (connect with the default or a queued
    // connection): a file is in place on the server, or an attempt failed
    // (the reason never holds the password; the file stays queued).
    void uploaded(const QString &remotePath);
    // A deletion confirmed by the server; a download in place.
    void deleted(const QString &remotePath);
    void deleteRefused(const QString &remotePath);
    void downloaded(const QString &remotePath, const QString &localPath);
    void failed(const QString &remotePath, const QString &reason);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The time between two probes of a site that is away (ms).
inline constexpr int kSiteProbeIntervalMs = 1000;

// The largest local file enqueueFile sends.
inline constexpr qint64 kMaxUploadFileSize = 64 * 1024 * 1024;

// Writes the page at `path` (core/pagewriter.h's WritePageFile) and queues
// the very bytes written under its file name, so what is sent is never read
// back from a name another user could have swapped meanwhile. False with
// *error when the page could not be written (nothing queued); *queued tells
// whether the bytes were queued (uploads on, a site set).
bool WritePageAndQueue(const QString &path, const QByteArray &bytes, UploadQueue *queue,
    const QString &remoteFolder = QString(), QString *error = nullptr, bool *queued = nullptr);

// The journal folder of a program's upload queue: "Uploads/<program>" in the
// data folder. "Uploads" is made on the way as a private folder
// (MakePrivateFolder: this user's, 0700); when it cannot be one, empty (no
// journal). setJournalFolder makes the queue's own folder the same way.
QString UploadJournalFolder(const QString &program);

// The line the status box shows for a queued file: "Uploading..." + path +
// " ( " + size in thousands of bytes, shortest form + "K)".
QString UploadStatusLine(const QString &localPath, qint64 bytes);

} // namespace vm
