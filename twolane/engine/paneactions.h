#pragma once
// What the timing desk does by hand on the result panes: cones given and
// taken, DNF set and cleared, the red-light decision from a reaction time,
// times stopped, cars dropped onto the lanes, End Finish, Pause and the car
// corrections from the pane labels.
//
// Outside a ladder a pane keeps its raw time with the cone count on a second
// line ("45.123\r\n+2"), and a change to a stored run (the pane's mark "3L")
// stores that run again through the lane run storage. While a ladder is
// loaded the pane shows the corrected time, nothing is stored here, and the
// pairing is decided again through the ladder (PaneLadder).
//
// A car label clicked once never applies a correction: only Enter in the
// pane's override box does (ChangeRunningCarClass), so a correction typed
// long ago cannot be re-applied to a later car by a stray click.

#include "kassettings.h"
#include "lanestorage.h"
#include "panemodel.h"
#include "panetime.h"
#include "redlight.h"

#include <QString>

#include <functional>

namespace vm::twolane {

class TimerLoop;

// What the pane marks ask of a loaded ladder.
class PaneLadder {
public:
    virtual ~PaneLadder() = default;
    // UpdateChallenge with round 1 or 2: the pairing decided again.
    virtual void updateChallenge(int round) = 0;
    // The car of top pane 0 or 1 into the pairing's next-round slot
    // (PopulateChalEntry, then AddChalWinSeed); clearFollowing: the slot
    // after that one emptied first (when it exists and is below 67).
    virtual void advanceCar(int pane, bool clearFollowing) = 0;
    // "BYE" into the next-round slot: stored as a bye row, or only shown.
    virtual void advanceBye(bool stored) = 0;
    // The only DNF cleared: the next-round slot shows the last decision again.
    virtual void restoreDecision() = 0;
    // ChalTime1 (round 1) or ChalTime2 (round 2) of a slot becomes "DNF".
    virtual void recordDnf(int slot, int round) = 0;
    // CurrentPairSlot: the first, odd slot of the running pairing.
    virtual int currentPairSlot() const = 0;
    // The round the top panes run (1 or 2), and the note that a red light
    // at the start decides it (its result texts then do not make it round 2).
    virtual int runningRound() const = 0;
    virtual void noteRedLightAtStart() = 0;
};

// The questions and window services the actions use. Defaults: Yes, nothing.
struct PaneActionHooks {
    std::function<void(const QString &)> logTree;
    std::function<void()> pump;                      // pending window events once
    std::function<void()> writeKasScreen;            // the pane snapshot
    std::function<void(int)> focusInput;             // the focus to a car input box
    std::function<void(int)> highlight;              // HighlightCarInput
    std::function<bool(const QString &)> ask;        // a Yes/No question
    std::function<bool()> windowShown;               // false during the start-up restore
    std::function<void()> clearTree;                 // cmdClearTree
    std::function<bool(const QByteArray &)> sendTimer; // the timer port; false when it is not open
    std::function<bool()> timerPortShown;            // lbPortNum shows a port
    std::function<void(const QString &)> serialLog;  // XLConnect.log
    std::function<void(const QString &)> feedSimulated; // cmdFakeCom with a line
    std::function<void(int pane)> showOverrideBox;   // tbCarOverride shown over number and class
};

// StopTime's mode.
enum class StopMode { One, Both };

class PaneActions {
public:
    PaneActions(PaneModel &panes, const KasSettings &settings, TimerLoop &loop, PaneActionHooks hooks = {});

    void setStorage(LaneRunStorage *storage) { storage_ = storage; }
    void setConePenalty(double seconds) { conePenalty_ = seconds; }
    void setLadder(PaneLadder *ladder) { ladder_ = ladder; }
    void setSendTreeCommands(std::function<bool()> ticked) { sendTree_ = std::move(ticked); }
    bool paused() const { return paused_; }

    // cmdCone MouseUp: button 1 (left) adds a cone, any other takes one.
    void ChangePaneCones(int pane, int button);
    // cmdOC MouseUp: button 1 (left) adds an off-course, any other takes
    // one; the pane's stored run is stored again.
    void ChangePaneOC(int pane, int button);
    // ckDNF Click with the box's new value.
    void ckDNFClick(int pane, bool ticked);
    // MarkRedLight: the red-light decision of a top pane from its RT; in a
    // ladder the other car advances (or a bye when both red-lit).
    void MarkRedLight(int pane, const QString &subZeroRT = QString());
    // The ladder's part of a red light the timer loop marked on a top pane.
    void redLitInLadder(int pane) { ladderRedLight(pane); }
    // UpdateCombTimeFromVmKas mode 1: the pane's stored run stored again.
    void storeAgain(int pane);

    // StopTime: pane n ("ONE") or both panes of row n ("BOTH").
    void StopTime(int n, StopMode mode);
    // lbTime DblClick (FarmTek: the override box instead).
    void lbTimeDblClick(int pane);
    // cmdTimeLabel Click / lbTimeLabel DblClick of a row.
    void timeLabel(int row, bool moveFocus);
    // cmdDrop Click of a lane.
    void cmdDrop(int lane);
    // cmdDropNames Click.
    void cmdDropNames();
    // cmdStop Click (End Finish).
    void cmdStop();
    // ckPause Click with the box's new value.
    void ckPause(bool ticked);

    // The pane labels: lbCar Click / lbCarNo Click (logged, nothing applied),
    // lbCarNo DblClick / lbClass DblClick (the override box shown).
    void carLabelClick(int pane, bool carNumber);
    void carLabelDblClick(int pane, bool carNumber);

private:
    // End Finish with RaceAmerica: every clock still running stops, and no
    // car stays on course in either lane.
    void endCarsOnCourse();

    void log(const QString &text) const;
    QString carOf(int pane) const;
    // A new penalty line on an unladdered pane: the time and lbCones set,
    // the stored run stored again, the snapshot written, the focus to the
    // LEFT car input.
    void changePenalties(int pane, const PaneClock &time);
    // The pane's time with these counts on the line below it.
    static PaneClock withPenalties(const PaneClock &time, int cones, int offCourse);
    void ladderDnf(int pane, bool ticked);
    void ladderRedLight(int pane);
    void leadOrNormal(int pane);

    PaneModel &panes_;
    const KasSettings &settings_;
    TimerLoop &loop_;
    PaneActionHooks hooks_;
    LaneRunStorage *storage_ = nullptr;
    PaneLadder *ladder_ = nullptr;
    std::function<bool()> sendTree_;
    double conePenalty_ = 2.0;
    bool paused_ = false;
};

} // namespace vm::twolane
