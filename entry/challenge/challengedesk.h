#pragma once
// The timing desk's challenge mode without its window: the bracket board of
// the loaded challenge (71 slot captions and colours), the two pairing panes
// (every label by its control name, the run list of each side), the desk
// state (ChallengeType, ChallengeName, CurrentChalSlot, ChalWinnerSlot) and
// every operation on them: starting and leaving a challenge, choosing a
// pairing, posting times, cones, DNF and red light, the standing and the
// decision, advancing winners and runoff losers and writing the Challenge
// rows. The window (entry/desk) draws this state and forwards clicks here;
// the timer link hands finished times in through PostChalPaneTime.
//
// Runs are kept as raw time plus cones (ChalRun); everything a run list line
// shows, the best time, the margin and the lead are derived from that, in
// whole milliseconds, so a car's cones are counted once and two equal
// margins are exactly equal. A decision is idempotent per pairing: deciding
// the same pairing again rewrites the same slot and rows, never a second
// runoff seat.
//
// Names: one operation often has two names (the desk's two descriptions of
// this mode name it differently); both are given, the second calls the
// first:
//   ShowChalLead = ShowChalPairStanding, ApplyChalCone = AdjustChalRunCones,
//   LoadChallengeBracket = LoadChallengeBoard, ResetChalPanes =
//   ResetChallengePanes, ChalWinnerSlot = NextChalSlot, ChallengeName =
//   ChallengeTypeText.

#include "bracket/bracketdesk.h"
#include "results/bracketengine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace vm {

class DbConnection;

// Colours as the window keeps them (24-bit, red in the low byte; the
// button face is the system colour's code).
namespace ChalColor {
inline constexpr qint32 kButtonFace = qint32(0x8000000F);
inline constexpr qint32 kGreen = 0x00FF00;      // 65280: the winner
inline constexpr qint32 kYellow = 0x00FFFF;     // 65535: marked run, equal margins, saved round
inline constexpr qint32 kCyan = 0xFFFF00;       // 16776960: the leader
inline constexpr qint32 kSingleCar = 8438015;   // #FFC080: pane 0 in one-car-at-a-time mode
} // namespace ChalColor

inline constexpr int kChalSlots = 71;
inline constexpr qint64 kChalDnfMs = 666000;   // a run that did not finish
inline constexpr qint64 kChalNoRunMs = 999000; // no run

// One run of a side: round 'A' (first run) or 'B' (second run), the raw
// time (none: no time), the cones on it, whether it did not finish, and the
// difference to the dial-in it was posted with.
struct ChalRun {
    QChar round = QLatin1Char('A');
    std::optional<qint64> rawMs;
    int cones = 0;
    bool dnf = false;
    qint64 diffMs = 0;
    bool operator==(const ChalRun &) const = default;
};

// ChalRunEntry: the run list line of a run, "f0|round|f2|time|cones":
// f0 the score (corrected time minus the dial-in; 666 a DNF, 999 no time),
// f2 the difference to the dial-in when it was posted, the raw time, the
// cone count.
QString ChalRunEntry(const ChalRun &run, qint64 dialInMs, double conePenalty);

// One result pane, by the controls' names.
struct ChalPane {
    QString lbCarNo, lbClass, lbName, lbCar;
    QString lbDialIn;      // "DialIn" once a car is loaded
    QString lbChalDialin;  // the dial-in ("00.000")
    QString lbTime, lbRT;  // first and second run (or "WINNER", "TIE", "DNF")
    QString lbTimeToRun, lbTimeStamp, lbBestRaw, lbBreakout, lbZdxIndex, lbOzmChalInFrom;
    bool lbBreakoutVisible = false;
    qint32 resultsFrame = ChalColor::kButtonFace;
    qint32 lbTimeBack = ChalColor::kButtonFace, lbRTBack = ChalColor::kButtonFace;
    bool ckDNF = false, ckRL = false;
    bool ckDNFVisible = false, cmdChalConeVisible = false;
    QString cmdChalConeTag = QStringLiteral("0"); // cone count of a non-series pairing
    std::vector<ChalRun> runs;                    // lstOzmChalRuns, in list order
    bool lstOzmChalRunsVisible = false;
    bool operator==(const ChalPane &) const = default;
};

