#include "challengedesk.h"

#include "core/numformat.h"
#include "core/runnotice.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/bracketseatstore.h"
#include "db/stores/challenge/challengestore.h"
#include "db/stores/classes/classstore.h"
#include "db/stores/event/varname.h"
#include "recording/announce.h"
#include "recording/carentry.h"
#include "recording/classindex.h"
#include "recording/runrow.h"
#include "results/bracketboard.h"
#include "results/bracketengine.h"
#include "results/bracketslot.h"
#include "results/chalms.h"
#include "results/correctedtime.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vm {

namespace {

const QString &kBye = kBracketByeText;

qint64 MsOf(double seconds)
{
    return std::llround(seconds * 1000.0);
}
QString Fmt(qint64 ms, const char *mask)
{
    return FormatMsAs(ms, QString::fromLatin1(mask));
}
// "0.000" with a "+" in front when above 0.
QString Signed(qint64 ms)
{
    return (ms > 0 ? QStringLiteral("+") : QString()) + Fmt(ms, "0.000");
}
int SideOfStage(int stage)
{
    return (stage == 1 || stage == 3) ? 0 : 1;
}

} // namespace

QString ChalRunEntry(const ChalRun &run, qint64 dialInMs, double conePenalty)
{
    QString score;
    if (run.dnf)
        score = QStringLiteral("666");
    else if (!run.rawMs)
        score = QStringLiteral("999");
    else
        score = Fmt(PenaltySum(*run.rawMs, run.cones, MsOf(conePenalty)) - dialInMs, "000.000");
    const QString raw = run.rawMs ? Fmt(*run.rawMs, "0.000") : QString();
    return score + QLatin1Char('|') + run.round + QLatin1Char('|') + Fmt(run.diffMs, "000.000") + QLatin1Char('|')
           + raw + QLatin1Char('|') + QString::number(run.cones);
}

QString ChallengeDeskHooks::timeStamp() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

namespace {

// The one-car desk's rules of the shared bracket control.
BracketDeskRules OneCarDeskRules()
{
    BracketDeskRules r;
    r.board = BracketRules::OneCarDesk(true);
    r.advanceOnlyToShownSlot = true;
    r.advancedBye = BracketSeat::Car(kBracketByeText, QString(), QString(), 0);
    r.typedBye = BracketSeat::TypedBye();
    r.editNeedsDialIn = true;
    r.seedStoreError = QStringLiteral("Error storing the challenge entry");
    r.storeError = QStringLiteral("Error storing the challenge entry\n");
    r.clearInUnitOfWork = true;
    r.clearError = QStringLiteral("Error clearing the challenge entry\n");
    r.clearReadError = QStringLiteral("Error, No Record present in Challenge Table");
    return r;
}

} // namespace

ChallengeDesk::ChallengeDesk(ChallengeDeskHooks *hooks, QObject *parent)
    : QObject(parent), BracketDesk(OneCarDeskRules()), hooks_(hooks ? hooks : &noHooks_)
{
    colors_.fill(ChalColor::kButtonFace);
}

void ChallengeDesk::eventSet()
{
    board_.setRules(BracketRules::OneCarDesk(!settings_.mirb));
}

// ------------------------------------------------------------------ board

bool ChallengeDesk::slotExists(int slot) const
{
    return slot >= 1 && slot <= kChalSlots && board_.shown(slot);
}

QString ChallengeDesk::slotCaption(int slot) const
{
    return slot >= 0 && slot <= kChalSlots ? board_.text(slot) : QString();
}

qint32 ChallengeDesk::slotColor(int slot) const
{
    return slot >= 0 && slot <= kChalSlots ? colors_[std::size_t(slot)] : ChalColor::kButtonFace;
}

void ChallengeDesk::setSlotColor(int slot, qint32 colour)
{
    if (slot < 1 || slot > kChalSlots)
        return;
    colors_[std::size_t(slot)] = colour;
    emit boardChanged();
}

int ChallengeDesk::GetMatchChalIdx(int slot)
{
    return vm::GetMatchChalIdx(slot);
}

int ChallengeDesk::GetNextSeedBracketIdx(int slot)
{
    return BracketNextSlot(slot, NextSlotRule::PartnerHalf);
}

int ChallengeDesk::NextSlotOfPair(int slot)
{
    return BracketSlot::winnerSlot(slot);
}

QString ChallengeDesk::boardText() const
{
    return type_;
}

int ChallengeDesk::heatNumber() const
{
    // The whole number after the colon: "Heat:12" is heat 12.
    QString t = heatLabel_;
    const int colon = t.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        t = t.mid(colon + 1);
    return int(ValWhole(t.trimmed()));
}

void ChallengeDesk::UpDownSuperChalHeat(int step)
{
    const int heat = heatNumber();
    if (step < 0) {
        if (heat < 2)
            return;
        heatLabel_ = QStringLiteral("Heat:") + QString::number(heat - 1);
    } else {
        if (heat >= highestRunHeat())
            return;
        heatLabel_ = QStringLiteral("Heat:") + QString::number(heat + 1);
    }
    emit boardChanged();
}

int ChallengeDesk::highestRunHeat() const
{
    if (!conn_)
        return 0;
    return db::ClassStore(*conn_).maxRunHeat().value_or(0);
}

QString ChallengeDesk::GetFirstClassOfHeat(int heat) const
{
    if (!conn_)
        return QString();
    const QStringList d = db::ClassStore(*conn_).runDesignations(heat);
    return d.isEmpty() ? QString() : d.front().trimmed();
}

int ChallengeDesk::GetRunHeatOfClass(const QString &classDes) const
{
    if (!conn_)
        return 0;
    std::vector<db::ChallengeClassRow> rows;
    if (!db::ChallengeStore(*conn_).classes(&rows))
        return 0;
    const QString want = classDes.trimmed().toUpper();
    for (const db::ChallengeClassRow &r : rows)
        if (r.designation.trimmed().toUpper() == want)
            return r.runHeat;
    return 0;
}

QStringList ChallengeDesk::superShortcutCaptions() const
{
    QStringList out;
    const int n = highestRunHeat();
    for (int k = 1; k <= n; ++k)
        out << (settings_.mirb ? GetFirstClassOfHeat(k) : QStringLiteral("TopDog Heat ") + QString::number(k));
    return out;
}

QStringList ChallengeDesk::clubShortcutCaptions() const
{
    QStringList out;
    if (settings_.mirb)
        return out;
    const int n = highestRunHeat();
    for (int k = 1; k <= n; ++k)
        out << QStringLiteral("Under Dog Heat ") + QString::number(k);
    return out;
}

