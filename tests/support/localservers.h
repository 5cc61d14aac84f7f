#pragma once
// Local servers for tests, on 127.0.0.1 only: an FTP server (Debian's
// pyftpdlib) serving a temporary folder, and an HTTP server (python3 -m
// http.server) serving another. Each starts when it is made (ready() says
// whether it answers) and stops when the object goes.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace vm::test {

inline quint16 freeLocalPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline QString debianPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                : QStringLiteral("python3");
}

class LocalServer {
public:
    ~LocalServer()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }
    bool ready() const { return ready_; }
    quint16 port() const { return port_; }
    QString root() const { return root_.path(); }
    QString output() { return QString::fromLocal8Bit(process_.readAll()); }
    // The names of the files (hidden ones too) in a folder below the root.
    QStringList files(const QString &folder) const
    {
        return QDir(root() + u'/' + folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

protected:
    void start(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setProcessEnvironment(env);
        process_.start(debianPython(), args);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(200)) {
                ready_ = true;
                return;
            }
            QThread::msleep(50);
        }
    }
    QTemporaryDir root_;
    quint16 port_ = freeLocalPort();
    QProcess process_;
    bool ready_ = false;
};

// FTP: user "user", and user "keeper", who may read and write but not delete
// or rename; both with the password handed over through the environment.
class LocalFtpServer : public LocalServer {
public:
    static constexpr const char *kUser = "user";
    static constexpr const char *kKeeper = "keeper";
    static constexpr const char *kPassword = "inb0x-pw";
    LocalFtpServer()
    {
        static const char *script = "import os, sys\n"
                                    "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                    "from pyftpdlib.handlers import FTPHandler\n"
                                    "from pyftpdlib.servers import FTPServer\n"
                                    "class Handler(FTPHandler):\n"
                                    "    auth_failed_timeout = 0\n"
                                    "a = DummyAuthorizer()\n"
                                    "pw = os.environ['VELMAR_FTP_TEST_PASSWORD']\n"
                                    "a.add_user(sys.argv[3], pw, sys.argv[2], perm='elradfmwMT')\n"
                                    "a.add_user(sys.argv[4], pw, sys.argv[2], perm='elrw')\n"
                                    "Handler.authorizer = a\n"
                                    "FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_FTP_TEST_PASSWORD"), QString::fromLatin1(kPassword));
        start({QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_), root_.path(),
               QString::fromLatin1(kUser), QString::fromLatin1(kKeeper)},
              env);
    }
    QString site() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }
};

class LocalHttpServer : public LocalServer {
public:
    LocalHttpServer()
    {
        start({QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port_), QStringLiteral("--bind"),
               QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), root_.path()});
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port_); }
};

} // namespace vm::test