// The open event and the installation as the challenge mode reads them
// (Event_Type, the MIRB edition, the cone penalty, TimerInterval restored
// on exit).
using ChalDeskSettings = BracketDeskSettings;

// What the challenge mode asks of the desk around it.
class ChallengeDeskHooks {
public:
    virtual ~ChallengeDeskHooks() = default;
    virtual void message(const QString &) {}               // OK message box
    virtual bool confirm(const QString &) { return false; } // Yes/No; true for Yes
    virtual void stopCarClock(int /*side*/) {}               // car clock of a pane stopped
    virtual bool carOnCourse(int /*side*/) const { return false; }
    // mnuRestoreRound_Click: the saved round of the pairing just chosen
    // (the saved rounds' own code); mnuSaveRound_Click likewise.
    virtual void restoreRound() {}
    virtual void saveRound() {}
    // JACTimer: a time typed in a manual time box as a finished time.
    virtual void takeTime(const QString & /*text*/) {}
    // The main tick's interval in ms (3 while a challenge runs).
    virtual void setTickInterval(int /*ms*/) {}
    // The current date and time, "MM/dd/yyyy HH:mm:ss" (tests pass a fixed one).
    virtual QString timeStamp() const;
};

// The bracket's slot operations (setEvent, PopulateChalEntry,
// AddChalWinSeed, AddLoserToRunoff, the slot menu, UpdateChallenge,
// cmdExitChallenge) are the shared BracketDesk's; this desk gives it its
// rules.
class ChallengeDesk : public QObject, public BracketDesk {
    Q_OBJECT
public:
    explicit ChallengeDesk(ChallengeDeskHooks *hooks = nullptr, QObject *parent = nullptr);

    // ---- Desk state ----
    int ChallengeType() const { return mode_; }
    QString ChallengeName() const { return type_; }
    QString ChallengeTypeText() const { return type_; }
    int CurrentChalSlot() const { return currentPair_; }
    int ChalWinnerSlot() const { return winnerSlot_; }
    int NextChalSlot() const { return winnerSlot_; }
    void setCurrentChalSlot(int slot) { currentPair_ = slot; } // right-click on a slot

    // ---- Board ----
    int bracketSize() const { return size_; }        // 32, 16, 8, 4 or 2
    bool slotExists(int slot) const;                 // label created by the load
    QString slotCaption(int slot) const;             // ChalEntry(slot)
    qint32 slotColor(int slot) const;
    bool runoffShown() const { return runoff_; }     // "3rd Place Runoff"
    QString tmpChalEntry() const { return tmpEntry_; }

    // ---- Panes and frame labels ----
    const ChalPane &pane(int side) const { return panes_.at(std::size_t(side)); }
    QString lbChalRound() const { return round_; }
    QString lbChalMsg() const { return msg_; }
    bool lbChalMsgVisible() const { return msgShown_; }
    QString lbTimeToRun2() const { return timeToRun2_; }
    QString lbTimeToRun3() const { return timeToRun3_; }
    QString lbTimeStamp2() const { return timeStamp2_; }
    QString lbSuperChalHeat() const { return heatLabel_; }
    bool cmdOneCarAtATimeEnabled() const { return oneCarEnabled_; }
    // The run list lines of a side, as lstOzmChalRuns shows them.
    QStringList lstOzmChalRuns(int side) const;
    bool active() const { return mode_ != 0; }
    // The pairing on the panes has its winner (or a bye moved on): a further
    // finish is not its own until another pairing is loaded.
    bool pairingDecided() const { return decided_; }

    // ---- Starting and leaving ----
    // The heat of the heat label: the whole number after "Heat:" (two
    // digits read whole).
    int heatNumber() const;
    // Heat label setter (the window's heat spinner writes through it).
    void setHeatLabel(const QString &text) { heatLabel_ = text; emit boardChanged(); }
    // UpDownSuperChalHeat: +1 (up, while below the highest Class_Run_Heat)
    // or -1 (down, while above 1).
    void UpDownSuperChalHeat(int step);
    // The shortcut captions of the challenge frame: "TopDog Heat k" and
    // "Under Dog Heat k" per run heat (MIRB: the first class of each heat,
    // no Under Dog row).
    QStringList superShortcutCaptions() const;
    QStringList clubShortcutCaptions() const;
    // cmdChallenge: start challenge button i (1..9).
    void cmdChallenge(int index);
    // cmdSuperChallengeShortcut / cmdClubChallengeShortcut (k from 1).
    void cmdSuperChallengeShortcut(int k);
    void cmdClubChallengeShortcut(int k);