void ChallengeDesk::cmdChallenge(int index)
{
    const QString h = QString::number(heatNumber());
    const bool heat1 = heatNumber() == 1;
    switch (index) {
    case 1:
        type_ = QStringLiteral("LADIES");
        mode_ = 7;
        break;
    case 2:
        type_ = heat1 ? QStringLiteral("BONUS") : QStringLiteral("BONUS") + h;
        mode_ = 2;
        msg_ = heat1 ? QStringLiteral("LUCKY DOG") : QStringLiteral("LUCKY DOG ") + h;
        msgShown_ = true;
        break;
    case 3:
        type_ = QStringLiteral("SUPER1");
        mode_ = 4;
        break;
    case 4:
        type_ = QStringLiteral("SUPER") + h;
        mode_ = 4;
        msg_ = settings_.mirb ? QStringLiteral("VANTREL: ") + GetFirstClassOfHeat(heatNumber())
                              : QStringLiteral("TOP DOG Challenge Heat ") + h;
        msgShown_ = true;
        break;
    case 5:
        type_ = QStringLiteral("SUPER2");
        mode_ = 5;
        msg_ = QStringLiteral("SUPER SHOOTOUT");
        msgShown_ = true;
        break;
    case 6:
        type_ = QStringLiteral("CLUB") + h;
        mode_ = 6;
        msg_ = QStringLiteral("UNDER DOG Challenge Heat ") + h;
        msgShown_ = true;
        break;
    case 7:
        type_ = QStringLiteral("Ladies");
        mode_ = 7;
        msg_ = QStringLiteral("LADIES SHOOTOUT");
        msgShown_ = true;
        break;
    default: // 8 "Final 4", 9 "Formula Jr": the loaded challenge again
        break;
    }
    LoadChallengeBracket();
    hooks_->setTickInterval(3);
    ResetChalPanes();
    for (int side = 0; side < 2; ++side)
        p(side).runs.clear();
    round_ = QStringLiteral("0"); // no pairing chosen on the new board yet
    emit challengeChanged();
}

void ChallengeDesk::cmdSuperChallengeShortcut(int k)
{
    const QStringList captions = superShortcutCaptions();
    if (k < 1 || k > captions.size())
        return;
    cmdExitChallengeBoardOnly();
    const int heat = settings_.mirb ? GetRunHeatOfClass(captions.at(k - 1)) : k;
    heatLabel_ = QStringLiteral("Heat:") + QString::number(heat);
    cmdChallenge(4);
}

void ChallengeDesk::cmdClubChallengeShortcut(int k)
{
    if (k < 1 || k > highestRunHeat())
        return;
    cmdExitChallengeBoardOnly();
    heatLabel_ = QStringLiteral("Heat:") + QString::number(k);
    cmdChallenge(6);
}

void ChallengeDesk::cmdExitChallengeBoardOnly()
{
    board_.clearCaptions();
    board_.hideAll();
    colors_.fill(ChalColor::kButtonFace);
    type_.clear();
    mode_ = 0;
}

void ChallengeDesk::challengeLeft()
{
    board_.hideAll();
    colors_.fill(ChalColor::kButtonFace);
    hooks_->setTickInterval(settings_.timerInterval);
    emit boardChanged();
    emit challengeChanged();
}

void ChallengeDesk::LoadChallengeBracket()
{
    decided_ = false;
    winnerSlot_ = 33;
    board_.clear();
    board_.hideAll();
    colors_.fill(ChalColor::kButtonFace);
    std::vector<db::ChallengeEntry> rows;
    bool read = false;
    if (conn_ && !type_.isEmpty())
        read = db::ChallengeStore(*conn_).entries(type_, &rows);
    int smallest = 0;
    for (const db::ChallengeEntry &r : rows)
        smallest = smallest == 0 ? r.position : std::min(smallest, r.position);
    size_ = ChallengeBoardSizeOf(read ? int(rows.size()) : 0, smallest);
    board_.show(1, 63);
    runoff_ = mode_ != 2;
    if (runoff_)
        board_.show(64, 67);
    for (const db::ChallengeEntry &r : rows) {
        if (!slotExists(r.position))
            continue; // a row without a label on this board is not shown
        QString name = r.name.trimmed();
        PopulateChalEntry(r.position, r.carNumber.trimmed(), r.classDes.trimmed(), name, r.dialIn);
    }
    emit boardChanged();
}

void ChallengeDesk::seatShown(int slot)
{
    // A match series marks a pairing with a saved round.
    const int partner = GetMatchChalIdx(slot);
    if (settings_.eventType == 5 && conn_) {
        const QString key = QStringLiteral("SaveChalRound,") + type_ + QLatin1Char(',') + QString::number(slot);
        if (!GetVarName(*conn_, key).isEmpty()) {
            colors_[std::size_t(slot)] = ChalColor::kYellow;
            if (partner >= 1 && partner <= kChalSlots)
                colors_[std::size_t(partner)] = ChalColor::kYellow;
        }
    }
    emit boardChanged();
}

db::BracketSeatStoring ChallengeDesk::seedStoring(const BracketSeat &seat, const QString & /*type*/)
{
    db::BracketSeatStoring storing;
    if (settings_.eventType == 5) {
        // A new row of a match series carries the source and member number
        // of a row the car already has; a bye, or a car without a member
        // number, matches no other row.
        storing.newRowSource = [&](db::ChallengeEntry *fresh, QString *error) {
            if (seat.bye)
                return true;
            bool ok = true;
            const QString member = GetDriverMemberNo(*conn_, seat.carNo, seat.classDes, &ok);
            if (!ok)
                return false;
            if (member.trimmed().isEmpty())
                return true;
            std::vector<db::ChallengeEntry> of;
            if (!db::ChallengeStore(*conn_).entriesOfMember(member, &of, error))
                return false;
            for (const db::ChallengeEntry &o : of)
                if (!o.memberId.trimmed().isEmpty()) {
                    fresh->inFrom = o.inFrom;
                    fresh->memberId = o.memberId;
                    break;
                }
            return true;
        };
    }
    return storing;
}

bool ChallengeDesk::losersGoToRunoff() const
{
    // Only the semi-finals (57-60) send their losers to the runoff (the
    // board's rules), and a bonus bracket has no runoff.
    return !(mode_ == 2 || type_.compare(QStringLiteral("BONUS"), Qt::CaseInsensitive) == 0);
}

QStringList ChallengeDesk::pairingCars(int /*slot*/) const
{
    return {pane(0).lbCarNo.trimmed() + pane(0).lbClass.trimmed(),
            pane(1).lbCarNo.trimmed() + pane(1).lbClass.trimmed()};
}

void ChallengeDesk::splitCar(const QString &text, BracketCarText use, QString *carNo, QString *classDes) const
{
    // A caption moved on is split as it reads; a caption loaded onto a pane
    // and a typed car (upper case) give a bare number the class of its one
    // entry.
    if (use == BracketCarText::SlotCaption) {
        SplitEntryText(text, carNo, classDes);
        return;
    }
    const QString t = use == BracketCarText::Typed ? text.toUpper() : text;
    if (conn_)
        SplitCarEntry(*conn_, false, t, carNo, classDes);
    else
        SplitEntryText(t, carNo, classDes);
}

