#pragma once
// The three commands that act on the web site as a whole, from VmLive's
// options window: Test Connection, Update ALL Classes to Web and Reset
// WebSite. Files are written into the local web folder and moved only
// through the transport (one ordered queue), so:
// - Test Connection uploads the test file and reads it back from the same
//   remote folder, after the upload;
// - a deletion asked for before a class page or heat page is uploaded again
//   can never remove the fresh page (the later request wins).
// Nothing here waits on the network or pumps window events: the two commands
// that take time run on a timer (Update ALL) or a thread of their own (Test
// Connection) and say when they are done.
//
// Test Connection tries the site as the options window shows it (saved or
// not), on its own connection beside the queue: log-in, the folder (made
// when missing), the test file sent and read back, then removed from the
// site. A failure names its cause: the log-in refused, no such folder,
// the connection refused, no such host, no answer.

#include "livesettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

class QThread;

namespace vm {
class DbConnection;
}
namespace vm::db {
struct ClassRow;
}

namespace vm::live {

class LiveTransport;

struct SiteCommandHooks {
    // The options window's status label.
    std::function<void(const QString &)> status;
    // The main window's status box (AddStatusLine).
    std::function<void(const QString &)> statusLine;
    // Builds and queues one class's page alone (the page writer's mode
    // "FromOptionsALLClasses"); false when it could not.
    std::function<bool(const QString &classDes)> publishClass;
    // The remote file name of a class page; default: the designation's page
    // file name with ".php" (PageFileName), "" when it cannot be one.
    std::function<QString(const QString &classDes)> classPageName;
};

// One heat's classes, for the heat files.
struct HeatClasses {
    int heat = 0;
    QStringList designations;
};

class SiteCommands : public QObject {
    Q_OBJECT
public:
    // `transport` and `conn` outlive the commands; `webFolder` is the local
    // folder "web" of the data folder.
    SiteCommands(LiveTransport *transport, DbConnection *conn, QString webFolder, SiteCommandHooks hooks,
                 QObject *parent = nullptr);
    // A test still running is cut off and waited for.
    ~SiteCommands() override;

    // Event_Name and Event_Date as read when the event was opened.
    void setEvent(const QString &name, const QString &date);
    // How long Test Connection waits for the site to connect and for each
    // reply, and the pause between two classes of Update ALL (ms).
    void setTimings(int testWaitMs, int classPauseMs);

    // True while Test Connection or Update ALL runs; a second start is
    // refused then.
    bool busy() const;

    // `curlChosen`: the options window's "cURL" button is chosen.
    // Test Connection of the site in `site` (the window's fields): returns at
    // once; testFinished tells the outcome after the message was shown.
    void TestConnection(bool curlChosen, const LivePublishSettings &site);
    // Update ALL (the caller saved the window's settings first): asks, then
    // publishes every class on a timer; updateAllFinished at the end (also
    // when answered No or stopped by a failure).
    void UpdateAllClasses(bool curlChosen);
    // Reset WebSite; false when it ended early (No, no uploader, a failed
    // read or write, with a message for the last two).
    bool ResetWebSite(bool curlChosen, bool liveCurrentHeat);

    // The run-order page: one row per run heat up to the highest run heat,
    // one per work heat up to the highest work heat.
    static QString BuildHeatOrderPage(int maxRunHeat, int maxWorkHeat);
    // The classes of each heat from 1 to the highest heat of the column (heats
    // without a class too), designations in stored order; one empty heat 1
    // when no class has a heat.
    static std::vector<HeatClasses> HeatLists(const std::vector<db::ClassRow> &classes, bool work);
    // Writes and uploads "Heat<h><Run|Work>Order.html" for every heat list.
    bool UploadRunWorkHeats(const std::vector<HeatClasses> &heats, const QString &word, QString *error);

    QString testFilePath() const;

Q_SIGNALS:
    void testFinished(bool passed);
    void updateAllFinished();

private:
    bool uploaderCheck(bool curlChosen);
    void testDone(bool passed, const QString &message);
    void say(const QString &text);
    void line(const QString &text);
    // Writes the page into the web folder and queues its bytes for
    // remoteFolder. False with *error when it was not written; *queued tells
    // whether the bytes were queued.
    bool writeAndUpload(const QString &name, const QString &text, const QString &remoteFolder, QString *error,
                        const QString &quiet = QString(), bool *queued = nullptr);
    void updateNext();
    // The closing lines of Update ALL.
    void updateSent();
    QString pageName(const QString &classDes) const;

    LiveTransport *transport_;
    DbConnection *conn_;
    QString webFolder_;
    SiteCommandHooks hooks_;
    QString eventName_, eventDate_;
    int testWaitMs_ = 7000;
    int classPauseMs_ = 1000;

    QThread *testThread_ = nullptr;
    std::atomic_bool stopTest_{false};

    QTimer updateTimer_;
    QStringList updateQueue_;
    bool updating_ = false;
    bool updateDoneDue_ = false; // "Done" waits for the site to take the pages
};

} // namespace vm::live
