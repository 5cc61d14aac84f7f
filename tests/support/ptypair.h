#pragma once
// A socat pseudo-terminal pair for port tests: <dir>/a is opened by the desk,
// the test writes and reads the other end <dir>/b.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace vm::test {

class PtyPair {
public:
    PtyPair() { start(); }
    ~PtyPair() { stop(); }

    QString deskEnd() const { return dir_.path() + QStringLiteral("/a"); }
    QString peerEnd() const { return dir_.path() + QStringLiteral("/b"); }
    bool ok() const { return fd_ >= 0; }

    bool start()
    {
        proc_.setProgram(QStringLiteral("socat"));
        proc_.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                            QStringLiteral("pty,raw,echo=0,link=") + deskEnd(),
                            QStringLiteral("pty,raw,echo=0,link=") + peerEnd()});
        proc_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        proc_.setStandardErrorFile(QProcess::nullDevice());
        proc_.start();
        if (!proc_.waitForStarted(3000))
            return false;
        for (int i = 0; i < 300; ++i) {
            if (QFileInfo::exists(deskEnd()) && QFileInfo::exists(peerEnd()))
                break;
            ::usleep(10000);
        }
        fd_ = ::open(QFile::encodeName(peerEnd()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0) {
            termios t{};
            ::tcgetattr(fd_, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
        return fd_ >= 0;
    }

    void stop()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            if (!proc_.waitForFinished(2000)) {
                proc_.kill();
                proc_.waitForFinished(2000);
            }
        }
    }

    bool write(const QByteArray &bytes) const
    {
        return fd_ >= 0 && ::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    QByteArray readAvailable() const
    {
        QByteArray out;
        char buf[512];
        ssize_t n;
        while (fd_ >= 0 && (n = ::read(fd_, buf, sizeof buf)) > 0)
            out.append(buf, n);
        return out;
    }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    int fd_ = -1;
};

} // namespace vm::test
