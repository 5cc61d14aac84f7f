#include "frmmain.h"

#include "adminstartup.h"
#include "frmabout.h"
#include "dlgnewevent.h"
#include "ui_frmmain.h"
#include "printwindows.h"

#include "entrantopeners.h"
#include "eventconfigwindow.h"
#include "barcodelabel.h"
#include "dlgregistrationcheckin.h"
#include "heatdialogs.h"
#include "dlgcsvexport.h"
#include "dlgkaspoints.h"
#include "frmtransfer.h"
#include "createfrommsr.h"
#include "challenges/ui/challengewindows.h"
#include "challenges/finalpositions.h"
#include "challenges/shootout.h"
#include "reports/gridrunorder.h"
#include "gridprintwindows.h"
#include "core/datafolder.h"
#include "spreadsheets/gridorderexport.h"
#include "spreadsheets/reports.h"
#include "reports/menureports.h"
#include "reports/resultspdf.h"
#include "reports/ui/reportwindows.h"
#include "registrationdialogs.h"
#include "splitjoindialog.h"
#include "templatewindow.h"
#include "timeeditors.h"

#include "entrants/manufacturers.h"
#include "masterwindows.h"

#include "io/serialport.h"
#include "widgets/barcodeportquery.h"
#include "core/messages.h"
#include "widgets/windowhelpers.h"

#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace vm::admin {
namespace {

QString plainCaption(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t.trimmed();
}

bool defaultStart(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

} // namespace

FrmMain::FrmMain(AdminController &controller, QWidget *parent)
    : QMainWindow(parent), ui_(new Ui::FrmMain), controller_(controller), startProgram_(defaultStart),
      inboxTimer_(new QTimer(this)), barcodePort_(new SerialPort(this))
{
    ui_->setupUi(this);
    // The finders and the registration from the master database open the
    // entrant form here; it returns when the form has closed.
    openEntrantForm_ = [this](const entrymaster::EntrantFormRequest &request) {
        if (request.mode == entrymaster::EntrantFormMode::FromMaster && request.prefill && request.context)
            OpenEntrantFormFromMaster(this, controller_, request.classDes, *request.prefill,
                                                 request.context->masterDriverKey, request.context->masterCarKey);
        else
            OpenEntrantForm(this, controller_, entrantform::EntrantFormMode::NewEntrant, request.classDes,
                                       request.carNumber);
        draw();
    };
    // The window keeps its width; the user changes its height only.
    setFixedWidth(width());
    inputBox_ = [this](const QString &prompt) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, AdminTitle(), prompt, QLineEdit::Normal, QString(), &ok);
        return ok ? text : QString();
    };
    chooseFile_ = [this](int mode, const QString &kind) {
        QString path;
        return GetEventFileName(this, mode, path, kind) ? path : QString();
    };
    // A rebuild of the tree names each class it reaches above the tree; the
    // driver count takes the label when the tree is drawn.
    controller_.setTreeProgress([this](const QString &text) { ui_->lblOutlineInfo->setText(text); });
    ui_->tvwClassDriver->viewport()->installEventFilter(this);
    ui_->lstPrint->viewport()->setAcceptDrops(true);
    ui_->lstPrint->viewport()->installEventFilter(this);
    ui_->picLogo->installEventFilter(this);
    ui_->fraEvent->installEventFilter(this);
    ui_->lbBarcodePort->installEventFilter(this);
    ui_->lstStatus->hide();
    printWindows_ = new PrintWindows(controller_, this);
    printWindows_->csvResults = [this](const std::optional<db::DriverFilter> &selection) { showCsvResults(selection); };
    printWindows_->driverSelection = [this] { showDriverSelection(); };
    printWindows_->clearStatus = [this] { ui_->status->clear(); };
    printWindows_->gridHost = [this] { return gridWindowHost(); };
    // PDFPrint of the results window: Results.pdf, opened in the PDF viewer.
    printWindows_->resultsPdf = [this](const std::function<void(const QString &)> &status) {
        DbConnection *event = controller_.eventConnection();
        if (!event)
            return;
        QString path, error;
        setCursor(Qt::WaitCursor);
        const bool written = reports::PrintResultsPdf(*event, status, &path, &error);
        unsetCursor();
        if (!written) {
            showMessage(QStringLiteral("Cannot write Results.pdf: ") + error);
            return;
        }
        const bool opened = !openDocument_ || openDocument_(path);
        showMessage(reports::ResultsPdfCompleteText(path, opened));
    };
    controller_.openPrintWindow = [this](int kind, int classScope, bool modal) {
        printWindows_->open(kind, classScope, modal);
        draw();
    };
    connectCommands();
    // The check-in desk prints its labels and opens entrants through this window.
    controller_.registration().setCheckInDeskHooks(
        [this](checkin::DeskHooks &hooks) {
            hooks.printLabel = [this](const QString &first, const QString &last, const QString &member) {
                checkin::CheckInDesk *desk = controller_.registration().checkInDesk();
                if (!desk)
                    return;
                const checkin::DeskSettings &s = desk->settings();
                if (printLabel_)
                    printLabel_(first, last, member, s.label, s.printer);
                else // a failed label is not reported: the check-in stands
                    checkin::PrintBarcodeLabelOn(s.printer, first, last, member, s.label);
            };
            hooks.openEntrant = [this](const QString &carNumber, const QString &classDes) {
                openEntrantInTree(carNumber, classDes);
            };
            // New Entry: a new entrant of the selected class; the selection stays.
            hooks.newEntrant = [this] {
                OpenEntrantForm(this, controller_, entrantform::EntrantFormMode::NewEntrant,
                                           controller_.selectedClass(), controller_.selectedCarNumber());
                draw();
            };
        },
        [this] {
            if (deskWindow_) {
                deskWindow_->disconnect(this);
                deskWindow_->hide();
                delete deskWindow_;
            }
        });
    draw();
}

FrmMain::~FrmMain()
{
    delete deskWindow_;
    controller_.setTreeProgress({});
    controller_.registration().setCheckInDeskHooks({}, {});
    controller_.registration().unloadCheckInDesk();
    delete ui_;
}

void FrmMain::command(const char *name, std::function<void()> handler)
{
    QAction *a = findChild<QAction *>(QLatin1String(name));
    if (!a)
        return;
    connect(a, &QAction::triggered, this, [this, handler] {
        handler();
        draw();
    });
}

void FrmMain::notAvailable(QAction *action)
{
    showMessage(AdminController::notAvailableText(plainCaption(action->text())));
}

