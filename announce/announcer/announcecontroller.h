#pragma once
// VmAnnounce's logic behind its main window: takes in each announce record
// from the watched folder, writes the three-line commentary, shows the class
// standings (which writes the positions back), keeps the cars on course with
// their notes, acts on the keys and the class picker, and polls the results
// site for remote commands. It writes the web pages of what it shows into
// "<data folder>/web" (and the bracket pages beside it) and hands them to its
// one upload queue, so the window never waits on the network; the queue sends
// nothing while uploads are off or no site is set. The window only shows what
// this holds.
//
// Everything runs on the window thread and nothing here lets events run, so
// a key or a tick is served only between two records, never inside one. The
// one exception is the network: the remote command file is fetched and
// deleted on a thread of its own (remotecommandlink.h); the commands it
// holds run here once it came.

#include "announcesettings.h"
#include "commentary.h"
#include "ozmindexview.h"
#include "remotecommandlink.h"

#include "core/announcerecord.h"
#include "core/watchfolder.h"
#include "standings/standingsengine.h"
#include "standings/standingsmodel.h"
#include "results/indexview.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace vm {
class DbConnection;
class UploadQueue;
struct UploadSite;
namespace pages {
class PagePublisher;
struct PageContext;
struct PublishSettings;
}
}

namespace vm::announcer {

// The index panel of match-series events.
using standings::IndexView;

// The standings grid's colours (0xRRGGBB) and its grid lines, as the last
// display set them. At load: navy back, white text, red selection with white
// text.
struct GridLook {
    static constexpr quint32 kNavy = 0x000080;
    static constexpr quint32 kWhite = 0xFFFFFF;
    static constexpr quint32 kRed = 0xFF0000;
    static constexpr quint32 kDarkGreen = 0x004000; // uploads on, site reached
    static constexpr quint32 kOrange = 0xFF9900;    // uploads on, site not reached
    quint32 back = kNavy;
    quint32 fore = kWhite;
    quint32 backSel = kRed;
    quint32 foreSel = kWhite;
    bool gridLines = true;
    bool operator==(const GridLook &) const = default;
};

// The window's icon: one of the three hidden pictures (redPic while a
// standings display works, yellowPic while the cars on course are rebuilt,
// greenPic after), or the window's own before any of them.
enum class WindowIcon { Own, Red, Yellow, Green };

// What the window does with a key.
enum class KeyAction { Ignored, Consumed, OpenClassPicker };
// What the class picker does after Enter.
enum class PickerAction { Close, Beep };

// The commentary box while a backlog is read: "catching up: 4,200 of 10,000".
QString CatchingUpText(int taken, int total);

class AnnounceController : public QObject {
    Q_OBJECT
public:
    AnnounceController(DbConnection &conn, standings::StandingsContext ctx, AnnounceSettings settings,
                       AnnounceSwitches switches, QObject *parent = nullptr);
    ~AnnounceController() override;

    // ---- what the window shows
    standings::StandingsGridModel &grid() { return grid_; }
    const QString &ticker() const { return ticker_; }
    const QStringList &carsOnCourse() const { return onGrid_; } // LstOnGrid
    const QString &carsText() const { return carsText_; }       // lstGrid
    const QString &caption() const { return caption_; }         // lbClassDisplay
    int highlightRow() const { return highlightRow_; }          // model row; -1 none
    const QString &statusText() const { return statusText_; }   // tbLive
    const IndexView &indexView() const { return indexKeys_.view(); }
    // The match-series index list of the last pass: heading, lines, the
    // announced car's line selected.
    const OzmIndexList &ozmIndexList() const { return ozmList_; }
    const QString &currentClass() const { return currentClass_; }
    const QString &heldClass() const { return heldClass_; }
    const GridLook &gridLook() const { return gridLook_; }        // displayGrid colours
    WindowIcon windowIcon() const { return windowIcon_; }
    // True after the last connection to the results site succeeded, false
    // after it failed (and before the first).
    bool ftpConnected() const { return ftpConnected_; }
    int viewMode() const { return viewMode_; }
    bool showReactionTimes() const { return showReactionTimes_; }
    bool mainAnnounce() const { return mainAnnounce_; }
    void setMainAnnounce(bool on) { mainAnnounce_ = on; }
    const RunNotice &currentRecord() const { return current_; }
    // The event's values; QObject::event, which this name hides, stays
    // callable beside it.
    using QObject::event;
    const standings::AnnounceEvent &event() const { return ctx_.event; }
    AnnounceSettings &settings() { return settings_; }
    const AnnounceSwitches &switches() const { return switches_; }
    WatchFolderIntake &intake() { return *intake_; }
    QString watchFolder() const;

