#pragma once
// The bracket control both timing desks share: the one-car desk's challenge
// mode and the two-lane desk's ladder each run one bracket of table
// Challenge on a BracketBoard, and the slot operations on it are this one
// class: placing a car into a slot and storing it (PopulateChalEntry,
// AddChalWinSeed, AddLoserToRunoff), the slot menu (mnuChalChange,
// applySlotEdit, mnuChalClear, mnuChalAdvance), loading a pairing's car onto
// a pane (loadPane), deciding a pairing again (UpdateChallenge), leaving
// (cmdExitChallenge) and the open event (setEvent). Headless.
//
// A desk derives from it and keeps its window state and its own rules:
// what differs between the desks is either data (BracketDeskRules, given
// once by the desk, and BracketDeskSettings, given at setEvent) or one of
// the virtual hooks below (how a car text splits, how a car's name is
// looked up, what a pane shows, what a seed stores besides its row, what
// the desk redraws).

#include "db/stores/challenge/bracketseatstore.h"
#include "results/bracketengine.h"

#include <QString>
#include <QStringList>

namespace vm {

class DbConnection;

// The open event as the desks read it.
struct BracketDeskSettings {
    int eventType = 0;       // Event_Type; 5 a match series
    bool mirb = false;       // the MIRB edition
    double conePenalty = 2;  // Event_ConePenality (2 when not set)
    int timerInterval = 100; // the one-car desk's TimerInterval, restored on exit

    BracketDeskSettings() = default;
    // An event known by its cone penalty alone (the two-lane desk's).
    BracketDeskSettings(double conePenalty) : conePenalty(conePenalty) {}
};

// What the slot edit dialog opens with and hands back (DlgChalEdit).
struct BracketSlotEdit {
    int slot = 0;
    QString carText; // as typed: "12STH", "12 STH", "BYE" (any case) or empty
    QString name;    // the looked-up name
    QString dialIn;  // as typed
    QString carDesc; // the looked-up car (shown only)
};

// A pairing's car as loadPane reads it from the slot's caption: the first
// word split into number and class, the last word as the dial-in.
struct BracketPaneCar {
    QString carNo, classDes, dialIn;
};

// Which car text a desk splits into number and class (the one-car desk
// splits them differently).
enum class BracketCarText {
    PaneCaption, // a slot's caption loaded onto a pane
    SlotCaption, // a slot's caption moved on by the slot menu's Advance
    Typed        // a car typed into the slot edit dialog
};

// The desk's rules that are data, fixed for the desk.
struct BracketDeskRules {
    BracketRules board;
    // A slot command (Change, Clear, Advance) makes its slot the running
    // pairing's slot; Clear and Advance refuse a slot outside the board.
    bool slotCommandsChooseSlot = false;
    // Advance moves a car only into a slot on show.
    bool advanceOnlyToShownSlot = false;
    // The seat Advance moves on for a bye (number, class, name).
    BracketSeat advancedBye = BracketSeat::Bye();
    // The seat a "BYE" typed into the slot edit dialog stores.
    BracketSeat typedBye = BracketSeat::Bye();
    // A car typed without a dial-in keeps the dialog open.
    bool editNeedsDialIn = false;
    // The slot edit dialog's slot must be one of the board's; the message
    // when it is not (empty: any slot is taken).
    QString editSlotRefused;
    // A slot edit whose store failed keeps the dialog open.
    bool editFailureKeepsDialog = false;
    // A seed (AddChalWinSeed) needs both car number and class.
    bool seedNeedsCar = false;
    // What AddChalWinSeed answers without a connection (screen only).
    bool seedStoredWithoutConnection = false;
    // The message of a seed that cannot be stored (a failed store: a line
    // break and what went wrong follow), and what goes in front of what went
    // wrong in a failed store of Advance and the slot edit.
    QString seedStoreError, storeError;
    // The slot row's removal by Clear: in a unit of work, its failure said
    // with clearError in front (else one statement, what went wrong alone).
    bool clearInUnitOfWork = false;
    QString clearError;
    // Clear's read of the slot's row failing: the message (empty: what went
    // wrong).
    QString clearReadError;
    // Leaving forgets the runoff seats the pairings took, too.
    bool exitForgetsRunoffSeats = false;
    // A finish after the pairing has its winner is not judged (the notice
    // says so); a decision asked for a round (a cone, the manual entry)
    // still is.
    bool decidedPairingTakesNoFinish = false;
    QString decidedNotice;
};

class BracketDesk {
public:
    static constexpr int kSlots = 71;

    explicit BracketDesk(const BracketDeskRules &rules);
    virtual ~BracketDesk() = default;
    BracketDesk(const BracketDesk &) = delete;
    BracketDesk &operator=(const BracketDesk &) = delete;

    // The event's connection (none: screen only, nothing stored), settings,
    // and the folder of the announce record files (tmp/ of the data folder).
    void setEvent(DbConnection *conn, const BracketDeskSettings &settings, const QString &announceFolder);
    const BracketDeskSettings &settings() const { return settings_; }

