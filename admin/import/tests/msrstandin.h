#pragma once
// The local HTTPS stand-in of the registration service
// (scripts/msr-test-server.py): its own certificate authority, replies the
// test puts in place, every request logged.
#include "localservers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vm::test {

class MsrStandIn : public LocalServer {
public:
    MsrStandIn()
    {
        start({QStringLiteral(VELMAR_SOURCE_DIR "/scripts/msr-test-server.py"), root_.path(), QString::number(port_)});
    }
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }
    QString caFile() const { return root_.path() + QStringLiteral("/certs/ca.pem"); }
    // The reply to a request path ("rest/events/E1/attendees.json").
    void reply(const QString &path, const QByteArray &body)
    {
        const QString file = root_.path() + QStringLiteral("/replies/") + path;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(body);
    }
    void status(const QString &path, int code) { reply(path + QStringLiteral(".status"), QByteArray::number(code)); }
    // The reply to the path held back this many seconds first.
    void stall(const QString &path, int seconds) { reply(path + QStringLiteral(".stall"), QByteArray::number(seconds)); }
    // The path answered 404 again: its reply, status and stall removed.
    void forget(const QString &path)
    {
        for (const QString &suffix : {QString(), QStringLiteral(".status"), QStringLiteral(".stall")})
            QFile::remove(root_.path() + QStringLiteral("/replies/") + path + suffix);
    }
    // The requests so far: (path with query, Authorization header, X-Organization-Id).
    struct Request {
        QString path, authorization, organization;
    };
    QVector<Request> requests() const
    {
        QVector<Request> out;
        QFile f(root_.path() + QStringLiteral("/requests.log"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            out.append({o.value(QStringLiteral("path")).toString(), o.value(QStringLiteral("authorization")).toString(),
                        o.value(QStringLiteral("organization")).toString()});
        }
        return out;
    }
};

} // namespace vm::test
