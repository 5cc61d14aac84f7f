#pragma once
// The challenge mode as the desk runs it: the bracket board and panes
// (ChallengeDesk), the saved rounds, and the time intake of challenge mode.
//
// Every finished time (timer, drop file, manual boxes, test tools, a
// restored round) passes the desk's JACTimer; while a challenge runs that
// hands it here instead of to the finish list. The stage label lbChalRound
// says which label of the pairing the time fills: below 2 the left car's
// time, 2 the right car's, 3 and 4 the second times of the two-run format.
// The time is posted to that stage (PostChalPaneTime: the label, the run
// list, the standing and, once the pairing is complete, its decision, the
// Challenge rows and the bracket's "PrintChallenge" notice), and the stage
// label takes the next stage (GetOzmChalRoundLookup). In a quarter-final
// pairing the round is saved as soon as the right car's time is in. Nothing
// of a pairing goes to the finish list or to CombTimes.
//
// The start tree's reaction times in challenge mode (type 7 and above) and
// the panes' running clocks of a match-series event are shown beside the
// panes; they are kept here, not in the pairing's time labels, so that they
// are never taken for a run.

#include "savedround.h"

#include "challenge/challengedesk.h"
#include "recording/runrecorder.h"
#include "timerlink/deskhooks.h"
#include "timerlink/timerlink.h"

#include <QString>
#include <array>
#include <memory>

namespace vm {

class DeskChallenge : public ChallengeDeskHooks, public SavedRoundDesk {
public:
    // The desk's connection and settings, its intake (the recorder), its
    // timer link (tick and car clocks) and the desk's hooks (the serial
    // display, the clock board).
    DeskChallenge(DbConnection &conn, const ChalDeskSettings &settings, RunRecorder &recorder, TimerLink &timing,
                  RecorderHooks &recorderHooks, DeskWindowHooks &windowHooks);

    ChallengeDesk &challenge() { return chal_; }
    const ChallengeDesk &challenge() const { return chal_; }
    SavedRounds &savedRounds() { return rounds_; }

    // JACTimer while a challenge runs: the text of one finished time.
    void takeChallengeTime(const QString &text);

    // The timer link's view of a pane, and what it writes beside it.
    ChallengePaneView paneView(int side) const;
    void setTreeReaction(int side, const QString &text);
    void setPaneClock(int side, const QString &text);
    QString treeReaction(int side) const { return reaction_.at(std::size_t(side & 1)); }
    QString paneClock(int side) const { return clock_.at(std::size_t(side & 1)); }

    // ---- ChallengeDeskHooks
    void message(const QString &text) override;
    bool confirm(const QString &text) override;
    void stopCarClock(int side) override;
    bool carOnCourse(int side) const override;
    void restoreRound() override;
    void saveRound() override;
    void takeTime(const QString &text) override;
    void setTickInterval(int ms) override;

    // ---- SavedRoundDesk
    QString challengeTypeText() const override { return chal_.ChallengeTypeText(); }
    int currentChalSlot() const override { return chal_.CurrentChalSlot(); }
    QString paneTime(int pane) const override { return chal_.pane(pane).lbTime; }
    QString paneRT(int pane) const override { return chal_.pane(pane).lbRT; }
    void setPaneTime(int pane, const QString &text) override { chal_.setPaneTime(pane, text); }
    void setPaneRT(int pane, const QString &text) override { chal_.setPaneRT(pane, text); }
    QString firstChalRun(int pane) const override;
    QString chalRound() const override { return chal_.lbChalRound(); }
    void setChalRound(const QString &stage) override { chal_.setChalRound(stage); }
    void setSlotColour(int slot, qint32 colour) override { chal_.setSlotColor(slot, colour); }
    void JACTimer(const QString &text) override;

private:
    RunRecorder &recorder_;
    TimerLink &timing_;
    RecorderHooks &recorderHooks_;
    DeskWindowHooks &windowHooks_;
    ChallengeDesk chal_;
    SavedRounds rounds_;
    std::array<QString, 2> reaction_, clock_;
};

} // namespace vm
