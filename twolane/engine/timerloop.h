#pragma once
// The two-lane timer loop (Timer1_Timer): on every tick it refreshes the
// running clocks, takes the whole lines each timer port has delivered (an
// unfinished last line waits in its port's receiver for the next tick) and
// turns each line's lane event into changes of the result panes: a start
// puts the staged cars on the top panes with their reaction times and red
// lights and sends the lane displays their texts; a finish shows the time
// and 60 ft, stores the run (LaneRunStorage), appends the run file line and
// asks the window to print, post and save its panes.
//
// A line that matches no frame is skipped and the lines after it are still
// handled; a line that is understood but refused (a "700B" start, a start
// with two cars on a lane, a finish with no car on course, a run without
// cars) is logged and passed over in the same way. No line is ever removed
// from a receiver because an equal one was handled.
//
// While a challenge ladder is loaded (PaneModel::challengeLoaded) a
// RaceAmerica start always uses the top row (no "700B" or cars-on-course
// refusal), the slower car's clock starts earlier by the difference of the
// two dial-ins, and a finish is decided by the ladder (updateChallenge)
// rather than stored here.
//
// DDI and RaceBox lanes are timed from their lines' counters: a lane's
// elapsed time is its finish counter less the start counter of its oldest
// car on course.

#include "lanedisplay.h"
#include "lanerunfile.h"
#include "laneprotocol.h"
#include "lanestorage.h"
#include "panemodel.h"
#include "timerinput.h"

#include "db/serverprobe.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vm::twolane {

// A car input box (tbCarInput with its name and car labels).
struct CarInput {
    QString text, name, car;
    bool operator==(const CarInput &) const = default;
};

// What the loop asks of the window. Defaults: nothing to do.
class LoopHooks {
public:
    virtual ~LoopHooks() = default;
    virtual void logTree(const QString &) {}                   // LogTree
    virtual void pump() {}                                     // pending window events
    virtual void startTree() {}                                // cmdStartTree_Click
    virtual bool paused() const { return false; }              // ckPause
    virtual bool sameCar() const { return false; }             // ckChalSameCar
    virtual bool nextFrameShown(int /*lane*/) const { return true; } // InputFrame 2 / 3
    virtual CarInput takeCarFromGrid(int /*lane*/) { return {}; }    // TakeCarFromGridList
    virtual void sendToDisplay(int /*lane*/, const QByteArray &) {}  // the lane's display port
    virtual void printTimeSlip(int /*left*/, int /*right*/) {}
    virtual void postTimeSlip(int /*left*/, int /*right*/) {}
    virtual void writeKasScreen() {}                          // the pane snapshot
    virtual void swapSides() {}                               // cmdChalSwapSides_Click
    virtual void updateChallenge() {}                         // UpdateChallenge (0): the pairing decided
    virtual void redLitInLadder(int /*pane*/) {}             // a top pane red-lit while a ladder is loaded
    virtual void runFileProblem(const QString &) {}           // the run file could not be written
    // The state of storing while the server is away ("server away, N times
    // waiting"), and when it is back.
    virtual void showStoreStatus(const QString &) {}
    // A word for the operator on the status line (a start the desk refused).
    virtual void notice(const QString &) {}
    // The drop-file line fed with feedLine(line, drop) was acted on: what it
    // started or stored is noted with it, or it changed nothing that a kill
    // keeps. waitsForServer: its runs are kept until the server answers;
    // the call comes again (false) once they are stored.
    virtual void dropLineActed(const DropLineKey &, bool /*waitsForServer*/) {}
};

class TimerLoop {
public:
    TimerLoop(PaneModel &panes, const KasSettings &settings, LoopHooks *hooks = nullptr);

    // The event the panes read indexes and bests from; none: no such texts.
    void setEvent(DbConnection *conn) { event_ = conn; }
    // Run storage (VmKasUpdateDB); none: runs are shown, not stored.
    void setStorage(LaneRunStorage *storage) { storage_ = storage; }
    // The run file; empty: none is written.
    void setRunFile(const QString &path, bool plain);
    // The folder of lDisplay.txt and rDisplay.txt.
    void setProgramFolder(const QString &folder) { programFolder_ = folder; }
    // The clock of the run time stamps (tests pass their own).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void setRaceAmericaCodes(const RaceAmericaCodes &codes) { codes_ = codes; }

    // The timer ports' bytes: the receive handler appends (FarmTek lane
    // letters already in); the simulated input and the replay replace.
    LaneReceiver &port(int index) { return ports_.at(index); }
    void receive(int index, const QByteArray &bytes);
    // The simulated input: one line, with the timer type's line end. A
    // drop-file line (`drop` not null) is noted as handed over with what it
    // starts or stores (the pane snapshot, the runs' transaction), and
    // reported acted on (LoopHooks::dropLineActed) by the tick that takes it.
    void feedLine(const QString &line, const DropLineKey &drop = {});
    // Port 0's buffer holds that drop-file line (the desk's input buffer
    // handed over with it): as for feedLine.
    void holdDropLine(const DropLineKey &drop);
    // The drop-file line the tick is acting on (null: none), for the
    // snapshot written meanwhile.
    const DropLineKey &dropLineInHand() const { return inHand_; }

