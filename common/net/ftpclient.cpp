#include "net/ftpclient.h"

#include "core/messages.h"
#include "core/safefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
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

// "host", "host:21", "ftp://host:21/" -> "ftp://host:21/".
QByteArray baseUrl(const QString &server)
{
    QString s = server.trimmed();
    if (s.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        s = s.mid(6);
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    QString host = s;
    QString port = QStringLiteral("21");
    const int colon = s.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !s.contains(QLatin1Char(']'))) {
        host = s.left(colon);
        port = s.mid(colon + 1);
    }
    return "ftp://" + QUrl::toAce(host) + ':' + port.toLatin1() + '/';
}

// A remote path as the part of the URL after the host's "/": segments
// percent-encoded; a path from the root starts with "%2F".
QByteArray urlPath(const QString &remote, bool asFolder)
{
    QString path = remote.trimmed();
    QByteArray out;
    if (path.startsWith(QLatin1Char('/'))) {
        out = "%2F";
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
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

size_t readFromFile(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *file = static_cast<QFile *>(userdata);
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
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
    bool connected = false;
    bool busy = false;
    int connectTimeout = 15;
    int responseTimeout = 30;
    bool requireTls = false;
    QByteArray caFile;
    const std::atomic_bool *abortFlag = nullptr;

    // Log-in of the open connection (kept in memory only).
    QByteArray base, user, password;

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
        curl_easy_setopt(conn, CURLOPT_PROTOCOLS_STR, "ftp");
        // A transfer that stalls ends after the reply time-out.
        curl_easy_setopt(conn, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(conn, CURLOPT_LOW_SPEED_TIME, long(responseTimeout));
        if (requireTls) {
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

    // After a failure: the code and text to report.
    void noteFailure(CURLcode rc)
    {
        lastCurl = rc;
        if (lastCode == 0) {
            lastCode = int(rc);
            lastText = QString::fromLatin1(curl_easy_strerror(rc));
        }
    }

    QStringList matchingNames(const QString &folder, const QString &pattern, bool *ok)
    {
        *ok = false;
        QStringList names;
        if (!conn || !connected)
            return names;
        QByteArray listing;
        prepare(base + urlPath(folder, true));
        curl_easy_setopt(conn, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(conn, CURLOPT_WRITEFUNCTION, &appendToBytes);
        curl_easy_setopt(conn, CURLOPT_WRITEDATA, &listing);
        if (curl_easy_perform(conn) != CURLE_OK)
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
    d->caFile = QFile::encodeName(caFile);
}

bool FtpClient::requireTls() const
{
    return d->requireTls;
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
    if (d->conn)
        curl_easy_cleanup(d->conn);
    d->conn = curl_easy_init();
    d->connected = false;
    d->lastCode = 0;
    d->lastText.clear();
    d->lastCurl = CURLE_OK;
    d->base = baseUrl(server);
    d->user = user.toLatin1();
    d->password = password.toLatin1();
    CURLcode rc = CURLE_FAILED_INIT;
    if (d->conn) {
        d->prepare(d->base);
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        rc = curl_easy_perform(d->conn);
    }
    if (rc == CURLE_OK) {
        d->connected = true;
        return;
    }
    d->noteFailure(rc);
    if (d->conn) {
        curl_easy_cleanup(d->conn);
        d->conn = nullptr;
    }
    d->password.fill('\0');
    d->password.clear();
    if (showErrors)
        showMessage(QStringLiteral("ERROR connecting to ") + server);
}

void FtpClient::FtpDisconnect()
{
    if (d->conn)
        curl_easy_cleanup(d->conn);
    d->conn = nullptr;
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
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(
            QStringLiteral("Cannot open the file ") + localFile + QStringLiteral(": ") + file.errorString(),
            MessageIcon::None);
        FtpDisconnect();
        return false;
    }
    for (int attempt = 0;;) {
        file.seek(0);
        d->lastCode = 0;
        d->lastText.clear();
        d->prepare(d->base + urlPath(remoteFile, false));
        curl_easy_setopt(d->conn, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(d->conn, CURLOPT_READFUNCTION, &readFromFile);
        curl_easy_setopt(d->conn, CURLOPT_READDATA, &file);
        curl_easy_setopt(d->conn, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        if ((transferFlags & 3) == kTransferAscii)
            curl_easy_setopt(d->conn, CURLOPT_TRANSFERTEXT, 1L);
        const CURLcode rc = curl_easy_perform(d->conn);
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
            d->prepare(d->base + urlPath(remoteFile, false));
            if (maxSize >= 0) // a size the server announces over the cap ends it at once
                curl_easy_setopt(d->conn, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxSize));
            curl_easy_setopt(d->conn, CURLOPT_WRITEFUNCTION, &writeToLanding);
            curl_easy_setopt(d->conn, CURLOPT_WRITEDATA, &out);
            const CURLcode rc = curl_easy_perform(d->conn);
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
    QString prefix = folder;
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (!prefix.isEmpty() || folder.startsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // Back to the log-in folder first: the delete commands go out before any
    // change of folder, so their paths are taken from the log-in folder.
    d->prepare(d->base);
    curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
    curl_easy_perform(d->conn);
    for (const QString &name : names) {
        // The name came from the listing: no line breaks, no separators.
        const QByteArray command = "DELE " + (prefix + name).toLatin1();
        curl_slist *quote = curl_slist_append(nullptr, command.constData());
        d->prepare(d->base);
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->conn, CURLOPT_QUOTE, quote);
        curl_easy_perform(d->conn); // a failed single deletion is not reported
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
    QString prefix = remoteFolder.trimmed();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (!prefix.isEmpty() || remoteFolder.trimmed().startsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QByteArray command = "DELE " + (prefix + name).toLatin1();
    curl_slist *quote = curl_slist_append(nullptr, command.constData());
    d->prepare(d->base);
    curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d->conn, CURLOPT_QUOTE, quote);
    const CURLcode rc = curl_easy_perform(d->conn);
    curl_slist_free_all(quote);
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
    openInternetHandle();
    FtpConnect(server, user, password, false);
    if (!d->connected) {
        const QString why = QStringLiteral("cannot connect to ") + server + QStringLiteral(": ") + d->lastText;
        FtpDisconnect();
        return fail(why);
    }
    const QString temp = QLatin1Char('.') + remoteName + QLatin1Char('.')
        + QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".part");
    const QString folder = remoteFolder.trimmed();
    ByteSource source{&content, 0};
    CommandList rename;
    rename.add("RNFR " + temp.toUtf8());
    rename.add("RNTO " + remoteName.toUtf8());
    d->lastCode = 0;
    d->lastText.clear();
    d->prepare(d->base + urlPath(folder, true) + QUrl::toPercentEncoding(temp));
    curl_easy_setopt(d->conn, CURLOPT_UPLOAD, 1L);
    // The site's folder is made when it is not there yet.
    curl_easy_setopt(d->conn, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(d->conn, CURLOPT_READFUNCTION, &readFromBytes);
    curl_easy_setopt(d->conn, CURLOPT_READDATA, &source);
    curl_easy_setopt(d->conn, CURLOPT_INFILESIZE_LARGE, curl_off_t(content.size()));
    // After the whole file is stored under the temporary name (only then):
    // the rename into place, in the folder of the transfer.
    curl_easy_setopt(d->conn, CURLOPT_POSTQUOTE, rename.list);
    CURLcode rc = curl_easy_perform(d->conn);
    if (rc == CURLE_QUOTE_ERROR) {
        // A server that renames onto no existing name: remove the old page,
        // then rename (a reader sees the old page, none, or the new one).
        QString path = folder;
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!path.isEmpty() || folder.startsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        CommandList replace;
        replace.add("DELE " + (path + remoteName).toUtf8());
        replace.add("RNFR " + (path + temp).toUtf8());
        replace.add("RNTO " + (path + remoteName).toUtf8());
        d->prepare(d->base);
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->conn, CURLOPT_QUOTE, replace.list);
        rc = curl_easy_perform(d->conn);
    }
    if (rc == CURLE_OK) {
        FtpDisconnect();
        return true;
    }
    d->noteFailure(rc);
    const QString why = QStringLiteral("Error ") + QString::number(d->lastCode) + QStringLiteral(": ") + d->lastText;
    // What the failed transfer stored under the temporary name goes now when
    // the connection still works, else later.
    bool cleaned = false;
    if (d->conn && !(d->abortFlag && d->abortFlag->load())) {
        QString path = folder;
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        if (!path.isEmpty() || folder.startsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        CommandList drop;
        drop.add("DELE " + (path + temp).toUtf8());
        d->prepare(d->base);
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->conn, CURLOPT_QUOTE, drop.list);
        cleaned = curl_easy_perform(d->conn) == CURLE_OK;
    }
    if (!cleaned && leftover)
        leftover->append(temp);
    FtpDisconnect();
    return fail(why);
}

bool FtpClient::DeleteRemoteNames(const QString &server, const QString &user, const QString &password,
    const QString &remoteFolder, const QStringList &names)
{
    BusyGuard guard(d->busy);
    if (!guard.entered())
        return false;
    openInternetHandle();
    FtpConnect(server, user, password, false);
    if (!d->connected) {
        FtpDisconnect();
        return false;
    }
    const QString folder = remoteFolder.trimmed();
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.isEmpty() || folder.startsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    for (const QString &name : names) {
        if (!plainCommandName(name))
            continue;
        CommandList drop;
        drop.add("DELE " + (path + name).toUtf8());
        d->prepare(d->base);
        curl_easy_setopt(d->conn, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->conn, CURLOPT_QUOTE, drop.list);
        curl_easy_perform(d->conn); // a name already gone is no failure
    }
    FtpDisconnect();
    return true;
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
