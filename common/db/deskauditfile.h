#pragma once
// The timing desk's audit log as a file: where it lies and how its lines are
// written and read back. The desk appends to it (common/recording's
// DeskAuditLog); VmAdmin's timer audit list reads it.
//
// The log is "<event base name>.ELG" beside the event (a server event: in the
// data folder), each line enciphered on its own with the suite's pass phrase,
// or, with the desk's debug setting 888, "<event base name>.NLG" in plain
// text. A line reads "mm/dd/yy hh:mm:ss - " followed by the entry and ends
// with CR LF.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vm {

inline constexpr int kPlainAuditLogSetting = 888;

// The log's path for an event name (a file path or a "!" server name);
// empty for an empty name.
QString DeskAuditLogPath(const QString &eventName, int debugSetting);
// The line written for an entry (without CR LF): enciphered unless plain.
QByteArray DeskAuditLineBytes(const QDateTime &stamp, const QString &text, bool plain);
// The lines of a log's bytes in file order, as written (stamp included).
// An enciphered line may itself hold the bytes CR LF; a line ends only where
// the next one begins with a stamp (or at the end of the file).
QStringList DeskAuditLinesOf(const QByteArray &bytes, bool plain);

} // namespace vm
