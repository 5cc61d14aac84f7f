#pragma once
// The timing desk's audit log: one time-stamped line per desk action, kept
// beside the event as "<event base name>.ELG" (enciphered lines) or, with the
// debug setting 888, "<event base name>.NLG" (plain lines). Each line is
// appended with one write to the end of the file (other writers' lines never
// interleave with it) and is in the file when the call returns; the file is
// kept open between lines and opened again when its name changes or the
// file at that name is no longer the one kept open (removed or replaced).
// Only a regular file of this user with one name is appended to: a link,
// pipe, folder or another user's file at the name is left alone and the line
// fails (lastError()). With no event open nothing is written.

#include "db/deskauditfile.h"
#include "timerlink/deskhooks.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace vm {

class DeskAuditLog : public AuditSink {
public:
    DeskAuditLog() = default;
    ~DeskAuditLog() override;
    // A copy has the settings, not the open file.
    DeskAuditLog(const DeskAuditLog &other);
    DeskAuditLog &operator=(const DeskAuditLog &other);

    void setEventName(const QString &name) { eventName_ = name; }
    void setDebugSetting(int value) { debug_ = value; }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    // WriteAuditLog. A failure is kept in lastError() (and the result).
    void WriteAuditLine(const QString &text) override;
    bool write(const QString &text);
    const QString &lastError() const { return lastError_; }

private:
    bool openFor(const QString &path);
    const QString &logPath();
    void closeFile();

    QString eventName_;
    int debug_ = 0;
    std::function<QDateTime()> clock_;
    QString lastError_;
    // The file kept open: its path, descriptor and identity.
    QString openPath_;
    // The log's path for eventName_ and debug_ (a file event's path follows
    // from its name alone; a server event's is looked up every time).
    QString path_, pathEvent_;
    int pathDebug_ = -1;
    int fd_ = -1;
    quint64 dev_ = 0;
    quint64 ino_ = 0;
};

} // namespace vm
