// VmAdmin's start-up, print list, commands and About box: the caption and
// command line rules, the entrant-inbox timer setting, the print list fed
// by dragged tree keys, commands that are not part of the program yet, the
// cipher file tool, and the program itself starting on a fresh data folder.
#include "admintest.h"
#include "printwindows.h"
#include "eventcommands.h"
#include "adminstartup.h"
#include "dlgnewevent.h"
#include "frmabout.h"
#include "ui_dlgnewevent.h"
#include "ui_frmabout.h"
#include "ui_frmmain.h"
#include "challenges/ui/challengewindows.h"
#include "core/numformat.h"
#include "pagetestsupport.h"
#include "reports/renderer.h"
#include "reports/ui/reportwindows.h"
#include "createfrommsr.h"
#include "frmtransfer.h"

#include "core/datafile.h"
#include "io/serialport.h"
#include "export/csvexportpicker.h"
#include "core/datafolder.h"
#include "core/profile.h"
#include "core/textcipher.h"
#include "db/eventdatabase.h"
#include "db/eventsettings.h"
#include "db/masterdb.h"
#include "db/sqlexecutor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tuple>

namespace vm::admin::test {
namespace {

using AdminCommands = AdminWindowTest;

TEST(AdminStartup, CaptionVersionAndCommandLine)
{
    struct V {
        int major, minor, revision;
        const char *text;
    };
    for (const V &v : {V{13, 0, 3, "13.03"}, V{3, 1, 2, "3.12"}, V{3, 0, 7, "3.07"}, V{3, 12, 4, "3.124"}, V{0, 1, 0, "0.10"}})
        EXPECT_EQ(CaptionVersion(v.major, v.minor, v.revision), QLatin1String(v.text));
    EXPECT_EQ(AboutVersion(13, 3), QStringLiteral("Version 13.3"));

    struct C {
        QStringList args;
        bool logApi, online, smoke;
        const char *path;
    };
    const C cases[] = {
        {{}, false, false, false, ""},
        {{QStringLiteral("/logapi")}, true, false, false, ""},
        {{QStringLiteral("/ONLINE")}, false, true, false, ""},
        {{QStringLiteral("/LOGAPI"), QStringLiteral("x")}, false, false, false, "/LOGAPI x"},
        {{QStringLiteral("--smoke"), QStringLiteral("/tmp/Day 1.TMR")}, false, false, true, "/tmp/Day 1.TMR"},
        {{QStringLiteral("/tmp/Day"), QStringLiteral("1.TMR")}, false, false, false, "/tmp/Day 1.TMR"},
    };
    for (const C &c : cases) {
        const AdminCommandLine cmd = ParseAdminCommandLine(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(cmd.logApi, c.logApi);
        EXPECT_EQ(cmd.online, c.online);
        EXPECT_EQ(cmd.smoke, c.smoke);
        EXPECT_EQ(cmd.eventPath, QLatin1String(c.path));
    }
}

TEST_P(AdminCommands, InboxTimerFollowsTheMinutesSetting)
{
    struct T {
        const char *value; // nullptr: no key
        int interval;      // -1: left as it was
    };
    const T cases[] = {{"0.5", 30000}, {"5", 60000}, {"1", 60000}, {"0", 0}, {"-1", 0}, {nullptr, -1}, {"soon", -1}};
    for (const T &t : cases) {
        SCOPED_TRACE(t.value ? t.value : "(none)");
        controller_->profile().replaceText(
            t.value ? QStringLiteral("[APP_SETTINGS]\r\nLoadFTPEntrantsMins=%1\r\n").arg(QLatin1String(t.value))
                    : QStringLiteral("[APP_SETTINGS]\r\n"));
        AdminController fresh;
        fresh.profile().replaceText(controller_->profile().text());
        ASSERT_TRUE(fresh.OpenEvent(event().name()));
        if (t.interval < 0)
            EXPECT_FALSE(fresh.registration().inboxIntervalMs().has_value());
        else
            EXPECT_EQ(fresh.registration().inboxIntervalMs().value_or(-2), t.interval);
    }
    // The window never lets an interval of 0 fire.
    controller_->profile().replaceText(QStringLiteral("[APP_SETTINGS]\r\nLoadFTPEntrantsMins=0\r\n"));
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_FALSE(window_->inboxTimer()->isActive());
}

// A pass of the inbox: the status list is light grey (225, 225, 225) and
// the tree disabled while it runs, white and enabled after; a site that
// takes no connection is named with the user and the folder (one trailing
// "/" dropped), never with the password.
TEST_P(AdminCommands, AnInboxPassGreysTheStatusListAndNamesTheSiteItCouldNotReach)
{
    controller_->profile().replaceText(QStringLiteral(
        "[APP_SETTINGS]\r\nLoadFTPEntrantsMins=0.5\r\nFTPSite=127.0.0.1:1\r\nFTPUser=club\r\n"
        "FTPPassword=pass-secret\r\nFTPEntryDir=incoming/\r\n"));
    ASSERT_TRUE(openFixtureEvent());
    Ui::FrmMain &ui = window_->ui();
    const int linesBefore = ui.lstStatus->count();
    ASSERT_TRUE(controller_->registration().inboxTick());
    EXPECT_EQ(ui.lstStatus->palette().color(QPalette::Base), QColor(225, 225, 225));
    EXPECT_FALSE(ui.tvwClassDriver->isEnabled());
    QElapsedTimer clock;
    clock.start();
    while (controller_->registration().inboxRunning() && clock.elapsed() < 30000)
        QTest::qWait(20);
    ASSERT_FALSE(controller_->registration().inboxRunning());
    window_->draw();
    EXPECT_EQ(ui.lstStatus->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(ui.tvwClassDriver->isEnabled());
    // The list's entries, a long line's continuations joined to it again.
    QStringList lines;
    const QString continued(8, u' ');
    for (int i = linesBefore; i < ui.lstStatus->count(); ++i) {
        const QString entry = ui.lstStatus->item(i)->text();
        if (entry.startsWith(continued) && !lines.isEmpty())
            lines.last() += entry.mid(continued.size());
        else
            lines << entry;
    }
    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Checking for Entrants..."))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Cannot connect to FTP Site"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Site: 127.0.0.1:1,User:club,Dir:incoming"))) << lines[2].toStdString();
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("pass-secret")));
}

// File > Open of the event that is open opens it again; an open that fails
// before the database is reached says why in "Could not open event".
TEST_P(AdminCommands, OpenFromTheMenuReopensTheOpenEventOrSaysWhyNot)
{
    ASSERT_TRUE(openFixtureEvent());
    messages_.messages.clear();
    EXPECT_TRUE(controller_->events().openFromMenu(event().name()));
    EXPECT_TRUE(EventDatabase::current().isOpen());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();

    const QString nowhere = folder() + QStringLiteral("/gone/Club.TMR");
    EXPECT_FALSE(controller_->events().openFromMenu(nowhere));
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Could not open event \"") + nowhere
                                              + QStringLiteral("\": the folder ") + folder()
                                              + QStringLiteral("/gone cannot be written.")});
}