void FrmMain::connectCommands()
{
    AdminController &c = controller_;
    for (int i = 0; i < 4; ++i)
        command(QStringLiteral("mnuFileNew_%1").arg(i).toLatin1().constData(), [this, i] { newEvent(i); });
    command("mnuFileOpen", [this] { openEventFromMenu(); });
    for (int i = 0; i < kRecentEventsMax; ++i)
        command(QStringLiteral("mnuRecent_%1").arg(i).toLatin1().constData(), [&c, i] { c.events().openRecent(i); });
    command("mnuFileExit", [this] {
        controller_.shutDown();
        QCoreApplication::quit();
    });
    command("mnuFileTransfer", [this] {
        if (controller_.events().importAllowed())
            showImportData();
    });
    command("mnuFileRebuild", [this] { RebuildEventFile(); });
    command("mnuCreateFromMSR", [this] {
        if (controller_.events().registrationServicePresent())
            showCreateFromMsr();
        else
            showMessage(QStringLiteral("Cannot find MSRApi file, cannot directly import from MSR"));
    });
    command("mnuComputeBestTimes", [&c] { c.utilities().computeBestTimes(); });
    command("mnuRecalcAllTimes", [&c] { c.utilities().recalculateAllTimes(); });
    command("mnuFixCarYear", [&c] { c.utilities().fixCarYears(); });
    command("mnuClearCombTimesTable", [this] {
        controller_.utilities().clearAllRunTimes(inputBox_(QStringLiteral("You are about to DELETE all RUN TIMES, type YES to continue")));
    });
    command("mnuStartTimingDesk", [this] { startTimingDesk(); });
    command("mnuMasterOpen", [&c] { c.master().openMaster(); });
    command("mnuMasterReg", [this] { showMasterRegistration(); });
    command("mnuMasterUpdate", [this] {
        // The tree's caption shows each class as it is reached and comes
        // back afterwards, after a failure too.
        const QString caption = ui_->lblOutlineInfo->text();
        controller_.master().updateMasterFromEvent([this](const QString &cls) { ui_->lblOutlineInfo->setText(cls); });
        ui_->lblOutlineInfo->setText(caption);
    });
    command("mnuCoCorrect", [&c] { c.registration().correctCoDriverNumbers(); });
    command("mnuModifyClassTemplates", [this] { modifyClassTemplates(); });
    command("mnuHelpAbout", [this] { showAbout(); });
    command("mnuHeat", [this] { OpenEntryDefaults(this, controller_); });
    command("mnuFileBackup", [this] { backupEvent(); });
    command("mnuCompact", [this] { compactEvent(); });
    command("mnuSplitTMR", [this] { showSplitJoin(); });
    command("mnuLockEventFile", [this] { showLockDialog(); });
    command("mnuChangeClassStatus", [this] { showClassStatusDialog(); });
    command("mnuCloseRegistration", [this] { closeRegistration(); });
    command("mnuRegistrationCheckIn", [this] { showCheckInDesk(); });
    command("mnuPrintGridRunOrder", [this] { showRunOrder(); });
    command("mnuPrintGrid", [this] {
        // The grid sheets keep the two drivers of a car apart: the pairs are
        // linked again before the window opens.
        controller_.registration().linkCoDriverNumbers();
        printWindows_->open(2, 0, true);
    });
    command("mnuQuickReg", [this] { showQuickRegistration(); });
    command("mnuBonusChallenge", [this] { showBonusChallenge(); });
    command("mnuPrintChallenge", [this] { showChallengeWindow(); });
    // The print windows: entrants beside the main window, the others modal.
    command("mnuPrintEntrants", [this] { printWindows_->open(0, 0, false); });
    command("mnuPrintResults", [this] { printWindows_->open(1, 0, true); });
    command("mnuPrintSpecial", [this] { printWindows_->open(4, 0, true); });
    command("mnuTourEndOfDay", [this] { showEndOfHeat(); });
    command("mnuChangeMemberID", [this] { showChangeMemberId(); });
    command("mnuMoveNoShows", [this] { showMoveNoShows(); });
    command("mnuContingencyCheckList", [this] { showContingency(); });
    command("mnuSwap", [this] { showCoDriverSwap(); });
    command("mnuCheckForUpdate", [this] {
        const QString updater = UtilityCommands::updaterProgram();
        if (!updater.isEmpty())
            startProgram_(updater, {});
    });

    // The season points window, for class or two-lane points alike.
    for (const char *name : {"mnuSeasonPoints", "mnuKastrelPoints"})
        command(name, [this] {
            seasonpoints::DlgKasPoints dlg(controller_.profile(), DataFolder::shippedFolder(), this);
            config::modalRunner()(dlg);
        });

    // Commands whose windows or operations come later: each says so.
    const char *const later[] = {
        "mnuFixClassOrder",        // the class-order repair
    };
    for (const char *name : later)
        if (QAction *a = findChild<QAction *>(QLatin1String(name)))
            connect(a, &QAction::triggered, this, [this, a] { notAvailable(a); });
    // The paperwork reports; every other report of the Print menu comes
    // with the report issues.
    QSet<QAction *> paperwork = connectPaperwork();
    paperwork.unite(connectResultsPages());
    QList<QMenu *> printMenus{ui_->mnuPrint};
    printMenus << ui_->mnuPrint->findChildren<QMenu *>();
    // The run order and end-of-heat dialogs are opened above.
    const QSet<QAction *> dialogs{ui_->mnuPrintGrid, ui_->mnuPrintGridRunOrder, ui_->mnuTourEndOfDay, ui_->mnuPrintChallenge,
                                  ui_->mnuPrintResults, ui_->mnuPrintEntrants, ui_->mnuPrintSpecial,
                                  ui_->mnuDetailTrophyList, ui_->mnuGoRuvHero};
    // The two reports the Print menu computes itself.
    command("mnuDetailTrophyList", [this] { printDetailedTrophyList(); });
    command("mnuGoRuvHero", [this] {
        if (DbConnection *event = controller_.eventConnection())
            reports::RunGoRuvReport(*event);
    });
    for (QMenu *m : printMenus)
        for (QAction *a : m->actions())
            if (!a->menu() && !a->isSeparator() && !dialogs.contains(a) && !paperwork.contains(a))
                connect(a, &QAction::triggered, this, [this, a] { notAvailable(a); });
    connect(ui_->mnuPrint, &QMenu::aboutToShow, this, [this] {
        controller_.print().printMenuOpened();
        draw();
    });

    // Controls of the window.
    connect(ui_->cmdEvent, &QPushButton::clicked, this, [this] { editEventInfo(); });
    connect(ui_->lstPrint, &QListWidget::itemDoubleClicked, this, [this] {
        controller_.print().removePrintListEntry(ui_->lstPrint->currentRow());
        draw();
    });
    connect(ui_->cmdClear, &QPushButton::clicked, this, [this] {
        controller_.print().clearPrintList();
        draw();
    });
    connect(ui_->cmdPrint, &QPushButton::clicked, this, [this] {
        // The entrant print window beside the main window, the results one modal,
        // for the classes of the print list.
        const int kind = controller_.print().printFromList(ui_->optCatPrint_0->isChecked());
        printWindows_->open(kind, 1, kind == 1);
    });
    connect(ui_->ckShowEmptyClasses, &QCheckBox::clicked, this, [this](bool on) {
        controller_.setShowEmptyClasses(on);
        draw();
    });
    auto expandAll = [this](bool expand) {
        ui_->tvwClassDriver->hide();
        for (QTreeWidgetItem *item : std::as_const(items_))
            if (item->childCount() > 0)
                item->setExpanded(expand);
        ui_->tvwClassDriver->show();
    };
    connect(ui_->cmdExpand, &QPushButton::clicked, this, [expandAll] { expandAll(true); });
    connect(ui_->cmdCollapse, &QPushButton::clicked, this, [expandAll] { expandAll(false); });
    connect(ui_->cmdRefresh, &QPushButton::clicked, this, [this] {
        controller_.reconnectEvent();
        draw();
    });
    connect(ui_->cmdLName, &QPushButton::clicked, this, [this] {
        showFindName();
        draw();
    });
    connect(ui_->cmdSelect, &QPushButton::clicked, this, [this] {
        showFindNumber();
        draw();
    });
    connect(ui_->optMode_0, &QRadioButton::toggled, this, [this](bool on) {
        controller_.state().defaultDisplayForm = on ? 1 : 2;
    });
    connect(ui_->ckLogSql, &QCheckBox::toggled, this, [this](bool on) { controller_.utilities().setSqlLog(on); });

    // The tree: click, double-click and its keys.
    connect(ui_->tvwClassDriver, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { controller_.selectNode(nodeOfItem(item)); });
    connect(ui_->tvwClassDriver, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            controller_.selectNode(nodeOfItem(item));
    });
    ui_->tvwClassDriver->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->tvwClassDriver, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        classStatusPopup(nodeOfItem(ui_->tvwClassDriver->itemAt(at)), ui_->tvwClassDriver->viewport()->mapToGlobal(at));
    });
    connect(ui_->tvwClassDriver, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedDriver(); });
    auto treeKey = [this](const QString &name, const QList<QKeySequence> &keys, void (FrmMain::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(name);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        ui_->tvwClassDriver->addAction(a);
        connect(a, &QAction::triggered, this, [this, slot] {
            (this->*slot)();
            draw();
        });
    };
    treeKey(QStringLiteral("actTreeOpen"), {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
            &FrmMain::openSelectedDriver);
    treeKey(QStringLiteral("actTreeDelete"), {QKeySequence(Qt::Key_Delete)}, &FrmMain::deleteSelectedDrivers);

    connect(inboxTimer_, &QTimer::timeout, this, [this] { controller_.registration().inboxTick(); });
    // A pass goes on while the window works; at its end the tree shows the
    // entrants it added.
    controller_.registration().setInboxListener([this](bool running) {
        inboxBusy(running);
        if (!running)
            draw();
    });
}

void FrmMain::showCheckInDesk()
{
    if (!controller_.state().eventOpen)
        return;
    const bool loadedHidden = controller_.registration().checkInDeskLoaded() && !deskWindow_;
    checkin::CheckInDesk *desk = controller_.registration().checkInDesk();
    if (!desk)
        return;
    // A desk a scan loaded earlier lists the entrants of that moment: shown
    // now, it lists them as stored now.
    if (loadedHidden)
        desk->refreshList();
    if (!deskWindow_) {
        checkin::DeskWindowHooks hooks;
        hooks.portLabel = [this] {
            return barcodePort_->isOpen() ? controller_.barcodePortLabel() : QStringLiteral("No Scanner");
        };
        hooks.choosePort = [this](QLabel *label) {
            FindBarcodePort(this, *barcodePort_, label, [this](const QString &value) {
                controller_.profile().putSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("BarCodePort"), value);
            });
        };
        hooks.closedWithPortLabel = [this](const QString &label) {
            ui_->lbBarcodePort->setText(label);
            controller_.setBarcodePortLabel(label);
        };
        deskWindow_ = new checkin::DlgRegistrationCheckin(*desk, hooks, this);
        connect(deskWindow_, &checkin::DlgRegistrationCheckin::deskClosed, this, [this] {
            // The window goes first, so unloading the desk does not delete it
            // inside its own close.
            if (deskWindow_)
                deskWindow_->deleteLater();
            deskWindow_ = nullptr;
            controller_.registration().unloadCheckInDesk();
            draw();
        });
    }
    deskWindow_->show();
    deskWindow_->raise();
    deskWindow_->activateWindow();
}