    // PopulateChalEntry: the caption of a slot, carrying a car past a bye.
    // The name comes back cut to 15 characters.
    void PopulateChalEntry(int slot, const QString &carNo, const QString &classDes, QString &name, double dialIn);
    // AddChalWinSeed: the slot's row stored (under the bracket type of
    // `mode` by the desk's rule), with what the desk adds. A bye's class and
    // name come back "BYE" and its dial-in 0. False when nothing was stored
    // (reported).
    bool AddChalWinSeed(int mode, int slot, QString carNo, QString &classDes, QString &name, double &dialIn);
    // AddLoserToRunoff: the loser of the pairing of `slot` into the runoff
    // seat the board's rules give it, shown and stored.
    void AddLoserToRunoff(int slot, const QString &carNo, const QString &classDes, QString name, double dialIn);

    // The slot menu. mnuChalChange: the edit dialog's opening values.
    BracketSlotEdit mnuChalChange(int slot);
    // The edit dialog's OK: what was typed shown and stored. False when the
    // dialog stays open.
    bool applySlotEdit(const BracketSlotEdit &edit);
    void mnuChalClear(int slot);
    void mnuChalAdvance(int slot);

    // UpdateChallenge: the running pairing decided again (round 0: after a
    // finish, the desk judging the round; 1 or 2: that round).
    void UpdateChallenge(int round = 0);
    // cmdExitChallenge: the bracket left.
    void cmdExitChallenge();

protected:
    // mnuChalChange and applySlotEdit, for a desk whose window hands the
    // dialog's values over in a type of its own.
    BracketSlotEdit slotEditOpening(int slot) { return mnuChalChange(slot); }
    bool slotEditTaken(const BracketSlotEdit &edit) { return applySlotEdit(edit); }

    static bool ValidSlot(int slot) { return slot >= 1 && slot <= kSlots; }
    static QStringList Words(const QString &caption);
    // A slot's caption (empty outside the board).
    QString captionOf(int slot) const { return ValidSlot(slot) ? board_.text(slot) : QString(); }
    // setCaption: a slot's caption as it is (nothing outside the board).
    void setCaption(int slot, const QString &text);
    // loadPane: the car of `slot` onto pane `pane`.
    void loadPane(int pane, int slot);

    // ---- The desk's hooks ----
    virtual void eventSet() {}
    virtual void showMessage(const QString &text) = 0;
    virtual bool confirm(const QString &text) = 0;
    // A desk's word that is not a question (the decided pairing's notice).
    virtual void notice(const QString & /*text*/) {}
    // A seat placed into `slot` by PopulateChalEntry.
    virtual void seatShown(int /*slot*/) {}
    // The bracket type a seed of `mode` is stored under.
    virtual QString seedType(int /*mode*/) const { return type_; }
    // What the seed's unit of work stores besides its row, and the end of
    // that unit of work (committed or not).
    virtual db::BracketSeatStoring seedStoring(const BracketSeat & /*seat*/, const QString & /*type*/) { return {}; }
    virtual void seedStored(bool /*committed*/) {}
    // Whether the running bracket sends its losers to the runoff at all.
    virtual bool losersGoToRunoff() const { return true; }
    // The car keys (number and class) of the pairing of `slot`: by default
    // the first words of its two slots.
    virtual QStringList pairingCars(int slot) const;
    virtual void splitCar(const QString &text, BracketCarText use, QString *carNo, QString *classDes) const = 0;
    // The name and car of an entry: by a caption's first word (the slot
    // menu's Change) and by number and class (Advance).
    virtual void nameOfEntry(const QString &entry, QString *name, QString *carDesc) = 0;
    virtual void nameOfCar(const QString &carNo, const QString &classDes, QString *name, QString *carDesc) = 0;
    // loadPane's car on the pane: looked up and shown (`words`: the slot's
    // caption's words).
    virtual void showPaneCar(int pane, const BracketPaneCar &car, const QStringList &words) = 0;
    // Clear: the caption cleared, then the end (`removed`: the row went).
    virtual void captionCleared(int /*slot*/) {}
    virtual void slotCleared(int /*slot*/, bool /*removed*/) {}
    // The slot edit dialog's OK with no car: the desk's rule (true: the
    // dialog closes).
    virtual bool takeCarOut(const BracketSlotEdit & /*edit*/) { return true; }
    // UpdateChallenge's decision by the desk's rules.
    virtual void decidePairing(int round) = 0;
    // Leaving: before the bracket's mode and type are cleared, and after.
    virtual void challengeLeaving() {}
    virtual void challengeLeft() {}

    const BracketDeskRules rules_;
    DbConnection *conn_ = nullptr;
    BracketDeskSettings settings_;
    QString announceFolder_;
    BracketBoard board_;
    int mode_ = 0;        // the loaded bracket's mode (0: none)
    QString type_;        // the loaded bracket's type, as its rows carry it
    int currentPair_ = 1; // the running pairing's first slot
    bool decided_ = false; // the running pairing has its winner
};

} // namespace vm
