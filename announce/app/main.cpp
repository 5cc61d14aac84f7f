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
    void show(const QString &text, vm::MessageIcon, const QString &title) override
    {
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
    const vm::announcer::StartResult result =
        vm::announcer::StartAnnouncer(QApplication::arguments().mid(1), [] {
            QString path;
            if (!vm::GetEventFileName(nullptr, 1, path, QStringLiteral("TMR")))
                return QString();
            return path;
        }, &session);
    if (result != vm::announcer::StartResult::Started)
        return result == vm::announcer::StartResult::NoEvent ? 0 : 1;
    vm::announceapp::MainForm window(*session.controller, session.caption);
    window.showMaximized();
    // A shutdown request for this copy (VmMon/<marker>-sdn) closes the window,
    // which stops the watch and closes the database, then ends the program.
    vm::ShutdownWatcher shutdownWatch;
    QObject::connect(&shutdownWatch, &vm::ShutdownWatcher::shuttingDown, &window, [&window](const QString &) {
        window.close();
    });
    shutdownWatch.start();
    const int code = QApplication::exec();
    session.close();
    vm::setMessageSink(nullptr);
    return code;
}
