#include "bracketdesk.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/bracketseatstore.h"
#include "db/stores/challenge/challengestore.h"
#include "results/bracketslot.h"

#include <cmath>
#include <vector>

namespace vm {

BracketDesk::BracketDesk(const BracketDeskRules &rules) : rules_(rules), board_(rules.board)
{
}

QStringList BracketDesk::Words(const QString &caption)
{
    return caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void BracketDesk::setEvent(DbConnection *conn, const BracketDeskSettings &settings, const QString &announceFolder)
{
    conn_ = conn;
    settings_ = settings;
    announceFolder_ = announceFolder;
    eventSet();
}

void BracketDesk::setCaption(int slot, const QString &text)
{
    if (ValidSlot(slot))
        board_.setText(slot, text);
}

// ------------------------------------------------------------------ seats

void BracketDesk::PopulateChalEntry(int slot, const QString &carNo, const QString &classDes, QString &name,
                                    double dialIn)
{
    name = name.left(15);
    if (!ValidSlot(slot))
        return;
    // A bye is the caption "BYE" alone: a name that merely holds those
    // letters is a car.
    board_.place(slot, BracketSeat::Car(carNo, classDes, name, dialIn));
    seatShown(slot);
}

bool BracketDesk::AddChalWinSeed(int mode, int slot, QString carNo, QString &classDes, QString &name,
                                 double &dialIn)
{
    const BracketSeat seat = board_.seatOf(carNo, classDes, name, dialIn);
    classDes = seat.classDes;
    name = seat.name;
    dialIn = seat.dialIn;
    if (rules_.seedNeedsCar && (carNo.trimmed().isEmpty() || classDes.trimmed().isEmpty())) {
        showMessage(rules_.seedStoreError);
        return false;
    }
    if (!conn_)
        return rules_.seedStoredWithoutConnection;
    const QString type = seedType(mode);
    const db::BracketSeatStoring storing = seedStoring(seat, type);
    QString error;
    const TxResult tx = db::StoreBracketSeat(*conn_, seat.entry(type, slot), &error, storing);
    seedStored(tx.committed());
    if (!tx.committed()) {
        showMessage(rules_.seedStoreError + QLatin1Char('\n') + tx.describe(error));
        return false;
    }
    return true;
}

QStringList BracketDesk::pairingCars(int slot) const
{
    const int first = GetPairFirstIdx(slot);
    return {board_.carKey(first), board_.carKey(first + 1)};
}

void BracketDesk::AddLoserToRunoff(int slot, const QString &carNo, const QString &classDes, QString name,
                                   double dialIn)
{
    // A pairing decided again (a cone changed) keeps the runoff seat it
    // took the first time, by the board's rules.
    if (!losersGoToRunoff())
        return;
    const int target = board_.runoffSeat(slot, pairingCars(slot));
    if (target == 0)
        return;
    PopulateChalEntry(target, carNo, classDes, name, dialIn);
    QString cls = classDes;
    AddChalWinSeed(mode_, target, carNo, cls, name, dialIn);
}

// -------------------------------------------------------------- slot menu

BracketSlotEdit BracketDesk::mnuChalChange(int slot)
{
    BracketSlotEdit e;
    e.slot = slot;
    if (rules_.slotCommandsChooseSlot)
        currentPair_ = slot;
    if (board_.isBye(slot)) {
        e.carText = kBracketByeText;
        return e;
    }
    const QStringList words = Words(captionOf(slot));
    if (words.isEmpty())
        return e;
    e.carText = words.front();
    e.dialIn = words.back();
    nameOfEntry(e.carText, &e.name, &e.carDesc);
    return e;
}

bool BracketDesk::applySlotEdit(const BracketSlotEdit &edit)
{
    if (!rules_.editSlotRefused.isEmpty() && !ValidSlot(edit.slot)) {
        showMessage(rules_.editSlotRefused);
        return false;
    }
    const QString typed = edit.carText.trimmed();
    if (typed.isEmpty())
        return takeCarOut(edit);
    BracketSeat seat;
    if (typed.compare(kBracketByeText, Qt::CaseInsensitive) == 0) {
        seat = rules_.typedBye;
    } else {
        if (rules_.editNeedsDialIn && edit.dialIn.trimmed().isEmpty())
            return false;
        QString car, cls;
        splitCar(typed, BracketCarText::Typed, &car, &cls);
        seat = BracketSeat::Car(car, cls, edit.name, Val(edit.dialIn));
    }
    QString shown = seat.name;
    PopulateChalEntry(edit.slot, seat.carNo, seat.classDes, shown, seat.dialIn);
    if (!conn_)
        return true;
    // What was typed is stored as typed: the name whole, not the board's cut.
    QString error;
    const TxResult tx = db::StoreBracketSeat(*conn_, seat.entry(type_, edit.slot), &error);
    if (!tx.committed()) {
        showMessage(rules_.storeError + tx.describe(error));
        return !rules_.editFailureKeepsDialog;
    }
    return true;
}

void BracketDesk::mnuChalClear(int slot)
{
    if (rules_.slotCommandsChooseSlot) {
        if (!ValidSlot(slot))
            return;
        currentPair_ = slot;
    }
    if (!confirm(QStringLiteral("Confirm Clear Entry?")))
        return;
    setCaption(slot, QString());
    captionCleared(slot);
    bool removed = false;
    if (conn_) {
        db::ChallengeStore store(*conn_);
        std::vector<db::ChallengeEntry> here;
        QString error;
        if (!store.entriesAt(type_, {slot}, &here, &error)) {
            showMessage(rules_.clearReadError.isEmpty() ? error : rules_.clearReadError);
        } else if (here.empty()) {
            showMessage(QStringLiteral("Error, No Record present in Challenge Table"));
        } else if (rules_.clearInUnitOfWork) {
            const TxResult tx = RunInTransaction(*conn_, [&] { return store.removeSlot(type_, slot, &error); });
            removed = tx.committed();
            if (!removed)
                showMessage(rules_.clearError + tx.describe(error));
        } else {
            removed = store.removeSlot(type_, slot, &error);
            if (!removed)
                showMessage(error);
        }
    }
    slotCleared(slot, removed);
}

void BracketDesk::mnuChalAdvance(int slot)
{
    if (rules_.slotCommandsChooseSlot) {
        if (!ValidSlot(slot))
            return;
        currentPair_ = slot;
    }
    const QString text = captionOf(slot).trimmed();
    if (text.isEmpty())
        return;
    // The winner's slot and third place have no slot after them.
    const int target = board_.nextSlot(slot);
    if (target <= 0 || (rules_.advanceOnlyToShownSlot && !(ValidSlot(target) && board_.shown(target))))
        return;
    QString car, cls, name, carDesc;
    double dialIn = 0;
    if (board_.isBye(slot)) {
        car = rules_.advancedBye.carNo;
        cls = rules_.advancedBye.classDes;
        name = rules_.advancedBye.name;
    } else {
        const QStringList words = Words(text);
        splitCar(words.front(), BracketCarText::SlotCaption, &car, &cls);
        dialIn = std::fabs(Val(words.back()));
        nameOfCar(car, cls, &name, &carDesc);
    }
    PopulateChalEntry(target, car, cls, name, dialIn);
    if (!conn_)
        return;
    QString error;
    const TxResult tx = db::StoreBracketSeat(*conn_, board_.seatOf(car, cls, name, dialIn).entry(type_, target), &error);
    if (!tx.committed())
        showMessage(rules_.storeError + tx.describe(error));
}

// ---------------------------------------------------------------- pairing

void BracketDesk::loadPane(int pane, int slot)
{
    const QStringList words = Words(captionOf(slot));
    BracketPaneCar car;
    splitCar(words.value(0), BracketCarText::PaneCaption, &car.carNo, &car.classDes);
    car.dialIn = words.value(words.size() - 1);
    showPaneCar(pane, car, words);
}

void BracketDesk::UpdateChallenge(int round)
{
    if (round == 0 && decided_ && rules_.decidedPairingTakesNoFinish) {
        notice(rules_.decidedNotice);
        return;
    }
    decidePairing(round);
}

void BracketDesk::cmdExitChallenge()
{
    decided_ = false;
    if (rules_.exitForgetsRunoffSeats)
        board_.clear();
    else
        board_.clearCaptions();
    challengeLeaving();
    mode_ = 0;
    type_.clear();
    challengeLeft();
}

} // namespace vm
