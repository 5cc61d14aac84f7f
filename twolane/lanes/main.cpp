// VmKas: the timing desk for two-lane events. It takes no arguments: the
// event is chosen in the file dialog at start-up.
#include "xlconnect.h"

#include "core/installsetting.h"
#include "core/datafolder.h"
#include "core/messages.h"
#include "core/profile.h"
#include "widgets/messageboxsink.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

int main(int argc, char **argv)
{
    if (const std::optional<int> rc = vm::RunSettingCommandMain(argc, argv, QStringLiteral("VmKas"), vm::ProfileLayout::KeyLines, vm::BlankText::Deciphered))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmKas"));
    // --smoke: the tests' start check, the window up and the program ended
    // at once, no event asked for.
    const bool smoke = QApplication::arguments().contains(QStringLiteral("--smoke"));

    vm::MessageBoxSink sink(QStringLiteral("VmKas"));
    vm::setMessageSink(&sink);
    int rc = 0;
    {
        vm::twolane::KasDesk desk(vm::SettingsProfile::pathForProgram(QStringLiteral("VmKas")));
        desk.readSettings();
        if (!smoke) {
            const QString path = QFileDialog::getOpenFileName(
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
        rc = app.exec();
        desk.shutdown();
    }
    vm::setMessageSink(nullptr);
    return rc;
}