// A File > Open that fails leaves the event that was open, open: its tree,
// its caption and the next open of it.
TEST_P(AdminCommands, AFailedOpenKeepsTheOpenEventOpen)
{
    ASSERT_TRUE(openFixtureEvent());
    const QString open = EventDatabase::current().currentEventFile();
    const qsizetype treeNodes = controller_->tree().nodes().size();
    ASSERT_GT(treeNodes, 0);

    const QString text = folder() + QStringLiteral("/Shopping.TMR");
    ASSERT_TRUE(WriteWholeFile(QStringLiteral("milk\r\nbread\r\n"), text));
    struct Case {
        QString path;
        QString message; // what the official reads
    };
    const Case cases[] = {
        {text, QStringLiteral("Cannot open event ") + text + QStringLiteral(": Not an event file: it is not a database.")},
        {folder() + QStringLiteral("/Missing.TMR"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages_.messages.clear();
        EXPECT_FALSE(controller_->events().openFromMenu(c.path));
        if (!c.message.isEmpty())
            EXPECT_EQ(messages_.messages.value(0), c.message);
        else
            EXPECT_FALSE(messages_.messages.isEmpty());
        EXPECT_TRUE(EventDatabase::current().isOpen());
        EXPECT_EQ(EventDatabase::current().currentEventFile(), open);
        EXPECT_TRUE(controller_->state().eventOpen);
        EXPECT_EQ(controller_->state().eventFile, open);
        EXPECT_EQ(controller_->tree().nodes().size(), treeNodes);
        // The event answers as before.
        const SqlResult rows = ExecuteSql(EventDatabase::current().connection(), QStringLiteral("SELECT COUNT(*) FROM Event"));
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(rows.rows.at(0).value(0).toInt(), 1);
    }
    // Closing it records the event that was open, not the refused file.
    EXPECT_TRUE(controller_->CloseEvent());
    EXPECT_FALSE(EventDatabase::current().isOpen());
}

// The manufacturer lists of an open: a master kind that cannot be read is
// said and the kinds after it are not read; a kind missing from the lists
// in memory is said as well; neither stops the open.
TEST_P(AdminCommands, ManufacturerListsThatCannotBeReadAreSaidAndTheOpenGoesOn)
{
    MasterDatabase &master = MasterDatabase::program();
    ASSERT_TRUE(master.isOpen());
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    auto onMaster = [&](const QString &sql) {
        const SqlResult r = ExecuteSql(master.connection(), sql);
        ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.error.toStdString();
    };
    auto hasWheel = [&](const QString &name) {
        for (const ManufacturerRow &m : master.manufacturerList(MfgWheel))
            if (m.desc.trimmed() == name)
                return true;
        return false;
    };

    // Oil (kind 3) cannot be read: wheels (kind 6) are not read again.
    onMaster(QStringLiteral("DROP TABLE Mfg_Oil"));
    onMaster(QStringLiteral("INSERT INTO Mfg_Wheel (Mfg_Code, Mfg_Desc) VALUES (75, 'Late Wheel')"));
    messages_.messages.clear();
    ASSERT_TRUE(controller_->OpenEvent(event().name()));
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Cannot open master manufacturer's table")});
    EXPECT_FALSE(hasWheel(QStringLiteral("Late Wheel")));
    EXPECT_TRUE(controller_->state().eventOpen);

    // The event without its tire makers: the lists in memory lack a kind.
    exec(QStringLiteral("DROP TABLE Mfg_Tire"));
    messages_.messages.clear();
    ASSERT_TRUE(controller_->OpenEvent(event().name()));
    EXPECT_EQ(messages_.messages, (QStringList{QStringLiteral("Cannot open master manufacturer's table"),
                                               QStringLiteral("Unable to read MFG info from master database...")}));
    EXPECT_TRUE(controller_->state().eventOpen);
    EXPECT_FALSE(controller_->tree().nodes().isEmpty());
}

// Master > Open builds the manufacturer lists in memory as well: lists that
// cannot be built are said, and the command still makes the Master items
// available.
TEST_P(AdminCommands, MasterOpenSaysManufacturerListsThatCannotBeBuiltAndGoesOn)
{
    ASSERT_TRUE(openFixtureEvent());
    ActionStates &actions = controller_->actions();
    auto masterItemsAfterOpen = [&] {
        EXPECT_TRUE(controller_->state().masterOpen);
        EXPECT_FALSE(actions.visible(QStringLiteral("mnuMasterOpen")));
        EXPECT_FALSE(actions.enabled(QStringLiteral("mnuMasterOpen")));
        EXPECT_TRUE(actions.enabled(QStringLiteral("mnuMasterReg")));
        EXPECT_TRUE(actions.enabled(QStringLiteral("mnuMasterUpdate")));
        EXPECT_TRUE(actions.enabled(QStringLiteral("mnuQuickReg")));
    };

    // Every list readable: nothing is said.
    messages_.messages.clear();
    EXPECT_TRUE(controller_->master().openMaster());
    EXPECT_TRUE(messages_.messages.isEmpty()) << messages_.messages.join(u'|').toStdString();
    masterItemsAfterOpen();

    // The event without its tire makers: the lists cannot be built.
    exec(QStringLiteral("DROP TABLE Mfg_Tire"));
    ASSERT_TRUE(controller_->OpenEvent(event().name()));
    messages_.messages.clear();
    EXPECT_TRUE(controller_->master().openMaster());
    EXPECT_EQ(messages_.messages, QStringList{QStringLiteral("Unable to read MFG info from master database...")});
    masterItemsAfterOpen();
    EXPECT_TRUE(MasterDatabase::program().isOpen());
}

// The run and course bounds of the wide run columns, by the event's family.
TEST_P(AdminCommands, RunAndCourseBoundsFollowTheFamily)
{
    const struct {
        int family, maxRun, maxCourse;
    } cases[] = {{3, 2, 2}, {1, 6, 1}, {4, 8, 1}, {0, 6, 1}, {9, 6, 1}, {3, 2, 2}, {5, 6, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        exec(QStringLiteral("UPDATE Event SET Event_Type = ?"), {c.family});
        ASSERT_TRUE(controller_->OpenEvent(event().name()));
        ASSERT_EQ(controller_->eventFamily(), c.family);
        EXPECT_EQ(controller_->state().maxRunIndex, c.maxRun);
        EXPECT_EQ(controller_->state().maxCourseIndex, c.maxCourse);
    }
}

// A double-click on the scanner port label asks for the port: a port that
// does not open is named in the message and the setting stays; a cancelled
// question stores an empty setting and the label shows "NONE".
TEST_P(AdminCommands, ScannerPortQuestionFromThePortLabel)
{
    window_->show();
    QLabel *label = window_->ui().lbBarcodePort;
    ASSERT_TRUE(controller_->profile().putSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("BarCodePort"),
                                                  QStringLiteral("3")));
    QString title, prompt;
    auto answer = [&](const QString &typed, bool cancel) {
        QTimer::singleShot(0, [&, typed, cancel] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible()) {
                    title = d->windowTitle();
                    prompt = d->labelText();
                    d->setTextValue(typed);
                    if (cancel)
                        d->reject();
                    else
                        d->accept();
                }
        });
    };
    answer(QStringLiteral("com250"), false);
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Barcode Scanner Port Query"));
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Enter Com Port of Barcode Scanner.\r\n\r\nValid COM ports are:\r\n")))
        << prompt.toStdString();
    EXPECT_EQ(messages_.messages.value(0),
              QStringLiteral("Cannot Find Barcode scanner on COM Port com250. Check the Device Manager for the correct COM port"));
    EXPECT_EQ(controller_->profile().setting(QStringLiteral("APP_SETTINGS"), QStringLiteral("BarCodePort")),
              QStringLiteral("3"));

    title.clear();
    answer(QStringLiteral("7"), true);
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Barcode Scanner Port Query"));
    EXPECT_EQ(label->text(), QStringLiteral("NONE"));
    EXPECT_EQ(controller_->profile().setting(QStringLiteral("APP_SETTINGS"), QStringLiteral("BarCodePort")), QString());
    EXPECT_FALSE(window_->barcodePort().isOpen());
}

