#include "deskchallenge.h"

#include "core/announcerecord.h"
#include "core/messages.h"
#include "core/numformat.h"

namespace vm {

DeskChallenge::DeskChallenge(DbConnection &conn, const ChalDeskSettings &settings, RunRecorder &recorder,
                             TimerLink &timing, RecorderHooks &recorderHooks, DeskWindowHooks &windowHooks)
    : recorder_(recorder), timing_(timing), recorderHooks_(recorderHooks), windowHooks_(windowHooks), chal_(this),
      rounds_(conn, *this)
{
    chal_.setEvent(&conn, settings, AnnounceFolder());
}

void DeskChallenge::takeChallengeTime(const QString &text)
{
    if (!chal_.active())
        return;
    // A decided pairing left on the panes keeps its stored result and its
    // winner's next dial-in: the finish is not counted.
    if (chal_.pairingDecided()) {
        recorderHooks_.showStoreStatus(QStringLiteral("The pairing on the panes is already decided; the time ") + text
                                       + QStringLiteral(" was not counted. Load the next pairing."));
        return;
    }
    // "0" and "1" both name the left car's time.
    int stage = qBound(1, int(Val(chal_.lbChalRound())), 4);
    const int posted = stage;
    const int side = stage == 2 || stage == 4 ? 1 : 0;
    chal_.PostChalPaneTime(stage, text);
    chal_.setChalRound(QString::number(chal_.GetOzmChalRoundLookup()));
    const ChalPane &q = chal_.pane(side);
    recorderHooks_.showZdxDisplay(NumberText(Val(text)), q.lbCarNo, q.lbClass);
    // In a match series a left time holding "DNF" settles the pairing at
    // once, as the DNF button does. (A quarter-final pairing keeps the DNF
    // as the run's own mark, which the standing reads.)
    if (posted < 2 && chal_.settings().eventType == 5 && !chal_.IsChalQuarterFinalSlot()
        && text.contains(QLatin1String("DNF"), Qt::CaseInsensitive))
        chal_.ckDNF_Click(0, true);
    // A quarter-final pairing is kept as soon as the right car's time is in.
    if (posted == 2 && chal_.IsChalQuarterFinalSlot())
        saveRound();
}

ChallengePaneView DeskChallenge::paneView(int side) const
{
    const ChalPane &q = chal_.pane(side & 1);
    return { q.lbTime, reaction_.at(std::size_t(side & 1)), q.lbCarNo, q.lbClass, q.lbName };
}

void DeskChallenge::setTreeReaction(int side, const QString &text)
{
    reaction_.at(std::size_t(side & 1)) = text;
    emit chal_.panesChanged();
}

void DeskChallenge::setPaneClock(int side, const QString &text)
{
    clock_.at(std::size_t(side & 1)) = text;
    emit chal_.panesChanged();
}

void DeskChallenge::message(const QString &text)
{
    showMessage(text);
}

bool DeskChallenge::confirm(const QString &text)
{
    return askYesNo(text) == Answer::Yes;
}

void DeskChallenge::stopCarClock(int side)
{
    if (side < 0 || side > 1)
        return;
    timing_.pairing().board().starts[std::size_t(side)] = 0;
    clock_.at(std::size_t(side)).clear();
    windowHooks_.clockBoardChanged();
}

bool DeskChallenge::carOnCourse(int side) const
{
    if (side < 0 || side > 1)
        return false;
    return timing_.pairing().board().starts[std::size_t(side)] > 1;
}

void DeskChallenge::restoreRound()
{
    // A new pairing in the panes: the reaction times of the last one go.
    reaction_ = {};
    rounds_.mnuRestoreRound_Click();
}

void DeskChallenge::saveRound()
{
    rounds_.mnuSaveRound_Click();
}

void DeskChallenge::takeTime(const QString &text)
{
    JACTimer(text);
}

void DeskChallenge::JACTimer(const QString &text)
{
    recorder_.JACTimer(text);
}

void DeskChallenge::setTickInterval(int ms)
{
    timing_.setTickInterval(ms);
}

QString DeskChallenge::firstChalRun(int pane) const
{
    return chal_.lstOzmChalRuns(pane).value(0);
}

} // namespace vm
