// endtoend_live: VmLive as the end-to-end benchmark runs it
// (bench/endtoend-bench.sh): the program's own start-up, window, Announce
// polling and upload queue, on the event named on the command line,
//   endtoend_live <event file>
// where VmLive asks for the event in a file dialog, which nobody can answer
// on a machine without a display. Everything else is VmLive's: the settings
// profile and the FTP password of the data folder, the pages it writes into
// <data folder>/web and sends to its site. Ends, closing the event as
// VmLive's Exit does, on SIGTERM or SIGINT.
#include "livestartup.h"
#include "mainform.h"
#include "pagespublisher.h"
#include "transport.h"

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic_bool g_stop{false};

void askStop(int)
{
    g_stop = true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmLive"));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: endtoend_live <event file>\n");
        return 2;
    }
    // Messages go to the error output (the default sink): no message box
    // waits for a click that never comes.
    std::signal(SIGTERM, askStop);
    std::signal(SIGINT, askStop);

    vm::live::LiveSession session;
    vm::live::LiveStartHooks hooks;
    const QString event = args.front();
    hooks.chooseEvent = [event] { return event; };
    hooks.loadSettings = [] { return vm::live::LoadLiveIntakeSettings(); };
    hooks.uploadSite = [&session] { return vm::live::LiveTransport::SiteFor(session.settings); };
    if (vm::live::StartLive({}, hooks, &session) != vm::live::LiveStartResult::Started) {
        return 1;
    }
    vm::liveapp::MainForm window(*session.controller, session.caption);
    window.show();
    window.startIntake();
    std::printf("VmLive started on %s\n", qPrintable(event));
    std::fflush(stdout);
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [] {
        if (g_stop)
            QApplication::quit();
    });
    stop.start(50);
    const int code = QApplication::exec();
    session.close();
    return code;
}
