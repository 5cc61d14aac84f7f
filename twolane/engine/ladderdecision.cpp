// The pairing decision of the challenge ladder: after each round the lead
// or the winner, the breakouts, the new dial-in, the winner's and the
// loser's slots and the round's times; and the four runs of a same-car
// pairing.
#include "ladder.h"

#include "kassettings.h"

#include "core/numformat.h"
#include "db/sqlexecutor.h"
#include "db/stores/challenge/challengestore.h"
#include "results/bracketslot.h"
#include "results/correctedtime.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace vm::twolane {

namespace {

// A red light as the ladder decides it: "YES" exactly.
bool RedLit(const PaneRecord &p)
{
    return p.rl.redLit.value_or(false);
}

QString LastWord(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.back();
}

QString AbsMs(qint64 ms)
{
    return FormatMs(ms < 0 ? -ms : ms);
}

// 1.5 x the breakout, halves to the even millisecond.
qint64 OneAndAHalf(qint64 ms)
{
    const qint64 three = 3 * ms;
    qint64 q = three / 2;
    if (three % 2 != 0 && q % 2 != 0)
        q += three > 0 ? 1 : -1;
    return q;
}

// A same-car total as the button row shows it: the seconds with up to 15
// significant digits, a leading blank when not negative.
QString TotalText(qint64 ms)
{
    const QString n = NumberText(double(ms) / 1000.0);
    return ms >= 0 ? QLatin1Char(' ') + n : n;
}

// Totals are read strictly; one that is no number counts as its leading
// value rather than stopping the pairing.
qint64 StrictOrValue(const QString &text)
{
    const std::optional<qint64> v = StrictMs(text);
    return v ? *v : ValueMs(text);
}

} // namespace

void ChallengeLadder::ShowRunBreakout(int n)
{
    PaneRecord p = panes_.pane(n);
    const qint64 time = PaneClockMs(p.time);
    if (time == 0)
        return;
    const qint64 dial = ValueMs(p.chalDialIn);
    p.breakout = QStringLiteral("breakout:") + FormatMs(dial - time);
    p.breakoutShown = dial > time;
    panes_.setPane(n, p);
}

void ChallengeLadder::recordRound(int round, const std::vector<std::pair<int, int>> &slotPanes)
{
    if (!conn_)
        return;
    QString error;
    const TxResult tx = RunInTransaction(*conn_, [&] {
        db::ChallengeStore store(*conn_);
        for (const auto &[slot, pane] : slotPanes) {
            const PaneRecord &p = panes_.pane(pane);
            // Each car's own slot: a red-lit car gets "RL" and a DNF "DNF" in
            // either round, so a decided pairing reads the same on paper.
            QString text = PaneClockCaption(p.time);
            if (RedLit(p))
                text = QStringLiteral("RL");
            else if (p.dnf)
                text = QStringLiteral("DNF");
            if (!store.setRoundTime(type_, slot, round, text, &error))
                return false;
        }
        return true;
    });
    if (!tx.committed())
        hooks_->message(QStringLiteral("The pairing's times could not be stored: ") + tx.describe(error));
}

int ChallengeLadder::runningRound() const
{
    if (redLightRound_ != 0)
        return redLightRound_;
    return panes_.pane(0).info.isEmpty() && panes_.pane(1).info.isEmpty() ? 1 : 2;
}

void ChallengeLadder::noteRedLightAtStart()
{
    if (redLightRound_ == 0)
        redLightRound_ = runningRound();
}

void ChallengeLadder::decidePairing(int round)
{
    // A finish after the pairing has its winner is not judged (the shared
    // desk's rule); a cone change or the manual entry (a round given) still
    // decides it again.
    resetPaneColours();
    int r = round;
    if (r == 0)
        r = runningRound();
    else if (r != 1)
        r = 2;
    redLightRound_ = 0;
    const int c = currentPair_;

    if (r == 1)
        decideRound1(c);
    else
        decideRound2(c);
}

