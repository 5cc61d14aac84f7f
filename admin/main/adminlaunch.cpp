#include "adminlaunch.h"

#include "ui_dlginit.h"
#include "ui_frmmain.h"

#include "core/datafolder.h"
#include "core/tracelog.h"
#include "io/comport.h"
#include "net/onlinecheck.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

namespace vm::admin {

void InitMainMenus(FrmMain &window)
{
    AdminState &state = window.controller().state();
    state.defaultDisplayForm = 1;
    state.defaultEntrantPage = 0;
    window.ui().optCatPrint_0->setChecked(true);
}

AdminLaunch LaunchAdmin(const QStringList &arguments, const QString &profilePath)
{
    AdminLaunch launch;
    launch.commandLine = ParseAdminCommandLine(arguments);
    setApiLogProgram(AdminTitle());
    setApiLogging(false);
    launch.controller = std::make_unique<AdminController>();
    launch.window = std::make_unique<FrmMain>(*launch.controller);
    FrmMain &window = *launch.window;
    if (launch.commandLine.logApi) {
        setApiLogPath(DataFolder::filePath(QStringLiteral("logApi.txt")));
        setApiLogging(true);
    }
    // The logo: a picture file "lilo.dll" beside the program, when there is one.
    const QString logo = DataFolder::shippedFilePath(QStringLiteral("lilo.dll"));
    QPixmap picture;
    if (QFileInfo::exists(logo) && picture.load(logo))
        window.ui().picLogo->setPixmap(picture);
    window.show();

    QDialog wait(&window, Qt::Dialog | Qt::FramelessWindowHint);
    Ui::DlgInit waitUi;
    waitUi.setupUi(&wait);
    CenterForm(&wait);
    wait.show();
    QCoreApplication::processEvents();

    AdminController &c = *launch.controller;
    const StartupEnd end = c.startUp(profilePath);
    if (launch.commandLine.logApi)
        c.actions().show(QStringLiteral("spLogApi"), true);
    if (end == StartupEnd::EndProgram) {
        launch.endProgram = true;
        return launch;
    }
    if (end == StartupEnd::StoppedEarly) {
        window.draw();
        return launch; // the menus stay off; closing the window ends the program
    }

    QString label;
    OpenBarcodePortAtStartup(window.barcodePort(), &label,
                             c.profile().iniSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("BarCodePort"), QString()));
    c.setBarcodePortLabel(label.isEmpty() ? QStringLiteral("NONE") : label);
    window.connectScanner();

    if (!launch.commandLine.eventPath.isEmpty())
        c.openCommandLineEvent(launch.commandLine.eventPath);

    // The online test colours the hidden indicator (a file "OFFLINE" in the
    // data folder forces offline); the update check at start-up reads its flag.
    {
        OnlineCheck online;
        int colour = kOfflineColour;
        c.state().online = online.VelmarOnLine(&colour, false);
        QPalette p = window.ui().shOnLine->palette();
        p.setColor(QPalette::Window, QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
        window.ui().shOnLine->setAutoFillBackground(true);
        window.ui().shOnLine->setPalette(p);
    }
    InitMainMenus(window);
    window.ui().optMode_0->setChecked(true);
    window.draw();
    wait.close();
    window.activateWindow();
    // The update check once the window is up: it never holds up the start-up.
    if (c.state().online && !launch.commandLine.smoke)
        QTimer::singleShot(0, &window, [&window] { window.checkForUpdateAtStartUp(); });
    return launch;
}

} // namespace vm::admin
