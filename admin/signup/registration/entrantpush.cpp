// Handing one entrant to the entrant service on this machine.
#include "entrantpush.h"

#include "core/profile.h"
#include "db/sqlexecutor.h"
#include "db/stores/driver/entrantpushstore.h"
#include "net/httpguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vm::registration {
namespace {

const char *const kColumns[] = {
    "Dr_Addr",       "Dr_Car_Color", "Dr_Car_Make",  "Dr_Car_Model",   "Dr_Car_Owner",      "Dr_Car_Year", "Dr_CheckIn",
    "Dr_City",       "Dr_ClassDes",  "Dr_ClassInxDes", "Dr_Clinic",    "Dr_Club",           "Dr_Comments", "Dr_Cont_Name",
    "Dr_Cont_Ph",    "Dr_Cont_Rel",  "Dr_Division",  "Dr_DSQ",         "Dr_Email",          "Dr_HomePhone", "Dr_LName",
    "Dr_Manuf_1",    "Dr_Manuf_2",   "Dr_Manuf_3",   "Dr_Manuf_4",     "Dr_Manuf_5",        "Dr_Manuf_6",  "Dr_Manuf_7",
    "Dr_Name",       "Dr_Number_Int", "Dr_Number",   "Dr_Other_Dr_Nbr", "Dr_Pay_Amt",       "Dr_Pay_Auth", "Dr_Pay_Exp",
    "Dr_Pay_Info",   "Dr_Pay_Meth",  "Dr_Points",    "Dr_Kas_Exp",     "Dr_Kas_Member",     "Dr_Region",   "Dr_Rookie",
    "Dr_ZOVA_No",    "Dr_Skip_Challenge", "Dr_Sponsor", "Dr_St",       "Dr_Tire_Size",      "Dr_Work_Str", "Dr_WorkPhone",
    "Dr_Zip",
};

bool isYesNo(const QString &name)
{
    static const QStringList names{"Dr_Clinic", "Dr_Club", "Dr_DSQ", "Dr_Kas_Member", "Dr_Rookie", "Dr_Skip_Challenge",
                                   "Dr_Pay_Print"};
    return names.contains(name);
}

QString plainNumber(double v)
{
    QString s = QString::number(v, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString valueText(const QString &name, const QVariant &v)
{
    if (v.isNull())
        return QString(QLatin1String(""));
    if (isYesNo(name)) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return d != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

EntrantPushSettings ReadEntrantPushSettings(const SettingsProfile &profile)
{
    EntrantPushSettings s;
    const QString on = profile.iniSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("EntrantPushOption"), QStringLiteral("0"));
    s.enabled = on == QLatin1String("1") || on == QLatin1String("-1") || on.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    bool ok = false;
    const int port = profile.iniSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("EntrantPushPort"), QStringLiteral("8080"))
                         .toInt(&ok);
    s.port = ok && port > 0 && port < 65536 ? quint16(port) : quint16(8080);
    return s;
}

QStringList EntrantPushColumns(bool withMedical, bool newEntrant)
{
    QStringList out;
    for (const char *c : kColumns)
        out << QLatin1String(c);
    if (withMedical)
        out << QStringLiteral("Dr_Medical");
    if (newEntrant)
        out << QStringLiteral("Dr_Pay_Print");
    return out;
}

QString MaskCardText(const QString &text)
{
    int digits = 0;
    for (const QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    QString out = text;
    int seen = 0;
    for (QChar &c : out) {
        if (!c.isDigit())
            continue;
        if (++seen <= digits - 4)
            c = u'*';
    }
    return out;
}

bool CreateDataValuePairsForDriverEntry(DbConnection &event, const QString &classDes, const QString &number,
                                        bool newEntrant, QVector<NameValuePair> *out, QString *error)
{
    const QStringList columns =
        EntrantPushColumns(ColumnExists(event, QStringLiteral("Driver"), QStringLiteral("Dr_Medical")), newEntrant);
    QVector<QVariant> values;
    bool found = false;
    QString why;
    if (!db::EntrantPushStore(event).values(classDes, number, columns, &values, &found, &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!found) {
        if (error)
            *error = QStringLiteral("No entrant ") + classDes + QStringLiteral(" #") + number + QStringLiteral(" to send");
        return false;
    }
    out->clear();
    for (int i = 0; i < columns.size(); ++i) {
        const QString &name = columns[i];
        QString text = valueText(name, values[i]);
        if (name == QLatin1String("Dr_Pay_Info") || name == QLatin1String("Dr_Pay_Auth"))
            text = MaskCardText(text);
        else if (name == QLatin1String("Dr_Pay_Exp"))
            text = QString(QLatin1String(""));
        out->append({name, text});
    }
    return true;
}

QString PairsText(const QVector<NameValuePair> &pairs)
{
    QString out;
    for (const NameValuePair &p : pairs)
        out += p.name + u'=' + p.value + QStringLiteral("\r\n");
    return out;
}

QVector<NameValuePair> SplitNameValueLines(const QString &text)
{
    QVector<NameValuePair> out;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.split(u'=');
        if (parts.size() == 2)
            out.append({parts[0], parts[1]});
    }
    return out;
}

QByteArray BuildJsonBody(const QVector<NameValuePair> &pairs)
{
    // Each member's name and value are written by Qt's JSON writer (as a
    // two-string array, whose brackets are then cut), so the escaping is
    // the writer's while the members keep the list's order.
    QByteArray body("{");
    bool first = true;
    for (const NameValuePair &p : pairs) {
        if (p.name.trimmed().isEmpty())
            continue;
        const QByteArray pair = QJsonDocument(QJsonArray{p.name, p.value}).toJson(QJsonDocument::Compact);
        const QByteArray inner = pair.mid(1, pair.size() - 2); // "name","value"
        const int comma = QJsonDocument(QJsonArray{p.name}).toJson(QJsonDocument::Compact).size() - 2;
        if (!first)
            body += ',';
        first = false;
        body += inner.left(comma) + ':' + inner.mid(comma + 1);
    }
    body += '}';
    return body;
}

bool ParseAddDriverResponse(const QByteArray &answer, QVector<NameValuePair> *out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError pe{};
    QJsonDocument doc = QJsonDocument::fromJson(answer, &pe);
    if (doc.isNull()) {
        // The object may come as a JSON string that holds it.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + answer + "]", &pe);
        if (wrapped.isArray() && wrapped.array().size() == 1 && wrapped.array().at(0).isString())
            doc = QJsonDocument::fromJson(wrapped.array().at(0).toString().toUtf8(), &pe);
        if (doc.isNull())
            return fail(QStringLiteral("The answer is not JSON: ") + pe.errorString());
    }
    if (!doc.isObject())
        return fail(QStringLiteral("The answer is not a JSON object"));
    out->clear();
    const QJsonObject o = doc.object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QJsonValue v = it.value();
        QString text;
        if (v.isString())
            text = v.toString();
        else if (v.isDouble())
            text = plainNumber(v.toDouble());
        else if (v.isBool())
            text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            return fail(QStringLiteral("The member ") + it.key() + QStringLiteral(" of the answer holds no single value"));
        out->append({it.key(), text});
    }
    return true;
}

QString GetResponseValue(const QVector<NameValuePair> &pairs, const QString &name)
{
    QString value;
    for (const NameValuePair &p : pairs)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            value = p.value;
    return value;
}

EntrantPushClient::EntrantPushClient(const EntrantPushSettings &settings, QNetworkAccessManager *network)
    : settings_(settings), network_(network)
{
    if (!network_) {
        own_ = std::make_unique<QNetworkAccessManager>();
        // The service is on this machine: never through a proxy.
        own_->setProxy(QNetworkProxy::NoProxy);
        network_ = own_.get();
    }
}

EntrantPushClient::~EntrantPushClient() = default;

void EntrantPushClient::addDriver(const QVector<NameValuePair> &pairs,
                                  std::function<void(int status, const QByteArray &answer)> done)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(settings_.port);
    url.setPath(QStringLiteral("/api/drivers/addDriver"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(settings_.timeoutMs);
    PrepareGuardedRequest(request);
    busy_ = true;
    QNetworkReply *reply = network_->post(request, BuildJsonBody(pairs));
    GuardHttpReply(reply, kMaxPushAnswerSize);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done = std::move(done)] {
        busy_ = false;
        reply->deleteLater();
        switch (HttpGuardRefusalOf(reply)) {
        case HttpGuardRefusal::OtherHost:
            done(-1, QByteArrayLiteral("VelmarAPI_AddDriver ERROR: the service redirected to another host; not followed"));
            return;
        case HttpGuardRefusal::TooLarge:
            done(-1, "VelmarAPI_AddDriver ERROR: the answer is longer than " + QByteArray::number(kMaxPushAnswerSize)
                         + " bytes");
            return;
        case HttpGuardRefusal::None:
            break;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            done(-1, ("VelmarAPI_AddDriver ERROR: " + reply->errorString()).toUtf8());
            return;
        }
        const int code = status.toInt();
        done(code, code == 200 ? reply->readAll() : QByteArray());
    });
}

PushOutcome ReadPushAnswer(int status, const QByteArray &answer)
{
    PushOutcome o;
    if (status != 200) {
        o.kind = PushOutcome::Kind::Refused;
        o.message = QStringLiteral("ERROR Adding Driver: ") + QString::fromUtf8(answer);
        return o;
    }
    QVector<NameValuePair> pairs;
    QString why;
    if (!ParseAddDriverResponse(answer, &pairs, &why)) {
        o.kind = PushOutcome::Kind::BadAnswer;
        o.message = QStringLiteral("ERROR: ") + why;
        return o;
    }
    o.kind = PushOutcome::Kind::Added;
    o.classDes = GetResponseValue(pairs, QStringLiteral("Dr_ClassDes"));
    o.number = GetResponseValue(pairs, QStringLiteral("Dr_Number"));
    o.name = GetResponseValue(pairs, QStringLiteral("Dr_Name")) + u' ' + GetResponseValue(pairs, QStringLiteral("Dr_LName"));
    return o;
}

void PushEntrant(EntrantPushClient &client, DbConnection &event, const QString &classDes, const QString &number,
                 bool newEntrant, const std::function<void(const PushOutcome &)> &done)
{
    QVector<NameValuePair> pairs;
    QString why;
    if (!CreateDataValuePairsForDriverEntry(event, classDes, number, newEntrant, &pairs, &why)) {
        PushOutcome o;
        o.kind = PushOutcome::Kind::BadAnswer;
        o.message = QStringLiteral("ERROR: ") + why;
        done(o);
        return;
    }
    client.addDriver(pairs, [done](int status, const QByteArray &answer) { done(ReadPushAnswer(status, answer)); });
}

} // namespace vm::registration