void FrmMain::openEntrantInTree(const QString &carNumber, const QString &classDes)
{
    const AdminController::EntrantInTree found = controller_.selectEntrantInTree(carNumber, classDes);
    drawTree();
    // The class node, its category and the entrant's node are expanded.
    if (QTreeWidgetItem *item = items_.value(controller_.selectedNode())) {
        for (QTreeWidgetItem *p = item; p; p = p->parent())
            p->setExpanded(true);
        ui_->tvwClassDriver->setCurrentItem(item);
    }
    switch (found) {
    case AdminController::EntrantInTree::Nothing:
        return;
    case AdminController::EntrantInTree::NoClass:
        QApplication::beep();
        return;
    case AdminController::EntrantInTree::NotFound:
        if (controller_.state().defaultDisplayForm == 2
            || askYesNo(classDes.trimmed() + u' ' + carNumber.trimmed() + QStringLiteral(" not found. Add?")) != Answer::Yes) {
            QApplication::beep();
            return;
        }
        break;
    case AdminController::EntrantInTree::Found:
        break;
    }
    openSelectedDriver();
}

void FrmMain::connectScanner(int settleMs)
{
    if (scanner_)
        return;
    scanner_ = new adminops::BarcodeScannerPort(*barcodePort_, controller_.registration().barcodeCheckIn(), settleMs, this);
    connect(scanner_, &adminops::BarcodeScannerPort::scanned, this, [this](adminops::ScanOutcome outcome) {
        controller_.registration().scanHandled(outcome);
        draw();
    });
}

void FrmMain::checkForUpdateAtStartUp()
{
    adminops::UpdateCheckHooks hooks;
    hooks.ask = [](const QString &question) { return askYesNo(question) == Answer::Yes; };
    // The check answers later; by then the window may be gone.
    hooks.startUpdater = [self = QPointer<FrmMain>(this)](const QString &program, const QStringList &arguments,
                                                          const QString &) {
        return self && self->startProgram_(program, arguments);
    };
    controller_.utilities().checkForUpdate(hooks);
}