void ChallengeDesk::nameOfEntry(const QString &entry, QString *name, QString *carDesc)
{
    QString car, cls;
    SplitEntryText(entry, &car, &cls);
    nameOfCar(car, cls, name, carDesc);
}

void ChallengeDesk::nameOfCar(const QString &carNo, const QString &classDes, QString *name, QString *carDesc)
{
    if (!conn_)
        return;
    bool found = false;
    EntryNameAndCar(*conn_, carNo, classDes, name, carDesc, &found);
}

// -------------------------------------------------------------- slot menu

void ChallengeDesk::captionCleared(int /*slot*/)
{
    emit boardChanged();
}

void ChallengeDesk::slotCleared(int slot, bool removed)
{
    if (!removed)
        return;
    if (slot >= 1 && slot <= kChalSlots)
        colors_[std::size_t(slot)] = ChalColor::kButtonFace;
    emit boardChanged();
}

// ------------------------------------------------------------------ panes

QStringList ChallengeDesk::lstOzmChalRuns(int side) const
{
    QStringList out;
    for (const ChalRun &r : pane(side).runs)
        out << ChalRunEntry(r, dialInMs(side), conePenalty());
    return out;
}

double ChallengeDesk::conePenalty() const
{
    // Outside match series a cone is two seconds, whatever the event's penalty.
    return settings_.eventType == 5 ? settings_.conePenalty : 2.0;
}

qint64 ChallengeDesk::dialInMs(int side) const
{
    return ValueMs(pane(side).lbChalDialin);
}

void ChallengeDesk::ClearTimePane(int side)
{
    ChalPane &q = p(side);
    q.resultsFrame = ChalColor::kButtonFace;
    q.lbCar.clear();
    q.lbClass.clear();
    q.lbCarNo.clear();
    q.lbName.clear();
    q.lbTime.clear();
    q.lbRT.clear();
    q.lbTimeStamp.clear();
    q.lbTimeToRun.clear();
    q.lbDialIn.clear();
    q.lbChalDialin.clear();
    q.lbBreakout.clear();
    q.cmdChalConeVisible = mode_ != 0;
    q.ckDNFVisible = mode_ != 0;
    q.lbBestRaw.clear();
    q.lbTimeBack = ChalColor::kButtonFace;
    q.lbRTBack = ChalColor::kButtonFace;
    if (settings_.eventType == 5)
        timeToRun3_.clear();
    emit panesChanged();
}

void ChallengeDesk::ResetChalPanes()
{
    for (int side = 0; side < 2; ++side) {
        ClearTimePane(side);
        ChalPane &q = p(side);
        q.lbBreakoutVisible = false;
        q.lbBreakout.clear();
        q.ckDNF = false;
        q.ckRL = false;
        q.lbDialIn.clear();
        q.cmdChalConeTag = QStringLiteral("0");
        // Nothing of the car before stays on a pane left empty.
        q.lbZdxIndex.clear();
        q.lbOzmChalInFrom.clear();
        hooks_->stopCarClock(side);
    }
    timeStamp2_.clear();
    timeToRun2_.clear();
    emit panesChanged();
}

void ChallengeDesk::cmdResetPanes()
{
    ResetChalPanes();
    msg_.clear();
    emit panesChanged();
}

void ChallengeDesk::ChalEntry_DblClick(int slot)
{
    if (slotCaption(slot).isEmpty())
        return;
    ResetChalPanes();
    for (int side = 0; side < 2; ++side) {
        p(side).runs.clear();
        p(side).ckDNFVisible = false;
    }
    msg_.clear();
    const int first = BracketSlot::pairing(slot);
    if (settings_.eventType == 5) {
        const int keep = currentPair_;
        currentPair_ = first;
        oneCarEnabled_ = IsChalQuarterFinalSlot();
        currentPair_ = keep;
    } else {
        oneCarEnabled_ = true;
    }
    auto blankOrBye = [this](int s) {
        const QString c = slotCaption(s).trimmed();
        return c.isEmpty() || c == kBye;
    };
    if (first <= 0 || !slotExists(first) || !slotExists(first + 1) || blankOrBye(first) || blankOrBye(first + 1)) {
        emit panesChanged();
        return;
    }
    // A pairing that cannot load leaves the one before as the running one:
    // decided, it still takes no finish.
    decided_ = false;
    loadPane(0, first);
    loadPane(1, first + 1);
    currentPair_ = first;
    winnerSlot_ = board_.nextSlot(first);
    paneSlot_ = {first, first + 1};
    lastWinner_.reset();
    tmpEntry_.clear();
    round_ = QStringLiteral("1");
    emit panesChanged();
    hooks_->restoreRound();
}

void ChallengeDesk::showPaneCar(int side, const BracketPaneCar &c, const QStringList &w)
{
    ChalPane &q = p(side);
    const QString &car = c.carNo, &cls = c.classDes;
    q.lbDialIn = QStringLiteral("DialIn");
    q.lbChalDialin = settings_.mirb ? QString() : c.dialIn;
    QString name, carDesc;
    if (!conn_) // the screen alone: the name as the slot shows it
        name = QStringList(w.mid(1, settings_.mirb ? -1 : w.size() - 2)).join(QLatin1Char(' '));
    if (conn_) {
        bool found = false;
        EntryNameAndCar(*conn_, car, cls, &name, &carDesc, &found);
        if (settings_.eventType == 5) {
            std::vector<db::ChallengeEntry> of;
            if (db::ChallengeStore(*conn_).entriesOfCar(cls, car, &of) && !of.empty()) {
                const QString from = of.front().inFrom;
                q.lbOzmChalInFrom = from == QLatin1String("SS")       ? QStringLiteral("SuperShootout")
                                    : from == QLatin1String("LADIES") ? QStringLiteral("Ladies")
                                    : from == QLatin1String("RANDOM") ? QStringLiteral("Random")
                                                                      : from;
                const std::optional<double> idx = GetRealCarClassZDXIndex(*conn_, car, cls);
                q.lbZdxIndex = QStringLiteral("Idx:\r\n") + (idx ? QString::number(*idx) : QString());
            }
        }
    }
    q.lbCarNo = car;
    q.lbClass = cls;
    q.lbName = name;
    q.lbCar = carDesc;
    q.ckDNFVisible = true;
}

void ChallengeDesk::SwapCaptions(QString &a, QString &b)
{
    std::swap(a, b);
}

