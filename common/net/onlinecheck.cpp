#include "net/onlinecheck.h"

#include "core/datafolder.h"
#include "core/tracelog.h"
#include "net/httpguard.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vm
{

namespace
{

bool g_onlineFlag = false;
bool g_onlineByWeb = false;

// Parses a strictly dotted IPv4 address; false for anything else or 0.0.0.0.
bool dottedAddress(const QString &text, quint32 *value)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    if (!re.match(text.trimmed()).hasMatch())
        return false;
    QHostAddress a;
    if (!a.setAddress(text.trimmed()) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    *value = a.toIPv4Address();
    return *value != 0;
}

// Echo through an unprivileged ping socket. -2 when no such socket may be
// opened here (the caller then uses the system's ping).
int socketEcho(quint32 address, int timeoutMs, EchoReply *reply)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return -2;
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    unsigned char packet[sizeof(icmphdr) + 5] = {};
    auto *hdr = reinterpret_cast<icmphdr *>(packet);
    hdr->type = ICMP_ECHO;
    hdr->un.echo.sequence = htons(1);
    std::memcpy(packet + sizeof(icmphdr), "hello", 5); // the kernel fills id and checksum
    QElapsedTimer clock;
    clock.start();
    int status = kEchoFailed;
    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) >= 0) {
        status = kEchoTimedOut;
        for (;;) {
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0)
                break;
            pollfd p { fd, POLLIN, 0 };
            const int n = ::poll(&p, 1, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            unsigned char in[280];
            const ssize_t got = ::recv(fd, in, sizeof in, 0);
            if (got >= ssize_t(sizeof(icmphdr)) && reinterpret_cast<icmphdr *>(in)->type == ICMP_ECHOREPLY) {
                status = 0;
                reply->roundTripMs = int(clock.elapsed());
                break;
            }
        }
    }
    ::close(fd);
    reply->status = status;
    return status;
}

// Echo through the system's ping program (its own payload: a payload as short
// as "hello" leaves no room for the time stamp that gives the round trip).
int programEcho(const QString &address, int timeoutMs, EchoReply *reply)
{
    QProcess ping;
    const int seconds = qMax(1, (timeoutMs + 999) / 1000);
    ping.start(QStringLiteral("ping"),
        { QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
            QString::number(seconds), address });
    if (!ping.waitForStarted(2000))
        return -1;
    if (!ping.waitForFinished(timeoutMs + 2000)) {
        ping.kill();
        ping.waitForFinished(1000);
        reply->status = kEchoTimedOut;
        return reply->status;
    }
    const QString out = QString::fromLocal8Bit(ping.readAllStandardOutput());
    static const QRegularExpression rtt(QStringLiteral("time[=<]([0-9.]+) ?ms"));
    const auto m = rtt.match(out);
    if (ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0 && m.hasMatch()) {
        reply->status = 0;
        reply->roundTripMs = int(m.captured(1).toDouble()); // whole ms, as the platform counts
    } else {
        reply->status = ping.exitCode() == 1 ? kEchoTimedOut : kEchoFailed;
    }
    return reply->status;
}

bool offlineMarkerExists()
{
    return QFileInfo::exists(DataFolder::filePath(QStringLiteral("OFFLINE")));
}

void colour(int *shape, int value)
{
    if (shape)
        *shape = value;
}

} // namespace

int PingAddress(const QString &address, int timeoutMs, EchoReply *reply)
{
    EchoReply local;
    EchoReply *out = reply ? reply : &local;
    *out = EchoReply {};
    quint32 value = 0;
    if (!dottedAddress(address, &value))
        return -1;
    const int rc = socketEcho(value, timeoutMs, out);
    if (rc != -2)
        return rc;
    return programEcho(QHostAddress(value).toString(), timeoutMs, out);
}

bool OnlineFlag()
{
    return g_onlineFlag;
}
void setOnlineFlag(bool on)
{
    g_onlineFlag = on;
}
bool OnlineByWeb()
{
    return g_onlineByWeb;
}
void setOnlineByWeb(bool on)
{
    g_onlineByWeb = on;
}

OnlineCheck::OnlineCheck(QNetworkAccessManager *transfer)
    : trace([](const QString &line) { WriteApiLog(line); })
    , transfer_(transfer ? transfer : new QNetworkAccessManager)
    , ownsTransfer_(transfer == nullptr)
{
}

OnlineCheck::~OnlineCheck()
{
    if (ownsTransfer_)
        delete transfer_;
}

void OnlineCheck::traceLine(const QString &text) const
{
    if (trace)
        trace(text);
}

bool OnlineCheck::VelmarOnLine(int *shape, bool byWeb)
{
    traceLine(QStringLiteral("ENTER VelmarOnLine() called from ") + traceCallerName);
    if (byWeb)
        return VelmarOnLineByURL(shape);
    setOnlineFlag(false);
    EchoReply reply;
    const QString targets[2] = { settings.pingAddress1, settings.pingAddress2 };
    for (int i = 0; i < 2; ++i) {
        traceLine(QStringLiteral("VelmarOnLine(): Ping ") + targets[i]);
        EchoReply now;
        const int status = pinger ? pinger(targets[i], settings.echoTimeoutMs, &now) : -1;
        if (status >= 0)
            reply = now; // a ping that could not be sent leaves the last reply standing
        else
            reply.status = status;
        if (offlineMarkerExists()) {
            colour(shape, kOfflineColour);
            return false;
        }
        if (reply.status == 0 && reply.roundTripMs > 0) {
            colour(shape, kOnlineColour);
            setOnlineFlag(true);
            traceLine(QStringLiteral("EXIT VelmarOnLine() called from ") + traceCallerName);
            return true;
        }
    }
    colour(shape, kOfflineColour);
    traceLine(QStringLiteral("EXIT VelmarOnLine() called from ") + traceCallerName);
    return false;
}

bool OnlineCheck::VelmarOnLineByURL(int *shape)
{
    traceLine(QStringLiteral("ENTER VelmarOnLineByURL() called from ") + traceCallerName);
    if (offlineMarkerExists()) {
        colour(shape, kOfflineColour);
        setOnlineFlag(false);
        return false;
    }
    QString site = settings.webSite;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    const QString answer = HttpGetWithRetry(site + settings.pingPath, 3);
    traceLine(QStringLiteral("VelmarOnLineByURL(): get url complete"));
    const bool online = answer.toUpper() == QStringLiteral("\"VELMAROK\"");
    setOnlineFlag(online);
    colour(shape, online ? kOnlineColour : kOfflineColour);
    traceLine(QStringLiteral("EXIT VelmarOnLineByURL(): called from ") + traceCallerName);
    return online;
}

QString OnlineCheck::HttpGetWithRetry(const QString &url, int attempts)
{
    QString text;
    for (int n = 0; n < qMax(1, attempts); ++n) {
        QNetworkRequest request { QUrl(url) };
        request.setTransferTimeout(settings.requestTimeoutMs);
        // The answer is one short word: no redirect off the host, no long answer.
        PrepareGuardedRequest(request);
        QNetworkReply *reply = transfer_->get(request);
        GuardHttpReply(reply, 64 * 1024);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer guard; // a last bound should the transfer time-out not fire
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(settings.requestTimeoutMs + 3000);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!reply->isFinished())
            reply->abort();
        if (reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            text = QString::fromLatin1(reply->readAll());
        reply->deleteLater();
        if (!text.trimmed().isEmpty())
            break;
    }
    return text;
}

} // namespace vm