// "Change Class Status" is offered only by an event that holds the class
// statuses' table: an event opened without it hides the item.
TEST_P(AdminCommands, ChangeClassStatusIsOfferedOnlyWithItsTable)
{
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_TRUE(window_->ui().mnuChangeClassStatus->isVisible());
    exec(QStringLiteral("DROP TABLE ClassStatuses"));
    ASSERT_TRUE(openFixtureEvent());
    EXPECT_FALSE(window_->ui().mnuChangeClassStatus->isVisible());
}

TEST_P(AdminCommands, AnEventWithoutCombTimesIsRefusedNamingIt)
{
    exec(QStringLiteral("DROP TABLE CombTimes"));
    AdminController fresh;
    EXPECT_FALSE(fresh.OpenEvent(event().name()));
    EXPECT_FALSE(EventDatabase::current().isOpen());
    EXPECT_EQ(messages_.messages.value(0), QStringLiteral("Cannot open event ") + event().name()
                                               + QStringLiteral(": Not an event file: it has no table CombTimes."));
}

TEST_P(AdminCommands, PrintListTakesEachDraggedClassOnce)
{
    const QString a = plainClass(0), b = plainClass(1);
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES (?, '4', 4, 'Ed')"), {a});
    ASSERT_TRUE(openFixtureEvent());
    Ui::FrmMain &ui = window_->ui();
    EXPECT_TRUE(ui.optCatPrint_0->isEnabled()); // offered once an event is open
    EXPECT_FALSE(ui.cmdPrint->isEnabled());
    const QString classKey = controller_->tree().nodes().at(controller_->tree().classNode(a)).key;
    window_->dropOnPrintList(classKey);
    window_->dropOnPrintList(classKey);
    window_->dropOnPrintList(QStringLiteral("4") + a); // a driver node
    window_->dropOnPrintList(QStringLiteral("Other")); // a category node
    window_->dropOnPrintList(QStringLiteral("no such key"));
    window_->dropOnPrintList(controller_->tree().nodes().at(controller_->tree().classNode(b)).key);
    ASSERT_EQ(ui.lstPrint->count(), 2);
    EXPECT_EQ(ui.lstPrint->item(0)->text(), a);
    EXPECT_EQ(ui.lstPrint->item(1)->text(), b);
    EXPECT_TRUE(ui.cmdPrint->isEnabled());
    EXPECT_TRUE(ui.lblPrintInstr->isVisibleTo(window_.get()));

    ui.cmdPrint->click();
    EXPECT_EQ(controller_->state().print.classScope, 1);
    EXPECT_EQ(controller_->state().print.kind, 0);
    // The entrant print window, beside the main window, for the listed classes.
    ASSERT_NE(window_->printWindows().entrants(), nullptr);
    EXPECT_TRUE(window_->printWindows().entrants()->isVisible());
    EXPECT_EQ(window_->printWindows().entrants()->windowTitle(), QStringLiteral("Print Entrants, selected classes"));
    window_->printWindows().entrants()->hide();

    // Removing the last entry by double-click turns the buttons and the hint
    // off but keeps the options; Clear turns the options off.
    for (int i = 0; i < 2; ++i) {
        ui.lstPrint->setCurrentRow(0);
        Q_EMIT ui.lstPrint->itemDoubleClicked(ui.lstPrint->item(0));
    }
    EXPECT_EQ(ui.lstPrint->count(), 0);
    EXPECT_FALSE(ui.cmdPrint->isEnabled());
    EXPECT_FALSE(ui.cmdClear->isEnabled());
    EXPECT_FALSE(ui.lblPrintInstr->isVisibleTo(window_.get()));
    EXPECT_TRUE(ui.optCatPrint_1->isEnabled());
    window_->dropOnPrintList(classKey);
    ui.cmdClear->click();
    EXPECT_EQ(ui.lstPrint->count(), 0);
    EXPECT_FALSE(ui.optCatPrint_1->isEnabled());
}

