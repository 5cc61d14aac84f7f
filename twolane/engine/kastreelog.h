#pragma once
// VmKas's two logs. The tree log ("<event>.elg" beside the event file): one
// line per entry, the time stamp, a blank and the text, enciphered whole
// with the text cipher and ended by CR LF; every entry opens, appends and
// closes the file, so it is on disk when the call returns. A log that
// cannot be written drops the entry (the desk goes on). The serial log
// (comLog): the text of the commands sent to the timer and the bytes
// received, shown in the test mode, kept only while the program runs.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vm::twolane {

// GetTimeStamp: "MM/DD/YYYY hh:mm:ss" on the 24-hour clock, ".", and the
// hundredths of the second.
QString GetTimeStamp(const QDateTime &now);

class TreeLog {
public:
    // now: the clock (tests pass their own).
    explicit TreeLog(QString path = QString(), std::function<QDateTime()> now = {});
    void setPath(const QString &path) { path_ = path; }
    const QString &path() const { return path_; }

    // LogTree: false when the entry could not be written, *error (when
    // given) naming the file and why. Appended only to a plain file of this
    // user with one name (core/safefile.h's AppendFileSafely).
    bool LogTree(const QString &text, QString *error = nullptr);

private:
    QString path_;
    std::function<QDateTime()> now_;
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
