#pragma once
// The live program's state behind its main window: the event values read at
// start-up, the status box's text (every publishing step a time-stamped
// line), the intake (the polling of Announce rows, every
// AnnouncePollInterval ms (250 by default), or the folder
// watch), the class picker and the knockout index view of the keys.

#include "livesettings.h"
#include "rundispatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "net/uploadqueue.h"
#include "results/indexview.h"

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

// The knockout index view of the main window (frmOzmIndex).
using standings::IndexView;
using standings::kIndexHeaderH1;
using standings::kIndexHeaderH2;

enum class KeyEffect { None, OpenPicker };

class LiveController : public QObject {
    Q_OBJECT
public:
    LiveController(DbConnection &conn, LiveEventValues event, LiveIntakeSettings settings, LivePublisher &publisher,
                   const QString &commandLine);
    ~LiveController() override;

    // The event's values; QObject::event, which this name hides, stays
    // callable beside it.
    using QObject::event;
    const LiveEventValues &event() const { return event_; }
    const LiveIntakeSettings &settings() const { return settings_; }
    DbConnection &connection() { return conn_; }

    // The status box: a line is the date and time, a blank and the text; the
    // box is emptied first when it holds more than 65000 characters.
    void addStatusLine(const QString &text);
    const QString &statusText() const { return status_; }

    // The polling timer's tick (every settings().announcePollMs).
    TickResult tick();
    // The last start-up step: the oldest pending row once ("DB"), or the
    // watch of <base folder>/tmp.
    void startRunIntake();
    // The watched folder as the window's label shows it.
    QString watchFolder() const;
    bool watching() const;
    // Stops the watch and the polling; nothing is published after it.
    void shutdown();

    // A key pressed on the main window (key code as the window gives it:
    // 112.. F1.., 49..53 the digits, 65..90 the letters).
    KeyEffect processKey(int keyCode);
    // The class picker's Enter: true when the code was taken (the picker
    // closes), false for an unknown class (a beep; the picker stays).
    bool classPickerEnter(const QString &code);
    const IndexView &indexView() const { return indexKeys_.view(); }
    const QString &currentIndexView() const { return indexKeys_.kind(); }
    // The standings text of a competition ("SS", "LCQ", "LADIES"): its
    // heading line and one line per qualifier; "" without qualifiers.
    QString buildIndexStandingsText(const QString &type, int heat, int round);
    void showLcqIndex(int heat, int round);

    // The hidden "TestPC" button: the "SUPER" bracket in challenge mode 3.
    void publishTestBracket() { publisher_.publishBracket(QStringLiteral("SUPER"), 3); }
    // "Day/Course 2" of the window.
    void setDayTwo(bool on) { publisher_.setDayTwo(on); }

    RunDispatcher &dispatcher() { return dispatcher_; }
    AnnouncePoller &poller() { return *poller_; }
    WatchFolderIntake *folderIntake() { return watch_.get(); }

Q_SIGNALS:
    void statusChanged();
    void indexViewChanged();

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
    standings::IndexViewKeys indexKeys_;
};

} // namespace vm::live

namespace vm::live {

// The settings of a deciphered VmLive.ECF text (LoadLiveSettings).
LiveIntakeSettings ParseLiveIntakeSettings(const QString &settingsText);
// The data folder's VmLive.ECF, read and parsed; the defaults without it.
LiveIntakeSettings LoadLiveIntakeSettings();

} // namespace vm::live
