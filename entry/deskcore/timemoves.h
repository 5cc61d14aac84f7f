#pragma once
// Moving times between finish-list rows: dragging a time onto another row,
// Move Up / Move Down of a whole row, moving a time one row up or down,
// erasing a time and closing the gap, and handing times up after a missed
// car is inserted.
//
// Every command changes the list, then writes every row it touched in ONE
// transaction: each row to its own finish-table row (found by the row's
// FN_Order, never by its position), each run to CombTimes, and the bests of
// every car involved. A row that gains a time without a run gets the car's
// next run number, the course of that run and a run key; a row that loses
// its time loses its run. On any failure the transaction is rolled back and
// the list is put back as it was, so no time is ever lost or duplicated.

#include "recording/announce.h"
#include "recording/finishlist.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vm {

class DbConnection;
struct RunSaved;
class FinishListModel;
struct DeskEvent;
struct DeskSettings;
struct FinishRow;

enum class MoveResult {
    Moved,   // the list and the database changed
    Nothing, // nothing to move (edge row, no time, prompt cancelled)
    Refused, // the drag setting is off, or a drop on the origin row
    Failed,  // rolled back; lastError() tells
};

enum class MoveDirection { Up, Down };

// What the insert-and-hand-up command needs of the window.
class MissedCarPrompt {
public:
    virtual ~MissedCarPrompt() = default;
    // Asks "Enter Car/Class in Grid" and inserts the typed car as list row
    // `row` (the rows below move down, with their FN_Order). True only when
    // a row was inserted there; false on cancel, an empty answer or a
    // refused car.
    virtual bool insertCarAt(int row) = 0;
};

class FinishTimeMoves {
public:
    FinishTimeMoves(DbConnection &conn, const DeskEvent &ev, const DeskSettings &settings, FinishListModel &list);

    void setCourseSelector(int course) { courseSelector_ = course; } // tbCourseNum
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QString finishTable() const;

    // The drop of a dragged Time cell: the time leaves `origin` (its run is
    // removed) and becomes the time of `receiving` (which keeps its run
    // number and key when it has a run, else gets the next run of its car
    // with the origin's run key). Needs DragTimeRow.
    MoveResult dropTime(int origin, int receiving);

    // SwapFinishRows: exchanges every cell of two rows (the row's run and its
    // Course included) except FN_Order. The list only.
    void swapRows(int a, int b);
    // Move Up / Move Down: the row swapped with its neighbour, both written.
    MoveResult moveRow(int row, MoveDirection dir);

    // MoveFinishTime: the time (and the penalty, when asked) of `row`
    // exchanged with the row above or below. Both directions number a row
    // that receives a time.
    MoveResult moveTime(int row, MoveDirection dir, bool withPenalty);

    // E: the time of `row` is erased and each later time up to the first
    // waiting row moves up one row; the last of them ends waiting.
    MoveResult eraseTimeCloseGap(int row);

    // O: a missed car is inserted above `row` and the times from there to
    // the first waiting row are handed up one car. A cancelled prompt
    // changes nothing.
    MoveResult insertMissedCar(int row, MissedCarPrompt &prompt);

    const QString &lastError() const { return lastError_; }
    // Runs of the last move's unit of work (more than one: another desk
    // held its rows).
    int lastAttempts() const { return lastAttempts_; }
    // Messages of runs that could not be stored (a car with all its runs).
    const QStringList &notices() const { return notices_; }

private:
    using Rows = std::map<int, FinishRow>; // keyed by list row

    // Stores rows that were `before` as `after` in one unit of work run
    // again whole when another desk wins a lock; the list shows `after`
    // (numbered) only once it is committed, and keeps `before` otherwise.
    // `stampFrom`: for a row that receives a time without a run key, the
    // key it takes (empty: now).
    MoveResult commit(const Rows &before, Rows after, const std::map<int, QString> &stampFrom);

    // What a move changes: the runs the rows held before (by car, class, run
    // number and run key), the runs the rows still hold after, and every car
    // involved (sorted, so every desk locks them in one order).
    struct MovePlan {
        std::map<QString, FinishRow> oldRuns;
        QSet<QString> keptRuns;
        QStringList cars;
    };
    void dropRunsOfWaitingRows(Rows &rows) const;
    static MovePlan planMove(const Rows &before, const Rows &after);
    // The steps of the unit of work, in order; each false on an error.
    bool lockCarRuns(const MovePlan &plan, QString *error);
    bool removeDroppedRuns(const MovePlan &plan, QString *error);
    bool numberNewRuns(Rows &rows, const std::map<int, QString> &stampFrom, QString *error);
    bool writeRowsAndRuns(const Rows &rows, const MovePlan &plan, std::map<int, qint64> &runIds,
                          QStringList &notices, QString *error);
    // With raw-time announcing off: the notice of each run the move
    // inserted, staged inside the unit of work and put in place after it.
    bool stageInsertedRunNotice(const FinishRow &row, const RunSaved &saved, QString *error);
    bool updateCarBests(const MovePlan &plan, QString *error);
    Rows snapshot(const std::vector<int> &rows) const;
    bool validRow(int r) const;

    DbConnection &conn_;
    const DeskEvent &ev_;
    const DeskSettings &settings_;
    FinishListModel &list_;
    int courseSelector_ = 1;
    int lastAttempts_ = 0;
    std::function<QDateTime()> clock_;
    std::vector<std::unique_ptr<StagedAnnounceFile>> staged_;
    QString lastError_;
    QStringList notices_;
};

} // namespace vm
