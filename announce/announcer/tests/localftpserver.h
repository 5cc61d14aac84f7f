#pragma once
// A local FTP server for the announcer's tests: Debian's pyftpdlib on
// 127.0.0.1 serving a temporary folder to one user, started and stopped by
// the test.

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace vm::test {

class LocalFtpServer {
public:
    static constexpr const char *kUser = "announcer";
    static constexpr const char *kPassword = "pw-Never-Shown-4k";

    LocalFtpServer()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
    }
    ~LocalFtpServer() { stop(); }

    bool start()
    {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::MergedChannels);
        static const char *script = "import os, sys\n"
                                    "from pyftpdlib.authorizers import DummyAuthorizer\n"
                                    "from pyftpdlib.handlers import FTPHandler\n"
                                    "from pyftpdlib.servers import FTPServer\n"
                                    "class Handler(FTPHandler):\n"
                                    "    auth_failed_timeout = 0\n"
                                    "a = DummyAuthorizer()\n"
                                    "a.add_user(os.environ['VELMAR_FTP_TEST_USER'],"
                                    " os.environ['VELMAR_FTP_TEST_PASSWORD'], sys.argv[2], perm='elradfmwMT')\n"
                                    "Handler.authorizer = a\n"
                                    "FTPServer.allow_reuse_address = True\n"
                                    "FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_FTP_TEST_USER"), QString::fromLatin1(kUser));
        env.insert(QStringLiteral("VELMAR_FTP_TEST_PASSWORD"), QString::fromLatin1(kPassword));
        process_->setProcessEnvironment(env);
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                      : QStringLiteral("python3");
        process_->start(python, {QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_), root()});
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && process_->state() != QProcess::NotRunning) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    void stop()
    {
        if (!process_)
            return;
        if (process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(3000))
                process_->kill();
            process_->waitForFinished(3000);
        }
        process_.reset();
    }
    QString output() const { return process_ ? QString::fromLocal8Bit(process_->readAll()) : QString(); }

    QString root() const { return dir_.path(); }
    QString site() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    quint16 port() const { return port_; }
    // The names of the files in a folder below the root.
    QStringList files(const QString &folder) const
    {
        return QDir(root() + u'/' + folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir dir_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
};

} // namespace vm::test