void ChallengeLadder::resetPaneColours()
{
    // Each pane starts from its plain colours with black text (the white
    // text of a red light or DNF would not read on them); a red-lit pane
    // keeps its red with white text.
    for (int n = 0; n < 2; ++n) {
        panes_.setRedLightColor(n, PaneColor::kBlack);
        if (RedLit(panes_.pane(n)))
            panes_.ChangeFrameBackColor(n, PaneColor::kRed, PaneColor::kWhite);
        else
            panes_.ChangeFrameBackColor(n, sameCar_ ? PaneColor::kLightBlue : PaneColor::kButtonFace, PaneColor::kBlack);
    }
}

void ChallengeLadder::decideRound1(int c)
{
    panes_.setField(0, PaneField::Info, QString());
    panes_.setField(1, PaneField::Info, QString());
    const bool rl0 = RedLit(panes_.pane(0)), rl1 = RedLit(panes_.pane(1));
    if (rl0 || rl1) {
        PaneRecord w = panes_.pane(rl0 ? 1 : 0);
        w.info = QStringLiteral("WON by REDLIGHT");
        w.breakout.clear();
        w.breakoutShown = false;
        panes_.setPane(rl0 ? 1 : 0, w);
        // The red light's winner keeps the green its win gave it (two red
        // lights: nobody wins, both stay red).
        if (!(rl0 && rl1))
            panes_.setBackColor(rl0 ? 1 : 0, PaneColor::kGreen);
    } else {
        showRound1Lead();
    }
    recordRound(1, {{c, 0}, {c + 1, 1}});
    panes_.CopyTimePane(0, 6);
    panes_.CopyTimePane(1, 7);
    hooks_->ladderChanged();
}

void ChallengeLadder::showRound1Lead()
{
    ShowRunBreakout(0);
    ShowRunBreakout(1);
    const PaneRecord &p0 = panes_.pane(0), &p1 = panes_.pane(1);
    const qint64 l = PaneClockMs(p0.time) - ValueMs(p0.chalDialIn);
    const qint64 rr = PaneClockMs(p1.time) - ValueMs(p1.chalDialIn);
    const qint64 h = l - rr;
    if (sameCar_) {
        sameCarRound1(l);
        return;
    }
    const bool leftLeads = h < 0;
    const int lead = leftLeads ? 0 : 1;
    const QString x = AbsMs(h);
    panes_.setField(lead, PaneField::Info, QStringLiteral("Leading by ") + x);
    panes_.ChangeFrameBackColor(lead, PaneColor::kCyan, panes_.pane(lead).foreColor);
    if (kas_.showChalDiff) {
        const QString down = QStringLiteral("d ") + x, up = QStringLiteral("u ") + x;
        if (kas_.displayPort1 != QLatin1String("NONE"))
            hooks_->sendToDisplay(0, leftLeads ? down : up);
        if (kas_.displayPort2 != QLatin1String("NONE"))
            hooks_->sendToDisplay(1, leftLeads ? up : down);
    }
}

std::array<qint64, 2> ChallengeLadder::round2Breakouts()
{
    std::array<qint64, 2> summed{};
    for (int n = 0; n < 2; ++n) {
        const PaneRecord &p = panes_.pane(n);
        const qint64 b = ValueMs(p.chalDialIn) - PaneClockMs(p.time);
        const QString before = panes_.pane(n == 0 ? 7 : 6).breakout;
        const QStringList parts = before.split(QLatin1Char(':'));
        summed[std::size_t(n)] = before.isEmpty() ? b : parts.size() >= 2 ? ValueMs(parts[1]) + b : 0;
    }
    for (int n = 0; n < 2; ++n) {
        PaneRecord p = panes_.pane(n);
        if (summed[std::size_t(n)] > 0) {
            p.breakout = QStringLiteral("breakout:") + FormatMs(summed[std::size_t(n)]);
            p.breakoutShown = true;
        } else {
            p.breakoutShown = false;
        }
        panes_.setPane(n, p);
    }
    return summed;
}