void FrmMain::inboxBusy(bool running)
{
    // While a pass runs the status list is light grey and the tree and
    // menus take no commands.
    QPalette p = ui_->lstStatus->palette();
    p.setColor(QPalette::Base, running ? QColor(225, 225, 225) : QColor(Qt::white));
    ui_->lstStatus->setPalette(p);
    ui_->tvwClassDriver->setEnabled(!running);
    menuBar()->setEnabled(!running);
    drawStatusList();
}

void FrmMain::drawStatusList()
{
    QListWidget *list = ui_->lstStatus;
    const QStringList &entries = controller_.statusList().entries();
    // Lines are only ever appended: the list takes the ones it lacks.
    if (list->count() > entries.size())
        list->clear();
    for (int i = list->count(); i < entries.size(); ++i)
        list->addItem(entries.at(i));
    if (controller_.statusList().visible() && list->isHidden())
        list->show();
    if (list->count() > 0 && list->currentRow() != list->count() - 1) {
        list->setCurrentRow(list->count() - 1);
        list->scrollToBottom();
    }
}

// ---- Drawing ----------------------------------------------------------------------------------------

void FrmMain::draw()
{
    const ActionStates &states = controller_.actions();
    for (auto it = states.all().constBegin(); it != states.all().constEnd(); ++it) {
        QObject *target = nullptr;
        QAction *action = findChild<QAction *>(it.key());
        QMenu *menu = action ? nullptr : findChild<QMenu *>(it.key());
        QWidget *widget = action || menu ? nullptr : findChild<QWidget *>(it.key());
        if (menu)
            action = menu->menuAction();
        target = action ? static_cast<QObject *>(action) : widget;
        if (!target)
            continue;
        const ActionState &s = it.value();
        if (action) {
            if (s.visible)
                action->setVisible(*s.visible);
            if (s.enabled)
                action->setEnabled(*s.enabled);
            if (s.caption)
                action->setText(*s.caption);
        } else {
            if (s.visible)
                widget->setVisible(*s.visible);
            if (s.enabled)
                widget->setEnabled(*s.enabled);
            if (s.caption)
                if (auto *label = qobject_cast<QLabel *>(widget))
                    label->setText(*s.caption);
        }
    }
    for (int i = 0; i < controller_.recentItems().size() && i < kRecentEventsMax; ++i)
        if (QAction *a = findChild<QAction *>(QStringLiteral("mnuRecent_%1").arg(i)))
            a->setData(controller_.recentItems().at(i).path);

    setWindowTitle(controller_.caption());
    ui_->lblEventName->setText(controller_.eventName());
    ui_->lblEventDate->setText(controller_.eventDate());
    ui_->lbBarcodePort->setText(controller_.barcodePortLabel());

    const QStringList &list = controller_.print().printList();
    QStringList shown;
    for (int i = 0; i < ui_->lstPrint->count(); ++i)
        shown << ui_->lstPrint->item(i)->text();
    if (shown != list) {
        ui_->lstPrint->clear();
        ui_->lstPrint->addItems(list);
    }
    ui_->cmdPrint->setEnabled(!list.isEmpty());
    ui_->cmdClear->setEnabled(!list.isEmpty());
    ui_->lblPrintInstr->setVisible(controller_.print().printHintVisible());
    const bool options = controller_.print().printOptionsEnabled() && controller_.state().eventOpen;
    ui_->optCatPrint_0->setEnabled(options);
    ui_->optCatPrint_1->setEnabled(options);

    const std::optional<int> interval = controller_.registration().inboxIntervalMs();
    if (interval) {
        if (*interval <= 0) {
            inboxTimer_->stop();
        } else if (!inboxTimer_->isActive() || inboxTimer_->interval() != *interval) {
            inboxTimer_->start(*interval);
        }
    }
    drawStatusList();
    drawTree();
}

void FrmMain::drawTree()
{
    QTreeWidget *tree = ui_->tvwClassDriver;
    const QVector<TreeNode> &nodes = controller_.tree().nodes();
    // Redrawn only when the tree changed: the texts of every node in order.
    QStringList now;
    now.reserve(nodes.size());
    for (const TreeNode &n : nodes)
        now << n.key + QLatin1Char('\x1f') + n.text + QLatin1Char('\x1f') + QString::number(n.parent)
                   + QLatin1Char('\x1f') + QString::number(n.colour) + (n.bold ? QLatin1Char('b') : QLatin1Char('-'))
                   + QLatin1Char('\x1f') + QString::number(n.children.size());
    const QString signature = now.join(QLatin1Char('\x1e'));
    if (tree->property("vmSignature").toString() == signature && items_.size() == nodes.size()) {
        ui_->lblOutlineInfo->setText(controller_.tree().caption());
        return;
    }
    QSet<QString> expanded;
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it)
        if (it.value()->isExpanded() && it.key() < nodes.size())
            expanded.insert(nodes.at(it.key()).key);
    const bool first = items_.isEmpty();
    tree->clear();
    items_.clear();
    // Children in the order the tree keeps them (car-number order in a class).
    std::function<void(int, QTreeWidgetItem *)> add = [&](int i, QTreeWidgetItem *parent) {
        const TreeNode &n = nodes.at(i);
        if (n.tag == 0)
            return;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.text);
        item->setData(0, Qt::UserRole, i);
        if (n.colour > 0)
            item->setForeground(0, QColor(n.colour & 0xff, (n.colour >> 8) & 0xff, (n.colour >> 16) & 0xff));
        if (n.bold) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        items_.insert(i, item);
        for (int child : n.children)
            add(child, item);
    };
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).parent < 0)
            add(i, nullptr);
    // Categories open, classes as they were (closed at the first drawing).
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it) {
        const TreeNode &n = nodes.at(it.key());
        it.value()->setExpanded(n.tag == CategoryNode || (!first && expanded.contains(n.key)));
    }
    tree->setProperty("vmSignature", signature);
    ui_->lblOutlineInfo->setText(controller_.tree().caption());
    const int selected = controller_.selectedNode();
    if (QTreeWidgetItem *item = items_.value(selected))
        tree->setCurrentItem(item);
}

QTreeWidgetItem *FrmMain::itemOfNode(int node) const { return items_.value(node); }

