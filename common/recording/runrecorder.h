#pragma once
// The desk's time intake (JACTimer): a finished time becomes, in ONE
// transaction, the finish row's time, the car's run number, run row, bests
// and total and the Announce row; the announce record file, written
// beforehand under a temporary name, is renamed into place only after the
// commit. The car's runs are locked at the start of the transaction, so two
// desks timing one car never give it the same run number. When another desk
// wins a lock (a deadlock, a lock wait that timed out, a lost connection) the
// whole transaction is rolled back and run again; when it still cannot
// commit, the operator is told and the time stays on its finish-list row,
// marked unsaved (FinishRow::unsaved), never dropped.
//
// Notices staged by a desk that stopped between its commit and the rename
// are published when the recorder starts (or first takes a time after its
// announce folder changed); those whose run was never stored are removed.
//
// A car is stored under its entrant: when its class or number was changed
// while it waited on the list, the entrant is found again by its member
// number under the lock and the run stored under its present class and
// number; a car whose entrant is gone keeps its time unsaved on its row.
// Run numbers are one above the car's highest (NextRunNumber), read under
// the car's lock.
//
// The intake is not re-entered: a time that arrives while one is being
// stored (a nested event loop of a message box) waits its turn.
//
// The desk never waits for a lost server (DbConnection::setWaitForLostServer
// is off on its connection): a store that finds the server away keeps its
// time unsaved and the recorder goes into "server away": the times that
// follow are kept unsaved on their rows without a word to the database, the
// status says "server away, N times waiting", and a probe on a thread of its
// own (a connection of its own) asks for the server every second. Cars put
// on the list meanwhile are kept on the list the same way and are timed like
// any other. Each kept car and time has a key of its own (FinishRow::keptKey,
// a sequence number). Once the server answers, the connection is opened
// again and the kept cars and times are stored in the order they came, each
// once, a few at a time between the window's other work, the status
// counting down ("server back, N times waiting"); a time taken meanwhile
// joins the end of the line. A time whose commit went without an answer is
// not stored again on its own (it may be stored): the operator is told as
// before.

#include "runrow.h"
#include "timerlink/deskhooks.h"