void ChallengeDesk::cmdSwap()
{
    if (Val(round_) > 1)
        return;
    ChalPane &a = p(0), &b = p(1);
    a.resultsFrame = ChalColor::kButtonFace;
    SwapCaptions(a.lbCar, b.lbCar);
    SwapCaptions(a.lbClass, b.lbClass);
    SwapCaptions(a.lbCarNo, b.lbCarNo);
    SwapCaptions(a.lbName, b.lbName);
    SwapCaptions(a.lbTime, b.lbTime);
    SwapCaptions(a.lbRT, b.lbRT);
    SwapCaptions(a.lbTimeStamp, b.lbTimeStamp);
    SwapCaptions(a.lbDialIn, b.lbDialIn);
    SwapCaptions(a.lbChalDialin, b.lbChalDialin);
    SwapCaptions(a.lbBreakout, b.lbBreakout);
    SwapCaptions(a.lbBestRaw, b.lbBestRaw);
    SwapCaptions(a.lbOzmChalInFrom, b.lbOzmChalInFrom);
    SwapCaptions(a.lbZdxIndex, b.lbZdxIndex);
    // Each pane keeps the slot of the car it shows, so whatever is stored
    // for a pane (times, a red light) goes to that car's row.
    std::swap(paneSlot_[0], paneSlot_[1]);
    hooks_->stopCarClock(0);
    hooks_->stopCarClock(1);
    emit panesChanged();
}

void ChallengeDesk::cmdOneCarAtATime()
{
    ChalPane &a = p(0);
    const qint32 c = a.resultsFrame == ChalColor::kSingleCar ? ChalColor::kButtonFace : ChalColor::kSingleCar;
    a.resultsFrame = c;
    a.lbTimeBack = c;
    a.lbRTBack = c;
    emit panesChanged();
}

void ChallengeDesk::lbDialIn_Click(int side)
{
    p(side).lstOzmChalRunsVisible = !p(side).lstOzmChalRunsVisible;
    emit panesChanged();
}

bool ChallengeDesk::IsChalQuarterFinalSlot() const
{
    if (settings_.mirb)
        return false;
    if (mode_ != 2 && mode_ != 4 && mode_ != 6 && mode_ != 7)
        return false;
    return currentPair_ >= 49 && currentPair_ <= 56;
}

int ChallengeDesk::GetOzmChalRoundLookup() const
{
    const ChalPane &a = pane(0), &b = pane(1);
    if (a.resultsFrame == ChalColor::kSingleCar) {
        if (a.lbTime.isEmpty())
            return 0;
        return a.lbRT.isEmpty() ? 3 : 4;
    }
    if (a.lbTime.isEmpty())
        return 0;
    if (b.lbTime.isEmpty())
        return 2;
    if (a.lbRT.isEmpty())
        return 3;
    return 4;
}

// ------------------------------------------------------------------ times

qint64 ChallengeDesk::GetChalRawTime(const QString &text, double conePenalty)
{
    const qint64 lead = ValueMs(text);
    if (!text.contains(QLatin1Char('+')))
        return lead;
    return PenaltySum(lead, -GetChalConeCount(text), MsOf(conePenalty));
}

int ChallengeDesk::GetChalConeCount(const QString &text)
{
    const int plus = text.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return 0;
    return int(ValWhole(text.mid(plus + 1)));
}

QString ChallengeDesk::runLabel(const ChalRun &run) const
{
    if (run.dnf)
        return QStringLiteral("DNF");
    if (!run.rawMs)
        return QString();
    if (run.cones <= 0)
        return Fmt(*run.rawMs, "0.000");
    return Fmt(PenaltySum(*run.rawMs, run.cones, MsOf(conePenalty())), "00.000") + QLatin1Char('+') + QString::number(run.cones);
}

ChalRun *ChallengeDesk::runOf(int side, QChar round)
{
    for (ChalRun &r : p(side).runs)
        if (r.round == round)
            return &r;
    return nullptr;
}

const ChalRun *ChallengeDesk::runOf(int side, QChar round) const
{
    for (const ChalRun &r : pane(side).runs)
        if (r.round == round)
            return &r;
    return nullptr;
}

void ChallengeDesk::PostChalPaneTime(int &stage, const QString &time)
{
    if (stage >= 1 && stage <= 4) {
        const int side = SideOfStage(stage);
        const QChar round = stage <= 2 ? QLatin1Char('A') : QLatin1Char('B');
        ChalPane &q = p(side);
        // The time arrives plain, or as a corrected time with its cones
        // ("47.123+2"), or with "DNF" in it.
        ChalRun run;
        run.round = round;
        if (time.contains(QStringLiteral("DNF"), Qt::CaseInsensitive)) {
            run.dnf = true;
            run.rawMs = ValueMs(time);
        } else {
            run.cones = GetChalConeCount(time);
            run.rawMs = GetChalRawTime(time, conePenalty());
        }
        // Cones given before the car had a time (a run of no time holding
        // only its cones) stay with it.
        if (const ChalRun *before = runOf(side, round); before && !run.dnf && before->rawMs.value_or(0) == 0)
            run.cones += before->cones;
        // Cones called while the car was on course.
        if (!run.dnf && q.lbBreakout.startsWith(QLatin1Char('+'))) {
            run.cones += int(ValWhole(q.lbBreakout.mid(1)));
            q.lbBreakout.clear();
            q.lbBreakoutVisible = false;
        }
        const qint64 corrected = PenaltySum(run.rawMs.value_or(0), run.cones, MsOf(conePenalty()));
        run.diffMs = run.dnf ? 0 : corrected - dialInMs(side);
        const QString label = runLabel(run);
        if (round == QLatin1Char('A'))
            q.lbTime = label;
        else
            q.lbRT = label;
        hooks_->stopCarClock(side);
        RecordChalRun(side, round, run.diffMs, time);
        // RecordChalRun keeps the run as given; the parsed run replaces it.
        if (ChalRun *kept = runOf(side, round))
            *kept = run;
        if (settings_.eventType != 5 && !run.dnf)
            ShowChalBreakout(side);
    }
    ShowChalLead(stage);
    emit panesChanged();
}

void ChallengeDesk::RecordChalRun(int side, QChar round, qint64 diffMs, const QString &time)
{
    ChalPane &q = p(side);
    ChalRun run;
    run.round = round;
    run.cones = GetChalConeCount(time);
    run.rawMs = GetChalRawTime(time, conePenalty());
    run.diffMs = diffMs;
    auto it = std::find_if(q.runs.begin(), q.runs.end(), [&](const ChalRun &r) { return r.round == round; });
    if (it != q.runs.end())
        q.runs.erase(it);
    q.runs.push_back(run);
    if (!settings_.mirb) {
        q.lbTimeStamp = QStringLiteral("Diff Dialin:");
        q.lbTimeToRun = Signed(diffMs);
    }
    ReverseChalRunList(side);
}

void ChallengeDesk::ReverseChalRunList(int side)
{
    std::reverse(p(side).runs.begin(), p(side).runs.end());
}

