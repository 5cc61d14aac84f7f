#pragma once
// The spare files a notice is written into (see StagedAnnounceFile).

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vm {

// Spare files of one announce folder: a few empty hidden files
// ".spare<pid>-<n>" (<n> a random number, so no one can take the names
// ahead; made exclusively, never through a link), made and kept open by a
// worker thread, that StagedAnnounceFile writes a notice into instead of
// creating its file. Where the file system allows, the worker makes a spare
// unnamed and then links it under its name, so that the folder is locked
// only for the link, not while the file is made.
//
// - take() never waits for the worker: with no spare ready it returns none
//   and the caller creates its file itself. The worker makes new spares when
//   asked by refill(), which StagedAnnounceFile calls once its file is
//   published or discarded: made earlier, a new file would hold the folder
//   (and so the rename of the run's notice) while the run is being stored.
// - The worker makes spares only in a folder that exists; it never makes the
//   folder. A spare is handed out only while its name still leads to its file
//   (someone may have emptied the folder meanwhile).
// - When a pool starts, it removes the empty spares left behind by processes
//   that no longer run (a desk that crashed): empty files named exactly
//   ".spare<pid>-<n>" and nothing else. A spare that holds a notice is left to
//   RecoverStagedNotices, which knows whether its run is stored. Stopping a
//   pool removes its unused spares.
// - The worker touches only the pool's own state (under its mutex) and plain
//   paths, never a Qt object.
class AnnounceSparePool {
public:
    static constexpr int kSpares = 4;

    struct Spare {
        int fd = -1; // open for writing, empty; -1 when there is none
        std::string path;
        std::uint64_t dev = 0;
        std::uint64_t ino = 0;
    };

    explicit AnnounceSparePool(const QString &folder, int spares = kSpares);
    ~AnnounceSparePool(); // stops the worker, closes and removes the unused spares
    AnnounceSparePool(const AnnounceSparePool &) = delete;
    AnnounceSparePool &operator=(const AnnounceSparePool &) = delete;

    const QString &folder() const { return folder_; }
    // A spare, now the caller's to write, close and rename or remove.
    Spare take();
    // Asks the worker to fill the pool up again (it does not wait for it).
    void refill();
    // Waits up to `timeoutMs` until the worker has nothing to do: the pool is
    // full, or a spare could not be made (no folder yet). For tests.
    bool waitIdle(int timeoutMs);

    // The process's pool of `folder`, started when missing. The process keeps
    // one pool: asking for another folder stops the pool of the last one.
    static std::shared_ptr<AnnounceSparePool> forFolder(const QString &folder);
    // Stops the process's pool, if any.
    static void stopProcessPool();

    // True when `name` is a spare's name, ".spare<pid>-<n>" (decimal, no
    // leading zeros in the pid), and *pid its process.
    static bool isSpareName(std::string_view name, long *pid = nullptr);
    // Removes the empty spares in `folder` of processes that no longer run:
    // the number removed, -1 when the folder cannot be read.
    static int removeStaleSpares(const std::string &folder);

private:
    Spare makeSpare();
    Spare makeLinkedSpare(bool *named);
    Spare makeNamedSpare();
    std::string newSparePath() const;
    void work();

    const QString folder_;
    const std::string path_; // folder_ encoded, for the worker
    const std::string pid_;
    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable wake_; // the worker: refill() or stop
    std::condition_variable idle_; // waitIdle(): the worker is done for now
    std::deque<Spare> spares_;
    bool wanted_ = true; // asked to fill; false once full, or when a spare could not be made
    bool stopping_ = false;
    bool unnamed_ = true; // the worker's: spares made unnamed and linked (makeLinkedSpare)
    std::thread worker_;
};

} // namespace vm