    // ---- work
    // Follows <base>/tmp (the data folder when the base is empty).
    void StartFolderWatch();
    void ProcessAnnounceRecord(const QString &path, RunNotice &record);
    // A backlog pass of the intake (every file waiting when it began): each
    // class its runs touch is shown once, for its last run, and the files
    // are removed (main announce computer) only after the last class. While
    // the intake reads the files the commentary box shows CatchingUpText.
    void ProcessAnnounceBacklog(std::vector<WatchFolderIntake::Taken> &taken);
    // The notice of an entrant changed after the finish (IsEntrantUpdate):
    // its class shown again, no commentary.
    void showEntrantUpdate(const RunNotice &record);
    // The one way a class is shown. False when nothing could be shown; a
    // failure (a read, or the positions' write-back after the display was
    // built) adds a status line.
    bool displayStandings(const QString &classText, int reason, const QString &runClass = QString());
    // The class display itself (displayStandings adds the display log).
    bool showStandings(const QString &classText, int reason, const QString &runClass, bool *failed = nullptr);
    // The full standings (the grid, its text and the pages) and the one row
    // per driver; false with *error when the display failed.
    bool DisplayFullStandings(const QString &classText, int reason, const QString &runClass, QString *error);
    bool DisplayStanding_OneRowEachDriver(const QString &classText, int reason, QString *error);
    bool showClassDisplay(standings::DisplayKind kind, const QString &classText, int reason, const QString &runClass,
                          QString *error);
    // A display-log row when the setting LogDisplayStandings is on.
    void writeDisplayLog(const QString &what, const QString &classText, int reason);
    bool DisplayOverallStandings();
    void refreshCarsOnGrid();
    // The steps of a run's commentary and what follows every record (see
    // ProcessAnnounceRecord).
    bool showStandingsOfRun(const RunNotice &rec, bool overall, QString *groupPattern);
    int standingRowOfRun(const RunNotice &rec, bool overall);
    void refreshViewsAfterRecord();
    QString gridCarText(const QString &classDes, const QString &number);
    // The place (1 = first row) of the standings row whose name cell is name; 0 when none.
    int FindGridRowByName(const QString &name) const;
    // The position of the car in the class display shown last; 0 when it is not among them.
    int GetStandingPosition(const QString &carNumber, const QString &classDes) const;
    // The first display at start-up: the class of the first car on course.
    void showFirstClass();

    // Keys as Qt reports them (Qt::Key), with the key's text.
    KeyAction processKey(int key, const QString &text, bool keypad = false);
    // Enter in the class picker with the code typed.
    PickerAction classPickerEnter(const QString &code);
    // Opens the index view for a heat and a knockout round (0: the current).
    void showLcqIndex(int heat, int round);
    // The knockout frame of a match-series event: the current heat as
    // stored, and the current knockout round (a run number past the runs per
    // course counts as a round).
    QString currentHeatText() const;
    QString currentKnockOutRoundText() const;

    // The refresh tick (every 250 ms): cars on course, then the remote
    // command check when it is due.
    void tick();
    // Starts one remote command check (on the transfers' own thread): true
    // when started; remoteCheckFinished tells how it ended. The commands run
    // here, on this thread, once the file came.
    bool pollRemoteCommands();
    QDateTime nextRemotePoll() const { return nextRemotePoll_; }
    static constexpr int kRemotePollMs = 5000;
    static constexpr int kRemoteMaxBackoffMs = 60000;
    static constexpr int kRefreshAllGapMs = 30000;

    // Update ALL Classes to Web: every class in category order.
    void updateAllClasses(const std::function<void(const QString &)> &status = {});
    // Empties the watched folder's tmp/ (its files; nothing below).
    int clearPendingUpdates();
    // Stops the watch and the remote checks and closes the event database,
    // then gives the upload queue at most exitUploadWaitMs() to send what
    // waits (what it could not send by then is dropped).
    void shutdown();

