#pragma once
// The tree log: one line per tree or trigger line (and, at the two-lane
// desk, per port receive and desk action): a time stamp, a separator, the
// text, CR LF. Each entry opens, appends and closes the file, so it is on
// disk when the call returns; a log that cannot be written drops the entry
// (the desk goes on). Appended only to a plain file of this user with one
// name (core/safefile.h's AppendFileSafely): a link, folder or another
// user's file there is left alone.
//
// The two desks write it in their own forms:
//   one-car desk   beside the event file, its name with ".TMR" (any case)
//                  replaced by ".TRE"; "mm/dd/yy hh:mm:ss", " - ", the text.
//                  Nothing is written without an open event, or when the
//                  event's name holds no ".TMR" (the log never goes into the
//                  event file).
//   two-lane desk  beside the event file, ".TMR" replaced by ".elg" (or
//                  ".elg" appended to a name without it; a server event's
//                  in the data folder); "MM/DD/YYYY hh:mm:ss.hh"
//                  (hundredths), " ", the text, the stamp and text
//                  enciphered whole with the text cipher.

#include <QDateTime>
#include <QString>

#include <functional>

namespace vm {

struct TreeLogForm {
    QString extension;       // in place of the event's ".TMR"
    bool everyEvent = false; // false: no log for an event without ".TMR"
    QString stampFormat;     // the stamp's date and time (QDateTime's format)
    bool hundredths = false; // "." and two digits of hundredths after it
    QString separator;       // between the stamp and the text
    bool enciphered = false; // stamp and text enciphered whole (core/textcipher.h)
};
TreeLogForm OneCarTreeLogForm();
TreeLogForm TwoLaneTreeLogForm();

// The stamp of an entry made at `now`.
QString TreeLogStamp(const QDateTime &now, const TreeLogForm &form);

class TreeLogWriter {
public:
    // now: the clock (tests pass their own).
    explicit TreeLogWriter(TreeLogForm form, QString path = QString(), std::function<QDateTime()> now = {});
    void setPath(const QString &path) { path_ = path; }
    const QString &path() const { return path_; }

    // LogTree: false when the entry could not be written (no path, the text
    // not enciphered, the file refused), *error (when given) naming the file
    // and why.
    bool LogTree(const QString &text, QString *error = nullptr);

private:
    TreeLogForm form_;
    QString path_;
    std::function<QDateTime()> now_;
};

// The log of an event in a desk's form; empty when it has none.
QString TreeLogPath(const QString &eventPath, const TreeLogForm &form);
// The one-car desk's log of an event file; empty when it has none.
QString TreeLogPath(const QString &eventPath);
// WriteTreeLog: the one-car desk's entry; false when nothing was written,
// *error (when given) naming the file and why.
bool WriteTreeLog(const QString &eventPath, const QString &line, QString *error = nullptr);

} // namespace vm
