#pragma once
// The main window's status list (lstStatus) as a model: time-stamped lines,
// only ever appended; a line over 50 characters is spread over entries of
// 45 characters, each after the first indented by eight blanks.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vm::adminops {

// The entries one status text becomes at `now` ("mm/dd hh:mm", a blank, the text).
QStringList StatusEntries(const QString &text, const QDateTime &now);

class StatusList {
public:
    // AddTolstStatus: appends the entries; the window shows the list when
    // it was hidden and scrolls to the last entry.
    void AddTolstStatus(const QString &text, const QDateTime &now = QDateTime::currentDateTime());
    const QStringList &entries() const { return entries_; }
    bool visible() const { return !entries_.isEmpty(); }

private:
    QStringList entries_;
};

} // namespace vm::adminops