int FrmMain::nodeOfItem(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

bool FrmMain::nodeVisible(int node) const
{
    const QTreeWidgetItem *item = items_.value(node);
    if (!item)
        return false;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return true;
}

void FrmMain::clickNode(int node)
{
    if (QTreeWidgetItem *item = items_.value(node))
        ui_->tvwClassDriver->setCurrentItem(item);
    controller_.selectNode(node);
}

// ---- Tree commands -----------------------------------------------------------------------------------

void FrmMain::classStatusPopup(int node, const QPoint &globalAt)
{
    const QVector<StatusMenuItem> items = controller_.registration().PickClassStatus(node);
    if (items.isEmpty())
        return;
    QMenu popup(this);
    popup.setObjectName(QStringLiteral("mnuClassStatus"));
    for (const StatusMenuItem &item : items) {
        QAction *a = popup.addAction(item.text);
        a->setCheckable(true);
        a->setChecked(item.ticked);
        a->setData(item.number);
    }
    // Shown with its bottom edge 75 pixels below the pointer.
    const QPoint at(globalAt.x(), globalAt.y() + 75 - popup.sizeHint().height());
    const QAction *chosen = runStatusMenu_ ? runStatusMenu_(popup, at) : popup.exec(at);
    if (chosen && controller_.registration().chooseClassStatus(node, chosen->data().toInt()))
        draw();
}

void FrmMain::openSelectedDriver()
{
    AdminController &c = controller_;
    const int remembered = c.state().defaultDisplayForm;
    // A class opens only in the entrant window (for a new entrant): for this
    // call the display setting is the entrant window's.
    const int node = c.selectedNode();
    if (node >= 0 && node < c.tree().nodes().size() && c.tree().nodes().at(node).tag == ClassNode)
        c.state().defaultDisplayForm = 1;
    ui_->tvwClassDriver->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int window = c.windowForSelectedNode(nodeVisible(node));
    QApplication::restoreOverrideCursor();
    // The entrant window (a class node: a new entrant of the class) and the time editors.
    if (window == 1)
        OpenDriverEntryForm();
    else if (window == 2)
        OpenTimeEntryForm();
    ui_->tvwClassDriver->setEnabled(true);
    QCoreApplication::processEvents();
    c.state().defaultDisplayForm = remembered;
}

void FrmMain::OpenDriverEntryForm()
{
    AdminController &c = controller_;
    const bool driver = c.driverNodeSelected();
    const EntrantFormOutcome outcome =
        OpenEntrantForm(this, c,
                                   driver ? entrantform::EntrantFormMode::ExistingEntrant
                                          : entrantform::EntrantFormMode::NewEntrant,
                                   c.selectedClass(), driver ? c.selectedCarNumber() : QString());
    // A check-in desk that is loaded shows what Save, Return stored, its
    // rows read again at once; no desk is loaded for it (one loaded here
    // would keep this moment's list).
    if (outcome.lastSaved && c.registration().checkInDeskLoaded()) {
        checkin::CheckInDesk *desk = c.registration().checkInDesk();
        desk->setLastSavedEntrant(*outcome.lastSaved);
        desk->refreshList();
    }
    draw();
}

void FrmMain::deleteSelectedDrivers()
{
    controller_.deleteSelectedDriver(nodeVisible(controller_.selectedNode()));
}

void FrmMain::dropOnPrintList(const QString &text)
{
    controller_.print().dropOnPrintList(text);
    draw();
}

// ---- Heat and time windows ---------------------------------------------------------------------------


void FrmMain::OpenTimeEntryForm()
{
    AdminController &c = controller_;
    if (!c.eventConnection() || c.selectedCarNumber().isEmpty())
        return;
    const TimeEditContext ctx = c.timeEditContext();
    if (c.editsAllTestsInOneList()) {
        FrmTimeMulti editor(ctx, c.selectedClass(), c.selectedCarNumber(), this);
        runTimeEditor(editor);
    } else {
        FrmTime2 editor(ctx, c.selectedClass(), c.selectedCarNumber(), this);
        runTimeEditor(editor);
    }
}

void FrmMain::runTimeEditor(TimeEditorBase &editor)
{
    // Previous and next in the editor move the tree's selection along.
    connect(&editor, &TimeEditorBase::entrantMoved, this, [this](const QString &cls, const QString &number) {
        const int node = controller_.tree().find(number + cls);
        if (node >= 0)
            clickNode(node);
    });
    // The entrant and results print windows for the entrant's class, modal.
    connect(&editor, &TimeEditorBase::printEntrantsRequested, this, [this] { printWindows_->open(0, 2, true); });
    connect(&editor, &TimeEditorBase::printResultsRequested, this, [this] { printWindows_->open(1, 2, true); });
    config::modalRunner()(editor);
}

// ---- Master database and finders -------------------------------------------------------------------

void FrmMain::showMasterRegistration()
{
    MasterCommands &master = controller_.master();
    ManufacturerLists makers;
    if (!master.loadMakerLists(&makers))
        return;
    entrymaster::MasterRegistrationDesk::Hooks hooks;
    hooks.event = [this] { return controller_.eventConnection(); };
    hooks.openEntrantForm = [this](const entrymaster::EntrantFormRequest &request) {
        controller_.selectNode(controller_.tree().classNode(request.classDes));
        if (openEntrantForm_)
            openEntrantForm_(request);
        else
            showMessage(AdminController::notAvailableText(QStringLiteral("Driver Information")));
    };
    hooks.kindDatabase = [&master](int kind) { return master.makerKindDatabase(kind); };
    entrymaster::FrmMReg window(*controller_.masterConnection(), MasterCommands::classes(), makers, std::move(hooks),
                                this);
    config::modalRunner()(window);
    // A maker added in the editor: the next window numbers after it.
    master.makerListsChanged();
}

entrymaster::FinderHost FrmMain::finderHost()
{
    entrymaster::FinderHost host;
    host.tree = &controller_.tree();
    host.event = [this] { return controller_.eventConnection(); };
    host.selectNode = [this](int node) { clickNode(node); };
    host.expandNode = [this](int node) {
        for (QTreeWidgetItem *item = itemOfNode(node); item; item = item->parent())
            item->setExpanded(true);
    };
    host.displayMode = [this] { return controller_.state().defaultDisplayForm; };
    host.setDisplayMode = [this](int mode) { controller_.state().defaultDisplayForm = mode; };
    host.mainWindowDriverEntry = [this] { return ui_->optMode_0->isChecked(); };
    host.openSelectedDriver = [this] { openSelectedDriver(); };
    host.openTimeEditor = [this](const QString &classDes, const QString &number) {
        if (!controller_.eventConnection())
            return;
        FrmTime2 editor(controller_.timeEditContext(), classDes, number, this);
        runTimeEditor(editor);
    };
    host.openEntrantForm = [this](const entrymaster::EntrantFormRequest &request) {
        if (openEntrantForm_)
            openEntrantForm_(request);
        else
            showMessage(AdminController::notAvailableText(QStringLiteral("Driver Information")));
    };
    host.beep = [] { QApplication::beep(); };
    return host;
}

void FrmMain::showFindNumber()
{
    if (!controller_.eventConnection())
        return;
    entrymaster::FrmNumSel window(finderHost(), this);
    config::modalRunner()(window);
}

void FrmMain::showFindName()
{
    if (!controller_.eventConnection())
        return;
    entrymaster::FrmNameSel window(finderHost(), this);
    config::modalRunner()(window);
}

void FrmMain::showCarInput(QChar first)
{
    entrymaster::DlgCarInput window(finderHost(), first, this);
    config::modalRunner()(window);
}

void FrmMain::showRunOrder()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    heats::DlgRunOrder dlg(*event, controller_.eventFamily(), this);
    // Print and Export Excel take the heat's stored order, with the
    // dialog's grid type, qualifier count and order of cars.
    auto optionsOf = [&dlg](const QString &heat, const QString &order) {
        reports::GridRunOrderOptions options;
        options.heat = heat.trimmed();
        options.resultsOrder = order == QLatin1String("RESULTS");
        if (auto *club = dlg.findChild<QRadioButton *>(QStringLiteral("opOzmGridType_1")))
            options.club = club->isChecked();
        if (auto *qualifiers = dlg.findChild<QLineEdit *>(QStringLiteral("tbOzmNumSS")))
            options.qualifiersPerHeat = qualifiers->text().trimmed().toInt();
        return options;
    };
    // Print: the run order sheet of the dialog's heat, in the preview window.
    connect(&dlg, &heats::DlgRunOrder::printRequested, this, [this, optionsOf](const QString &heat, const QString &order) {
        const reports::GridRunOrderOptions options = optionsOf(heat, order);
        printReport([&](const reports::PrintRequest &request, reports::ReportEnvironment &env) {
            env.shootoutTransferList = [&env, heat](int qualifiers) {
                challenges::ShootoutContext ctx{*env.event, {}, {}, {}, 0};
                return challenges::GetShootoutTransferList(ctx, qualifiers, heat.trimmed().toInt());
            };
            reports::PrintGridRunOrder(options, request, env);
        });
    });
    // Export Excel: the same lines as a workbook, with the hourglass.
    connect(&dlg, &heats::DlgRunOrder::exportRequested, this, [this, optionsOf](const QString &heat, const QString &order) {
        const reports::GridRunOrderOptions options = optionsOf(heat, order);
        const int family = controller_.eventFamily();
        setCursor(Qt::WaitCursor);
        const spreadsheets::ReportOutcome out = controller_.print().runPaperwork([&](const spreadsheets::ReportContext &ctx) {
            auto transfer = [&ctx, heat](int qualifiers) {
                challenges::ShootoutContext shootout{*ctx.conn, {}, {}, {}, 0};
                return challenges::GetShootoutTransferList(shootout, qualifiers, heat.trimmed().toInt());
            };
            return spreadsheets::ExportGridOrderToExcel(ctx, family, options, transfer);
        });
        unsetCursor();
        finishPaperwork(out);
    });
    config::modalRunner()(dlg);
}

