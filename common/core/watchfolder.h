#pragma once
// The intake of announce record files from a watched folder (the data
// folder's tmp/), shared by the announcer and the live program.
//
// The folder is followed by a change notification and, because changes
// written by other computers on a share are not notified, by a folder scan
// every 250 ms. Every scan puts the new files (regular files whose names do
// not start with "."; writers stage under such names) into a queue in the
// order of their modification time, then name (a scan while a queued file is
// due waits until the queue is worked off: what it finds would go behind it
// anyway); each file costs the same however long the queue, which is worked
// off one
// file at a time on the caller's thread, with a pause after each record (500
// ms by default: the announcer's rate of about two records a second).
//
// Nothing here lets events run: the handler is called from a timer and runs
// to its end before the next file, tick or key is served, and a handler that
// does let events run still cannot enter a second record (the intake holds
// it until the first one returns).
//
// A backlog (at least setBacklogFiles files, 10 by default, due when the
// work starts, with a batch handler set) is taken in one pass: every file that was due when the pass
// began is read, sliceFiles at a time with the caller's events served
// between slices (catchingUp tells how far it got), and the complete
// records go to the batch handler in one call, in queue order; the pause
// follows the pass, not each record. A kill during the pass leaves every
// file of it in place (the handler removes them).
//
// A file is read only when it is this user's and no other account may write
// it, and only when complete (core/announcerecord.h). A blank or cut
// file is read again 250 ms later, up to six reads in all; a file still
// blank or cut after that, and a malformed or unreadable one, is skipped
// (fileSkipped) and taken again only once it changes (size, time or inode).
// A file that was handled and is still there (a read-only announcer does not
// delete files, a delete may fail) is likewise taken again only when it
// changes, e.g. when a desk writes the same run anew.

#include "core/announcerecord.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace vm {

class WatchFolderIntake : public QObject {
    Q_OBJECT
public:
    // Called once per complete record, with the file's path. The record may
    // be changed by the handler (nothing reads it after).
    using Handler = std::function<void(const QString &path, RunNotice &record)>;

    explicit WatchFolderIntake(QObject *parent = nullptr);
    ~WatchFolderIntake() override;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // One record of a backlog pass and its file.
    struct Taken {
        QString path;
        RunNotice record;
    };
    using BatchHandler = std::function<void(std::vector<Taken> &taken)>;
    void setBatchHandler(BatchHandler handler) { batchHandler_ = std::move(handler); }
    void setSliceFiles(int files) { sliceFiles_ = std::max(1, files); }
    void setBacklogFiles(int files) { backlogFiles_ = std::max(2, files); }
    // Whether a record is of the reader's own event (NoticeIsOfEvent of its
    // connection, db/eventidentity.h): a record of another
    // event is left in the folder for its own readers, never handed on, and
    // taken again only once it changes. Unset: every record is taken.
    using EventFilter = std::function<bool(const RunNotice &record)>;
    void setEventFilter(EventFilter filter) { ownEvent_ = std::move(filter); }
    void setScanInterval(int ms);
    void setPauseAfterRecord(int ms) { pauseMs_ = ms; }
    void setBlankRetry(int intervalMs, int reads)
    {
        retryMs_ = intervalMs;
        reads_ = reads;
    }

    // Starts following the folder (it need not exist yet: the scan finds it
    // once it does). A file lying there already is taken in at once.
    void WatchDirectory(const QString &folder);
    void StopWatchDir();
    bool running() const { return running_; }
    const QString &folder() const { return folder_; }

    // The state of the work (for the window and the tests).
    bool busy() const { return inHandler_; }
    int queued() const { return int(queue_.size()); }

    // One scan now; queues what is new and starts the work when idle.
    void scanNow();
    // Reads and handles the first queued file now, without the blank-file
    // retry. False when the queue is empty or a record is being handled.
    bool processNextNow();
    // Takes every queued file that is due in one backlog pass now (slices
    // one after another, no events served), whatever their number; the
    // records handed to the batch handler (0 without one).
    int processBacklogNow();

Q_SIGNALS:
    void recordHandled(const QString &path);
    // A backlog pass has read `taken` of its `total` files: 0 when it
    // begins, then after each slice (taken == total when the batch handler
    // is called).
    void catchingUp(int taken, int total);
    void fileSkipped(const QString &path, const QString &why);

private:
    struct Signature {
        qint64 size = -1;
        qint64 mtimeNs = 0;
        quint64 inode = 0;
        bool operator==(const Signature &o) const
        {
            return size == o.size && mtimeNs == o.mtimeNs && inode == o.inode;
        }
    };
    static bool signatureOf(const QString &path, Signature *out);
    void schedule(int delayMs);
    void enqueue(const QString &name, qint64 notBefore);
    // Takes in at most one file: the first queued file that is due.
    void ProcessWatchFolder();
    bool handleFirst(bool retryBlank);
    enum class Read { Ok, Gone, Later, Skipped, Foreign };
    Read takeQueued(qsizetype at, bool retryBlank, qint64 now, QString *path, RunNotice *record);
    int dueCount(qint64 now) const;
    int takeSlice(bool scheduleNext);
    qsizetype readyIndex(qint64 now, qint64 *wait) const;
    void watchFolder();

    Handler handler_;
    BatchHandler batchHandler_;
    int sliceFiles_ = 250;
    int backlogFiles_ = 10;
    bool passActive_ = false;
    int passTotal_ = 0;
    int passLeft_ = 0;
    std::vector<Taken> batch_;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *scanTimer_ = nullptr;
    QTimer *workTimer_ = nullptr;
    QString folder_;
    EventFilter ownEvent_;
    bool running_ = false;
    bool inHandler_ = false;
    int pauseMs_ = 500;
    int retryMs_ = 250;
    int reads_ = 6;
    struct Queued {
        QString name;
        qint64 notBefore = 0; // ms since the epoch: a blank or cut file waits for its next read
    };
    std::deque<Queued> queue_;        // oldest first
    QSet<QString> queuedNames_;       // the names in queue_
    QHash<QString, int> reads_of_;    // reads of a file still blank or cut
    QHash<QString, Signature> seen_;  // handled or skipped, as they were then
};

} // namespace vm
