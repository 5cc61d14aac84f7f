// VmLive: the live results program. It follows the runs the timing desks
// store (Announce rows, or the record files of <DIR>/tmp) and republishes
// each changed class. Switches: READONLY, DEBUG, /BLOCKCC, /CLEAR, DIR=<folder>,
// /SKIPANN<n>; --smoke ends the program once its window is up.
#include "liveoptionslink.h"
#include "livestartup.h"
#include "pagespublisher.h"
#include "mainform.h"

#include "core/installsetting.h"
#include "core/messages.h"
#include "transport.h"
#include "widgets/messageboxsink.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char **argv)
{
    if (const std::optional<int> rc = vm::RunSettingCommandMain(argc, argv, QStringLiteral("VmLive"), vm::ProfileLayout::KeyLines))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmLive"));
    vm::MessageBoxSink sink(QStringLiteral("VmLive"));
    vm::setMessageSink(&sink);
    QStringList args = QApplication::arguments().mid(1);
    const bool smoke = args.removeAll(QStringLiteral("--smoke")) > 0;
    vm::live::LiveSession session;
    vm::live::LiveStartHooks hooks;
    hooks.chooseEvent = [] {
        QString path;
        if (!vm::GetEventFileName(nullptr, 1, path, QStringLiteral("TMR")))
            return QString();
        return path;
    };
    hooks.loadSettings = [] { return vm::live::LoadLiveIntakeSettings(); };
    hooks.uploadSite = [&session] { return vm::live::LiveTransport::SiteFor(session.settings); };
    hooks.checkPoint = [](const QString &text) { QMessageBox::information(nullptr, QStringLiteral("VmLive"), text); };
    const vm::live::LiveStartResult result = vm::live::StartLive(args, hooks, &session);
    if (result == vm::live::LiveStartResult::NoEvent) {
        // No event: the options are offered, then the program ends.
        vm::live::LiveOptionsLink options(session);
        options.open(nullptr);
    }
    if (result != vm::live::LiveStartResult::Started) {
        vm::setMessageSink(nullptr);
        return result == vm::live::LiveStartResult::NoEvent ? 0 : 1;
    }
    vm::live::LiveOptionsLink options(session);
    vm::liveapp::MainForm window(*session.controller, session.caption);
    window.setOptionsHandler([&options](QWidget *parent) { options.open(parent); });
    if (session.settings.classResultsFormat == QLatin1String("TABLE") && session.switches.blockClients) {
        if (auto *pages = dynamic_cast<vm::live::PagesPublisher *>(session.publisher.get()))
            pages->prepareDenyList([&options](const QString &name, const QString &folder) {
                options.transport().DownloadFile(name, folder);
            });
    }
    window.show();
    window.startIntake();
    if (smoke)
        QTimer::singleShot(0, &window, &QWidget::close);
    const int code = QApplication::exec();
    // Exit ends this program only: the intake stops, the database closes.
    session.close();
    vm::setMessageSink(nullptr);
    return code;
}
