#pragma once
// The challenge ladder of the two-lane desk without its window: the loaded
// ladder (mode, type, the running pairing's first slot and its winner's
// slot), the captions of its 71 slots, and every ladder action: loading a
// ladder type from table Challenge, placing a car into a slot (carried past
// a bye on screen, stored with its change notice), the pairing decision
// after each finish, the pairing controls (choose a pairing, Next Pair, the
// slot commands, Clear Challenge), Swap Sides, Same Car and leaving the
// ladder. The window (lanes/ladder) draws the slot captions at the places
// LadderLayout gives and forwards the operator's actions here.
//
// The pairing on the top panes is read from and written to the pane model:
// pane 0 the LEFT lane, pane 1 the RIGHT lane, panes 6 and 7 the round-1
// store, panes 2 to 5 the four runs of a same-car pairing. Times, dial-ins,
// margins and breakouts are worked out in whole milliseconds, so a margin
// of exactly 0 is exactly 0 and the new dial-in rounds its half
// milliseconds to the even neighbour without a binary fraction in the way.

#include "panemodel.h"

#include "bracket/bracketdesk.h"
#include "recording/announce.h"
#include "results/bracketboard.h"
#include "results/bracketengine.h"
#include "results/chalms.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vm {
class DbConnection;
}

namespace vm::twolane {

struct KasSettings;

inline constexpr int kLadderSlots = kBoardSlots;

// ChallengeMode: 0 no ladder, 1 LADIES, 2 BONUS, 3 SUPER.
enum class LadderKind { None = 0, Ladies = 1, Bonus = 2, Super = 3 };
// "LADIES", "BONUS", "SUPER"; empty for none.
QString LadderTypeText(int mode);

// A slot caption for a car: number and class run together, a blank, the
// name (at most 15 characters), a blank and the dial-in "00.000".
QString SlotCaption(const QString &carNo, const QString &classDes, const QString &name, double dialIn);

// Times, dial-ins and margins in whole milliseconds: ValueMs, StrictMs and
// FormatMs of results/chalms.h, shared with the one-car desk.

// What the ladder asks of the desk and its window.
class LadderHooks {
public:
    virtual ~LadderHooks() = default;
    virtual void logTree(const QString &) {}
    // A message box with an OK button.
    virtual void message(const QString &) {}
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString &) { return false; }
    // The Enter key in car box 0 (LEFT) or 1 (RIGHT) holding `text`: the
    // box's text, name and car afterwards.
    virtual void enterCarBox(int /*box*/, const QString &/*text*/, QString *name, QString *car)
    {
        name->clear();
        car->clear();
    }
    // GetNameAndCar for a slot's first word.
    virtual void nameAndCar(const QString & /*entry*/, QString *name, QString *car)
    {
        name->clear();
        car->clear();
    }
    // The lane display's text (SendToTimerDisplay).
    virtual void sendToDisplay(int /*lane*/, const QString &) {}
    // WriteDATFile(lane, 1, stamp) of a same-car result.
    virtual void writeRunLine(int /*lane*/, const QString & /*stamp*/) {}
    // The current date and time as the run file stamps it.
    virtual QString timeStamp() { return QString(); }
    // Reset All without Shift (Exit Challenge).
    virtual void resetAll() {}
    // The ladder was loaded or left, or its captions changed.
    virtual void ladderChanged() {}
    // A word for the operator's status line.
    virtual void notice(const QString & /*text*/) {}
};

// What the edit dialog hands back (DlgChalEdit's OK): the shared desk's.
using SlotEdit = BracketSlotEdit;

// What the manual entry dialog hands back (DlgChalManual's OK), per lane.
struct ManualLane {
    QString dialIn, time, rt, cones;
    QString car, name, carDesc; // shown only: "number class", the driver, the car
};

// The ladder's slot operations (setEvent with the event's cone penalty,
// PopulateChalEntry, AddChalWinSeed, AddLoserToRunoff, the slot menu,
// UpdateChallenge, cmdExitChallenge) are the shared BracketDesk's; this
// class gives it the ladder's rules.
class ChallengeLadder : public BracketDesk {
public:
    ChallengeLadder(PaneModel &panes, const KasSettings &settings, LadderHooks *hooks = nullptr);

    // ---- State ----
    int mode() const { return mode_; }                  // ChallengeMode
    QString type() const { return type_; }              // ChallengeType
    bool loaded() const { return mode_ != 0; }
    int currentPairSlot() const { return currentPair_; } // CurrentPairSlot
    int nextRoundSlot() const { return nextRound_; }     // NextRoundSlot
    int size() const { return size_; }
    const LadderLayout &layout() const { return layout_; }
    QString caption(int slot) const;                    // ChalEntry(slot)
    qint32 slotBackColor(int slot) const;
    QString savedWinner() const { return tmpEntry_; }   // tmpChalEntry
    QString message() const { return chalMsg_; }        // lbChalMsg
    bool sameCar() const { return sameCar_; }           // ckChalSameCar
    QString sameCarTotal(int k) const { return sameCarTotals_.at(std::size_t(k)); } // lbChalSameCar

    // ---- Slots ----
    // PopulateChalEntry, AddChalWinSeed (the slot's row stored under the
    // ladder type of its mode and, with "Live Challenge Update", announced)
    // and AddLoserToRunoff (the loser of a pairing from slot 57 up into the
    // runoff slot holding one of its cars, else into the first empty of 65
    // and 66) are the shared desk's.