// Castovar Challenge Register opens quick registration on the open event;
// what it copies from the second event file joins the tree.
TEST_P(AdminCommands, QuickRegistrationAddsTheCopiedEntrantsToTheTree)
{
    const QString cls = plainClass(0);
    QString error;
    QDir().mkpath(dataPath(QStringLiteral("second")));
    auto source = vm::test::TestEvent::create(engine(), QStringLiteral("Event"), dataPath(QStringLiteral("second")),
                                              &error);
    ASSERT_TRUE(source) << error.toStdString();
    ExecuteSql(source->conn(), QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName)"
                                              " VALUES (?, '77', 'Quinn', 'Reg')"),
               {cls});
    ASSERT_TRUE(openFixtureEvent());
    bool opened = false;
    hook_ = [&](QDialog &d) {
        auto *reg = qobject_cast<challenges::DlgQuickReg *>(&d);
        if (!reg)
            return false;
        opened = true;
        reg->pickFile = [&](QWidget *) { return source->name(); };
        reg->findChild<QPushButton *>(QStringLiteral("cmdFilePick"))->click();
        QTest::keyClicks(&d, QStringLiteral("77") + cls);
        QTest::keyClick(&d, Qt::Key_Return);
        reg->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return true;
    };
    window_->ui().mnuQuickReg->trigger();
    EXPECT_TRUE(opened);
    EXPECT_GE(controller_->tree().find(QStringLiteral("77") + cls), 0);
    EXPECT_TRUE(shownTree().join('\n').contains(QStringLiteral("77"))) << shownTree().join('\n').toStdString();
}

