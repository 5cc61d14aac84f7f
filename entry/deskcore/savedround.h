#pragma once
// Saved rounds of the desk's challenge board: the results of a pairing kept
// in table VarName so that an unfinished pairing comes back when it is taken
// into the panes again, also after the desk was closed or stopped.
//
// One row per round: FieldName "SaveChalRound,<bracket>,<slot>", an empty
// FieldType, and FieldValue the four results of the panes joined by commas
// (left time, right time, left second time, right second time). A numeric
// result is written "00.000"; a "DNF" time whose car has a run in its list
// keeps that run's raw time as "<time>+DNF", so the DNF survives a restore.
//
// Restoring replays the kept results through the desk's time intake, as if
// the timer had just sent them. The intake saves a quarter-final round by
// itself once the right car's time is in; while a restore replays, those
// saves leave the stored row alone, so a restore never cuts the second
// results off the round it is restoring.

#include <QString>
#include <QtGlobal>

namespace vm {

class DbConnection;

// Board colours of a slot.
inline constexpr qint32 kSavedRoundColour = 65535;               // yellow: the pair has a saved round
inline constexpr qint32 kSlotButtonFace = qint32(0x8000000F);   // the system button face

// What the saved rounds read and write of the desk's challenge view: the
// bracket's text and the selected slot, the four result labels of the panes,
// the first run of a pane's run list, the stage label, the board's slot
// colours and the time intake (JACTimer).
class SavedRoundDesk {
public:
    virtual ~SavedRoundDesk() = default;
    virtual QString challengeTypeText() const = 0; // ChallengeTypeText
    virtual int currentChalSlot() const = 0;       // CurrentChalSlot
    virtual QString paneTime(int pane) const = 0;  // lbTime
    virtual QString paneRT(int pane) const = 0;    // lbRT
    virtual void setPaneTime(int pane, const QString &text) = 0;
    virtual void setPaneRT(int pane, const QString &text) = 0;
    // The first entry of the pane's run list (lstOzmChalRuns), empty when none.
    virtual QString firstChalRun(int pane) const = 0;
    virtual QString chalRound() const = 0;         // lbChalRound
    virtual void setChalRound(const QString &stage) = 0;
    virtual void setSlotColour(int slot, qint32 colour) = 0;
    // JACTimer: the text as a finished time of the stage the label names.
    virtual void JACTimer(const QString &text) = 0;
};

// "SaveChalRound,<bracket>,<slot>".
QString SaveChalRoundKey(const QString &challengeTypeText, int slot);
// The other slot of a slot's pair: odd slot + 1, even slot - 1.
int ChalPartnerSlot(int slot);
// A result label's text as stored: a number "00.000" (9.5 gives 09.500),
// anything else (empty, a status word) unchanged.
QString SavedRoundField(const QString &label);
// A time label's text as stored: "DNF" with a run in the list gives the
// run's raw time (its fourth "|" field) "00.000" followed by "+DNF".
QString SavedRoundTimeField(const QString &label, const QString &firstRun);

class SavedRounds {
public:
    SavedRounds(DbConnection &conn, SavedRoundDesk &desk) : conn_(conn), desk_(desk) {}

    // Stores the panes' results under the selected slot and marks the pair
    // yellow (also when storing failed). While a restore replays, the stored
    // row is left as it is.
    void mnuSaveRound_Click();
    // Replays the round saved under the selected slot, or else under its
    // partner, through the time intake. A value that does not hold exactly
    // four fields restores nothing.
    void mnuRestoreRound_Click();
    // Deletes the rounds saved under the selected slot and its partner and
    // gives both slots the button face again.
    void mnuResetRound_Click();

    bool restoring() const { return restoring_; }

private:
    DbConnection &conn_;
    SavedRoundDesk &desk_;
    bool restoring_ = false;
};

} // namespace vm
