#pragma once
// The registration service client: HTTPS GET requests to the service's REST
// API for an organisation's calendar, an event's segments, attendees and
// assignments, and a member's profile.
//
// Guarantees:
// - Only HTTPS, with the certificate checked against the system's
//   authorities (and, when the setting names one, an extra authority file:
//   how tests trust their stand-in); verification is never switched off.
// - The account travels only in an Authorization header: never in a URL,
//   a log line or a file. The calendar request sends it as typed, the
//   others trimmed of leading and trailing blanks.
// - A reply of status 200 whose body holds blanks only counts as no reply
//   (a try that failed).
// - Every value put into a path is checked first: event and segment ids
//   are plain ids, a member is named only as members/<id>; anything else is
//   refused without a request.
// - Requests are asynchronous: each ends in its callback once, with the
//   reply or why there is none, at the latest after its time-out; a reply
//   larger than kMaxMsrReply is refused.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vm::import {

inline constexpr qint64 kMaxMsrReply = 32 * 1024 * 1024;

struct MsrSettings {
    QString host = QStringLiteral("api.motorsportreg.com"); // host[:port] of the API
    QString caFile;          // an extra certificate authority to trust (PEM); empty: none
    int timeoutMs = 600000;  // a request's transfer time-out
    int calendarTimeoutMs = 3000;

    // The defaults, with VELMAR_MSR_HOST and VELMAR_MSR_CA_FILE from the
    // environment when set.
    static MsrSettings fromEnvironment();
};

struct MsrAccount {
    QString user, password, organization;
};

struct MsrReply {
    bool ok = false;   // status 200 and a body
    int status = 0;    // the HTTP status; 0 when none came
    QString statusText;
    QByteArray body;
    QString error;     // why there is no reply (transport, refusal, time-out)
    int errorNumber = 0; // the transport's error number when no status came
    bool timedOut = false; // no reply within the request's time-out
};

// A time-out in seconds as shown: "600" for 600000 ms, "0.2" for 200.
QString MsrSecondsText(int timeoutMs);
// The message of a calendar request without a reply in time:
// "Timed out after 3 seconds." for the usual 3000 ms.
QString CalendarTimeOutText(int timeoutMs);

using MsrDone = std::function<void(const MsrReply &)>;

// What a request with several tries reports of each try: its start, a try
// that failed, and the next try about to begin.
struct MsrTryHooks {
    std::function<void()> starting;
    std::function<void(const MsrReply &)> failed;
    std::function<void()> retrying;
};

class MsrClient : public QObject {
    Q_OBJECT
public:
    explicit MsrClient(MsrSettings settings, QObject *parent = nullptr);
    ~MsrClient() override;

    void setAccount(const MsrAccount &account) { account_ = account; }
    const MsrSettings &settings() const { return settings_; }

    // The organisation's calendar (one try, the calendar time-out).
    void GetCalendarJsonData(const MsrDone &done);
    // The segments of an event (up to `tries` tries, each reported to
    // `hooks`).
    void segments(const QString &eventId, int tries, const MsrDone &done, const MsrTryHooks &hooks = {});
    void GetEventAttendees(const QString &eventId, const MsrDone &done);
    // The assignments of the whole event ("ALL" or an empty segment) or of
    // one segment.
    void GetEventAssignments(const QString &eventId, const QString &segmentId, const MsrDone &done);
    // A member's profile (two tries); memberUri must name members/<id>.
    void GetMsrMember(const QString &memberUri, const MsrDone &done);

    // Checked path parts: a plain id (letters, digits, "-" and "_"), and the
    // id of a member URI (".../members/<id>" or "members/<id>", with or
    // without ".json"); empty when the text is not one.
    static QString checkedId(const QString &text);
    static QString memberIdOfUri(const QString &uri);

private:
    void MsrHttpGet(const QString &path, bool withOrganization, int tries, int timeoutMs, const MsrDone &done,
             const MsrTryHooks &hooks = {});

    MsrSettings settings_;
    MsrAccount account_;
    std::unique_ptr<QNetworkAccessManager> net_;
};

} // namespace vm::import
