// The challenge ladder: slots, loading, the drawing's places, the pairing
// controls, Swap Sides, Same Car and leaving. The decision is in
// ladderdecision.cpp.
#include "ladder.h"

#include "kassettings.h"
#include "lanestorage.h"

#include "core/localclock.h"
#include "core/numformat.h"
#include "core/runnotice.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/bracketseatstore.h"
#include "db/stores/challenge/challengestore.h"
#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/runrow.h"
#include "results/bracketengine.h"
#include "results/bracketslot.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace vm::twolane {

namespace {

const QString kSlotStoreError = QStringLiteral("ERROR updating Challenge Data.  Manually advance winning car");

// The ladder's rules of the shared bracket control.
BracketDeskRules LadderRules()
{
    BracketDeskRules r;
    r.board = BracketRules::TwoLaneLadder();
    r.slotCommandsChooseSlot = true;
    r.advancedBye = BracketSeat::Bye();
    r.typedBye = BracketSeat::Bye();
    r.editSlotRefused = QStringLiteral("The seed must be a ladder slot from 1 to 71.");
    r.editFailureKeepsDialog = true;
    r.seedNeedsCar = true;
    r.seedStoredWithoutConnection = true;
    r.seedStoreError = kSlotStoreError;
    r.exitForgetsRunoffSeats = true;
    // A finish after the pairing has its winner is not judged: the pairing's
    // stored result and the winner's next dial-in stay.
    r.decidedPairingTakesNoFinish = true;
    r.decidedNotice = QStringLiteral("This pairing is already decided; the finish was not counted. Load the next"
                                     " pairing (Next Pair, or a double-click on its slot).");
    return r;
}

} // namespace

QString LadderTypeText(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("LADIES");
    case 2:
        return QStringLiteral("BONUS");
    case 3:
        return QStringLiteral("SUPER");
    default:
        return QString();
    }
}

QString SlotCaption(const QString &carNo, const QString &classDes, const QString &name, double dialIn)
{
    return BracketCaption(BracketSeat::Car(carNo, classDes, name, dialIn), true);
}

ChallengeLadder::ChallengeLadder(PaneModel &panes, const KasSettings &settings, LadderHooks *hooks)
    : BracketDesk(LadderRules()), panes_(panes), kas_(settings), hooks_(hooks ? hooks : &noHooks_)
{
    // A bye in slots 1 to 67 lets its partner through; 68 to 71 never do.
    board_.show(1, 67);
    backs_.fill(PaneColor::kButtonFace);
}

QString ChallengeLadder::caption(int slot) const
{
    return ValidSlot(slot) ? board_.text(slot) : QString();
}

qint32 ChallengeLadder::slotBackColor(int slot) const
{
    return ValidSlot(slot) ? backs_[std::size_t(slot)] : PaneColor::kButtonFace;
}

// ---- Slots ------------------------------------------------------------------

void ChallengeLadder::seatShown(int /*slot*/)
{
    hooks_->ladderChanged();
}

db::BracketSeatStoring ChallengeLadder::seedStoring(const BracketSeat & /*seat*/, const QString &type)
{
    StagedAnnounceFile &file = seedNotice_;
    db::BracketSeatStoring storing;
    if (kas_.chalAnnounce) {
        // The ladder change notice: the type as class, no car, course and
        // run 0, "PrintChallenge" in the record file and the row alike.
        storing.alsoStore = [this, &file, type](QString *error) {
            file.discard();
            RunNotice n;
            n.action = QStringLiteral("PrintChallenge");
            n.classDes = type.trimmed();
            n.course = 0;
            n.run = 0;
            n.corrected = kLaneNoTime;
            n.c1Best = ScoredTime::of(kLaneNoTime);
            n.c2Best = std::nullopt;
            n.total = RunTime::fromMs(0);
            n.timeStamp = LocalNow().toString(QStringLiteral("MM/dd/yyyy  HH:mm:ss"));
            return AddLaneAnnounce(*conn_, file, announceFolder_, n, error);
        };
    }
    return storing;
}

void ChallengeLadder::seedStored(bool committed)
{
    // A seed not stored leaves no notice behind.
    if (!committed)
        seedNotice_.discard();
    else if (kas_.chalAnnounce)
        seedNotice_.publish();
}

// ---- Loading and leaving ------------------------------------------------------