void ChallengeLadder::decideRound2(int c)
{
    std::vector<std::pair<int, int>> record{{c, 1}, {c + 1, 0}}; // the cars changed lanes
    const bool rl0 = RedLit(panes_.pane(0)), rl1 = RedLit(panes_.pane(1));
    if (rl0 || rl1) {
        panes_.setField(rl0 ? 1 : 0, PaneField::Info, QStringLiteral("WON by REDLIGHT"));
        if (!(rl0 && rl1))
            panes_.setBackColor(rl0 ? 1 : 0, PaneColor::kGreen);
        decided_ = true;
        recordRound(2, record);
        hooks_->ladderChanged();
        return;
    }
    const QString lead7 = panes_.pane(7).info, lead6 = panes_.pane(6).info;
    const qint64 a = !lead7.isEmpty() ? -ValueMs(LastWord(lead7)) : ValueMs(LastWord(lead6));
    std::array<qint64, 2> summed = round2Breakouts();
    const qint64 l = PaneClockMs(panes_.pane(0).time) - ValueMs(panes_.pane(0).chalDialIn);
    const qint64 rr = PaneClockMs(panes_.pane(1).time) - ValueMs(panes_.pane(1).chalDialIn);
    qint64 s = a + (l - rr);
    if (sameCar_) {
        qint64 bw = 0;
        int winnerOffset = 0;
        if (sameCarRound2(rr, &s, &bw, &winnerOffset)) {
            hooks_->ladderChanged();
            return;
        }
        summed = {bw, 0};
        record = {{c + winnerOffset, 0}, {c + 1 - winnerOffset, 1}};
    }
    if (PaneClockMs(panes_.pane(0).time) == 0 || PaneClockMs(panes_.pane(1).time) == 0) {
        for (int n = 0; n < 2; ++n) {
            PaneRecord p = panes_.pane(n);
            p.info = QStringLiteral("Zero Time, No Drivers Advance");
            p.breakout.clear();
            panes_.setPane(n, p);
        }
    } else {
        const int w = s < 0 ? 0 : 1;
        panes_.setField(w, PaneField::Info, QStringLiteral("WON by ") + AbsMs(s));
        panes_.setField(1 - w, PaneField::Info, QString());
        placeWinner(w, summed[std::size_t(w)]);
    }
    recordRound(2, record);
    hooks_->ladderChanged();
}

void ChallengeLadder::placeWinner(int w, qint64 bw)
{
    const PaneRecord pw = panes_.pane(w), po = panes_.pane(1 - w);
    const std::optional<qint64> dial = StrictMs(pw.chalDialIn);
    if (!dial) {
        // No dial-in to hand on: the operator places the winner by hand.
        hooks_->message(QStringLiteral("ERROR updating Challenge Data.  Manually advance winning car"));
        return;
    }
    const qint64 next = bw > 0 ? *dial - OneAndAHalf(bw) : *dial;
    double d = double(next) / 1000.0;
    QString name = pw.name;
    PopulateChalEntry(nextRound_, pw.carNo, pw.carClass, name, d);
    QString carNo = pw.carNo, classDes = pw.carClass, fullName = pw.name;
    AddChalWinSeed(mode_, nextRound_, carNo, classDes, fullName, d);
    tmpEntry_ = caption(nextRound_);
    const std::optional<qint64> loserDial = StrictMs(po.chalDialIn);
    AddLoserToRunoff(currentPair_, po.carNo, po.carClass, po.name,
                     double(loserDial ? *loserDial : ValueMs(po.chalDialIn)) / 1000.0);
    panes_.ChangeFrameBackColor(w, PaneColor::kGreen, panes_.pane(w).foreColor);
    decided_ = true;
    if (bw > 0 && PaneClockMs(pw.time) > 0)
        chalMsg_ = QStringLiteral("New Dialin for ") + pw.name + QStringLiteral(" is ") + FormatMs(next, true);
    else
        chalMsg_.clear();
}

bool ChallengeLadder::sameCarRound1(qint64 l)
{
    const int k = sameCarTotals_[0].isEmpty() ? 0 : 1;
    sameCarTotals_[std::size_t(k)] = TotalText(l);
    const qint64 v = StrictOrValue(sameCarTotals_[std::size_t(k)]) - PaneFigureMs(panes_.pane(0).rt);
    panes_.setField(0, PaneField::Info,
                    (v >= 0 ? QStringLiteral("Over Dialin by ") : QStringLiteral("Under Dialin by ")) + AbsMs(v));
    panes_.CopyTimePane(0, k == 0 ? 2 : 4);
    return false;
}

