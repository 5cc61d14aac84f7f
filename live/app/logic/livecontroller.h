#pragma once
// The live program's state behind its main window: the event values read at
// start-up, the status box's text (every publishing step a time-stamped
// line), the intake (the 250 ms polling of Announce rows, or the folder
// watch), the class picker and the knockout index view of the keys.

#include "livesettings.h"
#include "rundispatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "net/uploadqueue.h"

namespace vm {
class DbConnection;
class WatchFolderIntake;
}

namespace vm::live {

// The settings of VmLive.ECF the program runs with.
using LiveIntakeSettings = LivePublishSettings;

// What the start-up reads from the event once.
struct LiveEventValues {
    QString name, date, chair;
    int family = 0;
    int runsPerCourse = 3;
    double conePenalty = 0;
    double gatePenalty = 0;
    bool showDnfTimes = false;
    bool showMissedGates = false;
    bool hasProcessedColumn = false;
    QString defaultClassStatus;
    QString baseFolder; // the folder whose tmp/ is watched
    bool sessionTwoCaption = false; // "Session 2" in place of "Day/Course 2"
};

class LiveController : public QObject {
    Q_OBJECT
public:
    LiveController(DbConnection &conn, LiveEventValues event, LiveIntakeSettings settings, LivePublisher &publisher,
                   const QString &commandLine);
    ~LiveController() override;

    const LiveEventValues &event() const { return event_; }
    const LiveIntakeSettings &settings() const { return settings_; }
    DbConnection &connection() { return conn_; }

    // The status box: a line is the date and time, a blank and the text; the
    // box is emptied first when it holds more than 65000 characters.
    void addStatusLine(const QString &text);
    const QString &statusText() const { return status_; }

    // The polling timer's tick (250 ms).
    TickResult tick();
    // The last start-up step: the oldest pending row once ("DB"), or the
    // watch of <base folder>/tmp.
    void startRunIntake();
    // The watched folder as the window's label shows it.
    QString watchFolder() const;
    bool watching() const;
    // Stops the watch and the polling; nothing is published after it.
    void shutdown();

    RunDispatcher &dispatcher() { return dispatcher_; }
    AnnouncePoller &poller() { return *poller_; }
    WatchFolderIntake *folderIntake() { return watch_.get(); }

Q_SIGNALS:
    void statusChanged();

private:
    DbConnection &conn_;
    LiveEventValues event_;
    LiveIntakeSettings settings_;
    LivePublisher &publisher_;
    RunDispatcher dispatcher_;
    std::unique_ptr<AnnouncePoller> poller_;
    std::unique_ptr<WatchFolderIntake> watch_;
    QString status_;
    bool stopped_ = false;
};

} // namespace vm::live

namespace vm::live {

// The settings of a deciphered VmLive.ECF text (LoadLiveSettings).
LiveIntakeSettings ParseLiveIntakeSettings(const QString &settingsText);
// The data folder's VmLive.ECF, read and parsed; the defaults without it.
LiveIntakeSettings LoadLiveIntakeSettings();
// The upload queue's site of the settings (FTPS when SSL is chosen).
UploadSite UploadSiteOf(const LiveIntakeSettings &settings);

} // namespace vm::live
