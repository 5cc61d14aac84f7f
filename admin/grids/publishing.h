#pragma once
// The grid sheet uploads of the grid windows and the web site uploads of the
// event configuration window: what each command writes, sends and says.
//
// - A grid sheet page is written whole in the web folder (a temporary name,
//   then a rename), then sent as those very bytes through the upload queue;
//   the two-lane grid's CSV file is written beside it and stays local.
// - The web site upload sends chosen files, each read once through the safe
//   reader (a link, pipe or another user's file is refused and reported).
//   The site update sends the site's files first; only when every one of
//   them is confirmed in place does it remove, by exact name, the other
//   files the site folder held: never a name of a local file, nor one still
//   queued. A page that is refused, unreadable or still on its way keeps its
//   live copy.
// Messages go through core/messages.h.

#include "results/gridorder.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vm {
class DbConnection;
class UploadQueue;
}

namespace vm::grids {

struct PublishContext {
    QString webFolder;   // where the pages are written
    QString profileText; // the settings profile
    UploadQueue *queue = nullptr;
    int waitMs = 60000;  // how long a send is waited for
};

enum class GridPublishOutcome {
    Uploaded,        // written and in place on the site
    WrittenOnly,     // written; the ftp information is missing
    NotSent,         // written; the site did not take it (it stays queued)
    ReadFailed,      // the event could not be read
    NothingPlaced,   // two-lane: no entrant has a grid position
    WriteFailed,     // a file could not be written
};

// "Upload" of the single-course grid window for the heat of `runHeatCaption`:
// stores the heat's run order as the event's grid (SetAuditGridOrder), then
// writes and sends the page.
GridPublishOutcome PublishGridSheets(DbConnection &conn, const QString &runHeatCaption, const PublishContext &ctx);
// "Upload" of the two-lane grid window; `options` carries its co-driver
// choices. Stores the heat's staging grid (ComputeGridPositions) first.
GridPublishOutcome PublishKasGridSheets(DbConnection &conn, const QString &runHeatCaption,
                                        const HeatGridOptions &options, const PublishContext &ctx,
                                        const QDate &today = QDate::currentDate());

// UploadWebSiteFile: one local file to the web site as remoteName.
bool UploadWebSiteFile(const QString &localPath, const QString &remoteName, const QString &successMessage,
                       const PublishContext &ctx);

// RemoveWebSiteFiles: the named files of the web site's folder (exact
// names, never patterns), after everything queued before; the names the
// server confirmed come back. "Removing " and the first name go to status.
QStringList RemoveWebSiteFiles(const QStringList &names, const PublishContext &ctx,
                               const std::function<void(const QString &)> &status = {});

// The results site update: every file of `siteFolder` ("webSite" in the data
// folder) and the run-order page, then, when all of them are in place, the
// exact removal of the other files the site folder held before (see above).
// *status follows the steps.
struct SiteUpdateResult {
    QStringList sent;    // remote names in place
    QStringList failed;  // local paths not sent
    QStringList removed; // remote names removed
    bool listed = false; // the site folder could be read
};
SiteUpdateResult UpdateResultsSite(const QString &siteFolder, const QString &runOrderPage, const PublishContext &ctx,
                                   const std::function<void(const QString &)> &status = {});

// The list of DlgUpload ("Upload File"): the full paths to send, in the order
// added, each ticked once handled; OK sends them all once, then reads
// "Close".
class UploadFileList {
public:
    struct Entry {
        QString path;
        bool ticked = false;
    };
    const std::vector<Entry> &entries() const { return entries_; }
    void add(const QString &path) { entries_.push_back({path, false}); }
    // The file dialog's answer: one full path, or the folder, then the
    // names, separated by NUL characters.
    void addPicked(const QString &answer);
    QString okCaption() const { return done_ ? QStringLiteral("Close") : QStringLiteral("OK"); }
    QString status() const { return status_; }
    bool running() const { return running_; }
    // cmdOK: true when the dialog is to close; otherwise sends every entry
    // (whatever its tick), telling each step through statusChanged.
    bool pressOk(const PublishContext &ctx, const std::function<void(const QString &)> &statusChanged = {});

private:
    std::vector<Entry> entries_;
    QString status_ = QStringLiteral("Status");
    bool done_ = false;
    bool running_ = false;
};

} // namespace vm::grids