grids::GridWindowHost FrmMain::gridWindowHost()
{
    grids::GridWindowHost host;
    DbConnection *event = controller_.eventConnection();
    host.event = event;
    host.family = controller_.eventFamily();
    host.style = controller_.eventStyle();
    host.classes = &ClassTable::program();
    host.profileText = [this] { return controller_.profile().text(); };
    host.queue = &grids::GridSheetsUploadQueue();
    host.webFolder = DataFolder::filePath(QStringLiteral("web"));
    host.bestCourse2 = [event](const QString &member) { return challenges::GetMemberBestCourseTime(*event, 4, member); };
    host.shootoutTransferList = [event](int count, int heat) {
        challenges::ShootoutContext ctx{*event, {}, {}, {}, 0};
        return challenges::GetShootoutTransferList(ctx, count, heat);
    };
    host.fileName = [this](QWidget *parent, const QString &filter, bool save) {
        if (chooseFile_)
            return chooseFile_(save ? 1 : 0, filter);
        return save ? QFileDialog::getSaveFileName(parent, QString(), DataFolder::path(), filter)
                    : QFileDialog::getOpenFileName(parent, QString(), DataFolder::path(), filter);
    };
    host.askText = [this](QWidget *parent, const QString &prompt) -> std::optional<QString> {
        if (inputBox_) {
            const QString answer = inputBox_(prompt);
            return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
        }
        bool ok = false;
        const QString answer = QInputDialog::getText(parent, QString(), prompt, QLineEdit::Normal, QString(), &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    };
    return host;
}

void FrmMain::printReport(
    const std::function<void(const reports::PrintRequest &, reports::ReportEnvironment &)> &run)
{
    reports::ReportEnvironment env = controller_.print().reportEnvironment();
    if (!env.event)
        return;
    reports::WindowReportOutput output(this);
    output.runModal = [](reports::FrmReportPreview &preview) { config::modalRunner()(preview); };
    env.output = &output;
    // Report 117 "CSV Results": the layout picker and the export.
    env.csvExport = [this](const reports::PrintRequest &r) { showCsvResults(reports::PrintSelection(r)); };
    reports::PrintRequest request; // to the preview window
    setCursor(Qt::WaitCursor);
    run(request, env);
    unsetCursor();
}

void FrmMain::printDetailedTrophyList()
{
    printReport([](const reports::PrintRequest &request, reports::ReportEnvironment &env) {
        reports::PrintDetailedTrophyList(request, env);
    });
}

void FrmMain::showQuickRegistration()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    bool added = false;
    challenges::DlgQuickReg dlg(
        *event,
        [this, &added](const challenges::CopiedEntrant &e) {
            controller_.RefreshDriverTree(e.classDes, e.number, e.name);
            added = true;
        },
        this);
    config::modalRunner()(dlg);
    if (added)
        drawTree();
}

void FrmMain::showBonusChallenge()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    challenges::DlgBonusChallenge dlg(*event, this);
    config::modalRunner()(dlg);
}

// Print > Results, "CSV Results", and the report engine's report 117: the
// layout picker, then the export.
void FrmMain::showCsvResults(const std::optional<db::DriverFilter> &selection)
{
    if (!controller_.eventConnection())
        return;
    controller_.state().print.kind = 1;
    csvexport::CsvExportPicker picker(PrintCommands::csvExportChoices());
    csvexport::DlgCSVExport dlg(picker, this);
    config::modalRunner()(dlg);
    if (picker.csvExportName().isEmpty())
        return;
    csvexport::CsvExportHooks hooks;
    hooks.message = [](const QString &text) { showMessage(text); };
    hooks.askYesNo = [](const QString &text) { return askYesNo(text) == Answer::Yes; };
    hooks.status = [this](const QString &text) {
        ui_->status->setText(text);
        ui_->status->repaint();
    };
    const csvexport::CsvExportOutcome outcome = controller_.print().exportCsvResults(picker, controller_.editRules(), hooks, selection);
    if (outcome.end == csvexport::CsvExportOutcome::Failed)
        showMessage(QStringLiteral("Cannot Execute report, error = ") + outcome.error);
}