    // ---- Board loading and slots ----
    void LoadChallengeBracket();
    void LoadChallengeBoard() { LoadChallengeBracket(); }
    // The board text of the loaded type ("SUPER3", "LADIES"; type 5 gives
    // the SUPER2 rows).
    QString boardText() const;
    static int GetMatchChalIdx(int slot);
    // Int(partner / 2) + 33, the slot menu's rule (NextSlotRule::PartnerHalf).
    static int GetNextSeedBracketIdx(int slot);
    // The slot a pair's winner moves into (65/66 -> 67, 69/70 -> 71).
    static int NextSlotOfPair(int slot);

    // ---- Slot menu ----
    // The dialog's values as this desk's window hands them over (the
    // shared desk's BracketSlotEdit in the window's order).
    struct SlotEdit {
        int slot = 0;
        QString carInput, dialIn, name, carDesc;
        static SlotEdit of(const BracketSlotEdit &e) { return {e.slot, e.carText, e.dialIn, e.name, e.carDesc}; }
        BracketSlotEdit bracketEdit() const { return {slot, carInput, name, dialIn, carDesc}; }
    };
    // mnuChalChange: the dialog's opening values for the slot; applySlotEdit
    // (DlgChalEdit's OK): stores what was typed, false when the dialog stays
    // open (a car without a dial-in). Both in this desk's SlotEdit; Clear
    // and Advance are the shared desk's.
    SlotEdit mnuChalChange(int slot) { return SlotEdit::of(slotEditOpening(slot)); }
    bool applySlotEdit(const SlotEdit &edit) { return slotEditTaken(edit.bracketEdit()); }

    // ---- Choosing a pairing, the panes ----
    void ChalEntry_DblClick(int slot);
    void ClearTimePane(int side);
    void ResetChalPanes();
    void ResetChallengePanes() { ResetChalPanes(); }
    void cmdResetPanes();
    static void SwapCaptions(QString &a, QString &b);
    void cmdSwap();
    void cmdOneCarAtATime();
    void lbDialIn_Click(int side);
    bool IsChalQuarterFinalSlot() const;
    int GetOzmChalRoundLookup() const;
    void setChalRound(const QString &stage) { round_ = stage; emit panesChanged(); }
    // A time label set as it is (a restored round puts the stored text on
    // the label before it goes to the intake).
    void setPaneTime(int side, const QString &text) { p(side).lbTime = text; emit panesChanged(); }
    void setPaneRT(int side, const QString &text) { p(side).lbRT = text; emit panesChanged(); }
    // A slot's back colour (a saved round's yellow, the button face).
    void setSlotColor(int slot, qint32 colour);

    // ---- Times ----
    // PostChalPaneTime: a finished time of that stage; the stage may move on.
    void PostChalPaneTime(int &stage, const QString &time);
    void RecordChalRun(int side, QChar round, qint64 diffMs, const QString &time);
    void ReverseChalRunList(int side);
    bool OzmReplaceChalListRuns(int side, const QString &former, const QString &now, const QString &carNo,
                                const QString &classDes);
    static qint64 GetChalRawTime(const QString &text, double conePenalty);
    static int GetChalConeCount(const QString &text);
    qint64 GetChalBestTime(int side) const;   // ms; 666000 DNF, 999000 none
    qint64 GetChalBestMargin(int side) const; // ms
    void SetChalPaneColor(int side, qint32 color);

    // ---- Standing and decision ----
    void ShowChalLead(int &stage);
    void ShowChalPairStanding(int &stage) { ShowChalLead(stage); }
    // outcome 0 left wins, 1 right wins, else a tie; margin in ms (666000 a DNF win).
    void DecideChalPairing(int outcome, qint64 marginMs);
    qint64 GetChalNextDialIn(int side) const;

