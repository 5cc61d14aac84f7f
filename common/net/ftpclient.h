#pragma once
// The program's FTP client (FTP, FTPS or SFTP): one connection at a time,
// passive mode, through libcurl in this process. User names and passwords go to the server only in
// the log-in; they never appear in a URL, a command line, a message or a log.
//
// The operations keep the module behaviour the callers rely on: an upload
// reuses an open connection, a download always connects anew, every upload,
// download and delete ends disconnected (unless setKeepConnection asks
// otherwise), and a listing works on the open
// connection and leaves it open. Results are true only for work that was done:
// a failed connection or a failed transfer gives false.
//
// Everything runs on the calling (window) thread. An operation that lets the
// window process events (the delete's status text) cannot be entered a second
// time from that event processing: a call made while another runs returns
// false at once and changes nothing.
//
// The server text is a host name, optionally with ":port" (default 21, 22 for
// SFTP) and an "ftp://" or "sftp://" prefix. Remote paths starting with "/"
// are taken from the server's root, other paths from the log-in folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace vm
{

// The environment variable that names the certificates an FTPS site is
// checked against when the caller gives none (a site whose certificate a
// private authority signed; the tests' local server).
inline constexpr const char *kFtpsCaFileVariable = "VELMAR_FTPS_CA_FILE";

class FtpClient
{
public:
    // Transfer flags of an upload.
    static constexpr int kTransferAscii = 1;
    static constexpr int kTransferBinary = 2;

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // The internet handle: each caller opens it just before it uses the
    // module. While it is closed, FtpConnect does nothing and the transfers
    // return false.
    bool openInternetHandle();
    void closeInternetHandle();
    bool internetHandleOpen() const;

    // Logs in; replaces a connection held before. On failure, with showErrors
    // on, shows "ERROR connecting to <server>".
    void FtpConnect(const QString &server, const QString &user, const QString &password, bool showErrors);
    void FtpDisconnect();
    bool FtpConnected() const;

    // Sends one local file. A put whose reply says "Timeout" is tried again
    // (three attempts in all); any other failed put shows the critical message
    // "Error <code>: <server reply>". True only when the file was sent.
    bool FtpUploadFile(const QString &server, const QString &user, const QString &password,
        const QString &localFile, const QString &remoteFile, int transferFlags, bool showErrors);

    // Fetches one remote file into localFile (core/safefile.h's
    // DownloadLanding): only when the whole file arrived, and never through
    // a link, folder or another user's file at that name, which is left
    // alone. maxSize >= 0: a larger file ends the transfer and is not kept.
    // One attempt, no message. True when fetched; else *why, when given,
    // tells a local refusal (empty when the server had nothing to give).
    bool FtpDownloadFile(const QString &server, const QString &user, const QString &password,
        const QString &localFile, const QString &remoteFile, bool showErrors, qint64 maxSize = -1,
        QString *why = nullptr);

    // Fetches one remote file into *bytes: at most maxSize bytes are ever
    // held; a larger file ends the transfer, false with *tooLarge set and
    // *bytes empty. One attempt, no message. True when the whole file came.
    bool FtpFetchBytes(const QString &server, const QString &user, const QString &password,
        const QString &remoteFile, qint64 maxSize, QByteArray *bytes, bool *tooLarge = nullptr);

    // Deletes every name in remoteFolder matching pattern ("*" and "?"
    // wildcards). The status text, when given, becomes "Removing " and the
    // first name. False when no connection could be made.
    bool FtpDeleteRemoteFiles(const QString &server, const QString &user, const QString &password,
        const QString &remoteFolder, const QString &pattern, QString *status, bool showErrors);
    // Deletes the one file `name` (exact, a plain file name) in remoteFolder;
    // connects when not connected and ends disconnected (unless kept, see
    // setKeepConnection). True only when the server confirmed the deletion.
    bool FtpDeleteRemoteFile(const QString &server, const QString &user, const QString &password,
        const QString &remoteFolder, const QString &name, bool showErrors);
    // The working part of the delete, on the open connection.
    void DeleteMatchingRemoteFiles(const QString &remoteFolder, const QString &pattern, QString *status);

    // Puts the names in remoteFolder matching pattern into `list`, in the
    // server's order, replacing what it held; when nothing matches (or there
    // is no connection) the list is left as it was. Names that could not be
    // used as a plain file name in a local folder (path separators, "." and
    // "..", control characters) are never listed.
    void FtpListRemoteFiles(const QString &remoteFolder, const QString &pattern, QStringList &list);
    // The same names into *names (emptied first, so an empty folder gives an
    // empty list); false when there is no connection or the listing failed.
    bool FtpListNames(const QString &remoteFolder, const QString &pattern, QStringList *names);

    // The server's last reply on the connection: its code and its text.
    int lastResponseCode() const;
    QString lastResponseText() const;

    // What the last failed connection or transfer ran into, for a message
    // that names the cause.
    enum class Failure {
        None,
        NoSuchHost,
        ConnectionRefused, // nothing listens there
        NoAnswer, // no connection or no reply in time
        LoginRefused, // user name or password
        TlsRefused, // the server offers no encrypted FTP
        CertificateRefused, // FTPS: the server's certificate is not trusted or not for its name
        NoSuchFolder, // a folder that is not there and could not be made or entered
        Refused, // the server refused a file (another 5xx reply)
        HostKeyChanged, // SFTP: the server's host key is not the one recorded
        HostKeyUnchecked, // SFTP: known_hosts cannot be trusted, or a first key cannot be recorded
        Other,
    };
    Failure lastFailure() const;

    // Connection and reply time-outs in seconds (defaults 15 and 30). A data
    // transfer that moves no byte for the reply time-out ends as failed.
    void setTimeouts(int connectSeconds, int responseSeconds);

    // With requireTls every connection is FTPS (explicit AUTH TLS, control and
    // data channels): a server that does not offer TLS fails the log-in, the
    // log-in is never sent in the clear. caFile, when not empty, names the
    // certificates to trust in place of the system's; when empty, the file
    // the environment variable VELMAR_FTPS_CA_FILE names, if set. The
    // server's certificate and host name are checked in every case.
    void setRequireTls(bool requireTls, const QString &caFile = QString());
    bool requireTls() const;

    // With sftp every connection is SFTP (SSH; requireTls has no meaning).
    // The server's host key is checked against knownHostsFile, in OpenSSH's
    // known_hosts form (empty: DefaultKnownHostsFile()), as OpenSSH's
    // "accept-new" does: a key that matches the host's line goes on; a host
    // without a line has the key it shows recorded (first contact); a host
    // whose line holds another key is refused (Failure::HostKeyChanged) and
    // nothing is sent. The file is read only when it is a plain file of this
    // account (the transfer library reads a private copy of it); a link,
    // folder, pipe or another account's file there, and a first key that
    // cannot be recorded, refuse every key (Failure::HostKeyUnchecked, the
    // text naming the file and why). The log-in is the user name with the password, or the
    // private key keyFile (empty: the first of the account's
    // ~/.ssh/id_ed25519, id_ecdsa and id_rsa that exists).
    void setSftp(bool sftp, const QString &knownHostsFile = QString(), const QString &keyFile = QString());
    bool sftp() const;
    // Whether the transfer library speaks SFTP.
    static bool SftpOffered();

    // While *flag is true every running transfer ends at once as failed
    // (another thread may set it). nullptr: no abort.
    void setAbortFlag(const std::atomic_bool *flag);

    // Puts `content` as remoteFolder/remoteName without a browser ever seeing
    // half of it: the bytes go to a temporary name in the same folder and are
    // renamed into place on the server (RNFR/RNTO), replacing the old file.
    // On a server that renames onto no existing name the old file is first
    // renamed aside and removed only once the new one is in place (it goes
    // back when the new one cannot take the name); the old file is never
    // deleted to make room, so a server that refuses renames keeps it.
    // A folder that does not exist yet is made.
    // Connects, transfers and disconnects; shows no message. False with
    // *error (never holding the password) when the file is not in place; a
    // temporary file a failed transfer left is deleted when the connection
    // still allows it, else its name is added to *leftover.
    bool PutFileByRename(const QString &server, const QString &user, const QString &password,
        const QByteArray &content, const QString &remoteFolder, const QString &remoteName, QString *error,
        QStringList *leftover = nullptr);

    // Deletes the named files of remoteFolder (temporary files of earlier
    // failed transfers). Connects and disconnects; no message. True when the
    // connection was made.
    bool DeleteRemoteNames(const QString &server, const QString &user, const QString &password,
        const QString &remoteFolder, const QStringList &names);

    // Where PutFileByRename keeps the record of each live page it moves
    // aside (a private folder of the program's own, made when needed; ""
    // the default: in this object's memory only). A record is written
    // before the page is moved (a record that cannot be written leaves the
    // page where it is) and removed once the page is back or its aside copy
    // is gone, so a program killed in between puts it back in its next run:
    // the first PutFileByRename to the same site and log-in reads what the
    // folder holds and, before anything else, moves each page of that site
    // back, or removes its aside copy when a newer page holds the name.
    // Records of other sites are left for them; a file there that is not a
    // record naming a page and an aside name of the form this client gives
    // is logged and removed, never acted on.
    void setAsideRecordFolder(const QString &folder);

    // With keep on, PutFileByRename, FtpDeleteRemoteFile and
    // DeleteRemoteNames leave the connection open and use it for the next
    // call to the same server with the same log-in and the same TLS and SFTP
    // choices (one log-in for a whole round of files); a file whose transfer
    // fails on a kept connection (the server closed it meanwhile) is sent
    // once more on a new one. A failed transfer still ends disconnected.
    // Off (the default): every call connects and disconnects as described.
    void setKeepConnection(bool keep);
    // Whether the server answers: one NOOP (SFTP: pwd) on the kept
    // connection to it, or else a log-in. True when it answered; the
    // connection stays open only with keep on. False with *error (never
    // holding the password) when it could not be reached or refused the
    // log-in.
    bool Probe(const QString &server, const QString &user, const QString &password, QString *error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Where the host keys of SFTP sites are recorded unless another file is
// named: "known_hosts" in the data folder.
QString DefaultKnownHostsFile();

// The FTP module of the program: one client that every caller shares.
FtpClient &ftpModule();

// True when `name` can be used as a file name inside a local folder: not
// empty, not "." or "..", no "/" or "\", no control characters, no ":".
bool IsPlainFileName(const QString &name);

// folder + "/" + name when the name is a plain file name; else empty, so a
// remote name can never place a file outside the chosen folder.
QString LocalPathForRemoteName(const QString &folder, const QString &name);

// True when name matches the wildcard pattern ("*", "?"; letter case ignored).
bool FtpNameMatches(const QString &name, const QString &pattern);

} // namespace vm
