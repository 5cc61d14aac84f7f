#pragma once
// The two audit logs kept beside an event: the entrant log "<event>.DLG"
// (a full picture of an entrant at each save) and the time log
// "<event>.TLG" (one line per action of the time editors).
//
// Lines read
//   "mm/dd/yy hh:mm:ss" + " - " + source (20 characters) + "- " + text
// and end with CR LF. Each line opens, appends to and closes the file; only a
// regular file of this user with one name is appended to (a link, pipe,
// folder or another user's file at the name is left alone and the line fails).
// The caller names the log file: db/eventlog.h gives the log of an event (never
// the event file itself) and writes to the open event's logs.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace vm {

// Kind 0 is the time log; any other value the entrant log.
inline constexpr int kTimeLog = 0;
inline constexpr int kEntrantLog = 1;

// One line as written (without its CR LF); the text as one line (OneLineText).
QString EventLogLine(const QDateTime &stamp, const QString &source, const QString &text);

// Appends one line to the log file `logPath`. With an empty path nothing is
// written and the result is true. False (and *error) when the log cannot be
// written; lines written before stay.
bool AppendLogLine(const QString &logPath, const QString &source, const QString &text, QString *error = nullptr);

// Appends several lines with one stamp to the log file `logPath`, opening it
// once. False (and *error) when the log cannot be written; an empty path
// writes nothing.
bool AppendLogLines(const QString &logPath, const QString &source, const QStringList &lines,
                    QString *error = nullptr);

// The clock of the stamps (tests fix it); an empty function restores the
// local clock.
void setAuditLogClock(std::function<QDateTime()> clock);

// A maker list of the entrant window: the chosen position and its text.
struct MakerChoice {
    int index = -1;
    QString text;
};

} // namespace vm
