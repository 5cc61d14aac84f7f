#pragma once
// Handing one entrant to the entrant service on this machine: an HTTP POST
// of one JSON object to http://127.0.0.1:<port>/api/drivers/addDriver, and
// the stored entrant read back from the answer.
//
// Guarantees:
// - The body is built and the answer read with Qt's JSON classes: every
//   quotation mark, reverse solidus, control character, line break, "="
//   and non-ASCII letter in a value reaches the service as the same text
//   (UTF-8), and is read back the same way.
// - Only the entrant columns listed in EntrantPushColumns are sent, each
//   once, in that order. Payment card fields are never sent in clear: the
//   card number and authorization keep only their last four digits, the
//   expiry is sent empty. Neither the body nor the answer is logged.
// - The request runs asynchronously on the caller's thread: the window
//   stays responsive and is told the outcome through a callback.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vm {
class DbConnection;
class SettingsProfile;
}

namespace vm::registration {

struct NameValuePair {
    QString name, value;
    bool operator==(const NameValuePair &o) const { return name == o.name && value == o.value; }
};

// Settings of APP_SETTINGS: EntrantPushOption ("1", "-1" or "True": the
// push button is shown; off by default) and EntrantPushPort (8080).
struct EntrantPushSettings {
    bool enabled = false;
    quint16 port = 8080;
    int timeoutMs = 30000;
};
EntrantPushSettings ReadEntrantPushSettings(const SettingsProfile &profile);

// The names sent, in order: the 50 entrant columns, then Dr_Medical when
// the event has it, then Dr_Pay_Print for a new entrant only.
QStringList EntrantPushColumns(bool withMedical, bool newEntrant);

// The card text with every digit but the last four replaced by "*".
QString MaskCardText(const QString &text);

// The pairs of the entrant of a class and car number as stored: a null is
// the empty text, numbers in plain decimal form, yes/no columns True or
// False, card fields masked. False with *error when the entrant is missing
// or cannot be read (nothing is sent then).
bool CreateDataValuePairsForDriverEntry(DbConnection &event, const QString &classDes, const QString &number,
                                        bool newEntrant, QVector<NameValuePair> *out, QString *error = nullptr);

// The pairs text: "name=value" CR LF lines.
QString PairsText(const QVector<NameValuePair> &pairs);
// SplitNameValueLines: blank lines skipped, lines without exactly one "="
// dropped; names and values not trimmed.
QVector<NameValuePair> SplitNameValueLines(const QString &text);
// BuildJsonBody: one compact JSON object, members in list order, pairs
// with a blank name left out.
QByteArray BuildJsonBody(const QVector<NameValuePair> &pairs);
// ParseAddDriverResponse: the answer's object (or a JSON string holding
// it) as pairs: strings unchanged, numbers in plain decimal form, true and
// false as True and False. False with *error for anything else (not JSON,
// not an object, a member that is null, an object or an array).
bool ParseAddDriverResponse(const QByteArray &answer, QVector<NameValuePair> *out, QString *error = nullptr);
// GetResponseValue: the last pair whose name matches, letter case ignored;
// empty when none.
QString GetResponseValue(const QVector<NameValuePair> &pairs, const QString &name);

// The longest answer read: an entrant's object is a few kilobytes.
inline constexpr qint64 kMaxPushAnswerSize = 1024 * 1024;

// VelmarAPI_AddDriver: posts the pairs and calls `done` once with the HTTP
// status and, for 200, the body; for another status an empty answer; when
// the request cannot be made, -1 and "VelmarAPI_AddDriver ERROR: " with the
// platform's description. Through the suite's HTTP guard (net/httpguard.h):
// a redirect off the service's host and port is not followed, so the entrant
// is never posted anywhere else, and an answer over kMaxPushAnswerSize ends
// the request; both give -1 with what happened.
class EntrantPushClient {
public:
    EntrantPushClient(const EntrantPushSettings &settings, QNetworkAccessManager *network = nullptr);
    ~EntrantPushClient();
    void addDriver(const QVector<NameValuePair> &pairs, std::function<void(int status, const QByteArray &answer)> done);
    bool busy() const { return busy_; }

private:
    EntrantPushSettings settings_;
    QNetworkAccessManager *network_;
    std::unique_ptr<QNetworkAccessManager> own_;
    bool busy_ = false;
};

// What the push button does with the answer: the stored entrant's class,
// car number and name for the tree, or the message to show.
struct PushOutcome {
    enum class Kind { Added, Refused, BadAnswer };
    Kind kind = Kind::Refused;
    QString message; // "ERROR Adding Driver: ..." (Refused) or "ERROR: ..." (BadAnswer)
    QString classDes, number, name;
    bool closeWindow() const { return kind != Kind::BadAnswer; }
};
PushOutcome ReadPushAnswer(int status, const QByteArray &answer);

// The push button's whole road for the entrant of a class and car number as
// stored: its pairs, the POST and the answer read. `done` is called once;
// when the entrant cannot be read nothing is sent and the outcome is
// BadAnswer with "ERROR: " and the reason (the window stays open).
void PushEntrant(EntrantPushClient &client, DbConnection &event, const QString &classDes, const QString &number,
                 bool newEntrant, const std::function<void(const PushOutcome &)> &done);

} // namespace vm::registration
