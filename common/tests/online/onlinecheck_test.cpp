// The online check: ICMP echo on the loopback address, the decision over two
// resolvers (with a scripted echo), and the web ping against a local HTTP
// server on 127.0.0.1 that answers, answers wrongly or stays silent.
#include "fixtures.h"
#include "net/onlinecheck.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace
{

// A minimal HTTP server: answers each request with the next scripted answer
// (status, body); with no answers left it keeps the connection silent.
class LocalHttpServer : public QObject
{
public:
    struct Answer {
        int status;
        QByteArray body;
    };
    LocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    bool listening() const { return server_.isListening(); }

    QList<Answer> answers;
    QStringList requests;

private:
    void onData(QTcpSocket *s)
    {
        QByteArray &buffer = buffers_[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << QString::fromLatin1(buffer.left(buffer.indexOf("\r\n")));
        buffer.clear();
        if (answers.isEmpty())
            return; // silent
        const Answer a = answers.takeFirst();
        s->write("HTTP/1.1 " + QByteArray::number(a.status)
            + " X\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(a.body.size())
            + "\r\nConnection: close\r\n\r\n" + a.body);
        s->flush();
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};

class OnlineTest : public vm::test::TempDataFolder
{
protected:
    void SetUp() override
    {
        TempDataFolder::SetUp();
        check_.trace = [this](const QString &line) { trace_ << line; };
        check_.traceCallerName = QStringLiteral("FrmMain");
        check_.settings.pingAddress1 = QStringLiteral("10.1.1.1");
        check_.settings.pingAddress2 = QStringLiteral("10.2.2.2");
        check_.settings.requestTimeoutMs = 400;
        ASSERT_TRUE(http_.listening()) << "no local HTTP server could listen on 127.0.0.1";
        check_.settings.webSite = http_.url() + QLatin1Char('/');
    }
    void goOffline()
    {
        QFile f(dataPath(QStringLiteral("OFFLINE")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The echo answers in turn with the given (status, round trip) pairs.
    void scriptEchoes(QList<vm::EchoReply> replies)
    {
        check_.pinger = [this, replies](const QString &address, int, vm::EchoReply *out) mutable {
            pinged_ << address;
            *out = replies.isEmpty() ? vm::EchoReply { vm::kEchoTimedOut, 0 } : replies.takeFirst();
            return out->status;
        };
    }

    vm::OnlineCheck check_;
    LocalHttpServer http_;
    QStringList trace_, pinged_;
};

TEST(Echo, RefusesWhatIsNoDottedAddress)
{
    for (const char *address :
        { "", "0.0.0.0", "1.2.3", "1.2.3.4.5", "256.1.1.1", "localhost", "::1", "1.2.3.x" }) {
        vm::EchoReply reply { 7, 7 };
        EXPECT_EQ(vm::PingAddress(QString::fromLatin1(address), 500, &reply), -1) << address;
    }
}

TEST(Echo, LoopbackAnswers)
{
    vm::EchoReply reply;
    const int status = vm::PingAddress(QStringLiteral("127.0.0.1"), 2000, &reply);
    ASSERT_NE(status, -1) << "no ICMP echo possible here: neither a ping socket "
                             "(net.ipv4.ping_group_range) nor the ping program (iputils-ping)";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_GE(reply.roundTripMs, 0);
}

TEST_F(OnlineTest, EchoDecisionOverTwoResolvers)
{
    struct Case {
        const char *what;
        QList<vm::EchoReply> replies;
        bool online;
        int pings;
    };
    const Case cases[] = {
        { "first answers", { { 0, 12 } }, true, 1 },
        { "first silent, second answers", { { vm::kEchoTimedOut, 0 }, { 0, 30 } }, true, 2 },
        { "echo not possible, second answers", { { -1, 0 }, { 0, 30 } }, true, 2 },
        { "answers under a millisecond do not count", { { 0, 0 }, { 0, 0 } }, false, 2 },
        { "both silent", { { vm::kEchoTimedOut, 0 }, { vm::kEchoTimedOut, 0 } }, false, 2 },
    };
    for (const Case &c : cases) {
        pinged_.clear();
        trace_.clear();
        scriptEchoes(c.replies);
        int shape = 0;
        vm::setOnlineFlag(!c.online);
        EXPECT_EQ(check_.VelmarOnLine(&shape, false), c.online) << c.what;
        EXPECT_EQ(vm::OnlineFlag(), c.online) << c.what;
        EXPECT_EQ(shape, c.online ? vm::kOnlineColour : vm::kOfflineColour) << c.what;
        EXPECT_EQ(pinged_.size(), c.pings) << c.what;
        EXPECT_EQ(pinged_.first(), QStringLiteral("10.1.1.1")) << c.what;
        QStringList expected { QStringLiteral("ENTER VelmarOnLine() called from FrmMain"),
            QStringLiteral("VelmarOnLine(): Ping 10.1.1.1") };
        if (c.pings == 2)
            expected << QStringLiteral("VelmarOnLine(): Ping 10.2.2.2");
        expected << QStringLiteral("EXIT VelmarOnLine() called from FrmMain");
        EXPECT_EQ(trace_, expected) << c.what;
    }
}

TEST_F(OnlineTest, OfflineMarkerStillSendsTheFirstEcho)
{
    goOffline();
    scriptEchoes({ { 0, 12 } });
    int shape = 0;
    EXPECT_FALSE(check_.VelmarOnLine(&shape, false));
    EXPECT_EQ(shape, vm::kOfflineColour);
    EXPECT_EQ(pinged_, QStringList { QStringLiteral("10.1.1.1") });
    EXPECT_EQ(trace_.size(), 2); // ENTER and Ping, no EXIT
}

TEST_F(OnlineTest, WebPingAnswers)
{
    struct Case {
        const char *what;
        QList<LocalHttpServer::Answer> answers;
        bool online;
        int requests;
    };
    const Case cases[] = {
        { "quoted VELMAROK", { { 200, "\"VELMAROK\"" } }, true, 1 },
        { "quoted lower case", { { 200, "\"velmarok\"" } }, true, 1 },
        { "without quotes", { { 200, "VELMAROK" } }, false, 1 },
        { "with text around", { { 200, "ok \"VELMAROK\"\n" } }, false, 1 },
        { "blank twice, then the answer", { { 200, "  " }, { 200, "" }, { 200, "\"VELMAROK\"" } }, true, 3 },
        { "server error", { { 500, "\"VELMAROK\"" }, { 500, "" }, { 500, "" } }, false, 3 },
        { "silent server", {}, false, 3 },
    };
    for (const Case &c : cases) {
        http_.answers = c.answers;
        http_.requests.clear();
        trace_.clear();
        int shape = 0;
        EXPECT_EQ(check_.VelmarOnLine(&shape, true), c.online) << c.what;
        EXPECT_EQ(vm::OnlineFlag(), c.online) << c.what;
        EXPECT_EQ(shape, c.online ? vm::kOnlineColour : vm::kOfflineColour) << c.what;
        ASSERT_EQ(http_.requests.size(), c.requests) << c.what;
        EXPECT_EQ(http_.requests[0], QStringLiteral("GET /api/api.php?action=pingVelmar HTTP/1.1")) << c.what;
        EXPECT_EQ(trace_.last(), QStringLiteral("EXIT VelmarOnLineByURL(): called from FrmMain")) << c.what;
    }
}

TEST_F(OnlineTest, WebPingWithOfflineMarkerAsksNothing)
{
    goOffline();
    http_.answers = { { 200, "\"VELMAROK\"" } };
    vm::setOnlineFlag(true);
    int shape = 0;
    EXPECT_FALSE(check_.VelmarOnLine(&shape, true));
    EXPECT_FALSE(vm::OnlineFlag());
    EXPECT_EQ(shape, vm::kOfflineColour);
    EXPECT_TRUE(http_.requests.isEmpty());
}

} // namespace
