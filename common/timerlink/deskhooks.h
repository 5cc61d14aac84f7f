#pragma once
// The seams of the timer link. Bytes from the timer end as a FinishedTime
// handed to a TimeIntake (the finish list's intake); everything the link
// needs of the desk window goes through DeskWindowHooks; audit entries go
// through an AuditSink that writes the desk's audit log. Tests fill all
// three with fakes.

#include "core/runtime.h"
#include "db/stores/finish/finishrecord.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace vm {

// Timer protocol codes of the TimerType setting.
enum class TimerType { Jac = 0, RaceAmerica = 1, Chrono = 2, OneStart = 3, OneStartHd = 4 };

// Where a finished time came from.
enum class TimeSource { Timer, DropFile, ManualBox, TestTool, ChallengeBox };

// One finished time as the intake receives it: the time itself, and the
// text it arrived as (the shortest decimal text, the fixed-width timer's 7
// characters, or what was typed), which the audit log and the operator's
// lists show. A typed text that is not a time has no time.
// The drop-file line a time came from: the working file's name (its random
// part) and the line's place in the file as it was read (from 0).
struct DropLineKey {
    QString batch; // empty: the time did not come from a drop file
    int line = -1;
    bool isNull() const { return batch.isEmpty(); }
    bool operator==(const DropLineKey &o) const { return batch == o.batch && line == o.line; }
};

// The time an operator gives a car that did not start from the grid: 0.001.
// The desk audits it as "GRID DNS" and keeps it out of the time log; the
// intake takes it as any other time.
inline constexpr qint64 kGridDnsMs = 1;

struct FinishedTime {
    QString text;
    TimeSource source = TimeSource::Timer;
    RunTime time;
    DropLineKey drop;
    bool gridDns() const { return time == RunTime::fromMs(kGridDnsMs); }
    bool operator==(const FinishedTime &o) const
    {
        return text == o.text && source == o.source && time == o.time && drop == o.drop;
    }
};

// The time intake of the desk (JACTimer): gives the time to the first
// waiting row of the finish list or to the challenge panes.
//
// A time from a drop file carries its line (FinishedTime::drop); an intake
// that stores it notes the line with what it stores, in the same
// transaction (or journal write), so that the reader started again after a
// kill hands over the lines after it and none before it again.
class TimeIntake {
public:
    virtual ~TimeIntake() = default;
    virtual void takeFinishedTime(const FinishedTime &time) = 0;
    // How many lines of the drop file `batch` (from its first) were handed
    // over and stored or kept; nullopt when that cannot be told now (the
    // server away): the reader then waits.
    virtual std::optional<int> dropLinesStored(const QString &batch)
    {
        Q_UNUSED(batch);
        return 0;
    }
    // Every line of `batch` is taken and its working file gone: its note may go.
    virtual void dropFileDone(const QString &batch) { Q_UNUSED(batch); }
};

// The desk's audit log: one entry text (11-character tag and details) per
// call; the writer adds the time stamp.
class AuditSink {
public:
    virtual ~AuditSink() = default;
    virtual void WriteAuditLine(const QString &text) = 0;
};

// The four serial devices of the desk.
enum class DeskPort { Timer = 0, Barcode = 1, Tree = 2, Display = 3 };

// What a port's status shows.
enum class PortState { NotOpen, Open, Failed, Lost };

// Finish-list columns the link reads and writes: the finish row's columns.
namespace FinishCol = FinishColumn;

// One challenge pane as the link reads it; also the car a tree time went to.
struct ChallengePaneView {
    QString time, rt, carNo, carClass, name;
};

// A reaction time from the start tree, as the tree sent it.
struct ReactionTime {
    QString text;
    bool redLight = false;  // the car left before the green light
    bool notStaged = false; // the car was not staged
};

// A 60-ft time from the start tree, as the tree sent it.
struct SixtyFtTime {
    QString text;
};

// Where the start tree's times go outside challenge mode. Each call answers
// with the car (number, class, name) whose finish-list row took the time, or
// nothing when no row waits for one.
class TreeTimeIntake {
public:
    virtual ~TreeTimeIntake() = default;
    virtual std::optional<ChallengePaneView> takeReactionTime(const ReactionTime &time) = 0;
    virtual std::optional<ChallengePaneView> takeSixtyFtTime(const SixtyFtTime &time) = 0;
};

// What the timer link uses of the desk window. Rows count from 1.
class DeskWindowHooks {
public:
    virtual ~DeskWindowHooks() = default;

    // ---- finish list (lstFinish)
    virtual int finishRowCount() const = 0; // data rows
    virtual QString finishCell(int row, int col) const = 0;
    virtual void setFinishCell(int row, int col, const QString &text) = 0;
    // UpdateFinishRecordPerRec: the row written back to the finish table.
    virtual void writeBackFinishRow(int row) = 0;
    virtual void clearFinishRowTime(int row) = 0;   // ClearFinishRowTime
    virtual int selectedFinishRow() const = 0;      // 0 when none
    virtual void selectFinishRow(int row) = 0;
    virtual void hiliteFinishRow() = 0;             // HiliteFinishRow
    virtual void scrollFinishListToEnd() = 0;       // first visible row = last row
    virtual int manualGridCar(const QString &car, const QString &carClass) = 0;
    virtual int isCarOnGrid(const QString &car, const QString &carClass) const = 0;
    virtual void addCarToFinishListBox(const QString &entry, int row, const QString &mode) = 0;
    virtual void updateFinishCar(const QString &word) = 0;
    // SplitCarEntry: car number and class of a car entry text.
    virtual void splitCarEntry(const QString &entry, QString &car, QString &carClass) const = 0;
    // Multi-desk step of the tick (count check and sync of other desks' rows).
    virtual void syncFinishListFromOtherDesks() {}

    // ---- clocks and displays
    // Draws the running clock of a slot over its finish-list row (or the RA label).
    virtual void showCarOnCourseClock(int slot, qint64 elapsedMs) = 0;
    virtual void showOneStartClock(const QString &text) = 0;  // lbDisplayOneStart
    // RaceAmerica: the label lbDisplayRA of a slot shows its running clock
    // or the last time it timed.
    virtual void showRaClock(int, const QString &) {}
    // The clock board (RA labels, floating boxes, cars on course) changed.
    virtual void clockBoardChanged() {}

    // ---- challenge mode
    virtual int challengeType() const { return 0; }
    virtual ChallengePaneView challengePane(int) const { return {}; }
    virtual void setChallengePaneRT(int, const QString &) {}
    virtual void setChallengePaneTime(int, const QString &) {}

    // ---- ports, pause, misc
    virtual void portStatusChanged(DeskPort port, PortState state, const QString &label,
                                   const QString &detail) = 0;
    virtual void setPortLabelsVisible(DeskPort, bool) {}
    virtual void addBarCodeScan(const QString &scan) = 0;   // AddBarCodeScan
    virtual void appendDebugText(const QString &text) = 0;  // AppendDebugText
    virtual void setPausedLook(bool paused) = 0;             // red frame and heat labels
    // Times held while paused, handed over in arrival order on resume; the
    // window lists them for the operator (they go to no car by themselves).
    virtual void releaseHeldTimes(const QList<FinishedTime> &times) = 0;
    virtual void playSoundFile(const QString &) {}            // PlaySoundFile, no wait
    virtual void addTreeListLine(const QString &) {}          // listTree
};

} // namespace vm
