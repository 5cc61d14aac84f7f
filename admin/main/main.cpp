// VmAdmin: the administration program (events, classes, entrants, menus).
#include "adminlaunch.h"

#include "core/installsetting.h"
#include "core/instancemarker.h"
#include "core/messages.h"
#include "core/profile.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

class MessageBoxSink : public vm::MessageSink {
public:
    void show(const QString &text, vm::MessageIcon icon, const QString &title) override
    {
        QMessageBox box(iconOf(icon), title.isEmpty() ? QStringLiteral("VmAdmin") : title, text, QMessageBox::Ok);
        box.exec();
    }
    vm::Answer askYesNo(const QString &text, const QString &title, vm::Answer) override
    {
        return QMessageBox::question(nullptr, title.isEmpty() ? QStringLiteral("VmAdmin") : title, text)
                       == QMessageBox::Yes
                   ? vm::Answer::Yes
                   : vm::Answer::No;
    }
    vm::Answer askOkCancel(const QString &text, const QString &title, vm::Answer) override
    {
        return QMessageBox::question(nullptr, title.isEmpty() ? QStringLiteral("VmAdmin") : title, text,
                                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
                       == QMessageBox::Ok
                   ? vm::Answer::Ok
                   : vm::Answer::Cancel;
    }

private:
    static QMessageBox::Icon iconOf(vm::MessageIcon icon)
    {
        switch (icon) {
        case vm::MessageIcon::Information:
            return QMessageBox::Information;
        case vm::MessageIcon::Warning:
            return QMessageBox::Warning;
        case vm::MessageIcon::Critical:
            return QMessageBox::Critical;
        case vm::MessageIcon::Question:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> rc = vm::RunSettingCommandMain(argc, argv, QStringLiteral("VmAdmin"), vm::ProfileLayout::Sections))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmAdmin"));
    MessageBoxSink sink;
    vm::setMessageSink(&sink);

    if (!vm::CreateInstanceMarker(QStringLiteral("VmAdmin"))) {
        vm::showMessage(QStringLiteral("VmAdmin already running"));
        vm::setMessageSink(nullptr);
        return 0;
    }
    vm::admin::AdminLaunch launch = vm::admin::LaunchAdmin(
        QApplication::arguments().mid(1), vm::SettingsProfile::pathForProgram(QStringLiteral("VmAdmin")));
    int rc = 0;
    if (!launch.endProgram) {
        if (launch.commandLine.smoke) {
            // A start-up check: the window is up; say so and end.
            std::printf("VmAdmin ready: %s\n", qPrintable(launch.window->windowTitle()));
            std::fflush(stdout);
            QTimer::singleShot(0, launch.window.get(), [&] { launch.window->close(); });
        }
        rc = app.exec();
    }
    launch.window.reset();
    launch.controller.reset();
    vm::RemoveInstanceMarker();
    vm::setMessageSink(nullptr);
    return rc;
}
