#pragma once
// The online check: tells whether the machine reaches the internet, colours
// the main window's status shape and keeps the program-wide OnlineFlag.
// Normally it sends ICMP echoes to two public resolvers in turn; by web
// ("/ONLINE") it asks the ping page of the suite's web site instead. A file
// "OFFLINE" in the data folder forces the answer offline.
//
// ICMP echo uses an unprivileged ping socket where the system allows it, else
// the system's ping program (started with an argument list, never a shell).
// The web ping is an HTTP GET through Qt Network with a 2 s time-out, waited
// for in a bounded local event loop.

#include <QString>
#include <functional>

class QNetworkAccessManager;

namespace vm
{

// Fill colours of the status shape (0x00BBGGRR).
inline constexpr int kOnlineColour = 65280;
inline constexpr int kOfflineColour = 255;

// The echo-reply record: status (0 success) and round trip in whole ms.
struct EchoReply {
    int status = 0;
    int roundTripMs = 0;
};
inline constexpr int kEchoTimedOut = 11010;
inline constexpr int kEchoFailed = 11050;

// One ICMP echo carrying "hello". Returns the reply's status (0 success), or
// -1 when the address is not a dotted IPv4 address (or is 0.0.0.0) or no
// echo can be sent at all.
int PingAddress(const QString &address, int timeoutMs, EchoReply *reply);

// Where the check looks. The addresses and the site are settings.
struct OnlineSettings {
    QString pingAddress1 = QStringLiteral("8.8.4.4"); // secondary of one public resolver
    QString pingAddress2 = QStringLiteral("9.9.9.9"); // an independent one
    QString webSite = QStringLiteral("https://velmar.example");
    QString pingPath = QStringLiteral("/api/api.php?action=pingVelmar");
    int requestTimeoutMs = 2000; // per web request
    int echoTimeoutMs = 2000; // per echo
};

// The program-wide results of the last check.
bool OnlineFlag();
void setOnlineFlag(bool on);
bool OnlineByWeb();
void setOnlineByWeb(bool on);

class OnlineCheck
{
public:
    // The transfer object may be null: the check then makes its own.
    explicit OnlineCheck(QNetworkAccessManager *transfer = nullptr);
    ~OnlineCheck();

    OnlineSettings settings;
    // The echo used by the check (tests replace it).
    std::function<int(const QString &, int, EchoReply *)> pinger = PingAddress;
    // Receives each trace line; by default the trace log (written only
    // while tracing is on).
    std::function<void(const QString &)> trace;
    QString traceCallerName;

    // The check. *shape (when given) gets the status colour.
    bool VelmarOnLine(int *shape, bool byWeb);
    bool VelmarOnLineByURL(int *shape);
    // GET of url, repeated (up to `attempts` requests) until a 200 answer
    // that is not blank; the answer, or "".
    QString HttpGetWithRetry(const QString &url, int attempts);

private:
    void traceLine(const QString &text) const;

    QNetworkAccessManager *transfer_;
    bool ownsTransfer_;
};

} // namespace vm
