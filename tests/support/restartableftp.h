#pragma once
// A local FTP server (Debian's pyftpdlib on 127.0.0.1) that a test can stop
// and start again on the same port and folder, and that ends itself in the
// middle of an upload while the control file "die" exists: the server goes
// away with a transfer half done. Every command it receives is noted (the
// argument of PASS left out). Optionally it requires TLS on the control and
// data connections (a certificate file with key and certificate), receives
// uploads at a limited rate, or refuses renames (every one, those onto a
// name that is taken, as some servers do, or those onto one name), ends
// itself right after a page is moved aside, or confirms stored files it kept
// only half of.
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
#include <memory>

namespace vm::test {

class RestartableFtpServer {
public:
    static constexpr const char *kUser = "site";
    static constexpr const char *kPassword = "site-Pw-9";

    RestartableFtpServer()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
        QDir(root_.path()).mkpath(QStringLiteral("site"));
    }
    ~RestartableFtpServer() { stop(); }

    void setCertificate(const QString &pem) { cert_ = pem; }
    // Uploads are received at this many bytes a second (0: no limit); from
    // the next start().
    void setReadLimit(int bytesPerSecond) { readLimit_ = bytesPerSecond; }
    enum class RenameRefusal { None, Every, OntoTakenName };
    // Every rename onto this one name is refused, taken or not.
    void setRenameRefusedOnto(const QString &name)
    {
        QFile f(control_.path() + QStringLiteral("/norename"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("name:" + name.toUtf8());
    }
    void setRenameRefusal(RenameRefusal refusal)
    {
        const QString flag = control_.path() + QStringLiteral("/norename");
        QFile::remove(flag);
        if (refusal == RenameRefusal::None)
            return;
        QFile f(flag);
        if (f.open(QIODevice::WriteOnly))
            f.write(refusal == RenameRefusal::Every ? "all" : "taken");
    }

    bool start()
    {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::MergedChannels);
        static const char *script =
            "import os, sys\n"
            "from pyftpdlib.authorizers import DummyAuthorizer\n"
            "from pyftpdlib.handlers import FTPHandler, DTPHandler\n"
            "from pyftpdlib.servers import FTPServer\n"
            "control = sys.argv[3]\n"
            "base, dtpbase = FTPHandler, DTPHandler\n"
            "if len(sys.argv) > 4:\n"
            "    from pyftpdlib.handlers import TLS_FTPHandler, TLS_DTPHandler\n"
            "    base, dtpbase = TLS_FTPHandler, TLS_DTPHandler\n"
            "    base.certfile = sys.argv[4]\n"
            "    base.tls_control_required = True\n"
            "    base.tls_data_required = True\n"
            "if int(os.environ.get('VELMAR_FTP_READ_LIMIT', '0')) > 0 and len(sys.argv) <= 4:\n"
            "    from pyftpdlib.handlers import ThrottledDTPHandler\n"
            "    dtpbase = ThrottledDTPHandler\n"
            "    dtpbase.read_limit = int(os.environ['VELMAR_FTP_READ_LIMIT'])\n"
            "class DTP(dtpbase):\n"
            "    def handle_read(self):\n"
            "        dtpbase.handle_read(self)\n"
            "        if self.receive and os.path.exists(os.path.join(control, 'die')):\n"
            "            self.file_obj.flush()\n"
            "            os._exit(3)\n"
            "    if dtpbase is DTPHandler:\n"
            "        handle_read_event = handle_read\n"
            // While the control file "short" exists a stored file keeps only
            // its first half, and the server confirms it all the same (as one
            // whose data connection was reset early does).
            "    def handle_close(self):\n"
            "        if self.receive and not self._closed and os.path.exists(os.path.join(control, 'short')):\n"
            "            self.file_obj.flush()\n"
            "            self.file_obj.truncate(self.file_obj.tell() // 2)\n"
            "        dtpbase.handle_close(self)\n"
            // A client may shake hands on the protected data connection as
            // soon as it is open, before its STOR or RETR arrives: the
            // handshake is let through instead of the connection being
            // closed as idle.
            "    def readable(self):\n"
            "        if getattr(self, '_ssl_requested', False) and not self._initialized:\n"
            "            return self._ssl_accepting\n"
            "        return dtpbase.readable(self)\n"
            "class Handler(base):\n"
            "    auth_failed_timeout = 0\n"
            "    def pre_process_command(self, line, cmd, arg):\n"
            "        with open(os.path.join(control, 'commands.log'), 'a') as f:\n"
            "            f.write(cmd + ('' if cmd == 'PASS' else ' ' + (arg or '')) + '\\n')\n"
            "        return base.pre_process_command(self, line, cmd, arg)\n"
            "    def ftp_RNTO(self, path):\n"
            "        flag = os.path.join(control, 'norename')\n"
            "        if os.path.exists(flag):\n"
            "            mode = open(flag).read().strip()\n"
            "            if (mode == 'all' or (mode == 'taken' and os.path.lexists(path))\n"
            "                    or (mode.startswith('name:') and os.path.basename(path) == mode[5:])):\n"
            "                self._rnfr = None\n"
            "                self.respond('550 Rename refused.')\n"
            "                return\n"
            "        result = base.ftp_RNTO(self, path)\n"
            // While the control file "dieaside" exists the server ends
            // itself once it has moved a page aside (a name ending
            // ".old.part"): the connection drops before the rename in.
            "        if path.endswith('.old.part') and os.path.exists(os.path.join(control, 'dieaside')):\n"
            "            os._exit(3)\n"
            "        return result\n"
            "Handler.dtp_handler = DTP\n"
            "a = DummyAuthorizer()\n"
            "a.add_user(os.environ['VELMAR_FTP_TEST_USER'], os.environ['VELMAR_FTP_TEST_PASSWORD'], sys.argv[2], "
            "perm='elradfmwMT')\n"
            "Handler.authorizer = a\n"
            "FTPServer.allow_reuse_address = True\n"
            "FTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMAR_FTP_TEST_USER"), QString::fromLatin1(kUser));
        env.insert(QStringLiteral("VELMAR_FTP_TEST_PASSWORD"), QString::fromLatin1(kPassword));
        env.insert(QStringLiteral("VELMAR_FTP_READ_LIMIT"), QString::number(readLimit_));
        process_->setProcessEnvironment(env);
        QStringList args{QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port_),
                         root_.path() + QStringLiteral("/site"), control_.path()};
        if (!cert_.isEmpty())
            args << cert_;
        process_->start(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3"),
                        args);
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

    bool running() const { return process_ && process_->state() != QProcess::NotRunning; }
    bool waitForExit(int msecs) { return process_ && process_->waitForFinished(msecs); }
    QString output() const { return process_ ? QString::fromLocal8Bit(process_->readAll()) : QString(); }

    void setShortStores(bool on) { setFlag(QStringLiteral("short"), on); }
    void setDying(bool on) { setFlag(QStringLiteral("die"), on); }
    void setDyingAfterMoveAside(bool on) { setFlag(QStringLiteral("dieaside"), on); }

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString siteFolder() const { return root_.path() + QStringLiteral("/site"); }
    QString served(const QString &name) const { return siteFolder() + u'/' + name; }
    QStringList servedNames() const
    {
        return QDir(siteFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString commands() const
    {
        QFile f(control_.path() + QStringLiteral("/commands.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private:
    // A control file the server looks for: there while on.
    void setFlag(const QString &name, bool on)
    {
        const QString flag = control_.path() + u'/' + name;
        if (on) {
            QFile f(flag);
            f.open(QIODevice::WriteOnly);
        } else {
            QFile::remove(flag);
        }
    }

    QTemporaryDir root_;
    QTemporaryDir control_;
    quint16 port_ = 0;
    QString cert_;
    int readLimit_ = 0;
    std::unique_ptr<QProcess> process_;
};

} // namespace vm::test
