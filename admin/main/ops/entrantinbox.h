#pragma once
// The FTP entrant inbox: one pass lists the inbox folder on the results
// site, fetches each "*.csv" file and then each "*.json" file into the local
// folder "Entrant" of the data folder, adds its entrant (EntrantFileImporter)
// and removes the file from the server. The transfers run on the FTP
// worker's thread (net/ftpworker.h); the entrants are stored, and every hook
// called, on the thread that started the pass, which never waits on the
// network.
//
// Guarantees:
// - A remote file is deleted only after its entrant is stored. A file whose
//   entrant could not be stored, or whose content is not an entrant file,
//   stays on the server and is reported in the status list
//   ("Error reading entrant<path>"); a malformed file is reported once per
//   content, not at every pass.
// - A file whose entrant was stored but whose deletion failed is not added a
//   second time at the next pass: the pass only tries the deletion again.
// - A pass is never re-entered: a call while one runs (the next timer tick)
//   returns Busy and does nothing.
// - Files are written only inside the local folder: a remote name that is
//   not a plain file name (a path, "..", a wildcard, a control character) is
//   never fetched and is reported.
// - The password goes to the server only in the log-in; the status lines
//   never show it.

#include "inboxfiles.h"
#include "net/resultsupload.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace vm {
class DbConnection;
class FtpWorker;
}

namespace vm::adminops {

struct PassTransfers;

// What a pass reads from the settings (APP_SETTINGS: the results site of
// FTPSite, FTPUser, FTPPassword and UploadUsingSSL, net/resultsupload.h, and
// FTPEntryDir) and where it puts the files. With the site's TLS required
// every connection of a pass is FTPS: the log-in never crosses in the clear.
struct InboxSettings {
    FtpSiteSettings ftp;
    QString entryDir;    // one trailing "/" is dropped
    QString localFolder; // the "Entrant" folder; created when missing
};

// The settings from the profile text, the local folder in the data folder.
InboxSettings InboxSettingsFromProfile(const QString &profileText);

enum class InboxPass {
    Started,      // a pass was started; its result comes to the finished hook
    Done,         // the inbox was read (files may have failed; see the status lines)
    Busy,         // a pass was running: nothing done
    NoInternet,   // "Cannot open internet connection"
    NoConnection, // "Cannot connect to FTP Site"
};

struct InboxPassResult {
    InboxPass outcome = InboxPass::Done;
    int added = 0;      // entrants stored
    int reported = 0;   // files reported and left on the server
};

struct InboxHooks {
    // AddTolstStatus: one status line.
    std::function<void(const QString &)> status;
    // An entrant was stored (the window adds it to the tree).
    std::function<void(const db::DriverRecord &)> entrantAdded;
    // The pass starts (true) and ends (false): the window greys the status
    // list and disables the tree meanwhile.
    std::function<void(bool)> busy;
    // The pass ended, with its result (called last).
    std::function<void(const InboxPassResult &)> finished;
};

class EntrantInbox {
public:
    EntrantInbox(DbConnection &event, FtpWorker &ftp, EntrantSettings settings);

    // DownloadFTPEntrants: starts one pass over the inbox (Started), or
    // returns Busy while one runs. The result (Done, NoInternet or
    // NoConnection) comes to hooks.finished.
    InboxPass DownloadFTPEntrants(const InboxSettings &settings, const InboxHooks &hooks);

    // The tick of LoadEntrantTimer: true when this tick is to run a pass.
    // An interval below 60000 ms runs one at every tick; at 60000 ms the
    // ticks are counted and every `minutes`-th runs one (0 or 1: every tick).
    bool TickDue(int intervalMs, int minutes);

    bool running() const { return running_; }

private:
    void storeFetched(const InboxSettings &s, const QString &folder, const PassTransfers &found,
                      const InboxHooks &hooks);
    void finishPass(const InboxPassResult &result, const InboxHooks &hooks);

    DbConnection &conn_;
    FtpWorker &ftp_;
    EntrantFileImporter importer_;
    bool running_ = false;
    int tickCount_ = 0;
    // name + content hash of files already stored (deletion still owed) and
    // of files already reported as malformed.
    QSet<QByteArray> storedNotDeleted_;
    QSet<QByteArray> reported_;
    // Answers of the FTP thread that come after this inbox went are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace vm::adminops