    CarInput &input(int box) { return inputs_.at(box); }
    int carsOn(int lane) const { return carsOn_.at(lane); }
    void setCarsOn(int lane, int count) { carsOn_.at(lane) = count; }
    // The cars on course, as the pane snapshot keeps them and a desk started
    // again takes them back, so their finishes are taken.
    CarsOnCourse carsOnCourse() const { return {carsOn_, startCounters_}; }
    void setCarsOnCourse(const CarsOnCourse &c)
    {
        carsOn_ = c.count;
        startCounters_ = c.startCounters;
    }

    // One tick. While the server is away it also asks, once a probe
    // interval, whether it answers again, and then stores the waiting runs.
    void tick();

    // The server is away: the finished runs are kept, in the order they
    // came, and stored once it answers (a desk connection that does not
    // wait for a lost server, DbConnection::setWaitForLostServer).
    bool serverAway() const { return away_; }
    int timesWaiting() const;
    void setServerProbeInterval(int ms) { probeIntervalMs_ = ms; }

    // StartCarOnPane from the lane's input box (Drop, Drop Names): the car
    // on the lane's top pane with its clock started `offset` seconds ago.
    void startCar(int lane, double offset = 0);
    // The waiting car of NEXT box `box` (2 or 3) moved up into box `box` - 2,
    // name and car labels with it, and box `box` emptied; nothing when it is
    // empty.
    void MoveInputToNextStart(int box);
    // TakeCarFromGridList through the window.
    CarInput takeCarFromGrid(int lane) { return hooks_->takeCarFromGrid(lane); }
    // WriteDATFile: the run file line of a pane with its time stamp.
    void WriteDATFile(int pane, const QString &stamp) { writeRunLine(pane, stamp); }

    // The run time stamp of a moment: "mm/dd/yyyy  HH:MM:SS".
    static QString RunTimeStamp(const QDateTime &moment);

private:
    void handle(const LaneEvent &e);
    void raceAmericaStart(const LaneEvent &e);
    void raceAmericaFinish(const LaneEvent &e);
    void laneStart(const LaneEvent &e);
    void laneFinish(const LaneEvent &e);
    void markRedLight(int lane);
    void showRt(int pane, qint64 rtMs, bool colour);
    void sendDisplays();
    void showIndexedTime(int pane);
    void showImprovement(int pane);
    // The finished panes' runs: a pair in one transaction.
    void store(const std::vector<int> &panes, const QString &stamp);
    // The pane the lane's next finish is shown on (its oldest car on course
    // of at most three), for a lane with a car on course.
    int finishPane(int lane) const;
    // The cars that finish next on each lane, read ahead while they run
    // (LaneRunStorage::readAhead).
    void readAheadFinishers();
    std::vector<LaneStoreResult> storeRuns(const std::vector<LaneRunInput> &runs,
                                           const LaneRunStorage::AlsoStored &also = {});
    // Whether runs of the drop-file line wait for the server.
    bool waitsForServer(const DropLineKey &drop) const;
    static bool serverAwayIn(const std::vector<LaneStoreResult> &results);
    // The runs of one finish kept while the server is away.
    void keepForServer(const std::vector<LaneRunInput> &runs, const std::vector<int> &panes);
    void storeAwaiting();
    // A store's outcome on its pane: the run mark, or why it was refused.
    void showStoreResult(int pane, const LaneStoreResult &result);
    // A run stored after the server came back: its outcome on the pane that
    // still shows it.
    void markStored(const LaneRunInput &run, const LaneStoreResult &result);
    void writeRunLine(int pane, const QString &stamp);
    QString carOf(int pane, const char *side) const;
    void log(const QString &text) { hooks_->logTree(text); }

    PaneModel &panes_;
    const KasSettings &settings_;
    LoopHooks *hooks_;
    LoopHooks noHooks_;
    LaneRunStorage *storage_ = nullptr;
    DbConnection *event_ = nullptr;
    QString runFile_;
    bool plainRunFile_ = true;
    QString programFolder_;
    std::function<QDateTime()> clock_;
    RaceAmericaCodes codes_;
    std::array<LaneReceiver, 2> ports_;
    std::array<CarInput, 4> inputs_;
    std::array<int, 2> carsOn_{0, 0};
    // DDI, RaceBox: the start counters of each lane's cars on course, oldest first.
    std::array<QList<qint64>, 2> startCounters_;
    // While the server is away: each finish's runs, in the order they came.
    bool away_ = false;
    std::vector<std::vector<LaneRunInput>> awaiting_;
    ServerProbe probe_;
    QElapsedTimer probeClock_;
    int probeIntervalMs_ = 1000;
    DropLineKey fed_;    // the drop-file line in port 0's buffer, not yet taken
    DropLineKey inHand_; // the one the tick is acting on
};

} // namespace vm::twolane
