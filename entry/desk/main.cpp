// VmEntry: the timing desk for one-car-at-a-time events.
#include "deskcore/deskdemo.h"
#include "mainform.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "core/profile.h"
#include "widgets/messageboxsink.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Preparing the demo needs no window, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prepare-demo") == 0) {
            QCoreApplication core(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("VmEntry"));
            const vm::DemoPreparation prep = vm::PrepareDeskDemo(vm::DataFolder::path());
            if (!prep.ok) {
                std::fprintf(stderr, "VmEntry: %s\n", qPrintable(prep.error));
                return 1;
            }
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmEntry"));
    QStringList args = QApplication::arguments().mid(1);

    vm::MessageBoxSink sink(QStringLiteral("VmEntry"));
    vm::setMessageSink(&sink);
    vm::DeskLaunch launch = vm::LaunchDesk(
        args, vm::SettingsProfile::pathForProgram(QStringLiteral("VmEntry")), [](QWidget *parent) {
            QString path;
            if (!vm::GetEventFileName(parent, 1, path, QStringLiteral("TMR")))
                return QString();
            return path;
        });
    if (!launch.window)
        return 0;
    launch.window->showMaximized();
    const int rc = app.exec();
    launch.window.reset();
    vm::setMessageSink(nullptr);
    return rc;
}