#include <QDateTime>
#include <QString>
#include <QSet>
#include <QStringList>
#include "db/serverprobe.h"

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace vm {
namespace db {
struct HeldEntrant;
struct HeldRuns;
}

class CarReadAhead;
class StagedAnnounceFile;
struct TxResult;

class DbConnection;
class FinishListModel;
struct FinishRow;
struct DeskEvent;
struct DeskSettings;

// What the intake asks of the desk window. Defaults: a desk without a
// display port, slips or challenge.
class RecorderHooks {
public:
    virtual ~RecorderHooks() = default;
    virtual bool paused() const { return false; }                // ckPause
    virtual int challengeType() const { return 0; }
    virtual void takeChallengeTime(const QString &) {}           // the challenge intake
    virtual void showZdxDisplay(const QString &, const QString &, const QString &) {}
    virtual void printFinishRowTimeSlip(int) {}
    virtual void showLastRow() {}
    virtual void showHeatRunCount(int) {}                        // MIRB edition
    virtual void refreshRunsRemaining() {}                       // event type 9
    // A stored run whose notice could not be published: the operator's status.
    virtual void showNoticeProblem(const QString &) {}
    // The state of storing while the server is away ("server away, N times
    // waiting"), and when it is back.
    virtual void showStoreStatus(const QString &) {}
};

enum class Intake {
    Ignored,     // empty text or "TIMER RESET"
    NotATime,    // refused: not a number
    TooShort,    // refused: below MinRunTime
    Paused,      // refused: the desk is paused
    Challenge,   // handed to the challenge panes
    Appended,    // a new row received the time (no run stored)
    Stored,      // a waiting row received the time and its run
    AllRunsUsed, // the row keeps its time; no run stored (message shown)
    Failed,      // nothing written (message shown)
};

class RunRecorder : public TimeIntake {
public:
    RunRecorder(DbConnection &conn, const DeskEvent &ev, const DeskSettings &settings, FinishListModel &list,
                AuditSink *audit, RecorderHooks *hooks = nullptr);
    ~RunRecorder() override;

    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void setCourseSelector(int course) { courseSelector_ = course; } // tbCourseNum
    int courseSelector() const { return courseSelector_; }
    void setEdition(const QString &edition) { edition_ = edition; }
    void setAnnounceFolder(const QString &folder) { announceFolder_ = folder; }
    QString finishTable() const;

    // TimeIntake: JACTimer.
    void takeFinishedTime(const FinishedTime &time) override;
    // A drop-file time is noted with what it stores, in the same transaction
    // (VarName "DropFileTaken," + its working file: the lines handed over),
    // or kept with it in the journal while the server is away; these say how
    // far a drop file got (nullopt while the server cannot be asked) and
    // take the note away once the file is done.
    std::optional<int> dropLinesStored(const QString &batch) override;
    void dropFileDone(const QString &batch) override;
    Intake JACTimer(const FinishedTime &time);
    // A typed text (keyboard, tools), read as a time here.
    Intake JACTimer(const QString &text);

    // Puts a car at the end of the list as a waiting row (finish row with
    // the next free FN_Order). The row number, or 0 on a failure.
    int addCar(const QString &number, const QString &classDes, const QString &name = QString(),
               const QString &car = QString());
    // UpdateFinishRecordPerRec: writes a changed row back to the finish
    // table and re-stores its run, in one transaction. Refused (false, the
    // operator told) when the row's run was changed or removed elsewhere
    // since the row last showed it: a changed run is then shown on the row
    // (and its finish-table row) as stored, never overwritten. `newRun`: the
    // row's run was never stored (a time typed onto a row the timer never
    // filled), so it is always a new run row, even when another run of the
    // car carries the same time stamp.
    bool writeBackRow(int row, bool newRun = false);
    // Stores the run of a row whose time was kept unsaved (a car put on the
    // list: its finish row exists). Ignored for any other row.
    Intake storeUnsavedRow(int row);

    const QString &lastError() const { return lastError_; }
    // The run id and announce file of the last stored run (tests, bench).
    qint64 lastRunId() const { return lastRunId_; }
    const QString &lastAnnounceFile() const { return lastAnnounceFile_; }
    // How many times the last store ran its transaction (1: no other desk
    // got in the way).
    int lastStoreAttempts() const { return lastStoreAttempts_; }

    // While the desk waits: the next waiting car's entrant and runs read
    // ahead, so that its time is stored without reading them again (SQLite).
    // Done by itself when the desk is idle after the list changed.
    void readAheadNextCar();
    // Whether the last stored time took its car's entrant and runs from the
    // read-ahead (tests, bench).
    bool lastStoreReadAhead() const { return lastStoreReadAhead_; }

    // The server is away: times are kept, waiting for it (also while the
    // kept ones are being stored after its return).
    bool serverAway() const { return away_ || draining_; }
    // The kept times not yet stored.
    int timesWaiting() const;
    // The kept times in words ("N times not yet stored"); empty: none.
    QString unstoredWords() const;

    // The journal beside the event (EventLocation::sidePath(".KPT")): every
    // car and time kept while the server is away is written there, through
    // the safe file layer, before the desk goes on; the journal goes once
    // they are all stored. A desk closed or killed meanwhile leaves it, and
    // the next start takes it up (takeUpJournal, once the finish list is
    // loaded): its cars and times come back on the list and are stored, in
    // the order they came. Without a journal (empty) nothing is written.
    //
    // Each kept car and time has an identity that outlives the desk (this
    // start's random part and its key); the transaction that stores it notes
    // it in VarName ("KeptStored," + identity, the FN_Order of its row), so
    // one stored just before a kill, whose journal still lists it, is known
    // as stored when the journal is taken up and never stored again. The
    // notes go with the journal.
    void setJournal(const QString &path) { journal_ = path; }
    const QString &journal() const { return journal_; }
    // The kept cars and times a journal holds; false (and lastError) when it
    // cannot be read.
    bool takeUpJournal();
    // How often the probe asks for the server while it is away (ms).
    void setServerProbeInterval(int ms);
    // Tests: called after each kept car or time is stored (its transaction
    // committed), before the journal is written again.
    void setAfterKeptStoreHook(std::function<void()> hook) { afterKeptStore_ = std::move(hook); }

private:
    // A car or time kept while the server is away: the key of its row
    // (FinishRow::keptKey), and for a time with no car whether it began the
    // list.
    struct Awaiting {
        enum class Kind { Car, Time };
        Kind kind = Kind::Time;
        qint64 key = 0;
        bool firstOnEmptyList = false;
        QString keptId;   // the identity its store notes (empty: none yet)
        DropLineKey drop; // the drop-file line of a time, if any
    };
    // The kept car or time of that key; null when none waits.
    const Awaiting *awaitingOf(Awaiting::Kind kind, qint64 key) const;
    Awaiting keptItem(Awaiting::Kind kind, qint64 key, bool firstOnEmptyList, const DropLineKey &drop);
    // Inside a store's transaction: its notes (the drop-file line, the kept
    // item and the row it went to).
    bool writeMarks(const DropLineKey &drop, const Awaiting *kept, int order, QString *error);
    // Once the journal is gone: the notes of its items and of the drop files
    // done meanwhile.
    void clearMarks();
    // Nothing is tried on the server: it is away, or the kept cars and
    // times go first.
    bool keepingAll() const { return (away_ || draining_) && !drainStep_; }
    // The row's kept key, a new one when it has none yet.
    qint64 rowKey(const FinishRow &row);
    void goAway(const TxResult &tx);
    int keepCar(FinishRow row);
    bool placeKeptCar(int r);
    static bool carNotPlaced(const FinishRow &row);
    void drainAwaiting();
    void writeJournal();
    // After a store that did not commit: true when the server is away (the
    // time joins the waiting ones), else the operator is told.
    bool keepUnsaved(const QString &text, const TxResult &tx, const Awaiting &key);
    void probeServer();
    void storeAwaiting();
    void showAway();
    void reportUnsaved(const QString &text, const TxResult &tx);
    void publishNotice(StagedAnnounceFile &file, const QString &text);
    void recoverNotices();
    Intake intake(const FinishedTime &time);
    Intake storeFoundRow(int row, const QString &text, RunTime time, const QString &stamp,
                         const DropLineKey &drop = {});
    // A time with no waiting car: a new row at the end of the list, or the
    // kept row `existing` once the server is back.
    Intake storeAppendedRow(const QString &text, RunTime time, const QString &stamp, bool firstOnEmptyList,
                            int existing = 0, const DropLineKey &drop = {});
    void showTimedRow(int r, const FinishRow &row, const QString &text, const QString &allRunsMessage);
    bool findMovedEntrant(FinishRow &row, bool *hasDriver, QString *error, db::HeldEntrant *entrant);
    // The steps of storeFoundRow.
    bool lockFoundEntrant(FinishRow &row, const FinishRow &listed, db::HeldEntrant *entrant, db::HeldRuns *runs,
                          bool *readAhead, QString *error);
    bool storeFoundRun(FinishRow &row, RunTime time, const QString &stamp, const QString &table,
                       const db::HeldEntrant &entrant, db::HeldRuns *readRuns, int *count, RunSaved *saved,
                       bool *stored, QString *allRunsMessage, QString *error);
    bool announceFoundRun(StagedAnnounceFile &file, const FinishRow &row, double value, int count,
                          const RunSaved &saved, bool stored, const PenaltyReading &reading, QString *error);
    bool announceInsertedRun(StagedAnnounceFile &file, const FinishRow &row, const RunSaved &saved, QString *error);
    void keepRowUnsaved(int r, const FinishRow &listed, RunTime time, const QString &stamp, qint64 key);
    void audit(const QString &line);

    DbConnection &conn_;
    const DeskEvent &ev_;
    const DeskSettings &settings_;
    FinishListModel &list_;
    AuditSink *audit_;
    RecorderHooks *hooks_;
    RecorderHooks noHooks_;
    std::function<QDateTime()> clock_;
    int courseSelector_ = 1;
    QString edition_;
    QString announceFolder_;
    QString lastError_;
    qint64 lastRunId_ = 0;
    QString lastAnnounceFile_;
    QString recoveredFolder_;
    int lastStoreAttempts_ = 0;
    bool busy_ = false;
    bool lastStoreReadAhead_ = false;
    std::unique_ptr<CarReadAhead> readAhead_;
    std::unique_ptr<QTimer> readAheadTimer_; // idle: after the list changed
    QList<FinishedTime> waiting_;
    bool away_ = false;
    bool draining_ = false;  // the server is back; the kept ones are being stored
    bool drainStep_ = false; // storing them now
    int drained_ = 0;        // kept times stored since the return
    qint64 lastKey_ = 0;
    QList<Awaiting> awaiting_;
    QString journal_;
    QList<QByteArray> foreignJournal_; // journal lines of another finish table, kept as they were
    QString session_;                  // this start's part of the kept items' identities
    QSet<QString> keptSessions_;       // those whose notes may be in VarName
    QSet<QString> doneBatches_;        // drop files done whose note waits for the server
    std::function<void()> afterKeptStore_;
    std::unique_ptr<QTimer> probeTimer_;
    std::unique_ptr<QTimer> drainTimer_;
    ServerProbe probe_;
};

} // namespace vm