// Print > Challenge: the window the print commands name for the event.
void FrmMain::showChallengeWindow()
{
    const PrintCommands::ChallengeWindow window = controller_.print().printChallenge();
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    switch (window) {
    case PrintCommands::ChallengeWindow::ChallengePrint:
        printWindows_->open(3, controller_.state().print.classScope, true);
        return;
    case PrintCommands::ChallengeWindow::ShootoutPanel: {
        challenges::DlgOzmShootOut panel(
            *event, controller_.profile().pairingTables(), controller_.state().eventFile,
            [this] { showBonusChallenge(); }, this);
        // The panel's reports go to the preview window, read with its boxes.
        const PairingTables pairings = controller_.profile().pairingTables();
        panel.model().printReport = [this, pairings](int number, const challenges::ShootoutBoxes &boxes) {
            printReport([&](const reports::PrintRequest &screen, reports::ReportEnvironment &env) {
                reports::PrintRequest request = screen;
                request.number = number;
                request.kind = reports::ReportKind::Results;
                env.runShootoutQualifier = [&env, &boxes, &pairings](int compType) {
                    challenges::ShootoutContext context{*env.event, boxes, pairings, {}, 0};
                    challenges::RunShootoutQualifier(context, compType);
                };
                reports::PrintReport(request, env);
            });
        };
        panel.model().printFinalPositions = [this] {
            printReport([](const reports::PrintRequest &request, reports::ReportEnvironment &env) {
                reports::RunLayout(QLatin1String(challenges::kFinalPositionsLayout), request, env);
            });
        };
        // The knockout round typed in the results print window.
        const QString round = controller_.state().print.knockoutRound;
        if (!round.isEmpty())
            if (auto *box = panel.findChild<QLineEdit *>(QStringLiteral("tbLCQRunNum")))
                box->setText(round);
        config::modalRunner()(panel);
        return;
    }
    case PrintCommands::ChallengeWindow::TourChallenge: {
        challenges::DlgTourChallenge dlg(*event, PrintCommands::tourChallengeListPath(), this);
        config::modalRunner()(dlg);
        return;
    }
    }
}

void FrmMain::showEndOfHeat()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    heats::DlgEndOfDay dlg(*event, controller_.editRules(), this);
    config::modalRunner()(dlg);
    controller_.refreshTree();
}

void FrmMain::showClassStatusDialog()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    heats::DlgChangeClassStatus dlg(*event, this);
    config::modalRunner()(dlg);
    // The tree shows the classes' new colours.
    controller_.refreshTree();
}

// ---- Registration import ----------------------------------------------------------------------------

// File > New Event From MotorSportReg ...: the registration-service window;
// the event it makes becomes the open event.
void FrmMain::showCreateFromMsr()
{
    import::CreateFromMSR dlg(import::MsrSettings::fromEnvironment(), controller_.state().edition, this);
    if (!dlg.ready())
        return;
    dlg.keepFiles = controller_.state().sqlLogOn;
    dlg.closeEvent = [this] {
        if (controller_.eventConnection())
            controller_.CloseEvent();
    };
    dlg.openEvent = [this](const QString &path, int type, const QString &baseFile, bool create) -> DbConnection * {
        const bool opened = create ? controller_.events().CreateNewEvent(type, path, baseFile)
                                   : controller_.events().openFromMenu(path);
        return opened ? controller_.eventConnection() : nullptr;
    };
    dlg.reopened = [this](const QString &path) {
        controller_.OpenEvent(path);
        draw();
    };
    config::modalRunner()(dlg);
}

// File > Import...: the "Import Data" window on the open event; the tree
// shows what an import stored.
void FrmMain::showImportData()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    import::FrmTransfer dlg(*event, controller_.state().edition, QString(), this);
    if (!dlg.hasControlFiles())
        return;
    connect(&dlg, &import::FrmTransfer::imported, this, [this] { controller_.refreshTree(); });
    config::modalRunner()(dlg);
}

// ---- Registration desk ------------------------------------------------------------------------------

void FrmMain::showChangeMemberId()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    // Not modal: the main window stays usable.
    auto *dlg = new registration::DlgChangeMemberId(*event, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &registration::DlgChangeMemberId::memberChanged, this, [this] { controller_.refreshTree(); });
    dlg->show();
}

void FrmMain::showMoveNoShows()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    auto *dlg = new registration::DlgMoveNoShows(*event, controller_.state().checkInColumn, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &registration::DlgMoveNoShows::closedWithChanges, this, [this](int state) {
        if (state == 1) {
            controller_.refreshTree();
        } else if (state == 2) {
            // Removed entries: the event is read again from its file.
            controller_.registration().noShowsRemoved();
        }
        draw();
    });
    dlg->show();
}

void FrmMain::showContingency()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    DbConnection *master = controller_.masterConnection();
    if (!master) {
        showMessage(QStringLiteral("The master database is not open."));
        return;
    }
    registration::DlgContingency dlg(*master, *event, this);
    // The contingency list spreadsheet, with the hourglass while it is written.
    connect(&dlg, &registration::DlgContingency::printRequested, this, [this] {
        setCursor(Qt::WaitCursor);
        const spreadsheets::ReportOutcome out = controller_.print().runPaperwork(&spreadsheets::CreateContingencyList);
        unsetCursor();
        finishPaperwork(out);
    });
    config::modalRunner()(dlg);
}

void FrmMain::showCoDriverSwap()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    bool swapped = false;
    {
        registration::FrmDrSwap dlg(*event, MasterCommands::classes(), this);
        config::modalRunner()(dlg);
        swapped = dlg.swapped();
    }
    if (swapped)
        controller_.refreshTree();
}

void FrmMain::showDriverSelection()
{
    if (!driverSelection_) {
        driverSelection_ = new registration::FrmDrSel(
            controller_.eventFamily(),
            [this](const reportselection::DriverFilterInput &input, const QString &box, QString *error) {
                return controller_.print().setDriverSelection(input, box, error);
            },
            [this] { controller_.print().clearDriverSelection(); }, this);
        // Cancel unloads the window; the next opening starts afresh.
        connect(driverSelection_, &registration::FrmDrSel::unloaded, this, [this] {
            driverSelection_->deleteLater();
            driverSelection_ = nullptr;
        });
    }
    config::modalRunner()(*driverSelection_);
}