// File > Import... opens "Import Data" on the open event; the entrants an
// import stores join the tree.
TEST_P(AdminCommands, ImportDataAddsTheImportedEntrantsToTheTree)
{
    const QString cls = plainClass(0);
    QTemporaryDir programs;
    DataFolder::setShippedOverride(programs.path());
    QFile control(programs.path() + QStringLiteral("/CSVImport.dll"));
    ASSERT_TRUE(control.open(QIODevice::WriteOnly));
    control.write(MakeShippedDataFile("DR_Number,DR_ClassDes,DR_Name,DR_LName"));
    control.close();
    const QString csv = dataPath(QStringLiteral("entrants.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("n,c,first,last\r\n88,%1,Ima,Port\r\n").arg(cls).toUtf8());
    file.close();
    ASSERT_TRUE(openFixtureEvent());
    bool opened = false;
    hook_ = [&](QDialog &d) {
        auto *w = qobject_cast<import::FrmTransfer *>(&d);
        if (!w)
            return false;
        opened = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Import Data"));
        w->chooseFile = [&](const QString &, const QString &) { return csv; };
        w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return true;
    };
    window_->ui().mnuFileTransfer->trigger();
    DataFolder::setShippedOverride(QString());
    EXPECT_TRUE(opened) << messages_.messages.join(u'\n').toStdString();
    EXPECT_GE(controller_->tree().find(QStringLiteral("88") + cls), 0);
    EXPECT_TRUE(shownTree().join('\n').contains(QStringLiteral("Port"))) << shownTree().join('\n').toStdString();
}

// File > New Event From MotorSportReg ... opens the registration-service
// window when the mapping file is beside the programs, and says so when not.
TEST_P(AdminCommands, NewEventFromTheRegistrationServiceOpensItsWindow)
{
    QTemporaryDir programs;
    DataFolder::setShippedOverride(programs.path());
    QStringList opened;
    hook_ = [&](QDialog &d) {
        if (qobject_cast<import::CreateFromMSR *>(&d))
            opened << d.windowTitle();
        return false;
    };
    window_->ui().mnuCreateFromMSR->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Cannot find MSRApi file, cannot directly import from MSR"));
    QFile api(programs.path() + QStringLiteral("/MSRApi.dll"));
    ASSERT_TRUE(api.open(QIODevice::WriteOnly));
    api.write(MakeShippedDataFile("EVENTTYPE,0,Autocross,ORG-A\r\nDR_Name,attendees,firstName"));
    api.close();
    window_->ui().mnuCreateFromMSR->trigger();
    DataFolder::setShippedOverride(QString());
    EXPECT_EQ(opened, QStringList{"Create Event  From On Line Source"});
}

// A match series: the knockout round typed in the results print window
// reaches the shootout control panel's round box.
TEST_P(AdminCommands, KnockoutRoundOfTheResultsWindowReachesTheShootoutPanel)
{
    exec(QStringLiteral("UPDATE Event SET Event_Type = 5"));
    ASSERT_TRUE(openFixtureEvent());
    QString round;
    bool knockoutShown = false;
    hook_ = [&](QDialog &d) {
        if (d.objectName() == QLatin1String("frmPrRes")) {
            d.show();
            auto *frame = d.findChild<QWidget *>(QStringLiteral("frameBrenmark"));
            knockoutShown = frame && frame->isVisible();
            d.findChild<QLineEdit *>(QStringLiteral("tbBrenmarkKnockoutRound"))->setText(QStringLiteral("3"));
            d.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
        } else if (d.objectName() == QLatin1String("dlgOzmShootOut")) {
            round = d.findChild<QLineEdit *>(QStringLiteral("tbLCQRunNum"))->text();
        }
        return false;
    };
    window_->ui().mnuPrintResults->trigger();
    window_->ui().mnuPrintChallenge->setEnabled(true);
    window_->ui().mnuPrintChallenge->trigger();
    hook_ = nullptr;
    EXPECT_TRUE(knockoutShown);
    EXPECT_EQ(controller_->state().print.knockoutRound, QStringLiteral("3"));
    EXPECT_EQ(round, QStringLiteral("3"));
}

// A match series: the shootout panel's Class Results and Index Results and
// its Print Final Positions come out of the report engine in the preview
// window; each page, written as the engine writes a report's PDF, reads
// back with pdftotext.
TEST_P(AdminCommands, ShootoutPanelReportsAndFinalPositionsPrintToPdf)
{
    exec(QStringLiteral("UPDATE Event SET Event_Type = 5"));
    const QString a = plainClass(0);
    ASSERT_FALSE(a.isEmpty());
    struct Car {
        const char *number, *first, *last, *member;
        double time;
    };
    for (const Car &c : {Car{"7", "Bo", "Bell", "M7", 40.25}, Car{"12", "Ann", "Ash", "M12", 41.5},
                         Car{"3", "Cy", "Cole", "M3", 43.0}}) {
        exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Name, DR_LName, DR_ZOVA_No, DR_BestCourse1)"
                            " VALUES (?, ?, ?, ?, ?, ?)"),
             {a, c.number, c.first, c.last, c.member, c.time});
        exec(QStringLiteral("INSERT INTO CombTimes (CT_MemberID, CT_ClassDes, CT_DR_Number, CT_CourseNum, CT_ORDER,"
                            " CT_RunNumber, CT_Time, CT_Stat, CT_Cone, CT_CorrectedTime) VALUES (?, ?, ?, 1, 1, 1, ?, 1, 0, ?)"),
             {c.member, a, c.number, c.time, FormatNumber(c.time, QStringLiteral("0.000"))});
    }
    // The final four: Bo won, Ann second; Cy lost the final of the run-heat-1
    // bracket with 45.5 s and a cone (2 s each).
    for (const auto &[type, slot, number] : {std::tuple{"FINAL4", 63, "7"}, std::tuple{"FINAL4", 61, "12"},
                                             std::tuple{"SUPER1", 62, "3"}})
        exec(QStringLiteral("INSERT INTO Challenge (ChalType, ChalPosition, ChalCarNo, ChalClass, ChalName, ChalDialIn,"
                            " ChalTime1) VALUES (?, ?, ?, ?, 'x', 0, ?)"),
             {QString::fromLatin1(type), slot, QString::fromLatin1(number), a,
              QString::fromLatin1(type) == QLatin1String("SUPER1") ? QStringLiteral("45.5+1") : QString()});
    for (const char *layout : {"OzmRes3SS.dll", "OzmResInxSS_ZDX.dll", "OzmFinalOverallPos.dll"})
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VELMAR_DATA_SOURCE") + u'/' + QLatin1String(layout),
                                dataPath(QLatin1String(layout))))
            << layout;
    ASSERT_TRUE(openFixtureEvent());

    QStringList texts;
    hook_ = [&](QDialog &d) {
        if (auto *preview = qobject_cast<reports::FrmReportPreview *>(&d)) {
            const QString pdf = dataPath(QStringLiteral("page%1.pdf").arg(texts.size()));
            QString error;
            EXPECT_TRUE(reports::WriteReportFile(pdf, reports::LinePagesPdf(*preview->document()), &error))
                << error.toStdString();
            texts << pages::test::PdfText(pdf, &error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else if (d.objectName() == QLatin1String("dlgOzmShootOut")) {
            d.findChild<QPushButton *>(QStringLiteral("cmdResults_1"))->click();
            d.findChild<QPushButton *>(QStringLiteral("cmdIndex_1"))->click();
            d.findChild<QPushButton *>(QStringLiteral("cmdCalcFinalPositions"))->click();
        }
        return false;
    };
    window_->ui().mnuPrintChallenge->setEnabled(true);
    window_->ui().mnuPrintChallenge->trigger();
    hook_ = nullptr;
    EXPECT_FALSE(messages_.messages.join(u'|').contains(QStringLiteral("not available")))
        << messages_.messages.join(u'|').toStdString();
    ASSERT_EQ(texts.size(), 3) << messages_.messages.join(u'|').toStdString();

    // Class Results: the shootout's runs, fastest first.
    const QString results = texts[0];
    EXPECT_TRUE(results.contains(QStringLiteral("ShootOut Results"))) << results.toStdString();
    EXPECT_TRUE(results.contains(QRegularExpression(QStringLiteral("\\b7 +Bo Bell +40\\.250"))))
        << results.toStdString();
    EXPECT_LT(results.indexOf(QStringLiteral("Bo Bell")), results.indexOf(QStringLiteral("Ann Ash")));
    EXPECT_LT(results.indexOf(QStringLiteral("Ann Ash")), results.indexOf(QStringLiteral("Cy Cole")));
    // Index Results: the Super Shootout's index list.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Super Shootout Index"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Bo Bell"))) << texts[1].toStdString();
    // Final positions: places 1 and 2 from the final four without a time,
    // places 3 and 4 of the final four empty, so Cy takes place 3 with
    // 45.5 + 2 = 47.5 s times his class's index; the other places stay empty.
    const double index = ExecuteSql(db(), QStringLiteral("SELECT Class_Index FROM Classes WHERE Class_Designation = ?"), {a})
                             .scalar()
                             .toDouble();
    ASSERT_GT(index, 0);
    const QString cyTime = QRegularExpression::escape(FormatNumber(47.5 * index, QStringLiteral("00.000")));
    const QString finals = texts[2];
    EXPECT_TRUE(finals.contains(QStringLiteral("Final Positions"))) << finals.toStdString();
    const QString cls = QRegularExpression::escape(a);
    for (const QString &line : {QStringLiteral("^ *01 +%1 +7 +M7 +- *$").arg(cls), QStringLiteral("^ *02 +%1 +12 +M12 +- *$").arg(cls),
                                QStringLiteral("^ *03 +%1 +3 +M3 +%2 *$").arg(cls, cyTime), QStringLiteral("^ *32 +- *$")})
        EXPECT_TRUE(finals.contains(QRegularExpression(line, QRegularExpression::MultilineOption)))
            << line.toStdString() << "\n" << finals.toStdString();
}

TEST_P(AdminCommands, CommandsStillToComeSayNotAvailableAndTheDeskIsStartedByArguments)
{
    ASSERT_TRUE(openFixtureEvent());
    Ui::FrmMain &ui = window_->ui();
    // The challenge windows open instead: the bonus challenge list, and
    // Print > Challenge the tour challenge window of a tour event.
    QStringList opened;
    hook_ = [&](QDialog &d) {
        opened << d.objectName();
        return false;
    };
    ui.mnuBonusChallenge->trigger();
    ui.mnuPrintChallenge->setEnabled(true);
    ui.mnuPrintChallenge->trigger();
    EXPECT_EQ(opened, QStringList({QStringLiteral("DlgBonusChallenge"), QStringLiteral("dlgTourChallenge")}));
    EXPECT_EQ(controller_->state().print.kind, 3);
    // Print > Results and Special open their print windows, modal; the
    // results window's PDFPrint writes Results.pdf and opens it.
    opened.clear();
    QString pdf;
    QString statusAfterPdf = QStringLiteral("not read");
    window_->setDocumentOpener([&](const QString &path) {
        pdf = path;
        return true;
    });
    hook_ = [&](QDialog &d) {
        opened << d.objectName();
        if (d.objectName() == QLatin1String("frmPrRes")) {
            d.findChild<QPushButton *>(QStringLiteral("cmdPDFPrint"))->click();
            statusAfterPdf = d.findChild<QLabel *>(QStringLiteral("status"))->text();
            // "CSV Results" goes to the CSV layout picker.
            d.show();
            auto *list = d.findChild<QComboBox *>(QStringLiteral("cmbReport"));
            list->setCurrentIndex(list->findText(QStringLiteral("CSV Results")));
            d.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
        }
        return false;
    };
    ui.mnuPrintResults->trigger();
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("Results.pdf"))) << pdf.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // The message says where the file is, the viewer or not.
    EXPECT_EQ(messages_.messages.last(),
              QStringLiteral("Results Complete\n\nThe results are in ") + QDir::toNativeSeparators(pdf) + QLatin1Char('.'));
    // The last class's "Computing" is gone once the file is made.
    EXPECT_EQ(statusAfterPdf, QString());
    const int shown = messages_.messages.size();
    EXPECT_EQ(controller_->state().print.kind, 1);
    ui.mnuPrintSpecial->trigger();
    EXPECT_EQ(opened, QStringList({QStringLiteral("frmPrRes"), QStringLiteral("DlgCSVExport"), QStringLiteral("frmPrSpc")}));
    EXPECT_EQ(controller_->state().print.kind, 4);
    EXPECT_EQ(messages_.messages.size(), shown);
    // Print > Entrants shows its window beside the main window.
    ui.mnuPrintEntrants->trigger();
    ASSERT_NE(window_->printWindows().entrants(), nullptr);
    EXPECT_TRUE(window_->printWindows().entrants()->isVisible());
    EXPECT_EQ(window_->printWindows().entrants()->windowTitle(), QStringLiteral("Print Entrants, All Classes"));
    window_->printWindows().entrants()->hide();
    hook_ = nullptr;
    ui.mnuFixClassOrder->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Fix Class Order is not available yet."));

    QString program;
    QStringList arguments{QStringLiteral("unset")};
    window_->setProgramStarter([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        return true;
    });
    ui.mnuStartTimingDesk->trigger();
    EXPECT_EQ(QFileInfo(program).fileName(), QStringLiteral("VmEntry"));
    // The desk is handed the open event (a file, or the server's "!" name).
    EXPECT_EQ(arguments, QStringList({QStringLiteral("EVENT=") + event().name()}));

    // Import is refused once the event has an entrant.
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES (?, '9', 9, 'Flo')"),
         {plainClass(0)});
    ui.mnuFileTransfer->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Cannot import driver list into an event that already has driver "
                                                        "data.  Create a new event, then import data."));
}

