// VmKas: the timing desk for two-lane events. It takes no arguments: the
// event is chosen in the file dialog at start-up (the "--smoke" switches
// below are the process tests' only).
#include "xlconnect.h"

#include "core/installsetting.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/profile.h"
#include "widgets/messageboxsink.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QFileDialog>
#include <QTimer>

#include <cstdio>

namespace {

// --smoke-options: the Options window answered as an operator would, the
// timer port typed, OK pressed.
void SmokeOptions(QWidget &window, const QString &timerPort)
{
    QTimer::singleShot(0, &window, [timerPort] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *port = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("cbTimerPort_0")) : nullptr;
        auto *ok = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")) : nullptr;
        if (!port || !ok) {
            std::fprintf(stderr, "no Options window\n");
            if (dialog)
                dialog->reject();
            return;
        }
        port->setCurrentText(timerPort);
        ok->click();
    });
    if (auto *options = window.findChild<QPushButton *>(QStringLiteral("cmdOptions")))
        options->click(); // returns when the dialog has closed
    std::fprintf(stdout, "options confirmed\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> rc = vm::RunSettingCommandMain(argc, argv, QStringLiteral("VmKas"), vm::ProfileLayout::KeyLines, vm::BlankText::Deciphered))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmKas"));
    // --smoke: the tests' start check, the window up and the program ended
    // at once, no event asked for. The process tests' other switches, never
    // an operator's: --smoke-event <file> answers the start-up's event
    // question with <file>; --smoke-options <port> then opens Options on the
    // window, types <port> as the timer port, presses OK and prints
    // "options confirmed".
    const QStringList args = QApplication::arguments();
    const bool smoke = args.contains(QStringLiteral("--smoke"));
    auto valueOf = [&args](const char *name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString smokeEvent = valueOf("--smoke-event");
    const QString smokeTimerPort = valueOf("--smoke-options");

    vm::MessageBoxSink sink(QStringLiteral("VmKas"));
    vm::setMessageSink(&sink);
    int rc = 0;
    {
        vm::twolane::KasDesk desk(vm::SettingsProfile::pathForProgram(QStringLiteral("VmKas")));
        desk.readSettings();
        if (!smoke) {
            const QString path = !smokeEvent.isEmpty() ? smokeEvent : QFileDialog::getOpenFileName(
                nullptr, QString(), vm::DataFolder::path(),
                vm::FileDialogFilters(QStringLiteral("Event Files (*.tmr)|*.tmr")).join(QStringLiteral(";;")));
            if (desk.startUp(path) != vm::twolane::KasStartOutcome::Started) {
                vm::setMessageSink(nullptr);
                return 0;
            }
        }
        vm::twolane::XLConnect window(desk);
        window.show();
        if (smoke)
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        if (!smokeTimerPort.isEmpty())
            QTimer::singleShot(0, &window, [&window, smokeTimerPort] { SmokeOptions(window, smokeTimerPort); });
        rc = app.exec();
        desk.shutdown();
    }
    vm::setMessageSink(nullptr);
    return rc;
}