bool ChallengeDesk::OzmReplaceChalListRuns(int side, const QString &former, const QString &now,
                                           const QString & /*carNo*/, const QString & /*classDes*/)
{
    ChalPane &q = p(side);
    const qint64 formerMs = ValueMs(former);
    // The run shown as `former`: its raw time or, with cones, its label's.
    auto it = std::find_if(q.runs.begin(), q.runs.end(), [&](const ChalRun &r) {
        return !r.dnf && r.rawMs && (*r.rawMs == formerMs || runLabel(r) == former.trimmed());
    });
    if (it == q.runs.end())
        return false;
    if (now.trimmed().isEmpty()) {
        q.runs.erase(it);
        if (Val(round_) > 1)
            round_ = QString::number(qint64(Val(round_)) - 1);
        emit panesChanged();
        return true;
    }
    const std::optional<qint64> ms = StrictMs(now);
    if (!ms)
        return false;
    ChalRun run = *it;
    run.rawMs = *ms;
    run.cones = 0;
    run.diffMs = *ms - dialInMs(side);
    q.runs.erase(it);
    q.runs.push_back(run);
    q.lbTimeToRun = Signed(run.diffMs);
    emit panesChanged();
    return true;
}

qint64 ChallengeDesk::GetChalBestTime(int side) const
{
    qint64 best = kChalNoRunMs;
    for (const ChalRun &r : pane(side).runs) {
        qint64 v = kChalNoRunMs;
        if (r.dnf)
            v = kChalDnfMs;
        else if (r.rawMs && *r.rawMs > 0) // a run of cones alone has no time yet
            v = PenaltySum(*r.rawMs, r.cones, MsOf(conePenalty()));
        best = std::min(best, v);
    }
    return best;
}

qint64 ChallengeDesk::GetChalBestMargin(int side) const
{
    return GetChalBestTime(side) - dialInMs(side);
}

qint64 ChallengeDesk::marginOf(int side) const
{
    const qint64 best = GetChalBestTime(side);
    if (best == kChalDnfMs || best == kChalNoRunMs)
        return best;
    return best - dialInMs(side);
}

void ChallengeDesk::SetChalPaneColor(int side, qint32 color)
{
    ChalPane &q = p(side);
    q.resultsFrame = color;
    q.lbTimeBack = color;
    q.lbRTBack = color;
    emit panesChanged();
}

void ChallengeDesk::ShowChalBreakout(int side)
{
    ChalPane &q = p(side);
    const qint64 t = ValueMs(q.lbTime);
    if (t == 0)
        return;
    const qint64 d = dialInMs(side) - t;
    q.lbBreakout = QStringLiteral("breakout:") + Fmt(d, "0.000");
    q.lbBreakoutVisible = d > 0;
}

// --------------------------------------------------- standing and decision

qint64 ChallengeDesk::leadEntryMs(int side, int stage) const
{
    // The run of the round being run: the second run from stage 3 on when
    // the side has one, else the first.
    const ChalRun *r = nullptr;
    if (stage >= 3)
        r = runOf(side, QLatin1Char('B'));
    if (!r)
        r = runOf(side, QLatin1Char('A'));
    if (!r)
        return 0;
    if (r->dnf)
        return kChalDnfMs;
    if (!r->rawMs)
        return kChalNoRunMs;
    return PenaltySum(*r->rawMs, r->cones, MsOf(conePenalty())) - dialInMs(side);
}

double ChallengeDesk::indexOf(int side) const
{
    if (!conn_)
        return 1.0;
    const std::optional<double> f = GetRealCarClassZDXIndex(*conn_, pane(side).lbCarNo, pane(side).lbClass);
    return f && *f > 0 ? *f : 1.0;
}

bool ChallengeDesk::pairingComplete(int stage) const
{
    if (IsChalQuarterFinalSlot())
        return stage == 4 && !pane(1).lbRT.trimmed().isEmpty();
    return stage == 4;
}

void ChallengeDesk::ShowChalLead(int &stage)
{
    ChalPane &a = p(0), &b = p(1);
    if (!IsChalQuarterFinalSlot()) {
        if (hasTime(1))
            stage = 4;
    } else if (stage > 2) {
        stage = b.lbRT.trimmed().isEmpty() ? 3 : 4;
    }
    const qint64 g = leadEntryMs(0, stage);
    const qint64 h = leadEntryMs(1, stage);
    if (stage == 1) {
        b.lbBestRaw = QStringLiteral("   ToLead: ") + Fmt(g + dialInMs(1), "00.000");
        a.lbBestRaw.clear();
    }
    const qint64 m0 = marginOf(0), m1 = marginOf(1);
    qint64 margin = std::llabs(m0 - m1);
    int outcome = 0;
    bool decidable = true;
    if (!hasTime(1) && m1 == kChalNoRunMs && m0 != kChalDnfMs) {
        // The right car has not run: the time it must run.
        timeToRun3_ = Fmt(dialInMs(1) + g, "00.000");
        timeToRun2_ = Fmt(std::llround(double(g) / indexOf(1)) + dialInMs(1), "00.000");
        timeStamp2_ = QStringLiteral("Time to Run");
    } else if (m0 == kChalDnfMs && m1 == kChalNoRunMs) {
        a.lbBestRaw.clear();
        b.lbBestRaw.clear();
        margin = kChalDnfMs;
        outcome = 1;
    } else if (m0 == m1) {
        a.resultsFrame = ChalColor::kYellow;
        b.resultsFrame = ChalColor::kYellow;
        outcome = 2;
    } else if (m1 < m0) {
        if (stage != 4)
            timeToRun2_ = Fmt(std::llround(double(h) / indexOf(0)), "00.000");
        if (stage == 4) {
            outcome = 1;
            SetChalPaneColor(1, ChalColor::kGreen);
        } else {
            SetChalPaneColor(1, ChalColor::kCyan);
            a.lbBestRaw = QStringLiteral("   ToLead: ") + Fmt(GetChalBestMargin(1) + dialInMs(0), "00.000");
            b.lbBestRaw = QStringLiteral("   Diff: ") + Fmt(GetChalBestTime(1) - dialInMs(1), "0.000");
        }
        SetChalPaneColor(0, ChalColor::kButtonFace);
    } else {
        if (stage != 4)
            timeToRun2_ = Fmt(std::llround(double(g) / indexOf(1)), "00.000");
        if (stage == 4) {
            outcome = 0;
            SetChalPaneColor(0, ChalColor::kGreen);
        } else {
            if (!settings_.mirb)
                SetChalPaneColor(0, ChalColor::kCyan);
            b.lbBestRaw = QStringLiteral("   ToLead: ") + Fmt(GetChalBestMargin(0) + dialInMs(1), "00.000");
            a.lbBestRaw = QStringLiteral("   Diff: ") + Fmt(GetChalBestTime(0) - dialInMs(0), "0.000");
        }
        SetChalPaneColor(1, ChalColor::kButtonFace);
    }
    round_ = QString::number(stage);
    emit panesChanged();
    if (decidable && pairingComplete(stage))
        DecideChalPairing(outcome, margin);
}