// Help > Check For Update runs the updater of the program folder and no
// other: one planted in the data folder is never run.
TEST_P(AdminCommands, CheckForUpdateRunsOnlyTheProgramFoldersUpdater)
{
    QTemporaryDir programs;
    DataFolder::setShippedOverride(programs.path());
    QStringList started;
    window_->setProgramStarter([&](const QString &p, const QStringList &) {
        started << p;
        return true;
    });
    auto put = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    };
    struct Case {
        const char *what;
        bool inData, inPrograms;
    } cases[] = {
        {"planted in the data folder only", true, false},
        {"in both folders", true, true},
        {"in the program folder only", false, true},
    };
    const QString planted = dataPath(QStringLiteral("VmUpdate.exe"));
    const QString shipped = QDir(programs.path()).filePath(QStringLiteral("VmUpdate.exe"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(planted);
        QFile::remove(shipped);
        if (c.inData)
            put(planted);
        if (c.inPrograms)
            put(shipped);
        started.clear();
        window_->ui().mnuCheckForUpdate->trigger();
        EXPECT_EQ(started, c.inPrograms ? QStringList{shipped} : QStringList{});
    }
    DataFolder::setShippedOverride(folder());
}

// A print to a printer the computer does not have says what failed; the
// report is not dropped without a word.
TEST_P(AdminCommands, PrintToAPrinterThatDoesNotExistSaysWhatFailed)
{
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_Name) VALUES (?, '4', 4, 'Ed')"),
         {plainClass(0)});
    ASSERT_TRUE(openFixtureEvent());
    // The report layouts, shipped beside the program.
    const QDir shipped(qEnvironmentVariable("VELMAR_DATA_SOURCE"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.dll")}, QDir::Files))
        QFile::copy(shipped.filePath(name), dataPath(name));
    controller_->state().print.printerName = QStringLiteral("No Such Printer");
    window_->printWindows().open(0, 0, false);
    QDialog *w = window_->printWindows().entrants();
    ASSERT_NE(w, nullptr);
    w->findChild<QComboBox *>(QStringLiteral("cmbDest"))->setCurrentIndex(1); // Printer
    messages_.messages.clear();
    w->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    ASSERT_EQ(messages_.messages.size(), 1);
    EXPECT_TRUE(messages_.messages[0].contains(QStringLiteral("The printer No Such Printer does not exist on this computer.")))
        << messages_.messages[0].toStdString();
}

TEST_P(AdminCommands, CommandLineEventThatIsMissingLeavesNoEventOpen)
{
    controller_->openCommandLineEvent(dataPath(QStringLiteral("Missing.TMR")));
    window_->draw();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Could not open event file \"")
                                             + dataPath(QStringLiteral("Missing.TMR"))
                                             + QStringLiteral("\": the file does not exist."));
    EXPECT_FALSE(EventDatabase::current().isOpen());
    EXPECT_FALSE(window_->ui().pnlClassDriver->isEnabled());
    EXPECT_EQ(window_->windowTitle(), AdminCaption());
}

TEST_P(AdminCommands, UtilitiesRepairTheWholeEvent)
{
    const QString a = plainClass(0);
    exec(QStringLiteral("UPDATE Event SET Event_NumCourses = 2, Event_NumRunsPerCourse = 3, Event_Type = 0"));
    exec(QStringLiteral("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_Number_Int, DR_ZOVA_No, DR_Name, DR_Car_Year) "
                        "VALUES (?, '1', 1, 'M1', 'Al', '19,99'), (?, '2', 2, 'M2', 'Bo', '2001'), (?, '3', 3, 'M3', 'Cy', NULL)"),
         {a, a, a});
    for (int run = 1; run <= 6; ++run)
        exec(QStringLiteral("INSERT INTO CombTimes (CT_ClassDes, CT_DR_Number, CT_MemberID, CT_CourseNum, CT_RunNumber, "
                            "CT_Time, CT_Stat, CT_Cone, CT_ORDER) VALUES (?, '1', 'M1', 1, ?, ?, 1, 0, ?)"),
             {a, run, 40.0 + run, run});
    exec(QStringLiteral("INSERT INTO Announce (AN_Action, AN_ClassDes) VALUES ('Update', ?)"), {a});
    ASSERT_TRUE(openFixtureEvent());
    Ui::FrmMain &ui = window_->ui();
    auto count = [&](const QString &sql) { return ExecuteSql(db(), sql).scalar().toInt(); };

    // Recalculate: runs 4 to 6 become course 2, then the bests are computed.
    ui.mnuRecalcAllTimes->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Updated Best Times Complete"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_CourseNum = 2 AND CT_RunNumber > 3")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes WHERE CT_CourseNum = 1")), 3);
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse1 FROM Driver WHERE DR_Number = '1'")).scalar().toDouble(), 41.0);
    EXPECT_DOUBLE_EQ(ExecuteSql(db(), QStringLiteral("SELECT DR_BestCourse2 FROM Driver WHERE DR_Number = '1'")).scalar().toDouble(), 44.0);

    // Fix Car Year.
    ui.mnuFixCarYear->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Fixed all Year fields"));
    const SqlResult years = ExecuteSql(db(), QStringLiteral("SELECT DR_Car_Year FROM Driver ORDER BY DR_Number"));
    EXPECT_EQ(years.value(0, 0).toString(), QStringLiteral("1999"));
    EXPECT_EQ(years.value(1, 0).toString(), QStringLiteral("2001"));
    EXPECT_TRUE(years.value(2, 0).isNull());

    // Clear ALL Run Times: only the exact "YES" and then Yes go on.
    QString typed;
    window_->setInputBox([&](const QString &) { return typed; });
    for (const char *answer : {"yes", "", "YES"}) {
        typed = QLatin1String(answer);
        messages_.answers = {Answer::No};
        ui.mnuClearCombTimesTable->trigger();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 6) << answer;
    }
    messages_.answers = {Answer::Yes};
    ui.mnuClearCombTimesTable->trigger();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("ALL RUN TIMES DELETED"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CombTimes")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Announce")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Driver")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Driver WHERE DR_Total IS NOT NULL OR DR_BestCourse1 IS NOT NULL")), 0);
}