bool ChallengeLadder::sameCarRound2(qint64 r, qint64 *s, qint64 *bw, int *winnerSlotOffset)
{
    const int k = sameCarTotals_[1].isEmpty() ? 0 : 1;
    sameCarTotals_[std::size_t(k)] = TotalText(StrictOrValue(sameCarTotals_[std::size_t(k)]) + r);
    auto lineUpPane = [this](int n, const QString &name, const QString &car) {
        PaneRecord p = panes_.pane(n);
        p.name = name;
        p.car = car;
        p.dnfShown = true;
        p.dnfEnabled = false;
        p.coneEnabled = false;
        p.backColor = PaneColor::kLightBlue;
        return p;
    };
    if (sameCarTotals_[1].isEmpty()) {
        // The first driver is done: the second lines up on the LEFT.
        const PaneRecord p1 = panes_.pane(1);
        const qint64 v = r - PaneFigureMs(p1.rt) + ValueMs(LastWord(p1.info));
        panes_.setField(1, PaneField::Info,
                        (v < 0 ? QStringLiteral("Under Dialin by ") : QStringLiteral("Over Dialin by ")) + AbsMs(v));
        panes_.CopyTimePane(1, 3);
        const QStringList words = caption(currentPair_ + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString n, c;
        SplitCarNumberClass(words.isEmpty() ? QString() : words.front(), &n, &c);
        const QString d = words.isEmpty() ? QString() : words.back();
        QString name, car;
        hooks_->enterCarBox(0, n + QLatin1Char(' ') + c, &name, &car);
        hooks_->message(QStringLiteral("Line up ") + name + QStringLiteral(" [") + n + QLatin1Char(' ') + c
                        + QStringLiteral("] in the same car on the LEFT side"));
        panes_.ClearTimePane(0);
        panes_.ClearTimePane(1);
        PaneRecord p0 = lineUpPane(0, name, car);
        p0.dialIn = QStringLiteral("DialIn");
        p0.chalDialIn = d;
        p0.carNo = n;
        p0.carClass = c;
        PaneRecord q = lineUpPane(1, QStringLiteral("SAME CAR"), QStringLiteral("Running Second Car"));
        q.dialIn.clear();
        q.chalDialIn.clear();
        q.carNo.clear();
        q.carClass.clear();
        panes_.setPane(0, p0);
        panes_.setPane(1, q);
        return true;
    }
    panes_.CopyTimePane(1, 5);
    panes_.ChangeFrameBackColor(0, PaneColor::kLightBlue, panes_.pane(0).foreColor);
    panes_.ChangeFrameBackColor(1, PaneColor::kLightBlue, panes_.pane(1).foreColor);
    if (sameCarTotals_[0] == sameCarTotals_[1]) {
        panes_.ClearTimePane(0);
        panes_.ClearTimePane(1);
        hooks_->message(QStringLiteral("TIE!  Rerun this pairing"));
        return true;
    }
    const qint64 t0 = StrictOrValue(sameCarTotals_[0]), t1 = StrictOrValue(sameCarTotals_[1]);
    // The lower total (the smaller sum of lane margins) wins.
    const int winner = t0 < t1 ? 0 : 1;
    const std::array<int, 2> firstRun{2, 4}, secondRun{3, 5};
    const std::array<int, 2> who{winner, 1 - winner};
    std::array<PaneRecord, 2> shown;
    for (int n = 0; n < 2; ++n) {
        const int driver = who[std::size_t(n)];
        const PaneRecord &details = panes_.pane(firstRun[std::size_t(driver)]);
        const PaneRecord &run = panes_.pane(secondRun[std::size_t(driver)]);
        PaneRecord p = lineUpPane(n, details.name, details.car);
        p.carNo = details.carNo;
        p.carClass = details.carClass;
        p.chalDialIn = details.chalDialIn;
        p.dialIn = QStringLiteral("DialIn");
        p.time = run.time;
        p.rt = run.rt;
        shown[std::size_t(n)] = p;
    }
    const PaneRecord &winnerRun = panes_.pane(secondRun[std::size_t(winner)]);
    const QStringList parts = winnerRun.breakout.split(QLatin1Char(':'));
    *bw = parts.size() >= 2 ? std::max<qint64>(0, ValueMs(parts[1])) : 0;
    panes_.ClearTimePane(0);
    panes_.ClearTimePane(1);
    const qint64 diff = std::llabs(t0 - t1);
    shown[0].info = QStringLiteral("WON by ") + AbsMs(diff);
    shown[0].backColor = PaneColor::kGreen;
    if (*bw > 0) {
        shown[0].breakout = QStringLiteral("breakout:") + FormatMs(*bw);
        shown[0].breakoutShown = true;
    }
    panes_.setPane(0, shown[0]);
    panes_.setPane(1, shown[1]);
    const QString stamp = hooks_->timeStamp();
    hooks_->writeRunLine(0, stamp);
    hooks_->writeRunLine(1, stamp);
    sameCarTotals_ = {};
    *s = -diff;
    *winnerSlotOffset = winner;
    return false;
}

void ChallengeLadder::advanceCar(int pane, bool clearFollowing)
{
    const int following = board_.nextSlot(nextRound_);
    if (clearFollowing && following != 0 && following < 67)
        setCaption(following, QString());
    const PaneRecord p = panes_.pane(pane);
    QString name = p.name;
    double dial = Val(p.chalDialIn);
    PopulateChalEntry(nextRound_, p.carNo, p.carClass, name, dial);
    QString carNo = p.carNo, classDes = p.carClass, fullName = p.name;
    AddChalWinSeed(mode_, nextRound_, carNo, classDes, fullName, dial);
}

void ChallengeLadder::advanceBye(bool stored)
{
    QString carNo = QStringLiteral("BYE"), classDes, name;
    double dial = 0;
    PopulateChalEntry(nextRound_, carNo, classDes, name, dial);
    if (stored)
        AddChalWinSeed(mode_, nextRound_, carNo, classDes, name, dial);
}

void ChallengeLadder::restoreDecision()
{
    const int following = board_.nextSlot(nextRound_);
    if (following != 0 && following < 67)
        setCaption(following, QString());
    // Carried on only past a partner that is a bye itself.
    board_.placeText(nextRound_, tmpEntry_);
    hooks_->ladderChanged();
}

void ChallengeLadder::recordDnf(int slot, int round)
{
    if (!conn_)
        return;
    QString error;
    const TxResult tx = RunInTransaction(*conn_, [&] {
        return db::ChallengeStore(*conn_).setRoundTime(type_, slot, round, QStringLiteral("DNF"), &error);
    });
    if (!tx.committed())
        hooks_->message(QStringLiteral("The pairing's times could not be stored: ") + tx.describe(error));
}

ManualLane ChallengeLadder::manualLane(int lane) const
{
    const PaneRecord &p = panes_.pane(lane);
    ManualLane m;
    if (p.carNo.isEmpty())
        return m;
    m.car = p.carNo + QLatin1Char(' ') + p.carClass;
    m.name = p.name;
    m.carDesc = p.car;
    m.dialIn = p.chalDialIn;
    m.time = PaneClockCaption(p.time);
    m.rt = PaneFigureCaption(p.rt);
    return m;
}

void ChallengeLadder::applyManualEntry(const std::array<ManualLane, 2> &lanes, int round)
{
    for (int n = 0; n < 2; ++n) {
        const ManualLane &m = lanes[std::size_t(n)];
        PaneRecord p = panes_.pane(n);
        p.chalDialIn = FormatNumber(Val(m.dialIn), QStringLiteral("00.000"));
        // What was typed makes the captions, read once into the pane's
        // figures: the time (with the cones, the corrected time and the
        // cone box's text after a "+") and the reaction time.
        const double cones = Val(m.cones);
        if (cones <= 0)
            p.time = ReadPaneClock(FormatNumber(Val(m.time), QStringLiteral("00.000")));
        else
            p.time = ReadPaneClock(FormatNumber(PenaltySum(Val(m.time), cones, settings_.conePenalty), QStringLiteral("00.000"))
                                   + QLatin1Char('+') + m.cones.trimmed());
        p.rt = ReadPaneFigure(FormatNumber(Val(m.rt), QStringLiteral("0.000")));
        panes_.setPane(n, p);
    }
    UpdateChallenge(round == 2 ? 2 : 1);
}

} // namespace vm::twolane