qint64 ChallengeDesk::GetChalNextDialIn(int side) const
{
    const ChalPane &q = pane(side);
    const qint64 dial = dialInMs(side);
    if (settings_.mirb)
        return dial;
    if (settings_.eventType != 5) {
        // Outside match series a car that broke out under its dial-in gives
        // up one and a half times the breakout.
        if (q.lbBreakoutVisible && q.lbBreakout.startsWith(QStringLiteral("breakout:"))) {
            const qint64 br = ValueMs(q.lbBreakout.mid(9));
            return dial - (br * 3 + 1) / 2;
        }
        return dial;
    }
    auto labelMs = [](const QString &t) {
        const QString s = t.trimmed();
        if (s.isEmpty() || s.compare(QStringLiteral("DNF"), Qt::CaseInsensitive) == 0)
            return kChalNoRunMs;
        return ValueMs(s);
    };
    qint64 t = labelMs(q.lbTime);
    if (!q.lbRT.trimmed().isEmpty() && IsChalQuarterFinalSlot())
        t = std::min(t, labelMs(q.lbRT));
    return dial <= t ? dial : t;
}

void ChallengeDesk::DecideChalPairing(int outcome, qint64 marginMs)
{
    ChalPane &a = p(0), &b = p(1);
    if (outcome != 0 && outcome != 1) {
        a.lbRT = QStringLiteral("TIE");
        b.lbRT = QStringLiteral("TIE");
        timeStamp2_ = QStringLiteral("Rerun Round");
        timeToRun2_.clear();
        emit panesChanged();
        return;
    }
    const int w = outcome, l = 1 - outcome;
    ChalPane &W = p(w), &L = p(l);
    qint64 d = GetChalNextDialIn(w);
    if (d != dialInMs(w)) {
        msg_ = QStringLiteral("New Dialin for ") + W.lbName + QStringLiteral(" is ") + Fmt(d, "00.000");
    } else {
        msg_.clear();
        d = dialInMs(w);
    }
    seatWinner(w, double(d) / 1000.0);
    decided_ = true;
    QString loserName = L.lbName;
    AddLoserToRunoff(currentPair_, L.lbCarNo, L.lbClass, loserName, double(dialInMs(l)) / 1000.0);
    SetChalPaneColor(w, ChalColor::kGreen);
    if (settings_.eventType != 5 && !IsChalQuarterFinalSlot())
        W.lbRT = QStringLiteral("WINNER");
    if (!settings_.mirb) {
        L.lbTimeStamp = QStringLiteral("Diff Dialin:");
        L.lbTimeToRun = L.lbTime.trimmed() == QLatin1String("DNF")
                            ? QStringLiteral("DNF")
                            : Fmt(ValueMs(L.lbTime) - dialInMs(l), "0.000");
    } else {
        L.lbTimeStamp.clear();
        L.lbTimeToRun.clear();
    }
    W.lbTimeStamp = QStringLiteral("Won by ");
    W.lbTimeToRun = marginMs == kChalDnfMs ? QStringLiteral("DNF") : Fmt(marginMs, "0.000");
    storeTimes();
    postChallengeNotice(W.lbCarNo);
    emit panesChanged();
}

void ChallengeDesk::seatWinner(int side, double dialIn)
{
    ChalPane &W = p(side);
    QString name = W.lbName;
    QString cls = W.lbClass;
    PopulateChalEntry(winnerSlot_, W.lbCarNo, cls, name, dialIn);
    AddChalWinSeed(mode_, winnerSlot_, W.lbCarNo, cls, name, dialIn);
    tmpEntry_ = slotCaption(winnerSlot_);
    lastWinner_ = Seat{W.lbCarNo, cls, name, dialIn};
}

void ChallengeDesk::storeTimes()
{
    if (!conn_)
        return;
    db::ChallengeStore store(*conn_);
    QString error;
    const bool qf = IsChalQuarterFinalSlot();
    const TxResult tx = RunInTransaction(*conn_, [&] {
        for (int side = 0; side < 2; ++side) {
            const int slot = paneSlot_[std::size_t(side)];
            if (!store.setRoundTime(type_, slot, 1, pane(side).lbTime.trimmed(), &error))
                return false;
            const QString rt = pane(side).lbRT.trimmed();
            if (qf && !rt.isEmpty() && rt != QLatin1String("WINNER") && rt != QLatin1String("TIE")
                && !store.setRoundTime(type_, slot, 2, rt, &error))
                return false;
        }
        return true;
    });
    if (!tx.committed())
        hooks_->message(QStringLiteral("Error storing the pairing's times\n") + tx.describe(error));
}

void ChallengeDesk::postChallengeNotice(const QString &carNo)
{
    if (!conn_)
        return;
    RunNotice n;
    n.action = QStringLiteral("PrintChallenge");
    n.classDes = type_;
    n.number = carNo;
    n.course = mode_;
    n.run = 0;
    n.timeStamp = hooks_->timeStamp();
    StagedAnnounceFile file;
    QString error;
    const TxResult tx = RunInTransaction(*conn_, [&] {
        file.discard();
        return AddAnnounce(*conn_, file, announceFolder_, n, false, &error, n.action);
    });
    if (!tx.committed()) {
        hooks_->message(QStringLiteral("Error announcing the pairing\n") + tx.describe(error));
        return;
    }
    file.publish();
}

void ChallengeDesk::markLoserRow(int side, const QString &mark)
{
    if (!conn_)
        return;
    const int slot = paneSlot_[std::size_t(side)];
    QString error;
    const TxResult tx = RunInTransaction(
        *conn_, [&] { return db::ChallengeStore(*conn_).setRoundTime(type_, slot, 1, mark, &error); });
    if (!tx.committed())
        hooks_->message(QStringLiteral("Error storing the challenge entry\n") + tx.describe(error));
}

// --------------------------------------------------------- pane controls

void ChallengeDesk::ApplyChalCone(int side, int button)
{
    if (button != 1 && button != 2)
        return;
    ChalPane &q = p(side);
    ChalRun *run = nullptr;
    QChar round = QLatin1Char('A');
    if (IsChalQuarterFinalSlot()) {
        if (q.lbTimeBack == ChalColor::kYellow)
            round = QLatin1Char('A');
        else if (q.lbRTBack == ChalColor::kYellow)
            round = QLatin1Char('B');
        else
            return;
    }
    run = runOf(side, round);
    if (!run || run->dnf || !run->rawMs)
        return;
    run->cones = button == 1 ? run->cones + 1 : std::max(0, run->cones - 1);
    const qint64 corrected = PenaltySum(*run->rawMs, run->cones, MsOf(conePenalty()));
    run->diffMs = corrected - dialInMs(side);
    const QString label = runLabel(*run);
    if (round == QLatin1Char('A')) {
        q.lbTime = run->cones > 0 ? label : Fmt(*run->rawMs, "00.000");
        q.lbTimeBack = ChalColor::kButtonFace;
    } else {
        q.lbRT = run->cones > 0 ? label : Fmt(*run->rawMs, "00.000");
        q.lbRTBack = ChalColor::kButtonFace;
    }
    q.lbTimeToRun = Signed(run->diffMs);
    // The entry moves to the end, as a rewritten entry does.
    const ChalRun moved = *run;
    q.runs.erase(std::find(q.runs.begin(), q.runs.end(), moved));
    q.runs.push_back(moved);
    int stage = int(Val(round_));
    ShowChalLead(stage);
}

