#pragma once
// The announce notice of a run: the record file in the data folder's tmp/
// that VmAnnounce and VmLive watch, and the row of table Announce.
//
// The file is one value a line, CR LF after each and one more CR LF at the
// end, Windows-1252. It is written under a temporary name starting with "."
// (readers skip those) and renamed into place only once the run it tells of
// is committed, so a reader never sees half a file nor a run that is not
// stored. Its name is built from the safe characters of class and car number
// only (letters, digits, "-" and "_"), so it always lies inside tmp/.
//
// The temporary file is usually a spare: an empty hidden file that a worker
// thread made ahead of time (AnnounceSparePool), so that storing a run does
// not wait for the file system to allocate a new file.

#include <QByteArray>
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

class DbConnection;

struct AnnounceRecord {
    bool challenge = false; // "PrintChallenge" in the file
    QString classDes;       // as given; trimmed in the file
    QString number;
    int course = 0;
    int run = 0;
    double raw = 0;
    int status = 0;
    int cones = 0;
    double corrected = 0;
    QString bests; // "b1|b2" (event type 1: "b1|b2|b3")
    double total = 0;
    QString timeStamp;
    QString memberId;
};

// A number as the notice writes it: 15 significant digits, plain decimal,
// no trailing zeros (45.5, 45, 9999.997, 10000).
QString AnnounceNumber(double value);
// A bests value in its shortest decimal form (10000|45.123).
inline QString BestText(double value) { return AnnounceNumber(value); }

// The file's bytes: 14 value lines, 15 in event type 1.
QByteArray AnnounceRecordBytes(const AnnounceRecord &rec, bool eventType1);
// The file's name: class + car number (safe characters only) + "." + run.
QString AnnounceFileName(const QString &classDes, const QString &number, int run);
// The folder: <data folder>/tmp.
QString AnnounceFolder();

// Spare files of one announce folder: a few empty hidden files
// ".spare<pid>-<n>", made and kept open by a worker thread, that
// StagedAnnounceFile writes a notice into instead of creating its file.
//
// - take() never waits for the worker: with no spare ready it returns none
//   and the caller creates its file itself. The worker makes new spares when
//   asked by refill(), which StagedAnnounceFile calls once its file is
//   published or discarded: made earlier, a new file would hold the folder
//   (and so the rename of the run's notice) while the run is being stored.
// - The worker makes spares only in a folder that exists; it never makes the
//   folder. A spare is handed out only while its name still leads to its file
//   (someone may have emptied the folder meanwhile).
// - When a pool starts, it removes the spares left behind by processes that
//   no longer run (a desk that crashed): files named exactly ".spare<pid>-<n>"
//   and nothing else. Stopping a pool removes its unused spares.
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
    // Removes the spares in `folder` of processes that no longer run: the
    // number removed, -1 when the folder cannot be read.
    static int removeStaleSpares(const std::string &folder);

private:
    Spare makeSpare();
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
    std::thread worker_;
};

// A record file written under a temporary name, put into place by publish().
class StagedAnnounceFile {
public:
    StagedAnnounceFile() = default;
    ~StagedAnnounceFile(); // discards an unpublished file
    StagedAnnounceFile(const StagedAnnounceFile &) = delete;
    StagedAnnounceFile &operator=(const StagedAnnounceFile &) = delete;

    // Writes the bytes under a temporary name in `folder` (created when
    // missing). False (and *error) when the file cannot be written.
    bool stage(const QString &folder, const QString &name, const QByteArray &bytes, QString *error = nullptr);
    // Renames it over `name` (a file of that name is replaced). When the
    // temporary file has gone meanwhile (someone emptied tmp/), the notice
    // is written again under a new temporary name and put in place.
    bool publish(QString *error = nullptr);
    void discard();
    QString finalPath() const { return final_; }
    // The temporary file while staged and not yet published, else empty.
    QString tempPath() const { return temp_; }

private:
    bool write(const QString &folder, const QString &name, bool spare, QString *error);
    void refillSpares();

    QString temp_;
    QString final_;
    QByteArray bytes_; // kept until published, to write again if need be
    std::shared_ptr<AnnounceSparePool> spares_; // the pool stage() asked; refilled when done
};

// The Announce row of a record (AN_Action always "Update").
bool InsertAnnounceRow(DbConnection &conn, const AnnounceRecord &rec, QString *error = nullptr);

// AddAnnounceMemberUpdate: trims the class (in the caller's variable) and
// inserts the member-update row of the entry.
bool AddAnnounceMemberUpdate(DbConnection &conn, QString &classDes, const QString &number,
                             QString *error = nullptr);

} // namespace vm
