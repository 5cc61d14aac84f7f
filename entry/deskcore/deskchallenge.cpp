#include "deskchallenge.h"

#include "deskcontroller.h"

#include "core/announcerecord.h"
#include "core/customerrules.h"
#include "core/messages.h"
#include "core/numformat.h"

namespace vm {

namespace {

ChalDeskSettings SettingsOf(const DeskStartup &st)
{
    ChalDeskSettings s;
    s.eventType = st.event.eventType();
    s.mirb = customer::IsMirbEdition(st.edition);
    s.conePenalty = st.event.rules.conePenalty > 0 ? st.event.rules.conePenalty : 2.0;
    s.timerInterval = st.settings.timerInterval;
    return s;
}

} // namespace

DeskChallenge::DeskChallenge(DeskController &desk)
    : desk_(desk), chal_(this), rounds_(desk.startup().conn, *this)
{
    chal_.setEvent(&desk.startup().conn, SettingsOf(desk.startup()), AnnounceFolder());
}

void DeskChallenge::takeChallengeTime(const QString &text)
{
    if (!chal_.active())
        return;
    // "0" and "1" both name the left car's time.
    int stage = qBound(1, int(Val(chal_.lbChalRound())), 4);
    const int posted = stage;
    const int side = stage == 2 || stage == 4 ? 1 : 0;
    chal_.PostChalPaneTime(stage, text);
    chal_.setChalRound(QString::number(chal_.GetOzmChalRoundLookup()));
    const ChalPane &q = chal_.pane(side);
    desk_.showZdxDisplay(NumberText(Val(text)), q.lbCarNo, q.lbClass);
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
    desk_.timing().pairing().board().starts[std::size_t(side)] = 0;
    clock_.at(std::size_t(side)).clear();
    desk_.clockBoardChanged();
}

bool DeskChallenge::carOnCourse(int side) const
{
    if (side < 0 || side > 1)
        return false;
    return desk_.timing().pairing().board().starts[std::size_t(side)] > 1;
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
    desk_.recorder().JACTimer(text);
}

void DeskChallenge::setTickInterval(int ms)
{
    desk_.timing().setTickInterval(ms);
}

QString DeskChallenge::firstChalRun(int pane) const
{
    return chal_.lstOzmChalRuns(pane).value(0);
}

} // namespace vm
