#include "db/walcheckpointer.h"

#include <QFile>

#include <sqlite3.h>

namespace vm {

WalCheckpointer::WalCheckpointer(sqlite3 *writer, const QString &path, int thresholdFrames)
    : writer_(writer), path_(QFile::encodeName(path)), threshold_(thresholdFrames), pacing_(thresholdFrames)
{
    sqlite3_wal_hook(writer_, &WalCheckpointer::onCommit, this);
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // The writer copies its log itself again, as the engine does by default.
    sqlite3_wal_autocheckpoint(writer_, threshold_);
}

int WalCheckpointer::checkpoints() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

// Called by the engine on the writer's thread after each commit, with the
// length of the log in frames.
int WalCheckpointer::onCommit(void *self, sqlite3 *db, const char *schema, int frames)
{
    auto *me = static_cast<WalCheckpointer *>(self);
    const CheckpointPacing::Ask ask = me->pacing_.onCommit(frames);
    if (ask == CheckpointPacing::Ask::None)
        return SQLITE_OK;
    {
        std::unique_lock<std::mutex> lock(me->mutex_);
        if (me->stopping_)
            return SQLITE_OK;
        if (me->broken_ || ask == CheckpointPacing::Ask::Writer) {
            // No worker connection, or a writer that never pauses long
            // enough for the worker's copy to catch up with it (the log
            // starts over only once all of it is copied): the writer copies
            // what is left, as it does by default.
            lock.unlock();
            sqlite3_wal_checkpoint(db, schema);
            return SQLITE_OK;
        }
        me->wanted_ = true;
        if (!me->worker_.joinable())
            me->worker_ = std::thread(&WalCheckpointer::run, me);
    }
    me->wake_.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path_.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        std::lock_guard<std::mutex> lock(mutex_);
        broken_ = true;
        return;
    }
    {
        sqlite3_busy_timeout(db, 200);
        // The copy is synced as the writer's commits are.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // This connection never copies on its own account.
        sqlite3_wal_autocheckpoint(db, 0);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_)
            break;
        wanted_ = false;
        lock.unlock();
        // Passive: as far as the readers allow, waiting for nobody.
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        if (rc == SQLITE_OK)
            ++done_;
    }
    lock.unlock();
    sqlite3_close(db);
}

} // namespace vm