    // ---- Operator actions on a pane ----
    void ApplyChalCone(int side, int button);
    void AdjustChalRunCones(int side, int button) { ApplyChalCone(side, button); }
    void cmdChalCone_MouseUp(int side, int button);
    void ckDNF_Click(int side, bool ticked);
    void ckRL_Click(int side, bool ticked);
    // A click (run mark) and a double-click (manual box: the Tag it opens
    // with, "1" or "2"; empty when it does not open) on lbTime / lbRT.
    void lbTime_Click(int side);
    void lbRT_Click(int side);
    QString lbTime_DblClick(int side);
    QString lbRT_DblClick(int side);
    // tbChalManual_KeyUp with Enter: the typed text for the run of `tag`.
    void tbChalManual_KeyUp(int side, const QString &tag, const QString &text);
    // The manual box's character filter: false refuses the key.
    static bool tbChalManualKeyAllowed(const QString &boxText, QChar key);

    // ---- Class lookups ----
    QString GetFirstClassOfHeat(int heat) const;
    int GetRunHeatOfClass(const QString &classDes) const;
    int highestRunHeat() const;

    // UpdateChallenge (the shared desk's): the pairing decided again after
    // a cone (both cars have run). ShowChalBreakout: the side's breakout
    // label.
    void ShowChalBreakout(int side);
    // The slot whose car a pane shows (Swap Pair exchanges them).
    int paneSlot(int side) const { return paneSlot_.at(std::size_t(side)); }
    // A run's time label: "45.100", "47.123+2" (the cones' seconds in), "DNF".
    QString runLabel(const ChalRun &run) const;
    // The cone penalty in seconds: the event's in a match series, else 2.
    double conePenalty() const;

signals:
    void boardChanged();  // captions, colours, board load or exit
    void panesChanged();  // any pane or frame label
    void challengeChanged(); // started or left

private:
    struct Seat {
        QString carNo, classDes, name;
        double dialIn = 0;
    };
    ChalPane &p(int side) { return panes_.at(std::size_t(side)); }
    qint64 dialInMs(int side) const;
    void cmdExitChallengeBoardOnly();

    // The shared desk's hooks: this desk's rules.
    void eventSet() override;
    void showMessage(const QString &text) override { hooks_->message(text); }
    bool confirm(const QString &text) override { return hooks_->confirm(text); }
    void seatShown(int slot) override;
    db::BracketSeatStoring seedStoring(const BracketSeat &seat, const QString &type) override;
    bool losersGoToRunoff() const override;
    QStringList pairingCars(int slot) const override;
    void splitCar(const QString &text, BracketCarText use, QString *carNo, QString *classDes) const override;
    void nameOfEntry(const QString &entry, QString *name, QString *carDesc) override;
    void nameOfCar(const QString &carNo, const QString &classDes, QString *name, QString *carDesc) override;
    void showPaneCar(int side, const BracketPaneCar &car, const QStringList &words) override;
    void captionCleared(int slot) override;
    void slotCleared(int slot, bool removed) override;
    void decidePairing(int round) override;
    void challengeLeft() override;
    ChalRun *runOf(int side, QChar round);
    const ChalRun *runOf(int side, QChar round) const;
    qint64 marginOf(int side) const;
    qint64 leadEntryMs(int side, int stage) const;
    double indexOf(int side) const;
    bool pairingComplete(int stage) const;
    void seatWinner(int side, double dialIn);
    void seatWinnerKeepingLast(int side, double dialIn);
    void storeTimes();
    void postChallengeNotice(const QString &carNo);
    void markLoserRow(int side, const QString &mark);
    void decideByMarks(bool redLight);
    void dnfToggleTwoRun(int side);
    void undoDecision(bool redLight);
    void removeWinnerRow();
    bool hasTime(int side) const;

    ChallengeDeskHooks *hooks_;
    ChallengeDeskHooks noHooks_;

    int winnerSlot_ = 33;
    int size_ = 8;
    bool runoff_ = true;
    std::array<qint32, kChalSlots + 1> colors_{};
    QString tmpEntry_;
    std::array<ChalPane, 2> panes_{};
    QString round_ = QStringLiteral("0");
    QString msg_;
    bool msgShown_ = false;
    QString timeToRun2_, timeToRun3_, timeStamp2_;
    QString heatLabel_ = QStringLiteral("Heat:1");
    bool oneCarEnabled_ = false;
    std::array<int, 2> paneSlot_{1, 2};
    std::optional<Seat> lastWinner_; // the last timed decision's winner
};

} // namespace vm
