#include "paneactions.h"

#include "timerloop.h"

#include "core/numformat.h"
#include "recording/carentry.h"
#include "results/correctedtime.h"
#include "results/scoringrules.h"

namespace vm::twolane {

namespace {

const QString kPaneBye = QStringLiteral("BYE");

bool StoredMark(const PaneRecord &p)
{
    const QString mark = p.inDb.trimmed();
    return !mark.isEmpty() && mark != QStringLiteral(".");
}

// A ladder pane's corrected time with its cone count below it (none: the
// time alone).
PaneClock LadderTime(double seconds, int cones)
{
    PaneClock t = PaneClockOf(ToMs(seconds));
    t.cones = cones;
    return t;
}

} // namespace

PaneActions::PaneActions(PaneModel &panes, const KasSettings &settings, TimerLoop &loop, PaneActionHooks hooks)
    : panes_(panes), settings_(settings), loop_(loop), hooks_(std::move(hooks))
{
}

void PaneActions::log(const QString &text) const
{
    if (hooks_.logTree)
        hooks_.logTree(text);
}

QString PaneActions::carOf(int n) const
{
    const PaneRecord &p = panes_.pane(n);
    return p.carNo + u' ' + p.carClass + u' ' + p.car;
}

// --- cones -------------------------------------------------------------------

void PaneActions::ChangePaneCones(int i, int button)
{
    const bool add = button == 1;
    log(QStringLiteral("cmdCone(") + QString::number(i) + (add ? QStringLiteral(") [ADD] - ") : QStringLiteral(") [DEL] - "))
        + carOf(i));
    const PaneRecord &p = panes_.pane(i);
    if (!panes_.challengeLoaded()) {
        if (PaneClockShowsWord(p.time, QStringLiteral("DNF"))) {
            if (hooks_.focusInput)
                hooks_.focusInput(0);
            return;
        }
        const PaneTime t = PaneClockLenient(p.time);
        changePenalties(i, withPenalties(p.time, add ? qMin(t.cones + 1, kMaxPaneCones) : qMax(t.cones - 1, 0),
                                         t.offCourse));
        return;
    }
    // A ladder: the corrected time on the pane, the count in the tag.
    if (p.time.isEmpty())
        return;
    const int c = int(ValWhole(p.coneTag));
    const double t = PaneClockLeadValue(p.time);
    if (add) {
        if (c < kMaxPaneCones) {
            panes_.setConeTag(i, QString::number(c + 1));
            panes_.setTime(i, LadderTime(PenaltySum(t, 1, conePenalty_), c + 1));
        }
    } else if (c <= 0) {
        panes_.setConeTag(i, QStringLiteral("0"));
    } else {
        panes_.setConeTag(i, QString::number(c - 1));
        panes_.setTime(i, LadderTime(PenaltySum(t, -1, conePenalty_), c - 1));
    }
    if (ladder_) {
        const bool leading = panes_.pane(0).info.toUpper().contains(QStringLiteral("LEADING"))
            || panes_.pane(1).info.toUpper().contains(QStringLiteral("LEADING"));
        ladder_->updateChallenge(leading ? 1 : 2);
    }
}

void PaneActions::ChangePaneOC(int i, int button)
{
    const bool add = button == 1;
    log(QStringLiteral("cmdOC(") + QString::number(i) + (add ? QStringLiteral(") [ADD] - ") : QStringLiteral(") [DEL] - "))
        + carOf(i));
    const PaneRecord &p = panes_.pane(i);
    if (PaneClockShowsWord(p.time, QStringLiteral("DNF"))) {
        if (hooks_.focusInput)
            hooks_.focusInput(0);
        return;
    }
    const PaneTime t = PaneClockLenient(p.time);
    changePenalties(i, withPenalties(p.time, t.cones,
                                     add ? qMin(t.offCourse + 1, kMaxPaneCones) : qMax(t.offCourse - 1, 0)));
}

PaneClock PaneActions::withPenalties(const PaneClock &time, int cones, int offCourse)
{
    if (!time.written.isEmpty()) {
        // A caption in none of the desk's forms: its time part as written
        // with the new penalty line, read again.
        PaneTime t = PaneClockLenient(time);
        t.cones = cones;
        t.offCourse = offCourse;
        return ReadPaneClock(PaneTimeCaption(t));
    }
    PaneClock t = time;
    t.cones = cones;
    t.offCourse = offCourse;
    t.line = PanePenaltyLine::Below;
    return t;
}

void PaneActions::changePenalties(int i, const PaneClock &time)
{
    panes_.setTime(i, time);
    if (hooks_.pump)
        hooks_.pump();
    panes_.setField(i, PaneField::Cones, QString::number(PaneClockLenient(time).cones));
    if (StoredMark(panes_.pane(i)))
        storeAgain(i);
    if (hooks_.writeKasScreen)
        hooks_.writeKasScreen();
    if (hooks_.focusInput)
        hooks_.focusInput(0);
}

void PaneActions::storeAgain(int i)
{
    if (!settings_.vmKasUpdateDB || storage_ == nullptr)
        return;
    const PaneRecord &p = panes_.pane(i);
    if (!StoredMark(p)) {
        panes_.setField(i, PaneField::Info, QStringLiteral("Cannot determine run number, add Cone/DNF in Audit"));
        panes_.ChangeFrameBackColor(i, PaneColor::kBlue, PaneColor::kWhite);
        return;
    }
    const LaneStoreResult r = storage_->storeAgain(LaneRunOf(p, i));
    switch (r.outcome) {
    case LaneStoreOutcome::Stored:
    case LaneStoreOutcome::Restored:
    case LaneStoreOutcome::Nothing:
        break;
    case LaneStoreOutcome::Failed:
        panes_.setField(i, PaneField::Info, QStringLiteral("Not stored: ") + r.message);
        panes_.ChangeFrameBackColor(i, PaneColor::kBlue, PaneColor::kWhite);
        break;
    default:
        panes_.setField(i, PaneField::Info, r.message);
        panes_.ChangeFrameBackColor(i, r.back, r.fore);
        break;
    }
}

// --- DNF and red light -------------------------------------------------------

void PaneActions::leadOrNormal(int n)
{
    if (panes_.pane(n).info.contains(QStringLiteral("Leading")))
        panes_.ChangeFrameBackColor(n, PaneColor::kCyan, PaneColor::kBlack);
    else
        panes_.ChangeFrameBackColor(n, PaneColor::kButtonFace, PaneColor::kBlack);
}

void PaneActions::ckDNFClick(int i, bool ticked)
{
    log((ticked ? QStringLiteral("SET ckDNF(") : QStringLiteral("CLEAR ckDNF(")) + QString::number(i)
        + QStringLiteral(") - ") + carOf(i));
    panes_.setDnf(i, ticked);
    if (panes_.challengeLoaded()) {
        ladderDnf(i, ticked);
        return;
    }
    const bool stored = StoredMark(panes_.pane(i));
    if (ticked) {
        if (stored)
            panes_.setTimeUndo(i, panes_.pane(i).time);
        panes_.ChangeFrameBackColor(i, PaneColor::kBlack, PaneColor::kWhite);
    } else {
        panes_.setTime(i, panes_.pane(i).timeUndo);
        panes_.ChangeFrameBackColor(i, PaneColor::kButtonFace, PaneColor::kBlack);
    }
    if (stored)
        storeAgain(i);
    if (!hooks_.windowShown || hooks_.windowShown()) {
        if (hooks_.writeKasScreen)
            hooks_.writeKasScreen();
        if (hooks_.focusInput)
            hooks_.focusInput(0);
    }
}

void PaneActions::ladderDnf(int i, bool ticked)
{
    if (panes_.pane(0).carNo.isEmpty() && panes_.pane(1).carNo.isEmpty()) {
        // No pairing on the panes: the tick is undone.
        if (ticked)
            ckDNFClick(i, false);
        return;
    }
    const bool d0 = panes_.pane(0).dnf, d1 = panes_.pane(1).dnf;
    if (d0 != d1) {
        const int out = d0 ? 0 : 1, on = 1 - out;
        if (ladder_)
            ladder_->advanceCar(on, true);
        panes_.ChangeFrameBackColor(out, PaneColor::kBlack, PaneColor::kWhite);
        leadOrNormal(on);
    } else if (d0) {
        if (ladder_)
            ladder_->advanceBye(true);
        panes_.ChangeFrameBackColor(0, PaneColor::kBlack, PaneColor::kWhite);
        panes_.ChangeFrameBackColor(1, PaneColor::kBlack, PaneColor::kWhite);
    } else {
        if (ladder_)
            ladder_->restoreDecision();
        panes_.ChangeFrameBackColor(i, PaneColor::kButtonFace, PaneColor::kBlack);
        for (int n = 0; n < 2; ++n)
            if (panes_.pane(n).info.contains(QStringLiteral("Leading")))
                panes_.ChangeFrameBackColor(n, PaneColor::kCyan, PaneColor::kBlack);
    }
    if (ticked && ladder_) {
        const int round = ladder_->runningRound();
        const int first = ladder_->currentPairSlot();
        const bool second = (i == 0 && round == 2) || (i != 0 && round == 1);
        ladder_->recordDnf(second ? first + 1 : first, round);
    }
}


void PaneActions::MarkRedLight(int i, const QString &subZeroRT)
{
    if (MarkRedLightOnPane(panes_, i, subZeroRT) && panes_.challengeLoaded())
        ladderRedLight(i);
}

void PaneActions::ladderRedLight(int i)
{
    const int o = i == 0 ? 1 : 0;
    if (ladder_)
        ladder_->noteRedLightAtStart();
    if (PaneFigureValue(panes_.pane(o).rt) >= 0.5) {
        if (ladder_)
            ladder_->advanceCar(o, false);
        panes_.setBackColor(o, PaneColor::kGreen);
        panes_.setField(o, PaneField::Info, QStringLiteral("WON by REDLIGHT"));
    } else if (ladder_) {
        ladder_->advanceBye(false);
    }
    PaneRecord other = panes_.pane(o);
    other.breakout.clear();
    other.breakoutShown = false;
    panes_.setPane(o, other);
}

// --- times -------------------------------------------------------------------

void PaneActions::StopTime(int n, StopMode mode)
{
    auto ask = [this](const QString &q) { return !hooks_.ask || hooks_.ask(q); };
    if (mode == StopMode::One) {
        if (!ask(QStringLiteral("Stop Time?")))
            return;
        log(QStringLiteral("Time DBL-CLICK (") + QString::number(n) + QStringLiteral(") ") + carOf(n));
        panes_.setStartTime(n, 0);
        panes_.setTime(n, PaneClockOf(0));
        return;
    }
    const int first = n == 0 ? 0 : n == 1 ? 2 : 4;
    if (panes_.pane(first).startTime == 0 && panes_.pane(first + 1).startTime == 0)
        return;
    if (!ask(QStringLiteral("Stop Both LEFT and RIGHT Times?")))
        return;
    for (int p = first; p <= first + 1; ++p) {
        const bool bye = panes_.pane(p).name == kPaneBye;
        if (!bye) {
            panes_.setStartTime(p, 0);
            panes_.setTime(p, PaneClockOf(0));
        }
        // A lane's count of cars on course goes down for a car that ran; a
        // bye lane only where the start counted it (a RaceAmerica pair
        // starts both lanes at once).
        const int lane = p % 2;
        if (!bye || settings_.timerType == KasTimerType::RaceAmerica)
            loop_.setCarsOn(lane, qMax(0, loop_.carsOn(lane) - 1));
        panes_.setField(p, PaneField::Info, QStringLiteral("No Finish Time. Not Entered in DB"));
        panes_.ChangeFrameBackColor(p, PaneColor::kViolet, PaneColor::kWhite);
    }
    // The stopped cars are no longer on course after a restart either.
    if (hooks_.writeKasScreen)
        hooks_.writeKasScreen();
}

void PaneActions::endCarsOnCourse()
{
    // The timer ends its timing on "C" and sends no finish for these cars:
    // the desk ends them too, or the next pair's finish would be taken as
    // theirs.
    if (loop_.carsOn(0) == 0 && loop_.carsOn(1) == 0)
        return;
    for (int p = 0; p <= 5; ++p) {
        if (panes_.pane(p).startTime == 0)
            continue;
        panes_.setStartTime(p, 0);
        if (!panes_.challengeLoaded() && panes_.pane(p).name != kPaneBye) {
            panes_.setField(p, PaneField::Info, QStringLiteral("No Finish Time. Not Entered in DB"));
            panes_.ChangeFrameBackColor(p, PaneColor::kViolet, PaneColor::kWhite);
        }
    }
    loop_.setCarsOn(0, 0);
    loop_.setCarsOn(1, 0);
    if (hooks_.writeKasScreen)
        hooks_.writeKasScreen();
}

void PaneActions::lbTimeDblClick(int n)
{
    if (settings_.timerType == KasTimerType::FarmTek) {
        if (hooks_.showOverrideBox)
            hooks_.showOverrideBox(n);
        return;
    }
    log(QStringLiteral("StopTime DBL-CLICK [SINGLE] (") + QString::number(n) + QStringLiteral(") ") + carOf(n));
    StopTime(n, StopMode::One);
}

void PaneActions::timeLabel(int row, bool moveFocus)
{
    StopTime(row, StopMode::Both);
    log(QStringLiteral("StopTime DBL-CLICK [BOTH] (") + QString::number(row) + QStringLiteral(") "));
    if (moveFocus && hooks_.focusInput)
        hooks_.focusInput(0);
}

// --- cars onto the lanes -----------------------------------------------------

void PaneActions::cmdDrop(int n)
{
    CarInput &box = loop_.input(n);
    if (!box.text.trimmed().isEmpty()) {
        QString number, cls;
        SplitCarNumberClass(box.text.trimmed(), &number, &cls);
        panes_.setField(n, PaneField::Class, cls);
        panes_.setField(n, PaneField::CarNo, number);
        if (!box.name.isEmpty())
            panes_.setField(n, PaneField::Name, box.name);
        if (!box.car.isEmpty())
            panes_.setField(n, PaneField::Car, box.car);
    } else {
        const CarInput taken = loop_.takeCarFromGrid(n);
        if (taken.text.isEmpty())
            return; // an empty waiting list: nothing
        box = taken;
        if (hooks_.pump)
            hooks_.pump();
    }
    if (!panes_.challengeLoaded())
        loop_.startCar(n, PaneClockValue(panes_.pane(n == 0 ? 1 : 0).time));
    loop_.input(n) = CarInput();
    if (hooks_.highlight)
        hooks_.highlight(0);
    log(QStringLiteral("cmdDrop(") + QString::number(n) + QStringLiteral(") ") + carOf(n));
}

void PaneActions::cmdDropNames()
{
    for (int a = LastPaneIndex - 2; a >= 0; a -= 2) {
        panes_.ShiftTimePaneDown(a, true);
        panes_.ShiftTimePaneDown(a - 1, true);
    }
    loop_.startCar(0, 0);
    loop_.startCar(1, 0);
    loop_.input(0) = CarInput();
    loop_.input(1) = CarInput();
    if (hooks_.highlight)
        hooks_.highlight(0);
}

void PaneActions::cmdStop()
{
    log(QStringLiteral("cmdEndFinish"));
    switch (settings_.timerType) {
    case KasTimerType::RaceAmerica:
        if (!sendTree_ || sendTree_()) {
            if (hooks_.timerPortShown && hooks_.timerPortShown()) {
                if (hooks_.sendTimer)
                    hooks_.sendTimer(QByteArrayLiteral("C\r"));
                endCarsOnCourse();
            } else {
                if (panes_.pane(2).startTime > 1) {
                    panes_.setStartTime(2, 0);
                    panes_.setStartTime(3, 0);
                } else if (panes_.pane(0).startTime > 1) {
                    panes_.setStartTime(0, 0);
                    panes_.setStartTime(1, 0);
                }
                if (hooks_.pump)
                    hooks_.pump();
            }
            if (hooks_.serialLog)
                hooks_.serialLog(QStringLiteral("C"));
        }
        break;
    case KasTimerType::FarmTek:
        // Each lane counts its own cars and gives a finish to its oldest
        // car on course: the cars whose clocks stop here leave the course
        // too, or the lane's next car would be counted behind them and its
        // finish taken as theirs.
        endCarsOnCourse();
        panes_.setStartTime(0, 0);
        panes_.setStartTime(1, 0);
        break;
    case KasTimerType::RaceBox:
        if (panes_.pane(2).startTime <= 1 && panes_.pane(3).startTime <= 1) {
            if (hooks_.feedSimulated) {
                if (panes_.pane(0).startTime != 0)
                    hooks_.feedSimulated(QStringLiteral("B") + PaneFigureCaption(panes_.pane(0).rt));
                if (panes_.pane(1).startTime != 0)
                    hooks_.feedSimulated(QStringLiteral("D") + PaneFigureCaption(panes_.pane(1).rt));
            }
        } else {
            panes_.setStartTime(2, 0);
            panes_.setStartTime(3, 0);
        }
        if (hooks_.pump)
            hooks_.pump();
        break;
    case KasTimerType::Ddi:
        break;
    }
    if (hooks_.focusInput)
        hooks_.focusInput(0);
}

void PaneActions::ckPause(bool ticked)
{
    log(QStringLiteral("ckPause"));
    paused_ = ticked;
}

// --- car corrections ---------------------------------------------------------

void PaneActions::carLabelClick(int n, bool carNumber)
{
    if (!panes_.pane(n).sixtyFt.isEmpty())
        return;
    log((carNumber ? QStringLiteral("lbCarNo_Click(") : QStringLiteral("lbCar_Click(")) + QString::number(n)
        + QStringLiteral(") [Car class override] - ") + carOf(n));
}

void PaneActions::carLabelDblClick(int n, bool carNumber)
{
    if (!panes_.pane(n).sixtyFt.isEmpty())
        return;
    log((carNumber ? QStringLiteral("Car Number change DBL-CLICK (") : QStringLiteral("Class change DBL-CLICK ("))
        + QString::number(n) + QStringLiteral(") ") + carOf(n));
    if (hooks_.showOverrideBox)
        hooks_.showOverrideBox(n);
}

} // namespace vm::twolane
