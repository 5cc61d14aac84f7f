// Print > HTML Results and Print > Web Results: the Output Results dialog
// and the Web Results window over the open event.
#include "frmmain.h"

#include "dlgoutputresults.h"
#include "webresultswindow.h"
#include "resultspagecommands.h"

#include "core/messages.h"
#include "eventconfigwindow.h"

#include <QAction>

namespace vm::admin {

QSet<QAction *> FrmMain::connectResultsPages()
{
    QSet<QAction *> connected;
    if (QAction *a = findChild<QAction *>(QStringLiteral("mnuHTMLResults"))) {
        connected.insert(a);
        command("mnuHTMLResults", [this] {
            if (!controller_.eventConnection())
                return;
            resultspages::OutputResultsHooks hooks;
            hooks.build = [this](int type, const resultspages::ClassFilter &filter,
                                 const std::function<void(const QString &)> &status) {
                return BuildHtmlResultsOfEvent(controller_, type, filter, status);
            };
            resultspages::DlgOutputResults dlg(std::move(hooks), this);
            config::modalRunner()(dlg);
        });
    }
    if (QAction *a = findChild<QAction *>(QStringLiteral("mnuWebResults"))) {
        connected.insert(a);
        command("mnuWebResults", [this] {
            const WebResultsEventSetup event = WebResultsOfEvent(controller_);
            if (!event.ok) {
                if (!event.error.isEmpty())
                    showMessage(QStringLiteral("Cannot read the event: ") + event.error);
                return;
            }
            resultspages::WebResultsSetup setup;
            setup.read = event.read;
            setup.courses = event.courses;
            setup.eventType = event.eventType;
            setup.eventName = event.eventName;
            setup.eventDate = event.eventDate;
            setup.eventFile = event.eventFile;
            setup.texts = event.texts;
            setup.askYesNo = [](const QString &text) { return askYesNo(text) == Answer::Yes; };
            setup.inputBox = [this](const QString &prompt) { return inputBox_(prompt); };
            setup.openDocument = [this](const QString &path) { return !openDocument_ || openDocument_(path); };
            resultspages::WebResultsWindow window(std::move(setup), this);
            config::modalRunner()(window);
        });
    }
    return connected;
}

} // namespace vm::admin
