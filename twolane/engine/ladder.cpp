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

const QString &kLadderBye = kBracketByeText;
const QString kSlotStoreError = QStringLiteral("ERROR updating Challenge Data.  Manually advance winning car");

bool ValidSlot(int slot)
{
    return slot >= 1 && slot <= kLadderSlots;
}

QStringList Words(const QString &caption)
{
    return caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A caption's first word split into car number and class.
void CarOfCaption(const QString &caption, QString *carNo, QString *classDes)
{
    const QStringList words = Words(caption);
    SplitCarNumberClass(words.isEmpty() ? QString() : words.front(), carNo, classDes);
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
    : panes_(panes), settings_(settings), hooks_(hooks ? hooks : &noHooks_), board_(BracketRules::TwoLaneLadder())
{
    // A bye in slots 1 to 67 lets its partner through; 68 to 71 never do.
    board_.show(1, 67);
    backs_.fill(PaneColor::kButtonFace);
}

void ChallengeLadder::setEvent(DbConnection *conn, double conePenalty, const QString &announceFolder)
{
    conn_ = conn;
    conePenalty_ = conePenalty;
    announceFolder_ = announceFolder;
}

QString ChallengeLadder::caption(int slot) const
{
    return ValidSlot(slot) ? board_.text(slot) : QString();
}

qint32 ChallengeLadder::slotBackColor(int slot) const
{
    return ValidSlot(slot) ? backs_[std::size_t(slot)] : PaneColor::kButtonFace;
}

void ChallengeLadder::setCaption(int slot, const QString &text)
{
    if (ValidSlot(slot))
        board_.setText(slot, text);
}

// ---- Slots ------------------------------------------------------------------

void ChallengeLadder::PopulateChalEntry(int slot, const QString &carNo, const QString &classDes, QString &name,
                                        double dialIn)
{
    name = name.left(15);
    if (!ValidSlot(slot))
        return;
    board_.place(slot, BracketSeat::Car(carNo, classDes, name, dialIn));
    hooks_->ladderChanged();
}

bool ChallengeLadder::AddChalWinSeed(int mode, int slot, QString &carNo, QString &classDes, QString &name,
                                     double &dialIn)
{
    const BracketSeat seat = board_.seatOf(carNo, classDes, name, dialIn);
    classDes = seat.classDes;
    name = seat.name;
    dialIn = seat.dialIn;
    if (carNo.trimmed().isEmpty() || classDes.trimmed().isEmpty()) {
        hooks_->message(kSlotStoreError);
        return false;
    }
    if (!conn_)
        return true;
    const QString type = LadderTypeText(mode);
    StagedAnnounceFile file;
    BracketSeatStoring storing;
    if (settings_.chalAnnounce) {
        // The ladder change notice: the type as class, no car, course and
        // run 0, "PrintChallenge" in the record file and the row alike.
        storing.alsoStore = [&](QString *error) {
            file.discard();
            RunNotice n;
            n.action = QStringLiteral("PrintChallenge");
            n.classDes = type.trimmed();
            n.course = 0;
            n.run = 0;
            n.corrected = kLaneNoTime;
            n.c1Best = kLaneNoTime;
            n.c2Best = RunTime::fromMs(0);
            n.total = RunTime::fromMs(0);
            n.timeStamp = LocalNow().toString(QStringLiteral("MM/dd/yyyy  HH:mm:ss"));
            return AddLaneAnnounce(*conn_, file, announceFolder_, n, error);
        };
    }
    QString error;
    const TxResult tx = StoreBracketSeat(*conn_, type, slot, seat, &error, storing);
    if (!tx.committed()) {
        hooks_->message(kSlotStoreError + QStringLiteral("\n") + tx.describe(error));
        return false;
    }
    if (settings_.chalAnnounce)
        file.publish();
    return true;
}

void ChallengeLadder::AddLoserToRunoff(int pairSlot, QString carNo, QString classDes, QString name, double dialIn)
{
    // A pairing decided again (a cone changed) keeps the runoff slot it
    // filled the first time: the slot holding one of its two cars. The
    // runoff's own loser finds both its slots taken.
    const int first = GetPairFirstIdx(pairSlot);
    const int target = board_.runoffSeat(pairSlot, {board_.carKey(first), board_.carKey(first + 1)});
    if (target == 0)
        return;
    PopulateChalEntry(target, carNo, classDes, name, dialIn);
    AddChalWinSeed(mode_, target, carNo, classDes, name, dialIn);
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
    layout_ = DrawChallengeLadder(size_, settings_.chalLadderSpacing, mode_);
    panes_.setChallengeLoaded(true, !settings_.chalConeDnf);
    for (int n = 0; n < 2; ++n) {
        const PaneRecord &p = panes_.pane(n);
        panes_.setControls(n, p.coneShown, false, p.dnfShown, false, p.ocShown);
    }
    for (int n = 0; n <= 3; ++n) {
        PaneRecord p = panes_.pane(n);
        p.dialInShown = true;
        p.dnfShown = true;
        p.coneShown = !settings_.chalConeDnf;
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

void ChallengeLadder::cmdExitChallenge()
{
    board_.clear();
    backs_.fill(PaneColor::kButtonFace);
    for (int n = 0; n <= LastPaneIndex; ++n) {
        PaneRecord p = panes_.pane(n);
        p.dialInShown = false;
        panes_.setPane(n, p);
    }
    mode_ = 0;
    type_.clear();
    redLightRound_ = 0;
    decided_ = false;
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

void ChallengeLadder::loadPane(int pane, int slot)
{
    const QStringList words = Words(caption(slot));
    QString carNo, classDes;
    SplitCarNumberClass(words.front(), &carNo, &classDes);
    QString name, car;
    hooks_->enterCarBox(pane, carNo + QLatin1Char(' ') + classDes, &name, &car);
    PaneRecord p = panes_.pane(pane);
    p.dialIn = QStringLiteral("DialIn");
    p.chalDialIn = words.back();
    p.carNo = carNo;
    p.carClass = classDes;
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

SlotEdit ChallengeLadder::mnuChalChange(int slot)
{
    SlotEdit e;
    e.slot = slot;
    currentPair_ = slot;
    const QString text = caption(slot);
    if (board_.isBye(slot)) {
        e.carText = kLadderBye;
    } else if (!text.trimmed().isEmpty()) {
        const QStringList words = Words(text);
        e.carText = words.front();
        e.dialIn = words.back();
        hooks_->nameAndCar(e.carText, &e.name, &e.carDesc);
    }
    return e;
}

void ChallengeLadder::mnuChalClear(int slot)
{
    if (!ValidSlot(slot))
        return;
    currentPair_ = slot;
    if (!hooks_->confirm(QStringLiteral("Confirm Clear Entry?")))
        return;
    setCaption(slot, QString());
    if (conn_) {
        db::ChallengeStore store(*conn_);
        std::vector<db::ChallengeEntry> rows;
        QString error;
        if (!store.entriesAt(type_, {slot}, &rows, &error))
            hooks_->message(error);
        else if (rows.empty())
            hooks_->message(QStringLiteral("Error, No Record present in Challenge Table"));
        else if (!store.removeSlot(type_, slot, &error))
            hooks_->message(error);
    }
    backs_[std::size_t(slot)] = PaneColor::kButtonFace;
    hooks_->ladderChanged();
}

void ChallengeLadder::mnuChalAdvance(int slot)
{
    if (!ValidSlot(slot))
        return;
    currentPair_ = slot;
    const QString text = caption(slot);
    const int target = board_.nextSlot(slot);
    // An empty slot has no car to move on; a bye moves on as a bye.
    if (target == 0 || text.trimmed().isEmpty())
        return;
    QString carNo, classDes, name;
    double dialIn = 0;
    if (board_.isBye(slot)) {
        carNo = classDes = name = kLadderBye;
    } else {
        CarOfCaption(text, &carNo, &classDes);
        dialIn = std::fabs(Val(Words(text).back()));
        QString car;
        hooks_->nameAndCar(carNo + QLatin1Char(' ') + classDes, &name, &car);
    }
    PopulateChalEntry(target, carNo, classDes, name, dialIn);
    if (!conn_)
        return;
    QString error;
    const TxResult tx = StoreBracketSeat(*conn_, type_, target, board_.seatOf(carNo, classDes, name, dialIn), &error);
    if (!tx.committed())
        hooks_->message(tx.describe(error));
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

bool ChallengeLadder::applySlotEdit(const SlotEdit &e)
{
    if (!ValidSlot(e.slot)) {
        hooks_->message(QStringLiteral("The seed must be a ladder slot from 1 to 71."));
        return false;
    }
    QString carNo, classDes, name = e.name;
    double dialIn = 0;
    const QString typed = e.carText.trimmed();
    if (typed.toUpper() == kLadderBye) {
        carNo = classDes = name = kLadderBye;
    } else {
        if (!typed.isEmpty())
            SplitCarNumberClass(typed, &carNo, &classDes);
        dialIn = Val(e.dialIn);
    }
    if (typed.isEmpty()) {
        // The car taken out: the caption keeps the name and dial-in.
        setCaption(e.slot, QLatin1Char(' ') + name.left(15) + QLatin1Char(' ') + FormatNumber(dialIn, QStringLiteral("00.000")));
        hooks_->ladderChanged();
    } else {
        QString shown = name;
        PopulateChalEntry(e.slot, carNo, classDes, shown, dialIn);
    }
    if (!conn_)
        return true;
    auto blankIfEmpty = [](const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; };
    QString error;
    const TxResult tx = RunInTransaction(*conn_, [&] {
        db::ChallengeStore store(*conn_);
        std::vector<db::ChallengeEntry> rows;
        if (!store.entriesAt(type_, {e.slot}, &rows, &error))
            return false;
        db::ChallengeRow row{e.slot, carNo, classDes, name, dialIn};
        if (!rows.empty() && typed.isEmpty())
            row = {e.slot, blankIfEmpty(carNo), blankIfEmpty(classDes), blankIfEmpty(name), dialIn};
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