void ChallengeDesk::cmdChalCone_MouseUp(int side, int button)
{
    if (mode_ < 1)
        return;
    ChalPane &q = p(side);
    if (hooks_->carOnCourse(side)) {
        const int n = q.lbBreakout.startsWith(QLatin1Char('+')) ? int(ValWhole(q.lbBreakout.mid(1))) : 0;
        if (button == 1) {
            q.lbBreakout = QStringLiteral("+") + QString::number(n + 1);
            q.lbBreakoutVisible = true;
        } else if (n <= 1) {
            q.lbBreakout.clear();
        } else {
            q.lbBreakout = QStringLiteral("+") + QString::number(n - 1);
        }
        emit panesChanged();
        return;
    }
    if (settings_.eventType == 5) {
        ApplyChalCone(side, button);
        return;
    }
    // Outside match series: a cone on the side's first run. A side that has
    // not run yet gets a run of no time with the cone on it.
    ChalRun *run = runOf(side, QLatin1Char('A'));
    if (!run) {
        if (button != 1)
            return;
        ChalRun r;
        r.rawMs = 0;
        p(side).runs.push_back(r);
        run = &p(side).runs.back();
    }
    if (run->dnf || !run->rawMs)
        return;
    if (button == 1)
        ++run->cones;
    else if (run->cones > 0)
        --run->cones;
    else
        return;
    q.cmdChalConeTag = QString::number(run->cones);
    run->diffMs = PenaltySum(*run->rawMs, run->cones, MsOf(conePenalty())) - dialInMs(side);
    q.lbTime = runLabel(*run);
    if (run->cones > 0)
        q.lbTime = Fmt(PenaltySum(*run->rawMs, run->cones, MsOf(conePenalty())), "00.000") + QLatin1Char('+')
                   + QString::number(run->cones);
    else
        q.lbTime = Fmt(*run->rawMs, "00.000");
    q.lbTimeToRun = Signed(run->diffMs);
    // Re-decided once both cars have run.
    if (!hasTime(0) || !hasTime(1)) {
        const qint64 g = leadEntryMs(0, 1);
        timeToRun2_ = Fmt(dialInMs(1) + g, "00.000");
        timeToRun3_ = timeToRun2_;
        emit panesChanged();
        return;
    }
    UpdateChallenge();
}

bool ChallengeDesk::hasTime(int side) const
{
    // A first run that finished or did not: a run of cones alone is none.
    const ChalRun *r = runOf(side, QLatin1Char('A'));
    return r && (r->dnf || r->rawMs.value_or(0) > 0);
}

void ChallengeDesk::decidePairing(int /*round*/)
{
    if (!hasTime(0) || !hasTime(1))
        return;
    int stage = IsChalQuarterFinalSlot() ? int(Val(round_)) : 4;
    ShowChalLead(stage);
}

void ChallengeDesk::ckDNF_Click(int side, bool ticked)
{
    ChalPane &q = p(side);
    q.ckDNF = ticked;
    if (mode_ < 1)
        return;
    if (pane(0).lbCarNo.isEmpty() && pane(1).lbCarNo.isEmpty()) {
        q.ckDNF = false;
        emit panesChanged();
        return;
    }
    if (IsChalQuarterFinalSlot()) {
        q.ckDNF = false;
        dnfToggleTwoRun(side);
        return;
    }
    decideByMarks(false);
}

void ChallengeDesk::dnfToggleTwoRun(int side)
{
    ChalPane &q = p(side);
    QChar round;
    if (q.lbTimeBack == ChalColor::kYellow)
        round = QLatin1Char('A');
    else if (q.lbRTBack == ChalColor::kYellow)
        round = QLatin1Char('B');
    else {
        // The box marks the run chosen on the pane: say what it needs.
        if (hooks_)
            hooks_->message(q.runs.empty() ? QStringLiteral("This car has not run yet: DNF marks one of its runs.")
                                           : QStringLiteral("Click the run to mark first, then DNF."));
        emit panesChanged();
        return;
    }
    ChalRun *run = runOf(side, round);
    if (!run) {
        emit panesChanged();
        return;
    }
    run->dnf = !run->dnf;
    const QString label = runLabel(*run);
    if (round == QLatin1Char('A')) {
        q.lbTime = label;
        q.lbTimeBack = q.resultsFrame;
    } else {
        q.lbRT = label;
        q.lbRTBack = ChalColor::kButtonFace;
    }
    const ChalRun moved = *run;
    q.runs.erase(std::find(q.runs.begin(), q.runs.end(), moved));
    q.runs.push_back(moved);
    int stage = int(Val(round_));
    ShowChalLead(stage);
    if (round_ == QLatin1String("3"))
        hooks_->saveRound();
}

void ChallengeDesk::ckRL_Click(int side, bool ticked)
{
    p(side).ckRL = ticked;
    if (mode_ < 7) {
        emit panesChanged();
        return; // the box keeps its value and nothing else changes
    }
    if (pane(0).lbCarNo.isEmpty() && pane(1).lbCarNo.isEmpty()) {
        p(side).ckRL = false;
        emit panesChanged();
        return;
    }
    decideByMarks(true);
}

void ChallengeDesk::decideByMarks(bool redLight)
{
    const bool a = redLight ? pane(0).ckRL : pane(0).ckDNF;
    const bool b = redLight ? pane(1).ckRL : pane(1).ckDNF;
    const QString mark = redLight ? QStringLiteral("RL") : QStringLiteral("DNF");
    for (int side = 0; side < 2; ++side)
        SetChalPaneColor(side, ChalColor::kButtonFace);
    if (redLight || settings_.eventType != 5) {
        p(0).lbRT.clear();
        p(1).lbRT.clear();
    }
    if (a != b) {
        const int w = a ? 1 : 0, l = 1 - w;
        ChalPane &W = p(w);
        if (!redLight)
            p(l).lbTime = QStringLiteral("DNF");
        if (settings_.eventType == 5 && !redLight) {
            // A match series completes the decision its own way.
            markLoserRow(l, mark);
            DecideChalPairing(w, kChalDnfMs);
            markLoserRow(l, mark);
            return;
        }
        SetChalPaneColor(w, ChalColor::kGreen);
        if (settings_.eventType != 5 || redLight)
            W.lbRT = QStringLiteral("WINNER");
        // The winner's dial-in: its time when it ran under it.
        qint64 d = dialInMs(w);
        msg_.clear();
        if (!redLight && !settings_.mirb) {
            const QString t = W.lbTime.trimmed();
            if (!t.isEmpty() && t != QLatin1String("DNF") && ValueMs(t) < d) {
                d = ValueMs(t);
                msg_ = QStringLiteral("New Dialin for ") + W.lbName + QStringLiteral(" is ") + Fmt(d, "00.000");
            }
        }
        if (winnerSlot_ < 71)
            setCaption(winnerSlot_, QString());
        seatWinnerKeepingLast(w, double(d) / 1000.0);
        decided_ = true;
        markLoserRow(l, mark);
        if (!redLight && !settings_.mirb) {
            // The loser's run is kept as a DNF run.
            if (ChalRun *r = runOf(l, QLatin1Char('A')))
                r->dnf = true;
        }
    } else if (a && b) {
        QString name, cls;
        double dial = 0;
        PopulateChalEntry(winnerSlot_, kBye, cls, name, dial);
        AddChalWinSeed(mode_, winnerSlot_, kBye, cls, name, dial);
        decided_ = true;
        markLoserRow(0, mark);
        markLoserRow(1, mark);
    } else {
        undoDecision(redLight);
        return;
    }
    emit panesChanged();
    emit boardChanged();
}