    // ---- web pages and uploads
    // The folder whose "web" folder holds the pages (the data folder).
    QString programFolder() const;
    UploadQueue &uploads() { return *uploads_; }
    // The site the queue sends to, from the settings: FTPOn, FTPSite,
    // FTPUser, FTPPassword (an empty user or password is the suite's secret
    // setting), FTPDir and FTPS.
    UploadSite uploadSite() const;
    // The same for any settings: the one site the pages and the remote
    // commands go to.
    static UploadSite SiteFor(const AnnounceSettings &settings);
    // Hands the queue the site of the present settings (after the options
    // dialog changed them).
    void applyUploadSettings();
    static constexpr int kExitUploadWaitMs = 10000;
    int exitUploadWaitMs() const { return exitUploadWaitMs_; }
    void setExitUploadWaitMs(int ms) { exitUploadWaitMs_ = ms; }
    // The challenge bracket page of a type (PrintChallenge records and the
    // class picker's TD, UD and LD codes); the file written, "" when none.
    QString generateChallengeBracket(const QString &type, int mode);
    // Live-results mode: the class results page and its companions.
    bool writeClassResultsPage(const QString &classDes);

    void AddAnnounceStatusLine(const QString &text);

Q_SIGNALS:
    void tickerChanged();
    void carsChanged();
    void gridChanged();
    void indexViewChanged();
    // The match-series index list (lstOzmIndex) was filled again.
    void ozmIndexChanged();
    void heldChanged();
    void statusChanged();
    void windowIconChanged();
    // A remote command check ended; `taken` when a command file was run.
    void remoteCheckFinished(bool taken);

private:
    void setWindowIcon(WindowIcon icon);
    // The grid's back colour by the upload state: dark green while uploads
    // are on and the site was reached, orange while on and not reached.
    quint32 uploadStateBack() const;
    bool remoteDue() const;
    void noteRemoteFailure();
    void runRemoteCommands(const RemoteFetch &fetched);
    void remoteCommandsRemoved(bool deleted);
    // The index list of a kind ("SS", "LCQ", "LADIES"): every heat, the
    // current round.
    QString indexListText(const QString &kind);
    pages::PageContext pageContext() const;
    pages::PublishSettings publishSettings() const;
    // Fills the publisher's values of the run now announced.
    void preparePublisher();
    // The closing steps of the full display (CSV, the outside sender, index
    // pages, class page, running note, tickers, qualifier page and their
    // uploads); a failed step ends them with a status line.
    void publishFullDisplay(const QString &classText, int reason, const standings::ClassDisplay &display);
    // The match-series index pages of the current heat and round (knockout:
    // the LCQ list, handed back for the class page). False, after a status
    // line, when they could not be written.
    bool ShowOzmIndexView(const pages::PageContext &pc, const pages::PublishSettings &ps, bool knockout,
                          QString *knockoutList);
    // ReraUpload: the runs of the announced car to the outside sender
    // (status line "Uploading Class results"). True when nothing was to be
    // sent; false, after a status line, when the sender is not installed or
    // the runs cannot be read.
    bool sendReraUpload();

    DbConnection &conn_;
    standings::StandingsContext ctx_;
    AnnounceSettings settings_;
    AnnounceSwitches switches_;
    standings::StandingsGridModel grid_;
    std::unique_ptr<WatchFolderIntake> intake_;
    std::unique_ptr<RemoteCommandLink> remote_;
    std::unique_ptr<UploadQueue> uploads_;
    std::unique_ptr<pages::PagePublisher> publisher_;
    int exitUploadWaitMs_ = kExitUploadWaitMs;
    bool entrantsRead_ = false;

    QString ticker_;
    QStringList onGrid_;
    QString carsText_;
    QString caption_;
    int highlightRow_ = -1;
    QString statusText_;
    std::unique_ptr<OzmIndexPasses> ozmPasses_;
    OzmIndexList ozmList_;
    standings::IndexViewKeys indexKeys_;
    QString currentClass_;
    QString heldClass_;
    int viewMode_ = 0;
    GridLook gridLook_;
    WindowIcon windowIcon_ = WindowIcon::Own;
    bool ftpConnected_ = false;
    bool showReactionTimes_ = false;
    bool mainAnnounce_ = true;
    RunNotice current_;
    standings::ClassDisplay lastDisplay_;
    standings::OverallView lastOverall_;
    bool closed_ = false;

    // Remote commands.
    QDateTime nextRemotePoll_;
    int remoteBackoffMs_ = kRemotePollMs;
    bool remoteErrorShown_ = false;
    QByteArray undeletedCommands_; // a file run whose remote delete failed
    QByteArray takenCommands_;     // the file run, while its delete is under way
    QDateTime lastRefreshAll_;
};

} // namespace vm::announcer