void FrmMain::showLockDialog()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    std::optional<bool> changed;
    {
        heats::DlgLockDatabase dlg(*event, this);
        connect(&dlg, &heats::DlgLockDatabase::lockChanged, this, [&changed](bool locked) { changed = locked; });
        config::modalRunner()(dlg);
    }
    if (changed)
        controller_.utilities().eventLockChanged(*changed);
}

void FrmMain::showSplitJoin()
{
    DbConnection *event = controller_.eventConnection();
    if (!event)
        return;
    {
        FrmSplitTMR dlg(controller_.state().eventFile, controller_.eventName(), controller_.events().splitClasses(),
                        this);
        config::modalRunner()(dlg);
    }
    controller_.refreshTree();
}

void FrmMain::closeRegistration()
{
    controller_.registration().closeRegistration();
}

void FrmMain::compactEvent()
{
    controller_.utilities().compactEventFile();
}

void FrmMain::RebuildEventFile()
{
    // The rebuild only asks for the event file; nothing is done with it.
    chooseFile_(1, QStringLiteral("TMR"));
}

void FrmMain::backupEvent()
{
    const QString target = chooseFile_(2, QStringLiteral("TMR"));
    if (target.isEmpty())
        return;
    controller_.events().backupEventFile(target);
}

// ---- File commands ----------------------------------------------------------------------------------

void FrmMain::newEvent(int item)
{
    AdminController &c = controller_;
    c.events().beginNewEvent();
    std::optional<NewEventType> type;
    if (EventTypesFilePresent()) {
        DlgNewEvent dlg(EventTypeTable::program().entries(), this);
        config::modalRunner()(dlg);
        type = c.events().parseNewEventData(dlg.data());
    } else {
        type = EventCommands::builtInNewEventType(item);
    }
    QString path;
    if (type)
        path = chooseFile_(2, QStringLiteral("TMR"));
    if (!type || path.isEmpty() || !c.events().createNewEvent(path, *type)) {
        c.events().cancelNewEvent();
        draw();
        return;
    }
    draw();
    QString tag = QStringLiteral("2");
    config::InboxTimerSetting inbox;
    {
        const std::unique_ptr<config::EventConfigController> configController = c.events().configController();
        config::FrmEventConfig window(*configController, this);
        config::modalRunner()(window);
        tag = window.tag();
        inbox = window.inboxTimer();
    }
    c.events().finishNewEvent(tag);
    if (tag == QLatin1String("!") && c.eventConnection())
        c.registration().setInboxTimer(inbox.intervalMs, inbox.minutes);
    draw();
}

void FrmMain::openEventFromMenu()
{
    const QString path = chooseFile_(1, QStringLiteral("TMR"));
    if (path.isEmpty())
        return;
    controller_.events().openFromMenu(path);
}

void FrmMain::editEventInfo()
{
    AdminController &c = controller_;
    {
        const std::unique_ptr<config::EventConfigController> configController = c.events().configController();
        config::FrmEventConfig window(*configController, this);
        config::modalRunner()(window);
        // A changed inbox interval runs from the OK, not from the next open.
        if (window.tag() == QLatin1String("!"))
            c.registration().setInboxTimer(window.inboxTimer().intervalMs, window.inboxTimer().minutes);
    }
    c.events().eventConfigured();
    draw();
}

void FrmMain::startTimingDesk()
{
    // The desk opens the event open here without asking for it.
    const ProgramCommand desk = controller_.events().timingDeskCommand();
    if (!QFileInfo(desk.program).isExecutable() || !startProgram_(desk.program, desk.arguments))
        showMessage(QStringLiteral("Cannot start the timing desk ") + desk.program);
}

void FrmMain::modifyClassTemplates()
{
    config::ClassTemplateEditor editor;
    config::DlgModifyClassTemplate window(editor, this);
    config::modalRunner()(window);
}

void FrmMain::showAbout()
{
    if (!about_)
        about_ = new FrmAbout(ui_->shOnLine->palette().color(QPalette::Window), this);
    about_->show();
    about_->raise();
}

void FrmMain::toggleHeight()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.top() == available.top() && frame.height() == available.height()) {
        resize(width(), normalHeight_);
        move(x(), available.top() + (available.height() - frameGeometry().height()) / 2);
    } else {
        normalHeight_ = height();
        move(x(), available.top());
        resize(width(), available.height() - (frame.height() - height()));
    }
}

// ---- Events ------------------------------------------------------------------------------------------

void FrmMain::closeEvent(QCloseEvent *event)
{
    if (!controller_.shutDown()) {
        event->ignore();
        return;
    }
    inboxTimer_->stop();
    event->accept();
}

void FrmMain::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && controller_.eventConnection()) {
        // The car entry dialog, started with the digit typed.
        showCarInput(QChar(char16_t(u'0' + (key - Qt::Key_0))));
        draw();
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    static QPoint pressAt;
    if (watched == ui_->tvwClassDriver->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            if ((me->buttons() & Qt::LeftButton)
                && (me->position().toPoint() - pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                QTreeWidgetItem *item = ui_->tvwClassDriver->itemAt(pressAt);
                const int node = nodeOfItem(item);
                if (node >= 0) {
                    controller_.selectNode(node);
                    auto *drag = new QDrag(this);
                    auto *data = new QMimeData;
                    data->setText(controller_.tree().nodes().at(node).key);
                    drag->setMimeData(data);
                    drag->exec(Qt::CopyAction);
                    return true;
                }
            }
        }
        return false;
    }
    if (watched == ui_->lstPrint->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *de = static_cast<QDropEvent *>(event);
            if (de->mimeData()->hasText())
                de->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *de = static_cast<QDropEvent *>(event);
            if (de->mimeData()->hasText())
                dropOnPrintList(de->mimeData()->text());
            de->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (watched == ui_->picLogo) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            toggleHeight();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->modifiers() == Qt::ShiftModifier) {
            ui_->ckLogSql->show();
            controller_.actions().show(QStringLiteral("ckLogSql"), true);
        }
        return false;
    }
    if (watched == ui_->lbBarcodePort && event->type() == QEvent::MouseButtonDblClick) {
        FindBarcodePort(this, *barcodePort_, ui_->lbBarcodePort, [this](const QString &value) {
            controller_.profile().putSetting(QStringLiteral("APP_SETTINGS"), QStringLiteral("BarCodePort"), value);
        });
        controller_.setBarcodePortLabel(ui_->lbBarcodePort->text());
        return true;
    }
    if (watched == ui_->fraEvent && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton && me->modifiers() == Qt::ShiftModifier) {
            ui_->shOnLine->show();
            controller_.actions().show(QStringLiteral("shOnLine"), true);
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vm::admin

#include "moc_frmmain.cpp"
