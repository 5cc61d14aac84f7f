#pragma once
// Moves the copying of a WAL-mode SQLite file's log into the file off the
// writer's path.
//
// Left to itself, the engine copies the log back into the database inside
// the commit that makes the log long enough: every few hundred timed runs
// one run would wait for a thousand pages to be written and synced. Here a
// worker thread with a connection of its own does that copying (a passive
// checkpoint, which waits for no reader or writer) once a commit reports the
// log at the threshold; the commit itself only notes the length. A writer
// that commits without pause outruns the worker: at four times the threshold
// it copies the rest itself, which is little, the worker having copied most.
//
// The log starts over only when a write begins with all of it copied, so
// under a writer that does not pause it stays long between copies. A copy is
// therefore asked for when the log reaches the threshold and then once for
// each further threshold of frames, not after every commit while it is long:
// each copy syncs the log and the file, so a copy per commit would add two
// syncs to each commit's one in a burst of commits (CheckpointPacing).

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace vm {

// Which copy a commit that leaves the log `frames` long asks for.
class CheckpointPacing {
public:
    enum class Ask { None, Worker, Writer };
    explicit CheckpointPacing(int thresholdFrames) : threshold_(thresholdFrames), next_(thresholdFrames) {}
    Ask onCommit(int frames)
    {
        if (frames < last_) // the log started over
            next_ = threshold_;
        last_ = frames;
        if (frames < next_)
            return Ask::None;
        next_ = frames + threshold_;
        return frames >= 4 * threshold_ ? Ask::Writer : Ask::Worker;
    }

private:
    int threshold_;
    int next_;     // the length at which the next copy is asked for
    int last_ = 0; // the length after the last commit
};

class WalCheckpointer {
public:
    // Takes over the log copying of `writer`, an open connection to `path`.
    WalCheckpointer(sqlite3 *writer, const QString &path, int thresholdFrames = 1000);
    // Stops the worker (a copy under way finishes first) and gives the
    // writer back its own copying.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Copies done by the worker so far (for tests).
    int checkpoints() const;

private:
    static int onCommit(void *self, sqlite3 *db, const char *schema, int frames);
    void run();

    sqlite3 *writer_;
    QByteArray path_;
    int threshold_;
    CheckpointPacing pacing_; // the writer's thread only
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    bool broken_ = false; // the worker could not open its connection
    int done_ = 0;
    std::thread worker_; // started on the first request
};

} // namespace vm
