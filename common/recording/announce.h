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
// not wait for the file system to allocate a new file. Without a spare the
// file is made exclusively under a random name (core/safefile.h): an existing
// file or a link at a name is never written.

#include "core/announcerecord.h" // AnnounceFolder, RunNotice

#include <QByteArray>
#include <QString>

#include <functional>

#include <memory>

namespace vm {

class AnnounceSparePool;
class DbConnection;


// A number as the notice writes it: 15 significant digits, plain decimal,
// no trailing zeros (45.5, 45, 9999.997, 10000).
QString AnnounceNumber(double value);

// The file's bytes: 14 value lines, 15 in event type 1 (whose notices carry
// the third best, whatever notice.hasC3Best says). Control characters (CR,
// LF, TAB ...) are left out of every value, so each value is one line.
QByteArray AnnounceRecordBytes(const RunNotice &notice, bool eventType1);
// The file's name: class + car number (safe characters only) + "." + run.
QString AnnounceFileName(const QString &classDes, const QString &number, int run);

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
    // is written again under a new temporary name and put in place. When the
    // rename fails the staged file is left where it is: its run is stored,
    // and RecoverStagedNotices puts it in place later.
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

// What RecoverStagedNotices did.
struct NoticeRecovery {
    int published = 0; // staged notices of stored runs put in place
    int removed = 0;   // staged notices of runs never stored, and empty or cut files
    int kept = 0;      // left for a later try (the database could not be read)
};

// Finishes what desks that stopped (crashed, killed, power cut) left half
// done in `folder`: a notice staged under a temporary name ("." + name +
// ".tmp<pid>-<n>", or a spare ".spare<pid>-<n>"; the pid in the name is how
// the recovery tells a stopped desk's file from a running one's) by a process
// that no longer
// runs. A complete notice whose Announce row is stored (same class, car,
// course, run, time stamp, time, status and cones) is renamed into place,
// unless a newer file of that name is there already; any other such file is
// removed. Files of running processes are never touched, so a desk storing a
// run meanwhile is safe. Each file is opened once, without following a link,
// and read from that descriptor: only this user's plain file of under 4 kB
// that is still the one the listing found is read; a link, pipe, folder or
// another user's file at the name (put there before or after the listing) is
// never read, moved or removed, and a file is renamed or removed only while
// its name still holds the file that was read. Runs outside any transaction.
// `listed` (tests): called between the listing and the reading.
NoticeRecovery RecoverStagedNotices(DbConnection &conn, const QString &folder,
                                    const std::function<void()> &listed = {});

// The Announce row of a notice (AN_Action `rowAction`).
bool InsertAnnounceRow(DbConnection &conn, const RunNotice &notice, QString *error = nullptr,
                       const QString &rowAction = QStringLiteral("Update"));

// AddAnnounce: the notice of a run, inside the caller's transaction. The
// record file (named by class, car number and run) is staged in `folder`,
// then the Announce row is added. The caller publishes the file once the
// transaction commits, and discards it when the work runs again.
bool AddAnnounce(DbConnection &conn, StagedAnnounceFile &file, const QString &folder, const RunNotice &notice,
                 bool eventType1, QString *error = nullptr, const QString &rowAction = QStringLiteral("Update"));

// AddAnnounceMemberUpdate: trims the class (in the caller's variable),
// inserts the member-update row of the entry and puts its notice file into
// the data folder's tmp/ (WriteEntrantUpdateFile), so the announcer and the
// live program show the change whichever way they take notices in. Called
// outside a transaction, after the change is stored: the file goes out at
// once.
bool AddAnnounceMemberUpdate(DbConnection &conn, QString &classDes, const QString &number,
                             QString *error = nullptr);

} // namespace vm