void ChallengeDesk::seatWinnerKeepingLast(int side, double dialIn)
{
    // A decision by a DNF or red light keeps the last timed decision in
    // tmpChalEntry, so that taking the mark back restores it.
    const std::optional<Seat> last = lastWinner_;
    const QString lastCaption = tmpEntry_;
    seatWinner(side, dialIn);
    lastWinner_ = last;
    tmpEntry_ = lastCaption;
}

void ChallengeDesk::undoDecision(bool redLight)
{
    decided_ = false;
    // Both marks taken back: the runs count again, and the winner's slot
    // goes back to the last timed decision, on the board and in its row.
    for (int side = 0; side < 2; ++side) {
        ChalPane &q = p(side);
        if (ChalRun *r = runOf(side, QLatin1Char('A'))) {
            if (!redLight)
                r->dnf = false;
            q.lbTime = runLabel(*r);
        } else if (!redLight) {
            q.lbTime.clear();
        }
    }
    if (settings_.eventType == 5 && !redLight) {
        if (winnerSlot_ < 71)
            setCaption(winnerSlot_, QString());
        int stage = int(Val(round_));
        ShowChalLead(stage);
        if (slotCaption(winnerSlot_).isEmpty()) {
            // Not decided by the runs: the pairing stands as before the DNF,
            // in its rows too.
            removeWinnerRow();
            storeTimes();
        }
        emit boardChanged();
        return;
    }
    if (winnerSlot_ < 71)
        setCaption(winnerSlot_, QString());
    if (lastWinner_) {
        Seat s = *lastWinner_;
        PopulateChalEntry(winnerSlot_, s.carNo, s.classDes, s.name, s.dialIn);
        AddChalWinSeed(mode_, winnerSlot_, s.carNo, s.classDes, s.name, s.dialIn);
        storeTimes();
    } else {
        setCaption(winnerSlot_, tmpEntry_);
        if (tmpEntry_.isEmpty())
            removeWinnerRow();
        storeTimes();
    }
    // The winner's slot facing a bye shows in the slot after it too.
    board_.placeText(winnerSlot_, slotCaption(winnerSlot_));
    if (pane(1).lbTimeStamp.trimmed().toUpper() == QLatin1String("WON BY")) {
        SetChalPaneColor(1, ChalColor::kGreen);
        p(1).lbRT = QStringLiteral("WINNER");
    } else if (pane(0).lbTimeStamp.trimmed().toUpper() == QLatin1String("WON BY")) {
        SetChalPaneColor(0, ChalColor::kGreen);
        p(0).lbRT = QStringLiteral("WINNER");
    }
    emit panesChanged();
    emit boardChanged();
}

void ChallengeDesk::removeWinnerRow()
{
    if (!conn_)
        return;
    QString error;
    const TxResult tx = RunInTransaction(
        *conn_, [&] { return db::ChallengeStore(*conn_).removeSlot(type_, winnerSlot_, &error); });
    if (!tx.committed())
        hooks_->message(QStringLiteral("Error clearing the challenge entry\n") + tx.describe(error));
}

void ChallengeDesk::lbTime_Click(int side)
{
    ChalPane &q = p(side);
    if (q.lbTime.trimmed().isEmpty() || q.lbRTBack == ChalColor::kYellow || !IsChalQuarterFinalSlot()
        || settings_.eventType != 5)
        return;
    if (q.lbTimeBack != ChalColor::kYellow)
        q.lbTimeBack = ChalColor::kYellow;
    else
        q.lbTimeBack = q.resultsFrame == ChalColor::kCyan ? ChalColor::kCyan : ChalColor::kButtonFace;
    emit panesChanged();
}

void ChallengeDesk::lbRT_Click(int side)
{
    ChalPane &q = p(side);
    if (q.lbRT.trimmed().isEmpty() || q.lbTimeBack == ChalColor::kYellow || !IsChalQuarterFinalSlot())
        return;
    q.lbRTBack = q.lbRTBack == ChalColor::kYellow ? ChalColor::kButtonFace : ChalColor::kYellow;
    emit panesChanged();
}

QString ChallengeDesk::lbTime_DblClick(int side)
{
    if (settings_.eventType != 5)
        return QString();
    p(side).lbTimeBack = ChalColor::kButtonFace;
    emit panesChanged();
    return QStringLiteral("1");
}

QString ChallengeDesk::lbRT_DblClick(int side)
{
    if (settings_.eventType != 5)
        return QString();
    p(side).lbRTBack = ChalColor::kButtonFace;
    emit panesChanged();
    return QStringLiteral("2");
}

bool ChallengeDesk::tbChalManualKeyAllowed(const QString &boxText, QChar key)
{
    static const QString refused = QStringLiteral("~!@#$%^&*()\\;',/{}|:<>?[]");
    if (key.isLetter() && key.unicode() < 128)
        return false;
    if (refused.contains(key))
        return false;
    if (key == QLatin1Char('.') && boxText.contains(QLatin1Char('.')))
        return false;
    return true;
}

void ChallengeDesk::tbChalManual_KeyUp(int side, const QString &tag, const QString &text)
{
    if (tag != QLatin1String("1") && tag != QLatin1String("2"))
        return;
    ChalPane &q = p(side);
    const bool first = tag == QLatin1String("1");
    QString &label = first ? q.lbTime : q.lbRT;
    if (label.trimmed().isEmpty()) {
        if (text.trimmed().isEmpty())
            return;
        label = text;
        round_ = QString::number(first ? side + 1 : side + 3);
        emit panesChanged();
        hooks_->takeTime(text);
        return;
    }
    // A correction: a typed text that is no time changes nothing.
    if (!text.trimmed().isEmpty() && !StrictMs(text))
        return;
    const QString former = label;
    if (!OzmReplaceChalListRuns(side, former, text, q.lbCarNo, q.lbClass))
        return;
    // The label shows the text as typed; the run list holds its time, and a
    // later correction finds that run by the typed text's value.
    label = text.trimmed().isEmpty() ? QString() : text;
    int stage = int(Val(round_));
    ShowChalLead(stage);
}

} // namespace vm

#include "moc_challengedesk.cpp"
