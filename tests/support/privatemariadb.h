#pragma once
// A MariaDB server of the test's own through scripts/mariadb-test-server.sh
// (VELMAR_MARIADB_SCRIPT), which the test stops and starts again on its port
// the way the fixture's server is started: the desks' server going away and
// coming back. Events made while it is the fixture's server
// (withTestServer) are on it.
#include "fixtures.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace vm::test {

class PrivateMariaDb {
public:
    ~PrivateMariaDb() { stop(); }
    bool start(const QString &port = QString())
    {
        QStringList args{QStringLiteral("start"), dir_.path()};
        if (!port.isEmpty())
            args << port;
        return run(args) && !readText(dir_.path() + QStringLiteral("/port")).isEmpty();
    }
    bool stop() { return run({QStringLiteral("stop"), dir_.path()}); }
    QString folder() const { return dir_.path(); }
    QString port() const { return readText(dir_.path() + QStringLiteral("/port")); }
    // Runs `make` (which makes test events) with this server as the
    // fixture's server.
    template <typename Make>
    auto withTestServer(Make make)
    {
        const QByteArray fixtureServer = qgetenv("VELMAR_TEST_MARIADB_DIR");
        qputenv("VELMAR_TEST_MARIADB_DIR", folder().toLocal8Bit());
        auto made = make();
        qputenv("VELMAR_TEST_MARIADB_DIR", fixtureServer);
        return made;
    }
    QString output;

private:
    static QString readText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    }
    bool run(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(qEnvironmentVariable("VELMAR_MARIADB_SCRIPT"), args);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        output += QString::fromLocal8Bit(p.readAll());
        return ok;
    }
    QTemporaryDir dir_;
};

} // namespace vm::test
