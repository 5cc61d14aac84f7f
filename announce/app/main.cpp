// VmAnnounce: the announcer's program. Started with the switch
// "/VmStartAnnounce" (see README.md).
#include "announcestartup.h"
#include "mainform.h"

#include "core/installsetting.h"
#include "core/instancemarker.h"
#include "core/messages.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MessageBoxSink : public vm::MessageSink {
public:
    // Set once this copy is asked to end: no further box is shown.
    bool ending = false;

    void show(const QString &text, vm::MessageIcon, const QString &title) override
    {
        if (ending)
            return;
        QMessageBox::information(nullptr, title.isEmpty() ? QStringLiteral("VmAnnounce") : title, text);
    }
    vm::Answer askYesNo(const QString &text, const QString &title, vm::Answer) override
    {
        return QMessageBox::question(nullptr, title.isEmpty() ? QStringLiteral("VmAnnounce") : title, text)
                       == QMessageBox::Yes
                   ? vm::Answer::Yes
                   : vm::Answer::No;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> rc = vm::RunSettingCommandMain(argc, argv, QStringLiteral("VmAnnounce"), vm::ProfileLayout::KeyLines))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VmAnnounce"));
    MessageBoxSink sink;
    vm::setMessageSink(&sink);
    vm::announcer::AnnouncerSession session;
    // A shutdown request for this copy (VmMon/<marker>-sdn) closes the window,
    // which stops the watch and closes the database, then ends the program.
    // One that comes while the start-up waits on a message box (a server
    // event's "MYSQL!!!!!", a DEBUG check point) closes the box, and the
    // program ends once the start-up is through.
    vm::ShutdownWatcher shutdownWatch;
    bool shutdownAsked = false;
    QWidget *shownWindow = nullptr;
    QObject::connect(&shutdownWatch, &vm::ShutdownWatcher::shuttingDown, [&](const QString &) {
        shutdownAsked = true;
        sink.ending = true;
        if (shownWindow)
            shownWindow->close();
        else if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    const vm::announcer::StartResult result =
        vm::announcer::StartAnnouncer(QApplication::arguments().mid(1), [] {
            QString path;
            if (!vm::GetEventFileName(nullptr, 1, path, QStringLiteral("TMR")))
                return QString();
            return path;
        }, &session, [&shutdownWatch] { shutdownWatch.start(); });
    if (result != vm::announcer::StartResult::Started) {
        vm::setMessageSink(nullptr);
        return result == vm::announcer::StartResult::NoEvent || shutdownAsked ? 0 : 1;
    }
    if (shutdownAsked) {
        session.close();
        vm::setMessageSink(nullptr);
        return 0;
    }
    vm::announceapp::MainForm window(*session.controller, session.caption);
    shownWindow = &window;
    window.showMaximized();
    const int code = QApplication::exec();
    session.close();
    vm::setMessageSink(nullptr);
    return code;
}
