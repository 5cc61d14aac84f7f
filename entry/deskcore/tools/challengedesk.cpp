// velmar_challenge_desk <event name> <data folder>: a timing desk without a
// window for the tests. It starts the LADIES bracket, loads the pairing of
// slots 49 and 50, times the left car (45.5, then a cone), the right car
// (46.2) and the left car's second run (45.1) through the desk's time
// intake, saves the round by hand and prints "saved <stored value>". Then it
// waits to be killed.
#include "deskcore/deskcontroller.h"
#include "deskcore/deskstartup.h"
#include "recording/tools/desktool.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/eventdatabase.h"
#include "db/stores/event/varname.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

namespace {

class QuietView : public vm::DeskView {
public:
    int selectedFinishRow() const override { return 0; }
    void selectFinishRow(int) override {}
    void hiliteFinishRow() override {}
    void scrollFinishListToEnd() override {}
    void focusFinishList() override {}
    void showCarOnCourseClock(int, qint64) override {}
    void showOneStartClock(const QString &) override {}
    void showPortStatus(vm::DeskPort, const QString &) override {}
    void setPortLabelsVisible(vm::DeskPort, bool) override {}
    QString barcodeBuffer() const override { return {}; }
    void setBarcodeBuffer(const QString &) override {}
    void appendDebugText(const QString &) override {}
    void setPausedLook(bool) override {}
    void showNoticeProblem(const QString &) override {}
    void refreshRunsRemaining() override {}
    void printFinishRowTimeSlip(int) override {}
    void beep() override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmar_challenge_desk <event> <data folder>\n");
        return 2;
    }
    vm::RecordingMessageSink sink;
    vm::setMessageSink(&sink);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    vm::DataFolder::setOverride(folder);
    vm::setEventServer(vm::test::testServer());
    auto st = std::make_unique<vm::DeskStartup>();
    if (st->readProfile(folder + QStringLiteral("/VmEntry.ECF")) != vm::StartupOutcome::Ready
        || st->openEvent(QString::fromLocal8Bit(argv[1])) != vm::StartupOutcome::Ready
        || st->readEvent() != vm::StartupOutcome::Ready) {
        std::fprintf(stderr, "cannot open the event\n");
        return 1;
    }
    QuietView view;
    vm::DeskController desk(std::move(st), QStringLiteral("A"), view);
    desk.timing().stopTick();
    vm::ChallengeDesk &chal = desk.challenge();
    chal.cmdChallenge(1);
    chal.ChalEntry_DblClick(49);
    desk.recorder().JACTimer(QStringLiteral("45.5"));
    chal.cmdChalCone_MouseUp(0, 1);
    desk.recorder().JACTimer(QStringLiteral("46.2"));
    desk.recorder().JACTimer(QStringLiteral("45.1"));
    desk.savedRounds().mnuSaveRound_Click();
    const QString value = vm::GetDBVarData(desk.startup().conn, QStringLiteral("SaveChalRound,LADIES,49"));
    for (const QString &m : sink.messages)
        std::fprintf(stderr, "%s\n", qPrintable(m));
    std::fprintf(stdout, "saved %s\n", qPrintable(value));
    std::fflush(stdout);
    for (;;) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}
