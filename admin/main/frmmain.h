#pragma once
// VmAdmin's main window FrmMain: the event frame, the print list, the class
// and driver tree and the menus. The window draws its controller's state
// after every command and shows the dialogs a command asks for; what the
// commands do lives in the controller (admin/main/logic).

#include "gridprintwindows.h"
#include "admincontroller.h"
#include "dlgregistrationcheckin.h"
#include "entrantformhook.h"
#include "finders.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>

class QAction;
class QMenu;
class QTimer;
class QTreeWidgetItem;

namespace Ui {
class FrmMain;
}

namespace vm {
class SerialPort;
class TimeEditorBase;
}

namespace vm::adminops {
class BarcodeScannerPort;
}

namespace vm::registration {
class FrmDrSel;
}

namespace vm::admin {

class FrmAbout;
class PrintWindows;

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(AdminController &controller, QWidget *parent = nullptr);
    ~FrmMain() override;

    Ui::FrmMain &ui() { return *ui_; }
    AdminController &controller() { return controller_; }

    // Draws the controller's state: menus, labels, caption, print list, tree.
    void draw();
    void drawTree();

    // The file dialogs of the commands (mode 1 open, 2 save; "TMR"). Tests
    // replace it; empty: cancelled.
    using FileChooser = std::function<QString(int mode, const QString &kind)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    const FileChooser &fileChooser() const { return chooseFile_; }
    // The input box of a command (prompt); tests replace it. Empty: cancelled.
    using InputBox = std::function<QString(const QString &prompt)>;
    void setInputBox(InputBox box) { inputBox_ = std::move(box); }
    // Starts another program of the suite (the timing desk): program path and
    // arguments. Tests replace it.
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    void setProgramStarter(ProgramStarter starter) { startProgram_ = std::move(starter); }
    // Opens a paperwork file the reports wrote with the desktop's
    // application for it. Tests replace it.
    using DocumentOpener = std::function<bool(const QString &path)>;
    void setDocumentOpener(DocumentOpener opener) { openDocument_ = std::move(opener); }

    // The tree item of a node index, and the node of an item.
    QTreeWidgetItem *itemOfNode(int node) const;
    int nodeOfItem(const QTreeWidgetItem *item) const;
    // Selects a node as a click does.
    void clickNode(int node);
    // The status popup of a right click on a node; tests replace how the
    // menu runs (the action chosen, or nullptr).
    void classStatusPopup(int node, const QPoint &globalAt);
    using MenuRunner = std::function<QAction *(QMenu &, const QPoint &)>;
    void setStatusMenuRunner(MenuRunner runner) { runStatusMenu_ = std::move(runner); }
    // The commands of the tree's keys and mouse.
    void openSelectedDriver();
    void deleteSelectedDrivers();
    // A text dropped on the print list (the key of a dragged tree node).
    void dropOnPrintList(const QString &text);

    // File menu commands, as the menu runs them.
    void newEvent(int item);
    void openEventFromMenu();
    void editEventInfo();
    void startTimingDesk();
    // The timer of the entrant inbox.
    QTimer *inboxTimer() const { return inboxTimer_; }

    // The scanner port (opened by the start-up from BarCodePort).
    SerialPort &barcodePort() { return *barcodePort_; }
    // Scans on the scanner port check entrants in (after the start-up read
    // the check-in column); the port waits settleMs after a scan's first
    // bytes before reading it whole.
    void connectScanner(int settleMs = 500);
    adminops::BarcodeScannerPort *scanner() const { return scanner_; }
    // The start-up's update check, run once the window is up.
    void checkForUpdateAtStartUp();

    // Check List > Registration Check-In: the desk, shown beside the window
    // (loaded first when a scan has not loaded it yet).
    void showCheckInDesk();
    checkin::DlgRegistrationCheckin *checkInDeskWindow() const { return deskWindow_; }
    // OpenEntrantInTree: the entrant of the desk's row selected in the tree
    // and opened; a class without a node beeps; a missing entrant is offered
    // for adding ("Driver Entry") or beeps ("Time entry").
    void openEntrantInTree(const QString &carNumber, const QString &classDes);
    // Prints a check-in label on the desk's printer; tests replace it.
    using LabelPrinter = std::function<void(const QString &first, const QString &last, const QString &member,
                                            const checkin::LabelOptions &options, const QString &printer)>;
    void setLabelPrinter(LabelPrinter printer) { printLabel_ = std::move(printer); }