// Print > Results with a run heat chosen, "CSV Results" and a layout: the
// file holds the entrants of that heat's classes only.
TEST_P(AdminCommands, CsvResultsTakeTheRunHeatOfTheResultsWindow)
{
    ASSERT_TRUE(openFixtureEvent());
    const QString first = plainClass(0), second = plainClass(1);
    ASSERT_FALSE(second.isEmpty());
    exec("UPDATE Classes SET Class_Run_Heat = 0, Class_Work_Heat = 0");
    exec("UPDATE Classes SET Class_Run_Heat = 1 WHERE Class_Designation = ?", {first});
    exec("UPDATE Classes SET Class_Run_Heat = 2 WHERE Class_Designation = ?", {second});
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_LName) VALUES (?, '11', 'M11', 'Heat one')", {first});
    exec("INSERT INTO Driver (DR_ClassDes, DR_Number, DR_ZOVA_No, DR_LName) VALUES (?, '22', 'M22', 'Heat two')", {second});
    ASSERT_TRUE(vm::test::writeShippedFile(dataPath(QStringLiteral("CSVOutput-Heat.dll")), "Car,Last\r\nDR_Number,DR_LName\r\n"));
    struct Case {
        int upPresses;
        QByteArray file;
    } cases[] = {
        {2, "Car,Last\r\n\"22\",\"Heat two\"\r\n\r\n"},
        {1, "Car,Last\r\n\"11\",\"Heat one\"\r\n\r\n"},
        {0, "Car,Last\r\n\"11\",\"Heat one\"\r\n\"22\",\"Heat two\"\r\n\r\n"},
    };
    const QString out = csvexport::CsvExportOutputPath(controller_->state().eventFile, QStringLiteral("Heat"));
    for (const Case &c : cases) {
        QFile::remove(out);
        QStringList labels;
        hook_ = [&](QDialog &d) {
            if (d.objectName() == QLatin1String("frmPrRes")) {
                d.show();
                for (int i = 0; i < c.upPresses; ++i)
                    d.findChild<QAbstractButton *>(QStringLiteral("updnRunHeat_Up"))->click();
                labels << d.findChild<QLabel *>(QStringLiteral("lblRunHeat"))->text();
                auto *list = d.findChild<QComboBox *>(QStringLiteral("cmbReport"));
                list->setCurrentIndex(list->findText(QStringLiteral("CSV Results")));
                d.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
            } else if (d.objectName() == QLatin1String("DlgCSVExport")) {
                auto *layouts = d.findChild<QListWidget *>(QStringLiteral("lbCSVExports"));
                const QList<QListWidgetItem *> heat = layouts->findItems(QStringLiteral("Heat"), Qt::MatchExactly);
                if (!heat.isEmpty())
                    layouts->setCurrentItem(heat.first());
                d.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
            }
            return false;
        };
        window_->ui().mnuPrintResults->trigger();
        hook_ = nullptr;
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << labels.join(u',').toStdString() << " "
                                                 << messages_.messages.join(u'\n').toStdString();
        EXPECT_EQ(f.readAll(), c.file) << labels.join(u',').toStdString();
        EXPECT_EQ(messages_.messages.last(), QStringLiteral("Results file generated to ") + out);
    }
}

VM_INSTANTIATE_ENGINES(AdminCommands);