    // ---- Loading and leaving ----
    // cmdLoadChallenge(index): the ladder of that type read and drawn.
    // False when its rows cannot be read (reported; nothing loaded).
    // cmdExitChallenge is the shared desk's.
    bool cmdLoadChallenge(int index);

    // ---- Pairing controls ----
    // ChalEntry DblClick: the pairing of the slot onto the top panes.
    void ChalEntryDblClick(int slot);
    // cmdChalNextPair.
    void cmdChalNextPair();
    // The slot menu's commands (the shared desk's mnuChalChange,
    // mnuChalClear, mnuChalAdvance), chosen for `slot` (the menu dismissed
    // changes nothing); Shift+click runs the first. The edit dialog's OK
    // (applySlotEdit) is false when the slot is no ladder slot (reported)
    // or the row could not be stored.
    // The driver's name and car of an entry (GetNameAndCar).
    void lookUpCar(const QString &entry, QString *name, QString *car) { hooks_->nameAndCar(entry, name, car); }
    // The dial-in of a car in any ladder (the edit dialog's look-up).
    std::optional<double> dialInOf(const QString &carNo, const QString &classDes);
    // cmdClearChallenge.
    void cmdClearChallenge();

    // ---- Swap Sides, Same Car ----
    void cmdChalSwapSides();
    void ckChalSameCarClick(bool ticked);

    // ---- A DNF or red light on the top panes ----
    // The car of top pane 0 or 1 into NextRoundSlot; clearFollowing: the
    // slot after it emptied first (when it exists and is below 67).
    void advanceCar(int pane, bool clearFollowing);
    // "BYE" into NextRoundSlot: stored as a bye row, or only shown.
    void advanceBye(bool stored);
    // The only DNF cleared: NextRoundSlot shows the last decision again.
    void restoreDecision();
    // ChalTime1 (round 1) or ChalTime2 of a slot becomes "DNF".
    void recordDnf(int slot, int round);

    // ---- Decision ----
    // The round the top panes run, 1 or 2: the round a red light at the
    // start was decided in, else 1 while neither pane shows a result text.
    int runningRound() const;
    // A red light at the start is about to decide the pairing (its texts
    // would otherwise make the finish look like round 2).
    void noteRedLightAtStart();
    // UpdateChallenge(round) (the shared desk's): 0 judges the round by
    // runningRound().
    // ShowRunBreakout(pane).
    void ShowRunBreakout(int n);
    // The manual entry dialog's OK: both lanes onto the top panes, then the
    // decision of round 1 or 2.
    void applyManualEntry(const std::array<ManualLane, 2> &lanes, int round);
    // The manual entry dialog's opening values of a lane.
    ManualLane manualLane(int lane) const;

private:
    // The shared desk's hooks: the ladder's rules.
    void showMessage(const QString &text) override { hooks_->message(text); }
    bool confirm(const QString &text) override { return hooks_->confirm(text); }
    void notice(const QString &text) override { hooks_->notice(text); }
    void seatShown(int slot) override;
    QString seedType(int mode) const override { return LadderTypeText(mode); }
    db::BracketSeatStoring seedStoring(const BracketSeat &seat, const QString &type) override;
    void seedStored(bool committed) override;
    void splitCar(const QString &text, BracketCarText use, QString *carNo, QString *classDes) const override;
    void nameOfEntry(const QString &entry, QString *name, QString *carDesc) override;
    void nameOfCar(const QString &carNo, const QString &classDes, QString *name, QString *carDesc) override;
    void showPaneCar(int pane, const BracketPaneCar &car, const QStringList &words) override;
    void slotCleared(int slot, bool removed) override;
    bool takeCarOut(const SlotEdit &edit) override;
    void decidePairing(int round) override;
    void challengeLeaving() override;
    void challengeLeft() override;

    void choosePairing(int slot);
    void recordRound(int round, const std::vector<std::pair<int, int>> &slotPanes);
    // The steps of UpdateChallenge: the panes' plain colours, then the
    // decision of the round the panes ran.
    void resetPaneColours();
    void decideRound1(int pair);
    // Round 1 without a red light: the breakouts and which car leads.
    void showRound1Lead();
    void decideRound2(int pair);
    // Round 2's breakouts of both runs, shown on the panes: the summed ones.
    std::array<qint64, 2> round2Breakouts();
    bool sameCarRound1(qint64 l);
    // True when the call ends; otherwise *s is the pairing margin.
    bool sameCarRound2(qint64 r, qint64 *s, qint64 *bw, int *winnerSlotOffset);
    void placeWinner(int w, qint64 bw);
    void clearPairingPanes();
    void log(const QString &t) { hooks_->logTree(t); }

    PaneModel &panes_;
    const KasSettings &kas_;
    LadderHooks *hooks_;
    LadderHooks noHooks_;
    StagedAnnounceFile seedNotice_; // the change notice of the seed being stored

    int nextRound_ = 33;
    int size_ = 0;
    LadderLayout layout_;
    std::array<qint32, kLadderSlots + 1> backs_{};
    QString tmpEntry_;
    QString chalMsg_;
    int redLightRound_ = 0; // the round a red light at the start decided; 0 none
    bool sameCar_ = false;
    std::array<QString, 2> sameCarTotals_{};
};

} // namespace vm::twolane
