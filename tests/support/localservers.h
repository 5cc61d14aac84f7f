#pragma once
// Local servers for tests, on 127.0.0.1 only: an FTP server (Debian's
// pyftpdlib) serving a temporary folder, and an HTTP server (python3 -m
// http.server) serving another. Each starts when it is made (ready() says
// whether it answers) and stops when the object goes. The SFTP server is
// ctest's (scripts/sftp-test-server.sh): LocalSftpServer only reads where it is.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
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

// The private sshd that ctest starts before the tests (its folder in
// VELMAR_TEST_SFTP_DIR): key log-in of the user running the tests, a log-in
// starting in root().
class LocalSftpServer {
public:
    LocalSftpServer() : dir_(qEnvironmentVariable("VELMAR_TEST_SFTP_DIR"))
    {
        port_ = quint16(read(QStringLiteral("port")).toUInt());
        if (port_ == 0)
            return;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        ready_ = probe.waitForConnected(2000);
    }
    bool ready() const { return ready_; }
    QString why() const
    {
        return QStringLiteral("The SFTP test server is not running (VELMAR_TEST_SFTP_DIR=") + dir_
               + QStringLiteral("). Run the tests through ctest or ./test.sh.");
    }
    QString site() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }
    QString root() const { return dir_ + QStringLiteral("/site"); }
    QString user() const { return read(QStringLiteral("user")); }
    QString userKey() const { return dir_ + QStringLiteral("/user_key"); }
    QString strangerKey() const { return dir_ + QStringLiteral("/stranger_key"); }
    // known_hosts lines for this server: its own key, and a key of the same
    // kind that is not its own.
    QByteArray hostKeyLine() const { return keyLine(QStringLiteral("host_key.pub")); }
    QByteArray otherKeyLine() const { return keyLine(QStringLiteral("other_key.pub")); }

private:
    QString read(const QString &name) const
    {
        QFile f(dir_ + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    QByteArray keyLine(const QString &pub) const
    {
        const QStringList parts = read(pub).split(u' ');
        if (parts.size() < 2)
            return QByteArray();
        return "[127.0.0.1]:" + QByteArray::number(port_) + ' ' + parts[0].toLatin1() + ' ' + parts[1].toLatin1()
               + '\n';
    }
    QString dir_;
    quint16 port_ = 0;
    bool ready_ = false;
};

} // namespace vm::test
