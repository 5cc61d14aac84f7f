#pragma once
// The one guard of every HTTP request the suite makes (the update list, the
// entrant push, the online check's page):
// - a redirect is followed only when it stays on the host the request was
//   made to (same scheme, host and port), at most kMaxHttpRedirects times; a
//   redirect anywhere else ends the request, so nothing (no posted entrant,
//   no credential) is ever sent to a host that was not configured;
// - an answer longer than what its reader accepts ends the request: a size
//   the server announces over the cap ends it at once, an answer without one
//   as soon as more than the cap arrived, so memory never holds more than
//   the cap and one network chunk.
// A request ended by the guard finishes with QNetworkReply::OperationCanceledError;
// HttpGuardRefusalOf tells why.

#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace vm {

inline constexpr int kMaxHttpRedirects = 5;

enum class HttpGuardRefusal { None, OtherHost, TooLarge };

// True when `to` is on the same scheme, host (any letter case) and port as
// `from`.
bool IsSameHttpHost(const QUrl &from, const QUrl &to);

// Sets the request up for GuardHttpReply: every redirect is checked before
// it is followed.
void PrepareGuardedRequest(QNetworkRequest &request);

// Watches the reply of a request prepared with PrepareGuardedRequest, from
// right after it was sent: redirects and the answer's size (maxBytes) as
// above.
void GuardHttpReply(QNetworkReply *reply, qint64 maxBytes);

// Why the guard ended the reply (None when it did not).
HttpGuardRefusal HttpGuardRefusalOf(const QNetworkReply *reply);

} // namespace vm