TEST_P(AdminCommands, ShiftReleaseOnTheLogoShowsTheSqlLogSwitch)
{
    Ui::FrmMain &ui = window_->ui();
    EXPECT_FALSE(ui.ckLogSql->isVisibleTo(window_.get()));
    QTest::mouseClick(ui.picLogo, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(ui.ckLogSql->isVisibleTo(window_.get()));
    QTest::mouseClick(ui.picLogo, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(ui.ckLogSql->isVisibleTo(window_.get()));
    window_->draw(); // stays shown
    EXPECT_TRUE(ui.ckLogSql->isVisibleTo(window_.get()));
    ui.ckLogSql->setChecked(true);
    EXPECT_TRUE(sqlLogging());
    ui.ckLogSql->setChecked(false);
    EXPECT_FALSE(sqlLogging());
}

TEST(NewEventPicker, GivesTheChosenEntryOrNothing)
{
    const QVector<EventTypeEntry> types{{0, QStringLiteral("Autocross"), QStringLiteral("VmBaseEvent.add")},
                                        {2, QStringLiteral("RallyCross"), QStringLiteral("VmBaseRally.add")},
                                        {-3, QStringLiteral("Odd"), QString()}};
    {
        DlgNewEvent dlg(types);
        ASSERT_EQ(dlg.ui().lbEventTypes->count(), 3);
        EXPECT_EQ(dlg.ui().lbEventTypes->item(1)->text(), QStringLiteral("RallyCross"));
        dlg.ui().OKButton->click(); // nothing chosen: stays open with no answer
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_EQ(dlg.data(), QString());
        dlg.ui().lbEventTypes->setCurrentRow(1);
        dlg.ui().OKButton->click();
        EXPECT_EQ(dlg.data(), QStringLiteral("2,VmBaseRally.add,RallyCross"));
    }
    {
        DlgNewEvent dlg(types);
        dlg.ui().lbEventTypes->setCurrentRow(2);
        Q_EMIT dlg.ui().lbEventTypes->itemDoubleClicked(dlg.ui().lbEventTypes->item(2));
        EXPECT_EQ(dlg.data(), QStringLiteral("-3,,Odd"));
        dlg.ui().CancelButton->click();
        EXPECT_EQ(dlg.data(), QString());
    }
    // Closed from its title bar after a choice: no type.
    {
        DlgNewEvent dlg(types);
        dlg.show();
        dlg.ui().lbEventTypes->setCurrentRow(0);
        dlg.ui().OKButton->click();
        EXPECT_EQ(dlg.data(), QStringLiteral("0,VmBaseEvent.add,Autocross"));
        dlg.show();
        EXPECT_TRUE(dlg.close());
        EXPECT_EQ(dlg.data(), QString());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("New Event"));
    }
    // An empty event-type list: an empty list, and OK gives nothing.
    {
        DlgNewEvent dlg({});
        EXPECT_EQ(dlg.ui().lbEventTypes->count(), 0);
        dlg.ui().OKButton->click();
        EXPECT_EQ(dlg.data(), QString());
    }
}

class AboutBox : public vm::test::TempDataFolder {};

TEST_F(AboutBox, FileToolWritesNewFilesBesideThePickedOne)
{
    FrmAbout box(Qt::green);
    box.show();
    Ui::frmAbout &ui = box.ui();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About VmAdmin"));
    EXPECT_EQ(ui.lblVersion->text(), AboutVersion(kAdminVersionMajor, kAdminVersionRevision));
    EXPECT_FALSE(ui.cmdEncrypt->isVisible());

    // Only a right click with Shift alone shows the tool.
    QTest::mouseClick(ui.lblTitle, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(ui.lblTitle, Qt::RightButton, Qt::NoModifier);
    QTest::mouseClick(ui.lblTitle, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(ui.cmdEncrypt->isVisible());
    QTest::mouseClick(ui.lblTitle, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(ui.cmdEncrypt->isVisible());
    EXPECT_TRUE(ui.tbInput->isReadOnly());

    const QString plain = dataPath(QStringLiteral("data.txt"));
    const QByteArray text("Autocross,0,VmBaseEvent.add\r\nTour,0,VmBaseTour.add\r\n");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Nothing picked: nothing written.
    box.setFilePicker([] { return QString(); });
    ui.cmdFile->click();
    ui.cmdEncrypt->click();
    EXPECT_FALSE(QFile::exists(plain + QStringLiteral(".ENC")));

    // An older data.txt.ENC is replaced.
    {
        QFile older(plain + QStringLiteral(".ENC"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("an older enciphering of something else, longer than the new one will be at all");
    }
    box.setFilePicker([&] { return plain; });
    ui.cmdFile->click();
    // Picking no file then leaves the path as it was.
    box.setFilePicker([] { return QString(); });
    ui.cmdFile->click();
    EXPECT_EQ(ui.tbInput->text(), QFileInfo(plain).absoluteFilePath());
    ui.cmdEncrypt->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Encoded ") + plain + QStringLiteral(" to ") + plain + QStringLiteral(".ENC"));
    QFile enc(plain + QStringLiteral(".ENC"));
    ASSERT_TRUE(enc.open(QIODevice::ReadOnly));
    const QByteArray cipher = enc.readAll();
    EXPECT_EQ(cipher, EncipherBytes(text));
    EXPECT_NE(cipher, text);

    box.setFilePicker([&] { return plain + QStringLiteral(".ENC"); });
    ui.cmdFile->click();
    ui.cmdDecrypt->click();
    QFile dec(plain + QStringLiteral(".ENC.DEC"));
    ASSERT_TRUE(dec.open(QIODevice::ReadOnly));
    EXPECT_EQ(dec.readAll(), text);
    // The picked files are never written.
    QFile original(plain);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), text);

    // An empty file enciphers and deciphers to empty files, with the usual
    // messages.
    const QString empty = dataPath(QStringLiteral("empty.txt"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    box.setFilePicker([&] { return empty; });
    ui.cmdFile->click();
    ui.cmdEncrypt->click();
    EXPECT_EQ(messages_.messages.last(), QStringLiteral("Encoded ") + empty + QStringLiteral(" to ") + empty + QStringLiteral(".ENC"));
    box.setFilePicker([&] { return empty + QStringLiteral(".ENC"); });
    ui.cmdFile->click();
    ui.cmdDecrypt->click();
    EXPECT_EQ(messages_.messages.last(),
              QStringLiteral("Encoded ") + empty + QStringLiteral(".ENC to ") + empty + QStringLiteral(".ENC.DEC"));
    EXPECT_TRUE(QFileInfo(empty + QStringLiteral(".ENC.DEC")).exists());
    EXPECT_EQ(QFileInfo(empty + QStringLiteral(".ENC.DEC")).size(), 0);

    // A failing cipher names the step and writes nothing new.
    QFile::remove(plain + QStringLiteral(".ENC"));
    box.setFilePicker([&] { return plain; });
    ui.cmdFile->click();
    ShareCryptAPI::failAtStepForTesting(CipherStep::Encrypt);
    ui.cmdEncrypt->click();
    ShareCryptAPI::failAtStepForTesting(std::nullopt);
    EXPECT_TRUE(messages_.messages.last().startsWith(QStringLiteral("Cannot encipher ") + plain));
    EXPECT_FALSE(QFile::exists(plain + QStringLiteral(".ENC")));
}

// The program on a fresh data folder reaches its window (the --smoke switch
// ends it there) and leaves no instance marker behind.
TEST(AdminProgram, StartsOnAFreshDataFolder)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmAdmin"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMAR_HOME"), home.path());
    env.insert(QStringLiteral("VELMAR_REGISTRY"), home.filePath(QStringLiteral("registry.ini")));
    {
        QFile offline(home.filePath(QStringLiteral("OFFLINE"))); // the online test stays on this machine
        ASSERT_TRUE(offline.open(QIODevice::WriteOnly));
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("--smoke")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("VmAdmin ready: ") + AdminCaption());
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("VmMon"))).entryList(QDir::Files).isEmpty());
    // The profile and the master database it works with are in the data folder.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("DRVRMAST.VMD"))));

    // An event named on the command line is open when the window is ready,
    // and closing the program records it in the recent-events list.
    const QString day1 = home.filePath(QStringLiteral("Day1.TMR"));
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VmBaseEvent.add")), day1));
    QFile::setPermissions(day1, QFile::ReadOwner | QFile::WriteOwner);
    p.start(program, {QStringLiteral("--smoke"), day1});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The base file's event has no name: the caption is the program's.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("VmAdmin ready: ") + AdminCaption());
    QFile registry(home.filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(registry.readAll()).contains(QStringLiteral("\"Event1\"=\"Day1.TMR,") + day1 + QLatin1Char('"')));
}

} // namespace
} // namespace vm::admin::test
