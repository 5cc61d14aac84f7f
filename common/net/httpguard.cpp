#include "net/httpguard.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVariant>

namespace vm {

namespace {

const char *const kRefusalProperty = "vmHttpGuardRefusal";

void refuse(QNetworkReply *reply, HttpGuardRefusal why)
{
    if (reply->property(kRefusalProperty).isValid())
        return;
    reply->setProperty(kRefusalProperty, int(why));
    reply->abort();
}

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

} // namespace

bool IsSameHttpHost(const QUrl &from, const QUrl &to)
{
    return from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0 && !to.host().isEmpty()
        && from.host().compare(to.host(), Qt::CaseInsensitive) == 0
        && from.port(defaultPort(from)) == to.port(defaultPort(to));
}

void PrepareGuardedRequest(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxHttpRedirects);
}

void GuardHttpReply(QNetworkReply *reply, qint64 maxBytes)
{
    const QUrl origin = reply->url();
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl &to) {
        if (IsSameHttpHost(origin, to))
            Q_EMIT reply->redirectAllowed();
        else
            refuse(reply, HttpGuardRefusal::OtherHost);
    });
    auto check = [reply, maxBytes](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes || reply->bytesAvailable() > maxBytes)
            refuse(reply, HttpGuardRefusal::TooLarge);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        check(0, length.isValid() ? length.toLongLong() : -1);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, check);
}

HttpGuardRefusal HttpGuardRefusalOf(const QNetworkReply *reply)
{
    const QVariant v = reply->property(kRefusalProperty);
    return v.isValid() ? HttpGuardRefusal(v.toInt()) : HttpGuardRefusal::None;
}

} // namespace vm
