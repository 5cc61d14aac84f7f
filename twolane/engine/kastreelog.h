#pragma once
// VmKas's two logs. The tree log ("<event>.elg" beside the event file) in
// the two-lane form of the desks' tree log (timerlink/treelog.h): the long
// time stamp with hundredths, a blank and the text, enciphered whole. The
// serial log (comLog): the text of the commands sent to the timer and the
// bytes received, shown in the test mode, kept only while the program runs.

#include "timerlink/treelog.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace vm::twolane {

// GetTimeStamp: "MM/DD/YYYY hh:mm:ss" on the 24-hour clock, ".", and the
// hundredths of the second.
inline QString GetTimeStamp(const QDateTime &now) { return TreeLogStamp(now, TwoLaneTreeLogForm()); }

class TreeLog : public TreeLogWriter {
public:
    // now: the clock (tests pass their own).
    explicit TreeLog(QString path = QString(), std::function<QDateTime()> now = {})
        : TreeLogWriter(TwoLaneTreeLogForm(), std::move(path), std::move(now))
    {
    }
};

class SerialLog {
public:
    // XLConnect.log: the text and CR LF appended.
    void log(const QString &text) { text_ += text + QStringLiteral("\r\n"); }
    // Bytes as received, appended without a line end.
    void echo(const QString &text) { text_ += text; }
    const QString &text() const { return text_; }

private:
    QString text_;
};

// The test mode's log viewer: the lines of the log file `name`, each ended
// by CR LF. A name without a folder is found in the data folder, where the
// programs write their logs. None for an empty name or one that names no
// readable file (a link, a pipe or a file over 64 MB is not read).
std::optional<QString> LogFileLines(const QString &name);

} // namespace vm::twolane