bool ChallengeLadder::cmdLoadChallenge(int index)
{
    if (index < 1 || index > 3)
        return false;
    std::vector<db::ChallengeEntry> rows;
    const QString type = LadderTypeText(index);
    if (conn_) {
        QString error;
        if (!db::ChallengeStore(*conn_).entries(type, &rows, &error)) {
            hooks_->message(QStringLiteral("The %1 ladder cannot be read: %2").arg(type, error));
            return false;
        }
    }
    mode_ = index;
    type_ = type;
    nextRound_ = 33;
    board_.clear();
    backs_.fill(PaneColor::kButtonFace);
    tmpEntry_.clear();
    chalMsg_.clear();
    decided_ = false;
    int smallest = 0;
    for (const db::ChallengeEntry &r : rows)
        if (ValidSlot(r.position) && (smallest == 0 || r.position < smallest))
            smallest = r.position;
    size_ = LadderSizeOf(int(rows.size()), smallest);
    layout_ = DrawChallengeLadder(size_, kas_.chalLadderSpacing, mode_);
    panes_.setChallengeLoaded(true, !kas_.chalConeDnf);
    for (int n = 0; n < 2; ++n) {
        const PaneRecord &p = panes_.pane(n);
        panes_.setControls(n, p.coneShown, false, p.dnfShown, false, p.ocShown);
    }
    for (int n = 0; n <= 3; ++n) {
        PaneRecord p = panes_.pane(n);
        p.dialInShown = true;
        p.dnfShown = true;
        p.coneShown = !kas_.chalConeDnf;
        panes_.setPane(n, p);
    }
    // Rows outside the ladder's slots have nowhere to land; rows with a
    // missing car number, class or name show what they have.
    for (const db::ChallengeEntry &r : rows) {
        if (!ValidSlot(r.position))
            continue;
        QString name = r.name.trimmed();
        PopulateChalEntry(r.position, r.carNumber.trimmed(), r.classDes.trimmed(), name, r.dialIn);
    }
    hooks_->ladderChanged();
    return true;
}

void ChallengeLadder::challengeLeaving()
{
    backs_.fill(PaneColor::kButtonFace);
    for (int n = 0; n <= LastPaneIndex; ++n) {
        PaneRecord p = panes_.pane(n);
        p.dialInShown = false;
        panes_.setPane(n, p);
    }
}

void ChallengeLadder::challengeLeft()
{
    redLightRound_ = 0;
    panes_.setChallengeLoaded(false);
    hooks_->resetAll();
    hooks_->ladderChanged();
}

// ---- Pairing controls -----------------------------------------------------------

void ChallengeLadder::clearPairingPanes()
{
    for (int n = 0; n < 2; ++n) {
        panes_.ClearTimePane(n);
        PaneRecord p = panes_.pane(n);
        p.breakout.clear();
        p.breakoutShown = false;
        p.dnf = false;
        p.dnfShown = false;
        p.coneTag.clear();
        p.dialIn.clear();
        panes_.setPane(n, p);
    }
}

void ChallengeLadder::splitCar(const QString &text, BracketCarText /*use*/, QString *carNo, QString *classDes) const
{
    SplitCarNumberClass(text, carNo, classDes);
}

void ChallengeLadder::nameOfEntry(const QString &entry, QString *name, QString *carDesc)
{
    hooks_->nameAndCar(entry, name, carDesc);
}

void ChallengeLadder::nameOfCar(const QString &carNo, const QString &classDes, QString *name, QString *carDesc)
{
    hooks_->nameAndCar(carNo + QLatin1Char(' ') + classDes, name, carDesc);
}

void ChallengeLadder::showPaneCar(int pane, const BracketPaneCar &c, const QStringList & /*words*/)
{
    QString name, car;
    hooks_->enterCarBox(pane, c.carNo + QLatin1Char(' ') + c.classDes, &name, &car);
    PaneRecord p = panes_.pane(pane);
    p.dialIn = QStringLiteral("DialIn");
    p.chalDialIn = c.dialIn;
    p.carNo = c.carNo;
    p.carClass = c.classDes;
    p.name = name;
    p.car = car;
    p.dnfShown = true;
    p.dnfEnabled = false;
    p.coneEnabled = false;
    panes_.setPane(pane, p);
}

void ChallengeLadder::choosePairing(int slot)
{
    if (caption(slot).isEmpty())
        return;
    log(QStringLiteral("ChalEntry DBL-CLICK (") + QString::number(slot) + QStringLiteral(") ") + caption(slot));
    chalMsg_.clear();
    redLightRound_ = 0;
    clearPairingPanes();
    const int c = GetPairFirstIdx(slot);
    for (int n : {c, c + 1}) {
        if (board_.isBye(n) || caption(n).trimmed().isEmpty()) {
            hooks_->ladderChanged();
            return;
        }
    }
    // A pairing that cannot load leaves the one before as the running one:
    // decided, it still takes no finish.
    decided_ = false;
    loadPane(0, c);
    loadPane(1, c + 1);
    if (sameCar_) {
        PaneRecord p = panes_.pane(1);
        p.dialIn.clear();
        p.chalDialIn.clear();
        p.carNo.clear();
        p.carClass.clear();
        p.name = QStringLiteral("SAME CAR");
        p.car = QStringLiteral("Running First Car");
        panes_.setPane(1, p);
        panes_.ChangeFrameBackColor(0, PaneColor::kLightBlue, panes_.pane(0).foreColor);
        panes_.ChangeFrameBackColor(1, PaneColor::kLightBlue, panes_.pane(1).foreColor);
    }
    // A new pairing starts its same-car totals afresh: a total left by an
    // abandoned pairing never counts for the next one.
    sameCarTotals_ = {};
    currentPair_ = c;
    nextRound_ = board_.nextSlot(c);
    hooks_->ladderChanged();
}