    // The entrant window for the selected node (a class node: a new entrant
    // of the class) and the time editor of the selected entrant.
    void OpenDriverEntryForm();
    void OpenTimeEntryForm();
    // Commands of the heat and time windows, as the menus run them.
    void runTimeEditor(TimeEditorBase &editor);
    void showRunOrder();
    // What the grid windows of Print > Grid take of the open event.
    grids::GridWindowHost gridWindowHost();
    // A report run to the preview window over the open event.
    void printReport(const std::function<void(const reports::PrintRequest &, reports::ReportEnvironment &)> &run);
    void printDetailedTrophyList();
    void showQuickRegistration();
    void showBonusChallenge();
    void showChallengeWindow();
    // The print windows (results, entrants, challenge, special).
    PrintWindows &printWindows() { return *printWindows_; }
    // Report 117 "CSV Results": the picker, then the export over
    // `selection` (the print request's) or the print scope's selection.
    void showCsvResults(const std::optional<db::DriverFilter> &selection = std::nullopt);
    void showImportData();
    void showCreateFromMsr();
    void showEndOfHeat();
    void showClassStatusDialog();
    void showLockDialog();
    // The registration desk's dialogs.
    void showChangeMemberId();
    void showMoveNoShows();
    void showContingency();
    void showCoDriverSwap();
    // frmDrSel: the driver selection of the print dialogs ("Specify...").
    // OK and Reset hide it and keep its choices for the next opening.
    void showDriverSelection();
    void showSplitJoin();
    // File > Rebuild (its item is hidden from start-up on).
    void RebuildEventFile();
    // File > Backup and Utilities > Compact Event File.
    void backupEvent();
    void compactEvent();
    void closeRegistration();

    // Height toggle of a double-click on the logo.
    void toggleHeight();

    // Master > Register/Edit, the Find Number and Find Name buttons and a
    // digit typed on the window: the master database and finder windows.
    void showMasterRegistration();
    void showFindNumber();
    void showFindName();
    void showCarInput(QChar first);
    // What the finders use of this window: the tree, its selection and the
    // windows a found entrant opens in.
    entrymaster::FinderHost finderHost();
    // Opens the entrant window for the finders and the registration from
    // the master database; until it is set, "Driver Information is not
    // available yet." is shown.
    void setEntrantFormOpener(entrymaster::OpenEntrantFormHook opener) { openEntrantForm_ = std::move(opener); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectCommands();
    void notAvailable(QAction *action);
    void command(const char *name, std::function<void()> handler);
    // The Print menu's paperwork (paperworkmenu.cpp): the actions it connects.
    QSet<QAction *> connectPaperwork();
    QSet<QAction *> connectResultsPages();
    void finishPaperwork(const spreadsheets::ReportOutcome &outcome);
    bool nodeVisible(int node) const;
    void showAbout();
    void modifyClassTemplates();
    void drawStatusList();
    void inboxBusy(bool running);

    Ui::FrmMain *ui_;
    AdminController &controller_;
    QHash<int, QTreeWidgetItem *> items_;
    FileChooser chooseFile_;
    InputBox inputBox_;
    DocumentOpener openDocument_;
    MenuRunner runStatusMenu_;
    ProgramStarter startProgram_;
    QTimer *inboxTimer_;
    SerialPort *barcodePort_;
    adminops::BarcodeScannerPort *scanner_ = nullptr;
    QPointer<FrmAbout> about_;
    QPointer<checkin::DlgRegistrationCheckin> deskWindow_;
    LabelPrinter printLabel_;
    registration::FrmDrSel *driverSelection_ = nullptr;
    PrintWindows *printWindows_ = nullptr;
    int normalHeight_ = 486;
    entrymaster::OpenEntrantFormHook openEntrantForm_;
};

} // namespace vm::admin
