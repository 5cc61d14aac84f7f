#pragma once
// What an import needs of the window that runs it: the options the user
// ticked and the hooks through which it reports. A window fills one and
// hands it to the import; a test fills one with recorders. An unset hook
// does nothing.

#include <QString>
#include <QStringList>
#include <functional>

namespace vm::import {

struct ImportHost {
    // Options.
    bool randomCarNumbers = true;     // missing car numbers drawn at random
    bool randomMemberNumbers = true;  // empty member numbers generated
    QStringList controlFileItems;     // the control-file list (CSV import)
    int selectedControlFile = -1;     // its selected item, -1 none
    QString edition;                  // the installation's edition word

    // Reports.
    std::function<void(bool)> setBusy;               // the start command off while true
    std::function<void()> showLog;                   // the log becomes visible
    std::function<void(const QString &)> appendLog;  // text appended to the log as it is
    std::function<void(const QString &)> setLogText; // the whole log replaced
    std::function<void(const QString &)> addImported; // one line of the imported list
    std::function<void(int, int)> setProgressRange;
    std::function<void(int)> setProgress;
    std::function<void()> importEnded;               // the log may be copied now
    std::function<void()> processEvents;             // let the window repaint

    void busy(bool on) const { if (setBusy) setBusy(on); }
    void AppendStatusLog(const QString &text) const { if (appendLog) appendLog(text); }
    void AddImportedItem(const QString &line) const { if (addImported) addImported(line); }
    void progressRange(int lo, int hi) const { if (setProgressRange) setProgressRange(lo, hi); }
    void progress(int value) const { if (setProgress) setProgress(value); }
    void repaint() const { if (processEvents) processEvents(); }
};

} // namespace vm::import
