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

// A hostile HTTP server: every request is logged (method, path and body,
// one line each, to log()); the path says how it answers:
//   /redirect?to=<url>[&code=<n>]  a redirect (302, or n) to <url>
//   /endless                       200 without a length, bytes for ever
//   /huge                          200 announcing 2 GB, then bytes for ever
//   anything else                  200 with the file of that name below root(),
//                                  404 when there is none
class HostileHttpServer : public LocalServer {
public:
    HostileHttpServer()
    {
        static const char *script =
            "import os, sys, urllib.parse\n"
            "from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer\n"
            "root, log = sys.argv[2], sys.argv[3]\n"
            "class H(BaseHTTPRequestHandler):\n"
            "    protocol_version = 'HTTP/1.1'\n"
            "    def log_message(self, *a): pass\n"
            "    def answer(self, method):\n"
            "        n = int(self.headers.get('Content-Length') or 0)\n"
            "        body = self.rfile.read(n) if n else b''\n"
            "        with open(log, 'ab') as f:\n"
            "            f.write(method.encode() + b' ' + self.path.encode() + b' ' + body.replace(b'\\n', b' ') + b'\\n')\n"
            "        u = urllib.parse.urlparse(self.path)\n"
            "        q = urllib.parse.parse_qs(u.query)\n"
            "        try:\n"
            "            if u.path == '/redirect':\n"
            "                self.send_response(int(q.get('code', ['302'])[0]))\n"
            "                self.send_header('Location', q['to'][0])\n"
            "                self.send_header('Content-Length', '0')\n"
            "                self.end_headers()\n"
            "            elif u.path in ('/endless', '/huge'):\n"
            "                self.send_response(200)\n"
            "                if u.path == '/huge':\n"
            "                    self.send_header('Content-Length', str(2 * 1024 ** 3))\n"
            "                else:\n"
            "                    self.send_header('Connection', 'close')\n"
            "                self.end_headers()\n"
            "                chunk = b'VmEntry.exe,9.0.0.0,x,y,z,w\\r\\n' * 2048\n"
            "                while True:\n"
            "                    self.wfile.write(chunk)\n"
            "            else:\n"
            "                p = os.path.join(root, u.path.lstrip('/'))\n"
            "                if os.path.isfile(p):\n"
            "                    data = open(p, 'rb').read()\n"
            "                    self.send_response(200)\n"
            "                    self.send_header('Content-Length', str(len(data)))\n"
            "                    self.end_headers()\n"
            "                    self.wfile.write(data)\n"
            "                else:\n"
            "                    self.send_response(404)\n"
            "                    self.send_header('Content-Length', '0')\n"
            "                    self.end_headers()\n"
            "        except (BrokenPipeError, ConnectionResetError):\n"
            "            self.close_connection = True\n"
            "    def do_GET(self): self.answer('GET')\n"
            "    def do_POST(self): self.answer('POST')\n"
            "ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), H).serve_forever()\n";
        start({QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_), root_.path(), logPath()});
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port_); }
    QString logPath() const { return root_.path() + QStringLiteral("/.requests.log"); }
    // The requests logged so far, one a line: "<method> <path> <body>".
    QStringList log() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

} // namespace vm::test
