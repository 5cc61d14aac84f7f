#pragma once
// The tree log: beside the event file, its name with ".TMR" (any case)
// replaced by ".TRE"; one line per tree or trigger line: "mm/dd/yy hh:mm:ss",
// " - ", the line, CR LF. Nothing is written without an open event, or when
// the event's name holds no ".TMR" (the log never goes into the event file).
// Appended only to a plain file of this user with one name (core/safefile.h's
// AppendFileSafely): a link, folder or another user's file there is left alone.

#include <QString>

namespace vm {

QString TreeLogPath(const QString &eventPath);
// WriteTreeLog; false when nothing was written, *error (when given) naming
// the file and why.
bool WriteTreeLog(const QString &eventPath, const QString &line, QString *error = nullptr);

} // namespace vm
