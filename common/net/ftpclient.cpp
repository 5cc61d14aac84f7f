#include "net/ftpclient.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <curl/curl.h>
#include <algorithm>
#include <mutex>

namespace vm
{

namespace
{

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The host and port of a server text: "host", "host:21", "ftp://host:21/".
struct ServerAddress {
    QString host;
    int port = 0;
};

ServerAddress serverAddress(const QString &server, bool sftp)
{
    QString s = server.trimmed();
    for (const QLatin1String prefix : {QLatin1String("ftp://"), QLatin1String("sftp://")}) {
        if (s.startsWith(prefix, Qt::CaseInsensitive))
            s = s.mid(prefix.size());
    }
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    ServerAddress a{s, sftp ? 22 : 21};
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !s.contains(QLatin1Char(']'))) {
        a.host = s.left(colon);
        a.port = s.mid(colon + 1).toInt();
    }
    return a;
}

// "host", "host:21", "ftp://host:21/" -> "ftp://host:21/" (or "sftp://").
QByteArray baseUrl(const ServerAddress &a, bool sftp)
{
    return QByteArray(sftp ? "sftp://" : "ftp://") + QUrl::toAce(a.host) + ':' + QByteArray::number(a.port) + '/';
}

// A remote path as the part of the URL after the host's "/": segments
// percent-encoded; a path from the root starts with "%2F" (FTP) or is the
// URL's own path (SFTP, where a path from the log-in folder starts "~/").
QByteArray urlPath(const QString &remote, bool asFolder, bool sftp = false)
{
    QString path = remote.trimmed();
    QByteArray out;
    if (path.startsWith(QLatin1Char('/'))) {
        if (!sftp)
            out = "%2F";
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
    } else if (sftp) {
        out = "~/";
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        out += QUrl::toPercentEncoding(parts[i]);
    }
    if (asFolder && !parts.isEmpty())
        out += '/';
    return out;
}

// folder with one "/" after it, for a name inside it; "" for the log-in
// folder.
QString folderPrefix(const QString &folder)
{
    const QString f = folder.trimmed();
    QString path = f;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.isEmpty() || f.startsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// A path as one argument of an SFTP command: in double quotes, a quote or
// backslash inside escaped.
QByteArray sftpArgument(const QString &path)
{
    QByteArray out = "\"";
    for (const char c : path.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The type name an SSH public key blob starts with (a length, then the name).
QByteArray sshKeyType(const QByteArray &blob)
{
    if (blob.size() < 4)
        return QByteArray();
    const quint32 n = (quint32(uchar(blob[0])) << 24) | (quint32(uchar(blob[1])) << 16) | (quint32(uchar(blob[2])) << 8)
        | quint32(uchar(blob[3]));
    if (n == 0 || n > 64 || qsizetype(n) > blob.size() - 4)
        return QByteArray();
    const QByteArray type = blob.mid(4, qsizetype(n));
    for (const char c : type)
        if (!(isalnum(uchar(c)) || c == '-' || c == '.' || c == '@'))
            return QByteArray();
    return type;
}

// A short count ends the transfer: past the cap, or the file cannot take more.
size_t writeToLanding(char *data, size_t size, size_t count, void *userdata)
{
    auto *out = static_cast<DownloadLanding *>(userdata);
    return out->write(data, qint64(size * count)) ? size * count : 0;
}

size_t appendToBytes(char *data, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(data, qsizetype(size * count));
    return size * count;
}

struct CappedBytes {
    QByteArray *bytes = nullptr;
    qint64 maxSize = 0;
    bool tooLarge = false;
};

// A short count ends the transfer once the file grows past the cap.
size_t appendCapped(char *data, size_t size, size_t count, void *userdata)
{
    auto *out = static_cast<CappedBytes *>(userdata);
    const qint64 n = qint64(size * count);
    if (out->bytes->size() + n > out->maxSize) {
        out->tooLarge = true;
        return 0;
    }
    out->bytes->append(data, qsizetype(n));
    return size * count;
}

// The most FtpUploadFile sends of one local file, as the upload queue
// (its pages are far smaller): the file is read whole before it is sent.
constexpr qint64 kMaxFtpUploadFileSize = qint64(64) << 20;

struct ByteSource {
    const QByteArray *bytes = nullptr;
    qsizetype pos = 0;
};

size_t readFromBytes(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *src = static_cast<ByteSource *>(userdata);
    const qsizetype n = std::min<qsizetype>(qsizetype(size * count), src->bytes->size() - src->pos);
    if (n > 0)
        memcpy(buffer, src->bytes->constData() + src->pos, size_t(n));
    src->pos += std::max<qsizetype>(n, 0);
    return size_t(std::max<qsizetype>(n, 0));
}

// Non-zero ends the transfer: the owner asked every transfer to stop.
int abortCheck(void *userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *flag = static_cast<const std::atomic_bool *>(userdata);
    return flag && flag->load() ? 1 : 0;
}

// A curl list of commands, freed with the holder.
struct CommandList {
    curl_slist *list = nullptr;
    void add(const QByteArray &command) { list = curl_slist_append(list, command.constData()); }
    ~CommandList() { curl_slist_free_all(list); }
};

// A remote name fit for a command line of the protocol: no line breaks.
bool plainCommandName(const QString &name)
{
    return IsPlainFileName(name) && !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

} // namespace

struct FtpClient::Impl {
    bool internetOpen = false;
    CURL *conn = nullptr;
    // The transfers run through a multi handle of their own, which keeps the
    // open connection between them (see perform).
    CURLM *multi = nullptr;
    bool connected = false;
    bool busy = false;
    int connectTimeout = 15;
    int responseTimeout = 30;
    bool requireTls = false;
    QByteArray caFile;
    bool sftp = false;
    QString knownHostsFile;
    // The private copy of knownHostsFile that the transfer library reads (it
    // opens files by name), in a folder of this program alone; made anew at
    // each connection from the file read safely.
    std::unique_ptr<QTemporaryDir> knownHostsCopyFolder;
    QByteArray knownHostsCopy;
    // Why the host key of the last connection could not be checked or
    // recorded; not empty: every key is refused.
    QString hostKeyUnchecked;
    QByteArray keyFile;
    const std::atomic_bool *abortFlag = nullptr;
    bool keepConnection = false;
    // The TLS and SFTP choices the open connection was made with.
    QByteArray connectionChoices;

    // Log-in of the open connection (kept in memory only).
    QByteArray base, user, password;
    ServerAddress address;
    bool hostKeyChanged = false; // of the last connection
    char errorText[CURL_ERROR_SIZE] = {};

    // The server's replies: lines of the reply being read, the last whole one.
    QByteArray partialReply;
    int lastCode = 0;
    QString lastText;
    CURLcode lastCurl = CURLE_OK; // of the last failure

    static size_t onHeader(char *data, size_t size, size_t count, void *userdata)
    {
        auto *self = static_cast<Impl *>(userdata);
        QByteArray line(data, qsizetype(size * count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        self->partialReply += (self->partialReply.isEmpty() ? QByteArray() : QByteArray("\r\n")) + line;
        // A reply ends with a line of three digits and a blank (or just digits).
        if (line.size() >= 3 && isdigit(uchar(line[0])) && isdigit(uchar(line[1])) && isdigit(uchar(line[2]))
            && (line.size() == 3 || line[3] == ' ')) {
            self->lastCode = line.left(3).toInt();
            self->lastText = QString::fromLatin1(self->partialReply);
            self->partialReply.clear();
        }
        return size * count;
    }

    ~Impl() { closeConnection(); }

    // Ends the connection: the request handle and the connections it kept.
    void closeConnection()
    {
        if (conn)
            curl_easy_cleanup(conn);
        conn = nullptr;
        if (multi)
            curl_multi_cleanup(multi);
        multi = nullptr;
    }

    // Runs one request of the connection to its end. Driven here in steps of
    // at most 10 ms: between two steps of a request on a kept connection
    // (the data connection's connect after the passive-mode reply) the
    // transfer library may have nothing to wait on and would otherwise sleep
    // a whole second.
    CURLcode perform(CURL *handle)
    {
        if (!multi)
            multi = curl_multi_init();
        if (!multi || curl_multi_add_handle(multi, handle) != CURLM_OK)
            return curl_easy_perform(handle);
        CURLcode result = CURLE_OK;
        for (bool done = false; !done;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == handle) {
                    result = msg->data.result;
                    done = true;
                }
            }
            if (!done && running == 0)
                break;
            if (!done)
                curl_multi_poll(multi, nullptr, 0, 10, nullptr);
        }
        curl_multi_remove_handle(multi, handle);
        return result;
    }

    // Options every request on the connection carries.
    void prepare(const QByteArray &url)
    {
        curl_easy_reset(conn);
        curl_easy_setopt(conn, CURLOPT_URL, url.constData());
        curl_easy_setopt(conn, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(conn, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(conn, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(conn, CURLOPT_CONNECTTIMEOUT, long(connectTimeout));
        curl_easy_setopt(conn, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(responseTimeout));
        curl_easy_setopt(conn, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(conn, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(conn, CURLOPT_PROTOCOLS_STR, sftp ? "sftp" : "ftp");
        errorText[0] = 0;
        curl_easy_setopt(conn, CURLOPT_ERRORBUFFER, errorText);
        // A transfer that stalls ends after the reply time-out.
        curl_easy_setopt(conn, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(conn, CURLOPT_LOW_SPEED_TIME, long(responseTimeout));
        if (sftp) {
            curl_easy_setopt(conn, CURLOPT_SSH_AUTH_TYPES,
                long(CURLSSH_AUTH_PUBLICKEY | CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            // Always set, so the key check below is always made; without a
            // usable copy it refuses every key.
            const QByteArray knownHosts = knownHostsCopy.isEmpty() ? QByteArray("/nonexistent/known_hosts")
                                                                   : knownHostsCopy;
            curl_easy_setopt(conn, CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
            curl_easy_setopt(conn, CURLOPT_SSH_KEYFUNCTION, &Impl::onHostKey);
            curl_easy_setopt(conn, CURLOPT_SSH_KEYDATA, this);
            if (!keyFile.isEmpty())
                curl_easy_setopt(conn, CURLOPT_SSH_PRIVATE_KEYFILE, keyFile.constData());
        } else if (requireTls) {
            curl_easy_setopt(conn, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            if (!caFile.isEmpty())
                curl_easy_setopt(conn, CURLOPT_CAINFO, caFile.constData());
        }
        if (abortFlag) {
            curl_easy_setopt(conn, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(conn, CURLOPT_XFERINFOFUNCTION, &abortCheck);
            curl_easy_setopt(conn, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(abortFlag));
        }
        partialReply.clear();
    }

    // The host key check of an SFTP connection (see setSftp).
    static int onHostKey(CURL *, const curl_khkey *, const curl_khkey *found, curl_khmatch match, void *userdata)
    {
        auto *self = static_cast<Impl *>(userdata);
        if (!self->hostKeyUnchecked.isEmpty())
            return CURLKHSTAT_REJECT;
        switch (match) {
        case CURLKHMATCH_OK:
            return CURLKHSTAT_FINE;
        case CURLKHMATCH_MISSING:
            // First contact: the key is taken only once it is on record.
            return self->recordHostKey(found) ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
        default:
            self->hostKeyChanged = true;
            return CURLKHSTAT_REJECT;
        }
    }

    static constexpr qint64 kMaxKnownHosts = 1 << 20;

    // The known hosts file, read only when it is a plain file of this
    // account (a missing one is empty), copied to the private file the
    // transfer library reads. False with hostKeyUnchecked: a link, folder,
    // pipe or another account's file there is neither read nor trusted.
    bool takeKnownHosts()
    {
        knownHostsCopy.clear();
        SafeFileError error = SafeFileError::None;
        QString why;
        const QByteArray text = ReadFileSafely(knownHostsFile, kMaxKnownHosts, &error, &why, SafeOwner::ThisUser);
        if (error != SafeFileError::None && error != SafeFileError::Missing) {
            hostKeyUnchecked = why;
            return false;
        }
        if (!knownHostsCopyFolder || !knownHostsCopyFolder->isValid())
            knownHostsCopyFolder = std::make_unique<QTemporaryDir>();
        const QString copy = knownHostsCopyFolder->filePath(QStringLiteral("known_hosts"));
        if (!knownHostsCopyFolder->isValid() || !WriteOutputFile(copy, text, &why, 0600)) {
            hostKeyUnchecked = QStringLiteral("no private copy of ") + knownHostsFile + QStringLiteral(" can be made: ")
                + (knownHostsCopyFolder->isValid() ? why : knownHostsCopyFolder->errorString());
            return false;
        }
        knownHostsCopy = QFile::encodeName(copy);
        return true;
    }

    // Adds the line of a host seen for the first time to the known hosts
    // file ("[host]:port" unless the port is 22), and to the private copy.
    // False with hostKeyUnchecked when it cannot be recorded: the key is then
    // refused, as it would never be checked again.
    bool recordHostKey(const curl_khkey *found)
    {
        auto refuse = [&](const QString &why) {
            hostKeyUnchecked = QStringLiteral("it cannot be recorded: ") + why;
            return false;
        };
        if (!found || !found->key)
            return refuse(QStringLiteral("the site showed no key"));
        const QByteArray blob
            = found->len ? QByteArray(found->key, qsizetype(found->len)) : QByteArray::fromBase64(found->key);
        const QByteArray type = sshKeyType(blob);
        if (type.isEmpty())
            return refuse(QStringLiteral("a key of an unknown kind"));
        const QByteArray host = QUrl::toAce(address.host);
        const QByteArray entry = address.port == 22 ? host : '[' + host + "]:" + QByteArray::number(address.port);
        static std::mutex fileLock;
        std::lock_guard<std::mutex> g(fileLock);
        SafeFileError error = SafeFileError::None;
        QString why;
        QByteArray text = ReadFileSafely(knownHostsFile, kMaxKnownHosts, &error, &why, SafeOwner::ThisUser);
        if (error != SafeFileError::None && error != SafeFileError::Missing)
            return refuse(why); // a file that is not ours to rewrite stays as it is
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
        text += entry + ' ' + type + ' ' + blob.toBase64() + '\n';
        if (!WriteOutputFile(knownHostsFile, text, &why, 0600))
            return refuse(why);
        if (!knownHostsCopy.isEmpty())
            WriteOutputFile(QFile::decodeName(knownHostsCopy), text, nullptr, 0600);
        return true;
    }

    // After a failure: the code and text to report.
    void noteFailure(CURLcode rc)
    {
        lastCurl = rc;
        if (sftp) {
            // SFTP has no numbered replies: the text names the cause.
            lastCode = int(rc);
            const QString server = address.host + QLatin1Char(':') + QString::number(address.port);
            if (!hostKeyUnchecked.isEmpty())
                lastText = QStringLiteral("the host key of ") + server + QStringLiteral(" is not trusted: ")
                    + hostKeyUnchecked;
            else if (hostKeyChanged)
                lastText = QStringLiteral("the host key of ") + server
                    + QStringLiteral(" is not the one recorded for it in ") + knownHostsFile;
            else if (rc == CURLE_LOGIN_DENIED)
                lastText = server + QStringLiteral(" refused the log-in (user name, password or key)");
            else
                lastText = errorText[0] ? QString::fromLocal8Bit(errorText)
                                        : QString::fromLatin1(curl_easy_strerror(rc));
            return;
        }
        if (certificateRefused(rc)) {
            // The server's last reply is its consent to TLS ("234"): what
            // failed is its certificate, which is said in words.
            const QString server = address.host + QLatin1Char(':') + QString::number(address.port);
            lastCode = int(rc);
            lastText = QStringLiteral("the certificate of ") + server
                + QStringLiteral(" was refused: it is not trusted here or not made for that name (")
                + (errorText[0] ? QString::fromLocal8Bit(errorText) : QString::fromLatin1(curl_easy_strerror(rc)))
                + QLatin1Char(')');
            return;
        }
        if (rc == CURLE_SSL_CONNECT_ERROR) {
            const QString server = address.host + QLatin1Char(':') + QString::number(address.port);
            lastCode = int(rc);
            lastText = QStringLiteral("no encrypted connection could be made with ") + server + QStringLiteral(" (")
                + (errorText[0] ? QString::fromLocal8Bit(errorText) : QString::fromLatin1(curl_easy_strerror(rc)))
                + QLatin1Char(')');
            return;
        }
        if (lastCode == 0) {
            lastCode = int(rc);
            lastText = QString::fromLatin1(curl_easy_strerror(rc));
        }
    }

    static bool certificateRefused(CURLcode rc)
    {
        return rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_ISSUER_ERROR
            || rc == CURLE_SSL_PINNEDPUBKEYNOTMATCH || rc == CURLE_SSL_CACERT_BADFILE;
    }

    QByteArray choices() const
    {
        return QByteArray::number(int(sftp)) + QByteArray::number(int(requireTls)) + '\n' + caFile + '\n'
            + QFile::encodeName(knownHostsFile) + '\n' + keyFile;
    }

    // With the connection kept: the open connection was made to this server
    // with this log-in and the present TLS and SFTP choices.
    bool holds(const QString &server, const QString &userName, const QString &pass) const
    {
        if (!keepConnection || !conn || !connected || connectionChoices != choices())
            return false;
        const ServerAddress a = serverAddress(server, sftp);
        return a.host == address.host && a.port == address.port && user == userName.toLatin1()
            && password == pass.toLatin1();
    }

    // The command that removes the file at path (from the log-in folder).
    QByteArray removeCommand(const QString &path) const
    {
        return sftp ? "rm " + sftpArgument(path) : "DELE " + path.toUtf8();
    }

    // Runs commands whose paths are taken from the log-in folder, on the
    // open connection or a new one. Over FTP they follow the request, so
    // they come after its change back to the log-in folder (a kept
    // connection is where its last request left it, and commands before a
    // request go out before any change of folder); SFTP paths are absolute.
    CURLcode runFromLogInFolder(const CommandList &commands) { return runInFolder(QString(), commands); }

    // The same from `folder` ("" the log-in folder): over FTP after the
    // request's change into it.
    CURLcode runInFolder(const QString &folder, const CommandList &commands)
    {
        prepare(url(folder, true));
        curl_easy_setopt(conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(conn, sftp ? CURLOPT_QUOTE : CURLOPT_POSTQUOTE, commands.list);
        return perform(conn);
    }

    // After a "*SIZE" command: CURLE_PARTIAL_FILE (its reply the last one
    // known) when the server says it holds another size than the bytes
    // sent; CURLE_OK when it holds them all or gave no size.
    CURLcode checkHeldSize(qint64 sent, const QString &name)
    {
        bool told = false;
        const qint64 held = lastCode == 213 ? lastText.mid(4).trimmed().toLongLong(&told) : -1;
        if (!told || held == sent)
            return CURLE_OK;
        lastCode = int(CURLE_PARTIAL_FILE);
        lastText = QStringLiteral("the site kept %1 of the %2 bytes sent of ").arg(held).arg(sent) + name;
        return CURLE_PARTIAL_FILE;
    }

    // The SFTP command that renames from onto to.
    static QByteArray sftpRename(const QString &from, const QString &to)
    {
        return "rename " + sftpArgument(from) + ' ' + sftpArgument(to);
    }

    // A URL on the server: the base and a remote path.
    QByteArray url(const QString &remote, bool asFolder) const { return base + urlPath(remote, asFolder, sftp); }

    // Stores content under a temporary name in remoteFolder and renames it
    // onto remoteName, on the open connection (see PutFileByRename). False
    // with *why when the file is not in place.
    // A live page moved aside whose move back is not confirmed.
    struct Aside {
        QByteArray owner; // the site and log-in (asideOwner)
        QString folder, live, aside;
        QString record; // its record on disk; "" none
    };
    QList<Aside> asides;
    // Where the records of pages moved aside are kept ("" in memory only),
    // and whether those a former run left there have been read.
    QString asideRecords;
    bool asideRecordsRead = false;

    QByteArray asideOwner() const
    {
        return address.host.toUtf8() + ':' + QByteArray::number(address.port) + '\n' + user;
    }
    void forgetAside(const QString &aside)
    {
        for (const Aside &a : std::as_const(asides))
            if (a.aside == aside && !a.record.isEmpty())
                RemoveNameSafely(a.record);
        asides.removeIf([&](const Aside &a) { return a.aside == aside; });
    }

    // Notes a page about to be moved aside: in memory, and on disk when a
    // record folder is set. False with *why when the record could not be
    // written (then nothing is noted and the page must stay where it is).
    bool noteAside(const QString &folder, const QString &live, const QString &aside, QString *why)
    {
        Aside a{asideOwner(), folder, live, aside, QString()};
        if (!asideRecords.isEmpty()) {
            const QByteArray bytes = asideRecordText(a);
            QString error;
            if (bytes.isEmpty()) {
                error = QStringLiteral("the site, log-in or folder cannot be written in a record");
            } else if (MakePrivateFolder(asideRecords, &error)) {
                a.record = asideRecords + QLatin1Char('/') + RandomFileSuffix() + QLatin1String(kAsideRecordSuffix);
                if (!ReplaceFileSafely(a.record, bytes, 0600, &error))
                    a.record.clear();
            }
            if (a.record.isEmpty()) {
                *why = error;
                return false;
            }
        }
        asides.append(a);
        return true;
    }

    static constexpr const char *kAsideRecordSuffix = ".aside";
    static constexpr qint64 kAsideRecordMaxBytes = 8192;

    // The record of a page moved aside: "Site=", "User=", "Folder=",
    // "Page=" and "Aside=" lines; empty when a value holds a control
    // character (it could not be read back as it was).
    static QByteArray asideRecordText(const Aside &a)
    {
        const qsizetype split = a.owner.indexOf('\n');
        const QByteArray values[] = {a.owner.left(split), a.owner.mid(split + 1), a.folder.toUtf8(), a.live.toUtf8(),
                                     a.aside.toUtf8()};
        static const char *const keys[] = {"Site=", "User=", "Folder=", "Page=", "Aside="};
        QByteArray text;
        for (int i = 0; i < 5; ++i) {
            for (const char c : values[i])
                if (uchar(c) < 0x20 || c == 0x7f)
                    return QByteArray();
            text += keys[i] + values[i] + '\n';
        }
        return text;
    }

    // Whether `aside` is a name this client gives a page `live` it moves
    // aside: "." + live + "." + hexadecimal digits + ".old.part".
    static bool isAsideNameOf(const QString &aside, const QString &live)
    {
        static const QRegularExpression digits(QStringLiteral("^[0-9a-f]{1,16}$"));
        const QString head = QLatin1Char('.') + live + QLatin1Char('.');
        const QString tail = QStringLiteral(".old.part");
        return IsPlainFileName(live) && aside.startsWith(head) && aside.endsWith(tail)
            && aside.size() > head.size() + tail.size()
            && digits.match(aside.mid(head.size(), aside.size() - head.size() - tail.size())).hasMatch();
    }

    // The record read back; false when it is not one this client writes.
    static bool parseAsideRecord(const QByteArray &bytes, Aside *a)
    {
        QList<QByteArray> lines = bytes.split('\n');
        if (lines.size() != 6 || !lines[5].isEmpty())
            return false;
        static const char *const keys[] = {"Site=", "User=", "Folder=", "Page=", "Aside="};
        QByteArray values[5];
        for (int i = 0; i < 5; ++i) {
            if (!lines[i].startsWith(keys[i]))
                return false;
            values[i] = lines[i].mid(qsizetype(qstrlen(keys[i])));
            for (const char c : std::as_const(values[i]))
                if (uchar(c) < 0x20 || c == 0x7f)
                    return false;
        }
        const QString folder = QString::fromUtf8(values[2]);
        const QString live = QString::fromUtf8(values[3]);
        const QString aside = QString::fromUtf8(values[4]);
        if (values[0].isEmpty() || folder.toUtf8() != values[2] || live.toUtf8() != values[3]
            || aside.toUtf8() != values[4] || !isAsideNameOf(aside, live))
            return false;
        *a = Aside{values[0] + '\n' + values[1], folder, live, aside, QString()};
        return true;
    }

    // Once per record folder: takes the records a former run left there.
    // One that is not a record this client writes is never acted on: it is
    // logged and removed.
    void readAsideRecords()
    {
        if (asideRecords.isEmpty() || asideRecordsRead)
            return;
        asideRecordsRead = true;
        const QStringList names = QDir(asideRecords).entryList(
            {QLatin1Char('*') + QLatin1String(kAsideRecordSuffix)}, QDir::Files | QDir::Hidden);
        for (const QString &n : names) {
            const QString path = asideRecords + QLatin1Char('/') + n;
            if (std::any_of(asides.cbegin(), asides.cend(), [&](const Aside &a) { return a.record == path; }))
                continue;
            SafeFileError error = SafeFileError::None;
            QString why;
            const QByteArray bytes = ReadFileSafely(path, kAsideRecordMaxBytes, &error, &why);
            Aside a;
            if (error != SafeFileError::None || !parseAsideRecord(bytes, &a)) {
                qWarning().noquote() << QStringLiteral("Removed ") + path
                        + QStringLiteral(": not a record of a page moved aside on a site")
                        + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
                RemoveNameSafely(path);
                continue;
            }
            a.record = path;
            asides.append(a);
        }
    }

    // Whether `name` is listed in folder; *listed false when the folder
    // could not be listed (then false).
    bool nameListed(const QString &folder, const QString &name, bool *listed)
    {
        const QStringList names = matchingNames(folder, name, listed);
        return *listed && names.contains(name);
    }

    CURLcode renameIn(const QString &folder, const QString &from, const QString &to)
    {
        CommandList commands;
        if (sftp) {
            const QString at = folderPrefix(folder);
            commands.add(Impl::sftpRename(at + from, at + to));
        } else {
            commands.add("RNFR " + from.toUtf8());
            commands.add("RNTO " + to.toUtf8());
        }
        return runInFolder(folder, commands);
    }

    // Puts back, on this connection and before anything else, the pages of
    // this site an earlier connection moved aside and could not put back: a
    // page whose name is free again goes back; one whose name a newer page
    // holds is removed. Kept for the next connection when the site cannot
    // tell or refuses.
    void restoreAsides()
    {
        readAsideRecords();
        const QByteArray owner = asideOwner();
        const QList<Aside> pending = asides;
        for (const Aside &a : pending) {
            if (a.owner != owner || !conn)
                continue;
            bool listed = false;
            const bool livePresent = nameListed(a.folder, a.live, &listed);
            if (!listed)
                continue;
            if (livePresent) {
                CommandList drop;
                drop.add('*' + removeCommand(folderPrefix(a.folder) + a.aside));
                runFromLogInFolder(drop);
                forgetAside(a.aside);
            } else if (!nameListed(a.folder, a.aside, &listed) && listed) {
                forgetAside(a.aside); // the move aside never happened
            } else if (renameIn(a.folder, a.aside, a.live) == CURLE_OK) {
                forgetAside(a.aside);
            }
        }
    }

    // Stores content as folder/name directly (the last way to keep a page
    // there when it can neither be renamed in nor put back).
    CURLcode storeDirectly(const QByteArray &content, const QString &folder, const QString &name)
    {
        ByteSource source{&content, 0};
        prepare(url(folder, true) + QUrl::toPercentEncoding(name));
        curl_easy_setopt(conn, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(conn, CURLOPT_READFUNCTION, &readFromBytes);
        curl_easy_setopt(conn, CURLOPT_READDATA, &source);
        curl_easy_setopt(conn, CURLOPT_INFILESIZE_LARGE, curl_off_t(content.size()));
        return perform(conn);
    }

    bool putByRename(const QByteArray &content, const QString &remoteFolder, const QString &remoteName, QString *why,
        QStringList *leftover)
    {
        restoreAsides();
        const QString temp = QLatin1Char('.') + remoteName + QLatin1Char('.')
            + QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".part");
        const QString folder = remoteFolder.trimmed();
        ByteSource source{&content, 0};
        const QString path = folderPrefix(folder);
        // After the whole file is stored under the temporary name (only then):
        // over SFTP the rename into place; over FTP the size the server
        // holds, asked for before the rename (a "*" command: a server
        // without SIZE fails nothing).
        CommandList after;
        if (sftp)
            // SFTP has no working folder: the paths are from the log-in folder.
            after.add(Impl::sftpRename(path + temp, path + remoteName));
        else
            after.add("*SIZE " + temp.toUtf8());
        lastCode = 0;
        lastText.clear();
        prepare(url(folder, true) + QUrl::toPercentEncoding(temp));
        curl_easy_setopt(conn, CURLOPT_UPLOAD, 1L);
        // The site's folder is made when it is not there yet.
        curl_easy_setopt(conn, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(conn, CURLOPT_READFUNCTION, &readFromBytes);
        curl_easy_setopt(conn, CURLOPT_READDATA, &source);
        curl_easy_setopt(conn, CURLOPT_INFILESIZE_LARGE, curl_off_t(content.size()));
        curl_easy_setopt(conn, CURLOPT_POSTQUOTE, after.list);
        CURLcode rc = perform(conn);
        // Commands run in the site's folder, on the open connection or a new
        // one: FTP names are plain names there, SFTP paths from the log-in
        // folder. Over FTP they follow the request (after its change into the
        // folder, which commands before it would precede on a new connection),
        // so that one the server refuses leaves the connection open.
        const QString at = sftp ? path : QString();
        auto runInSiteFolder = [&](const CommandList &commands) { return runInFolder(folder, commands); };
        auto renameOnSite = [&](const QString &from, const QString &to) {
            CommandList commands;
            if (sftp) {
                commands.add(Impl::sftpRename(at + from, at + to));
            } else {
                commands.add("RNFR " + from.toUtf8());
                commands.add("RNTO " + to.toUtf8());
            }
            return runInSiteFolder(commands);
        };
        if (rc == CURLE_OK && !sftp) {
            // FTP ends a stored file where its data connection ends: one
            // reset early (a TLS data connection the server's kernel dropped
            // under load, a middlebox) leaves a shorter file that the server
            // still confirms. Such a file never takes the page's name.
            rc = checkHeldSize(content.size(), remoteName);
            if (rc == CURLE_OK)
                rc = renameOnSite(temp, remoteName);
        }
        QString happened; // what became of the live page, in words
        if (rc == CURLE_QUOTE_ERROR && conn) {
            // A server that renames onto no existing name: the live page is
            // moved aside under a name of its own, the new one renamed into
            // place, and only then is the old one removed. When the new one
            // cannot take the name the old one goes back, and when it cannot
            // go back the new one is stored under the name directly. A live
            // page is never deleted to make room: a server that refuses every
            // rename keeps it. The page is moved aside only when the name is
            // taken: a refusal for any other reason leaves it alone.
            const int code = lastCode;
            const QString text = lastText;
            bool listed = false;
            const bool taken = nameListed(folder, remoteName, &listed);
            lastCode = code;
            lastText = text;
            if (!taken) {
                happened = listed ? QStringLiteral("; the site refused the new ") + remoteName
                        + QStringLiteral(" its name, which no page holds")
                                  : QStringLiteral("; the site's folder could not be listed, so ") + remoteName
                        + QStringLiteral(" was left as it is");
            } else {
                const QString aside = QLatin1Char('.') + remoteName + QLatin1Char('.')
                    + QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".old.part");
                // Recorded before the move: a connection lost on the way
                // (or a program ended) leaves the page to be put back by the
                // next connection, of this run or the next.
                QString unrecorded;
                const bool noted = noteAside(folder, remoteName, aside, &unrecorded);
                const CURLcode moved = noted ? renameOnSite(remoteName, aside) : CURLE_QUOTE_ERROR;
                rc = moved == CURLE_OK ? renameOnSite(temp, remoteName) : moved;
                if (!noted) {
                    happened = QStringLiteral("; the old ") + remoteName
                        + QStringLiteral(" stays: it was not moved aside, as the note that puts it back could not be written (")
                        + unrecorded + QLatin1Char(')');
                } else if (moved == CURLE_QUOTE_ERROR) {
                    forgetAside(aside); // the live page never moved
                    happened = QStringLiteral("; the site refused every rename: the old ") + remoteName
                        + QStringLiteral(" stays");
                } else if (moved != CURLE_OK) {
                    happened = QStringLiteral("; the connection was lost while ") + remoteName
                        + QStringLiteral(" was being moved aside: the old page goes back at the next connection");
                } else if (rc != CURLE_OK) {
                    const int failedCode = lastCode;
                    const QString failedText = lastText;
                    if (renameOnSite(aside, remoteName) == CURLE_OK) {
                        forgetAside(aside);
                        happened = QStringLiteral("; the old ") + remoteName + QStringLiteral(" was put back");
                    } else if (conn && storeDirectly(content, folder, remoteName) == CURLE_OK) {
                        // The new page under its name, stored in place:
                        // the page is never missing.
                        forgetAside(aside);
                        CommandList drop;
                        drop.add('*' + removeCommand(at + aside));
                        drop.add('*' + removeCommand(at + temp));
                        runInSiteFolder(drop);
                        return true;
                    } else {
                        happened = QStringLiteral("; the old ") + remoteName + QStringLiteral(" was moved aside as ")
                            + aside + QStringLiteral(" and could not be put back yet: it goes back at the next connection");
                    }
                    lastCode = failedCode;
                    lastText = failedText;
                } else {
                    forgetAside(aside);
                    CommandList drop;
                    drop.add(removeCommand(at + aside));
                    if (runInSiteFolder(drop) != CURLE_OK && leftover)
                        leftover->append(aside);
                }
            }
        }
        if (rc == CURLE_OK)
            return true;
        noteFailure(rc);
        *why = QStringLiteral("Error ") + QString::number(lastCode) + QStringLiteral(": ") + lastText + happened;
        // What the failed transfer stored under the temporary name goes now
        // when the connection still works, else later.
        bool cleaned = false;
        if (conn && !(abortFlag && abortFlag->load())) {
            CommandList drop;
            drop.add(removeCommand(path + temp));
            // The reply that tells the failure stays the last one known.
            const int code = lastCode;
            const QString text = lastText;
            cleaned = runFromLogInFolder(drop) == CURLE_OK;
            lastCode = code;
            lastText = text;
        }
        if (!cleaned && leftover)
            leftover->append(temp);
        return false;
    }

    QStringList matchingNames(const QString &folder, const QString &pattern, bool *ok)
    {
        *ok = false;
        QStringList names;
        if (!conn || !connected)
            return names;
        QByteArray listing;
        prepare(url(folder, true));
        curl_easy_setopt(conn, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(conn, CURLOPT_WRITEFUNCTION, &appendToBytes);
        curl_easy_setopt(conn, CURLOPT_WRITEDATA, &listing);
        if (perform(conn) != CURLE_OK)
            return names;
        *ok = true;
        const QList<QByteArray> lines = listing.split('\n');
        for (QByteArray line : lines) {
            while (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            QString name = QString::fromLatin1(line);
            // Some servers list "folder/name"; the name is the last part.
            const int slash = name.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0)
                name = name.mid(slash + 1);
            if (IsPlainFileName(name) && FtpNameMatches(name, pattern))
                names << name;
        }
        return names;
    }
};

namespace
{
// Marks the module busy for the length of one operation.
struct BusyGuard {
    explicit BusyGuard(bool &flag)
        : flag_(flag)
        , entered_(!flag)
    {
        flag_ = true;
    }
    ~BusyGuard()
    {
        if (entered_)
            flag_ = false;
    }
    bool entered() const { return entered_; }
    bool &flag_;
    bool entered_;
};
} // namespace

FtpClient::FtpClient()
    : d(std::make_unique<Impl>())
{
}

FtpClient::~FtpClient()
{
    FtpDisconnect();
}

bool FtpClient::openInternetHandle()
{
    globalInit();
    d->internetOpen = true;
    return true;
}

void FtpClient::closeInternetHandle()
{
    d->internetOpen = false;
}
bool FtpClient::internetHandleOpen() const
{
    return d->internetOpen;
}
bool FtpClient::FtpConnected() const
{
    return d->connected;
}
int FtpClient::lastResponseCode() const
{
    return d->lastCode;
}
QString FtpClient::lastResponseText() const
{
    return d->lastText;
}

FtpClient::Failure FtpClient::lastFailure() const
{
    if (!d->hostKeyUnchecked.isEmpty() && d->lastCurl != CURLE_OK)
        return Failure::HostKeyUnchecked;
    if (d->hostKeyChanged && d->lastCurl != CURLE_OK)
        return Failure::HostKeyChanged;
    switch (d->lastCurl) {
    case CURLE_OK:
        return Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
        return Failure::NoSuchHost;
    case CURLE_COULDNT_CONNECT:
        return Failure::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return Failure::NoAnswer;
    case CURLE_LOGIN_DENIED:
        return Failure::LoginRefused;
    case CURLE_USE_SSL_FAILED:
        return Failure::TlsRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CACERT_BADFILE:
        return Failure::CertificateRefused;
    case CURLE_REMOTE_ACCESS_DENIED: // CWD or MKD refused
        return Failure::NoSuchFolder;
    default:
        break;
    }
    if (d->lastCode == 530)
        return Failure::LoginRefused;
    if (d->lastCode >= 500 && d->lastCode < 600)
        return Failure::Refused;
    return Failure::Other;
}

void FtpClient::setTimeouts(int connectSeconds, int responseSeconds)
{
    d->connectTimeout = connectSeconds;
    d->responseTimeout = responseSeconds;
}

void FtpClient::setRequireTls(bool requireTls, const QString &caFile)
{
    d->requireTls = requireTls;
    // A site whose certificate a private authority signed: the installation
    // (or a test) names that authority's certificates. The server's
    // certificate and name are always checked.
    const QString trusted = caFile.isEmpty() ? qEnvironmentVariable(kFtpsCaFileVariable) : caFile;
    d->caFile = QFile::encodeName(trusted);
}

bool FtpClient::requireTls() const
{
    return d->requireTls;
}

void FtpClient::setSftp(bool sftp, const QString &knownHostsFile, const QString &keyFile)
{
    d->sftp = sftp;
    d->knownHostsFile = knownHostsFile.isEmpty() ? DefaultKnownHostsFile() : knownHostsFile;
    QString key = keyFile;
    if (sftp && key.isEmpty()) {
        for (const char *name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
            const QString candidate = QDir::homePath() + QStringLiteral("/.ssh/") + QLatin1String(name);
            if (QFileInfo(candidate).isFile()) {
                key = candidate;
                break;
            }
        }
    }
    d->keyFile = QFile::encodeName(key);
}

bool FtpClient::sftp() const
{
    return d->sftp;
}

bool FtpClient::SftpOffered()
{
    globalInit();
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    for (const char *const *p = info ? info->protocols : nullptr; p && *p; ++p)
        if (qstrcmp(*p, "sftp") == 0)
            return true;
    return false;
}

void FtpClient::setAbortFlag(const std::atomic_bool *flag)
{
    d->abortFlag = flag;
}

void FtpClient::FtpConnect(
    const QString &server, const QString &user, const QString &password, bool showErrors)
{
    if (!d->internetOpen)
        return;
    d->closeConnection();
    d->conn = curl_easy_init();
    d->connected = false;
    d->lastCode = 0;
    d->lastText.clear();
    d->lastCurl = CURLE_OK;
    d->hostKeyChanged = false;
    d->hostKeyUnchecked.clear();
    d->address = serverAddress(server, d->sftp);
    if (d->sftp)
        d->takeKnownHosts();
    d->base = baseUrl(d->address, d->sftp);
    d->user = user.toLatin1();
    d->password = password.toLatin1();
    CURLcode rc = CURLE_FAILED_INIT;
    if (d->conn) {
        d->prepare(d->url(QString(), true));
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        rc = d->perform(d->conn);
    }
    if (rc == CURLE_OK) {
        d->connected = true;
        d->connectionChoices = d->choices();
        return;
    }
    d->noteFailure(rc);
    if (d->sftp && (rc == CURLE_SSH || rc == CURLE_OPERATION_TIMEDOUT) && !d->hostKeyChanged
        && d->hostKeyUnchecked.isEmpty())
        d->lastText = d->address.host + QLatin1Char(':') + QString::number(d->address.port)
            + QStringLiteral(" gave no SFTP answer (is it an SFTP site, is the port right?): ") + d->lastText;
    d->closeConnection();
    d->password.fill('\0');
    d->password.clear();
    if (showErrors)
        showMessage(QStringLiteral("ERROR connecting to ") + server);
}

void FtpClient::FtpDisconnect()
{
    d->closeConnection();
    d->connected = false;
    d->password.fill('\0');
    d->password.clear();
}

bool FtpClient::FtpUploadFile(const QString &server, const QString &user, const QString &password,
    const QString &localFile, const QString &remoteFile, int transferFlags, bool showErrors)
{
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    if (!d->connected)
        FtpConnect(server, user, password, showErrors);
    if (!d->connected) {
        FtpDisconnect();
        return false;
    }
    // Read whole through the safe layer: a link, folder or another
    // account's file at the name is never followed nor sent.
    SafeFileError readError = SafeFileError::None;
    QString readWhy;
    const QByteArray content = ReadFileSafely(localFile, kMaxFtpUploadFileSize, &readError, &readWhy);
    if (readError != SafeFileError::None) {
        showMessage(QStringLiteral("Cannot open the file ") + localFile + QStringLiteral(": ") + readWhy,
            MessageIcon::None);
        FtpDisconnect();
        return false;
    }
    // A binary FTP upload asks for the size the server holds after it (in
    // the file's folder, a "*" command: a server without SIZE fails
    // nothing): a data connection reset early leaves a shorter file that the
    // server still confirms, and that is no success.
    const bool ascii = (transferFlags & 3) == kTransferAscii;
    const QString baseName = remoteFile.section(QLatin1Char('/'), -1);
    CommandList sizeCheck;
    if (!ascii && !d->sftp && plainCommandName(baseName))
        sizeCheck.add("*SIZE " + baseName.toUtf8());
    for (int attempt = 0;;) {
        ByteSource source{&content, 0};
        d->lastCode = 0;
        d->lastText.clear();
        d->prepare(d->url(remoteFile, false));
        curl_easy_setopt(d->conn, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(d->conn, CURLOPT_READFUNCTION, &readFromBytes);
        curl_easy_setopt(d->conn, CURLOPT_READDATA, &source);
        curl_easy_setopt(d->conn, CURLOPT_INFILESIZE_LARGE, curl_off_t(content.size()));
        if (ascii)
            curl_easy_setopt(d->conn, CURLOPT_TRANSFERTEXT, 1L);
        curl_easy_setopt(d->conn, CURLOPT_POSTQUOTE, sizeCheck.list);
        CURLcode rc = d->perform(d->conn);
        if (rc == CURLE_OK && sizeCheck.list)
            rc = d->checkHeldSize(content.size(), remoteFile);
        if (rc == CURLE_OK) {
            FtpDisconnect();
            return true;
        }
        d->noteFailure(rc);
        if (d->lastText.contains(QLatin1String("Timeout")) && ++attempt < 3) {
            FtpConnect(server, user, password, showErrors);
            if (!d->connected)
                break;
            continue;
        }
        showMessage(
            QStringLiteral("Error ") + QString::number(d->lastCode) + QStringLiteral(": ") + d->lastText,
            MessageIcon::Critical);
        break;
    }
    FtpDisconnect();
    return false;
}

bool FtpClient::FtpDownloadFile(const QString &server, const QString &user, const QString &password,
    const QString &localFile, const QString &remoteFile, bool showErrors, qint64 maxSize, QString *why)
{
    if (why)
        why->clear();
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    FtpConnect(server, user, password, showErrors);
    bool ok = false;
    bool tooLarge = false;
    if (d->connected) {
        DownloadLanding out(localFile, maxSize);
        if (out.isOpen()) {
            d->prepare(d->url(remoteFile, false));
            if (maxSize >= 0) // a size the server announces over the cap ends it at once
                curl_easy_setopt(d->conn, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxSize));
            curl_easy_setopt(d->conn, CURLOPT_WRITEFUNCTION, &writeToLanding);
            curl_easy_setopt(d->conn, CURLOPT_WRITEDATA, &out);
            const CURLcode rc = d->perform(d->conn);
            if (rc == CURLE_OK)
                ok = out.commit();
            else {
                d->noteFailure(rc);
                tooLarge = rc == CURLE_FILESIZE_EXCEEDED;
                out.cancel();
            }
        }
        if (!ok && why)
            *why = tooLarge ? DownloadLanding::tooLargeText(localFile) : out.errorText();
    }
    FtpDisconnect();
    return ok;
}

bool FtpClient::FtpFetchBytes(const QString &server, const QString &user, const QString &password,
    const QString &remoteFile, qint64 maxSize, QByteArray *bytes, bool *tooLarge)
{
    bytes->clear();
    if (tooLarge)
        *tooLarge = false;
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    FtpConnect(server, user, password, false);
    bool ok = false;
    if (d->connected) {
        CappedBytes out{bytes, std::max<qint64>(maxSize, 0)};
        d->prepare(d->base + urlPath(remoteFile, false));
        // A size the server announces over the cap ends it at once.
        curl_easy_setopt(d->conn, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(out.maxSize));
        curl_easy_setopt(d->conn, CURLOPT_WRITEFUNCTION, &appendCapped);
        curl_easy_setopt(d->conn, CURLOPT_WRITEDATA, &out);
        const CURLcode rc = d->perform(d->conn);
        ok = rc == CURLE_OK;
        if (!ok) {
            d->noteFailure(rc);
            if (tooLarge)
                *tooLarge = out.tooLarge || rc == CURLE_FILESIZE_EXCEEDED;
            bytes->clear();
        }
    }
    FtpDisconnect();
    return ok;
}

bool FtpClient::FtpDeleteRemoteFiles(const QString &server, const QString &user, const QString &password,
    const QString &remoteFolder, const QString &pattern, QString *status, bool showErrors)
{
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    if (!d->connected)
        FtpConnect(server, user, password, showErrors);
    if (!d->connected) {
        FtpDisconnect();
        return false;
    }
    DeleteMatchingRemoteFiles(remoteFolder, pattern, status);
    FtpDisconnect();
    return true;
}

void FtpClient::DeleteMatchingRemoteFiles(
    const QString &remoteFolder, const QString &pattern, QString *status)
{
    bool ok = false;
    const QString folder = remoteFolder.trimmed();
    const QStringList names = d->matchingNames(folder, pattern, &ok);
    if (names.isEmpty())
        return;
    if (status) {
        *status = QStringLiteral("Removing ") + names.first();
        // Lets the window repaint the status; the busy flag keeps a timer
        // event from starting another operation meanwhile.
        QCoreApplication::processEvents();
    }
    const QString prefix = folderPrefix(folder);
    // Back to the log-in folder first: the delete commands go out before any
    // change of folder, so their paths are taken from the log-in folder.
    d->prepare(d->url(QString(), true));
    curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
    d->perform(d->conn);
    for (const QString &name : names) {
        // The name came from the listing: no line breaks, no separators.
        const QByteArray command = d->sftp ? d->removeCommand(prefix + name) : "DELE " + (prefix + name).toLatin1();
        curl_slist *quote = curl_slist_append(nullptr, command.constData());
        d->prepare(d->url(QString(), true));
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->conn, CURLOPT_QUOTE, quote);
        d->perform(d->conn); // a failed single deletion is not reported
        curl_slist_free_all(quote);
    }
}

bool FtpClient::FtpDeleteRemoteFile(const QString &server, const QString &user, const QString &password,
    const QString &remoteFolder, const QString &name, bool showErrors)
{
    if (!IsPlainFileName(name))
        return false;
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    if (!d->connected)
        FtpConnect(server, user, password, showErrors);
    if (!d->connected) {
        FtpDisconnect();
        return false;
    }
    const QString prefix = folderPrefix(remoteFolder);
    CommandList drop;
    drop.add(d->sftp ? d->removeCommand(prefix + name) : "DELE " + (prefix + name).toLatin1());
    const CURLcode rc = d->runFromLogInFolder(drop);
    if (!d->keepConnection)
        FtpDisconnect();
    return rc == CURLE_OK;
}

void FtpClient::FtpListRemoteFiles(const QString &remoteFolder, const QString &pattern, QStringList &list)
{
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return;
    bool ok = false;
    const QStringList names = d->matchingNames(remoteFolder.trimmed(), pattern, &ok);
    if (!names.isEmpty())
        list = names;
}

bool FtpClient::FtpListNames(const QString &remoteFolder, const QString &pattern, QStringList *names)
{
    names->clear();
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    bool ok = false;
    *names = d->matchingNames(remoteFolder.trimmed(), pattern, &ok);
    return ok;
}

bool FtpClient::PutFileByRename(const QString &server, const QString &user, const QString &password,
    const QByteArray &content, const QString &remoteFolder, const QString &remoteName, QString *error,
    QStringList *leftover)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!plainCommandName(remoteName))
        return fail(QStringLiteral("not a plain file name: ") + remoteName);
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return fail(QStringLiteral("the FTP client is busy"));
    QString why;
    // A kept connection goes on carrying files; one the server has closed
    // meanwhile fails its transfer, and the file then goes on a new one.
    if (d->holds(server, user, password)) {
        if (d->putByRename(content, remoteFolder, remoteName, &why, leftover))
            return true;
        if (d->abortFlag && d->abortFlag->load()) {
            FtpDisconnect();
            return fail(why);
        }
    }
    openInternetHandle();
    FtpConnect(server, user, password, false);
    if (!d->connected) {
        why = QStringLiteral("cannot connect to ") + server + QStringLiteral(": ") + d->lastText;
        FtpDisconnect();
        return fail(why);
    }
    if (d->putByRename(content, remoteFolder, remoteName, &why, leftover)) {
        if (!d->keepConnection)
            FtpDisconnect();
        return true;
    }
    FtpDisconnect();
    return fail(why);
}

bool FtpClient::DeleteRemoteNames(const QString &server, const QString &user, const QString &password,
    const QString &remoteFolder, const QStringList &names)
{
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    if (!d->holds(server, user, password)) {
        openInternetHandle();
        FtpConnect(server, user, password, false);
    }
    if (!d->connected) {
        FtpDisconnect();
        return false;
    }
    const QString path = folderPrefix(remoteFolder);
    for (const QString &name : names) {
        if (!plainCommandName(name))
            continue;
        // A name already gone is no failure: the command is marked as one
        // whose refusal ends nothing ("*"), so the connection stays usable.
        CommandList drop;
        drop.add('*' + d->removeCommand(path + name));
        d->runFromLogInFolder(drop);
    }
    if (!d->keepConnection)
        FtpDisconnect();
    return true;
}

void FtpClient::setAsideRecordFolder(const QString &folder)
{
    if (folder == d->asideRecords)
        return;
    d->asideRecords = folder;
    d->asideRecordsRead = false;
}

void FtpClient::setKeepConnection(bool keep)
{
    d->keepConnection = keep;
    if (!keep)
        FtpDisconnect();
}

bool FtpClient::Probe(const QString &server, const QString &user, const QString &password, QString *error)
{
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    if (d->holds(server, user, password)) {
        CommandList noop;
        noop.add(d->sftp ? QByteArray("pwd") : QByteArray("NOOP"));
        d->prepare(d->url(QString(), true));
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->conn, CURLOPT_QUOTE, noop.list);
        if (d->perform(d->conn) == CURLE_OK)
            return true;
    }
    openInternetHandle();
    FtpConnect(server, user, password, false);
    if (d->connected) {
        if (!d->keepConnection)
            FtpDisconnect();
        return true;
    }
    if (error)
        *error = QStringLiteral("cannot connect to ") + server + QStringLiteral(": ") + d->lastText;
    FtpDisconnect();
    return false;
}

QString DefaultKnownHostsFile()
{
    return DataFolder::filePath(QStringLiteral("known_hosts"));
}

FtpClient &ftpModule()
{
    static FtpClient client;
    return client;
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString LocalPathForRemoteName(const QString &folder, const QString &name)
{
    if (!IsPlainFileName(name))
        return QString();
    QString base = folder;
    while (base.endsWith(QLatin1Char('/')) && base.size() > 1)
        base.chop(1);
    return base + QLatin1Char('/') + name;
}

bool FtpNameMatches(const QString &name, const QString &pattern)
{
    const QString p = pattern.trimmed().isEmpty() ? QStringLiteral("*") : pattern.trimmed();
    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size();
}

} // namespace vm
