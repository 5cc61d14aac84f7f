// The registration service client.
#include "import/msrclient.h"

#include "net/httpguard.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace vm::import {

MsrSettings MsrSettings::fromEnvironment()
{
    MsrSettings s;
    if (qEnvironmentVariableIsSet("VELMAR_MSR_HOST"))
        s.host = qEnvironmentVariable("VELMAR_MSR_HOST");
    if (qEnvironmentVariableIsSet("VELMAR_MSR_CA_FILE"))
        s.caFile = qEnvironmentVariable("VELMAR_MSR_CA_FILE");
    return s;
}

QString MsrSecondsText(int timeoutMs)
{
    return timeoutMs % 1000 == 0 ? QString::number(timeoutMs / 1000) : QString::number(timeoutMs / 1000.0);
}

QString CalendarTimeOutText(int timeoutMs)
{
    return QStringLiteral("Timed out after ") + MsrSecondsText(timeoutMs) + QStringLiteral(" seconds.");
}

MsrClient::MsrClient(MsrSettings settings, QObject *parent)
    : QObject(parent), settings_(std::move(settings)), net_(std::make_unique<QNetworkAccessManager>())
{
}

MsrClient::~MsrClient() = default;

QString MsrClient::checkedId(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,100}$"));
    const QString t = text.trimmed();
    return re.match(t).hasMatch() ? t : QString();
}

QString MsrClient::memberIdOfUri(const QString &uri)
{
    static const QRegularExpression re(QStringLiteral("^(?:.*/)?members/([A-Za-z0-9_-]{1,100})(?:\\.json)?$"));
    const QRegularExpressionMatch m = re.match(uri.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

void MsrClient::GetCalendarJsonData(const MsrDone &done)
{
    const QString org = checkedId(account_.organization);
    if (org.isEmpty()) {
        done({false, 0, {}, {}, QStringLiteral("not an organisation id")});
        return;
    }
    MsrHttpGet(QStringLiteral("calendars/organization/") + org + QStringLiteral(".json"), false, 1, settings_.calendarTimeoutMs, done);
}

void MsrClient::segments(const QString &eventId, int tries, const MsrDone &done, const MsrTryHooks &hooks)
{
    const QString id = checkedId(eventId);
    if (id.isEmpty()) {
        done({false, 0, {}, {}, QStringLiteral("not an event id")});
        return;
    }
    MsrHttpGet(QStringLiteral("events/") + id + QStringLiteral("/segment.json"), true, tries, settings_.timeoutMs, done, hooks);
}

void MsrClient::GetEventAttendees(const QString &eventId, const MsrDone &done)
{
    const QString id = checkedId(eventId);
    if (id.isEmpty()) {
        done({false, 0, {}, {}, QStringLiteral("not an event id")});
        return;
    }
    MsrHttpGet(QStringLiteral("events/") + id + QStringLiteral("/attendees.json?fields=questions"), true, 1, settings_.timeoutMs,
        done);
}

void MsrClient::GetEventAssignments(const QString &eventId, const QString &segmentId, const MsrDone &done)
{
    const QString id = checkedId(eventId);
    const QString segment = segmentId.trimmed();
    const bool whole = segment.isEmpty() || segment == QLatin1String("ALL");
    const QString seg = whole ? QString() : checkedId(segment);
    if (id.isEmpty() || (!whole && seg.isEmpty())) {
        done({false, 0, {}, {}, QStringLiteral("not an event or segment id")});
        return;
    }
    MsrHttpGet(whole ? QStringLiteral("events/") + id + QStringLiteral("/assignments.json")
              : QStringLiteral("events/") + id + QStringLiteral("/segments/") + seg + QStringLiteral("/assignments.json"),
        true, 1, settings_.timeoutMs, done);
}

void MsrClient::GetMsrMember(const QString &memberUri, const MsrDone &done)
{
    const QString id = memberIdOfUri(memberUri);
    if (id.isEmpty()) {
        done({false, 0, {}, {}, QStringLiteral("not a member")});
        return;
    }
    MsrHttpGet(QStringLiteral("members/") + id + QStringLiteral(".json?fields=questions"), true, 2, settings_.timeoutMs, done);
}

void MsrClient::MsrHttpGet(const QString &path, bool withOrganization, int tries, int timeoutMs, const MsrDone &done,
                    const MsrTryHooks &hooks)
{
    if (hooks.starting)
        hooks.starting();
    QUrl url(QStringLiteral("https://") + settings_.host + QStringLiteral("/rest/") + path);
    QNetworkRequest request(url);
    PrepareGuardedRequest(request);
    request.setTransferTimeout(timeoutMs);
    // The calendar request sends the account as typed; every other request
    // sends it trimmed of leading and trailing blanks.
    const QString user = withOrganization ? account_.user.trimmed() : account_.user;
    const QString password = withOrganization ? account_.password.trimmed() : account_.password;
    const QByteArray credentials = (user + u':' + password).toUtf8().toBase64();
    request.setRawHeader("Authorization", "Basic " + credentials);
    request.setRawHeader("Accept", "application/json");
    if (withOrganization)
        request.setRawHeader("X-Organization-Id", account_.organization.trimmed().toUtf8());
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings_.caFile.isEmpty()) {
        QList<QSslCertificate> cas = ssl.caCertificates();
        cas << QSslCertificate::fromPath(settings_.caFile, QSsl::Pem);
        ssl.setCaCertificates(cas);
    }
    request.setSslConfiguration(ssl);
    QNetworkReply *reply = net_->get(request);
    GuardHttpReply(reply, kMaxMsrReply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, path, withOrganization, tries, timeoutMs, done, hooks] {
        reply->deleteLater();
        MsrReply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (reply->error() == QNetworkReply::NoError && r.status == 200) {
            r.body = reply->readAll();
            // Blank means blanks only: a body of a line break is a reply.
            r.ok = QString::fromUtf8(r.body).count(u' ') != QString::fromUtf8(r.body).size();
            if (!r.ok)
                r.error = QStringLiteral("an empty reply");
        } else {
            r.error = r.status ? QStringLiteral("%1: %2").arg(r.status).arg(r.statusText) : reply->errorString();
            if (r.status == 0)
                r.errorNumber = int(reply->error());
            // The transfer time-out ends the request as cancelled (or, in
            // newer Qt, as timed out); the guard's own refusals are not
            // time-outs.
            r.timedOut = r.status == 0 && HttpGuardRefusalOf(reply) == HttpGuardRefusal::None
                         && (reply->error() == QNetworkReply::OperationCanceledError
                             || reply->error() == QNetworkReply::TimeoutError);
        }
        if (!r.ok && hooks.failed)
            hooks.failed(r);
        if (!r.ok && tries > 1) {
            if (hooks.retrying)
                hooks.retrying();
            MsrHttpGet(path, withOrganization, tries - 1, timeoutMs, done, hooks);
            return;
        }
        done(r);
    });
}

} // namespace vm::import

#include "moc_msrclient.cpp"