void ChallengeLadder::ChalEntryDblClick(int slot)
{
    choosePairing(slot);
}

void ChallengeLadder::cmdChalNextPair()
{
    log(QStringLiteral("cmdChalNextPair"));
    nextRound_ += 1;
    currentPair_ += 2;
    choosePairing(currentPair_);
    panes_.ChangeFrameBackColor(0, PaneColor::kButtonFace, panes_.pane(0).foreColor);
    panes_.ChangeFrameBackColor(1, PaneColor::kButtonFace, panes_.pane(1).foreColor);
}

void ChallengeLadder::slotCleared(int slot, bool /*removed*/)
{
    backs_[std::size_t(slot)] = PaneColor::kButtonFace;
    hooks_->ladderChanged();
}

std::optional<double> ChallengeLadder::dialInOf(const QString &carNo, const QString &classDes)
{
    if (!conn_)
        return std::nullopt;
    std::vector<db::ChallengeEntry> rows;
    if (!db::ChallengeStore(*conn_).entriesOfCar(classDes.trimmed(), carNo.trimmed(), &rows) || rows.empty())
        return std::nullopt;
    return rows.front().dialIn;
}

bool ChallengeLadder::takeCarOut(const SlotEdit &e)
{
    // The car taken out: the caption keeps the name and dial-in, and a row
    // there keeps a blank car number and class (and a blank name for none).
    const QString name = e.name;
    const double dialIn = Val(e.dialIn);
    setCaption(e.slot, QLatin1Char(' ') + name.left(15) + QLatin1Char(' ') + FormatNumber(dialIn, QStringLiteral("00.000")));
    hooks_->ladderChanged();
    if (!conn_)
        return true;
    auto blankIfEmpty = [](const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; };
    const QString blank = QStringLiteral(" ");
    QString error;
    const TxResult tx = RunInTransaction(*conn_, [&] {
        db::ChallengeStore store(*conn_);
        std::vector<db::ChallengeEntry> rows;
        if (!store.entriesAt(type_, {e.slot}, &rows, &error))
            return false;
        db::ChallengeRow row{e.slot, QString(), QString(), name, dialIn};
        if (!rows.empty())
            row = {e.slot, blank, blank, blankIfEmpty(name), dialIn};
        return store.placeInSlot(type_, row, &error);
    });
    if (!tx.committed()) {
        hooks_->message(tx.describe(error));
        return false;
    }
    return true;
}

void ChallengeLadder::cmdClearChallenge()
{
    if (!hooks_->confirm(QStringLiteral("Clear ") + type_ + QStringLiteral(" Challenge?")))
        return;
    if (!conn_)
        return;
    QString error;
    const TxResult tx = RunInTransaction(*conn_, [&] { return db::ChallengeStore(*conn_).removeType(type_, &error); });
    if (!tx.committed())
        hooks_->message(tx.describe(error));
}

// ---- Swap Sides, Same Car ------------------------------------------------------

void ChallengeLadder::cmdChalSwapSides()
{
    log(QStringLiteral("cmdChalSwapSides"));
    redLightRound_ = 0;
    PaneRecord a = panes_.pane(0), b = panes_.pane(1);
    std::swap(a.backColor, b.backColor);
    std::swap(a.carNo, b.carNo);
    std::swap(a.carClass, b.carClass);
    // The car boxes look both cars up again (RIGHT first, then LEFT).
    QString name, car;
    hooks_->enterCarBox(1, b.carNo + QLatin1Char(' ') + b.carClass, &name, &car);
    hooks_->enterCarBox(0, a.carNo + QLatin1Char(' ') + a.carClass, &name, &car);
    std::swap(a.name, b.name);
    std::swap(a.car, b.car);
    std::swap(a.chalDialIn, b.chalDialIn);
    std::swap(a.breakout, b.breakout);
    for (PaneRecord *p : {&a, &b}) {
        const QStringList parts = p->breakout.split(QLatin1Char(':'));
        p->breakoutShown = !p->breakout.isEmpty() && parts.size() > 1 && ValueMs(parts[1]) > 0;
    }
    std::swap(a.info, b.info);
    for (PaneRecord *p : {&a, &b}) {
        p->time = {};
        p->rt = {};
        p->rl = {};
        p->sixtyFt = {};
        p->startTime = 0;
        p->coneTag = QStringLiteral("0");
    }
    panes_.setPane(0, a);
    panes_.setPane(1, b);
}

void ChallengeLadder::ckChalSameCarClick(bool ticked)
{
    sameCar_ = ticked;
    panes_.ClearTimePane(0);
    panes_.ClearTimePane(1);
    const qint32 back = ticked ? PaneColor::kLightBlue : PaneColor::kButtonFace;
    panes_.ChangeFrameBackColor(0, back, panes_.pane(0).foreColor);
    panes_.ChangeFrameBackColor(1, back, panes_.pane(1).foreColor);
    hooks_->ladderChanged();
}

} // namespace vm::twolane
