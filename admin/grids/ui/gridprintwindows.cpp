#include "gridprintwindows.h"

#include "ui_dlgupload.h"
#include "ui_frmprgrid.h"
#include "ui_frmtourgrid.h"

#include "core/codepage.h"
#include "reports/reportlist.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "net/uploadqueue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>

namespace vm::grids {

namespace {

struct FrameControls {
    QComboBox *report, *dest, *winSize, *destType;
    QWidget *panels[3];
    QLineEdit *copies;
};

void setUpFrame(const FrameControls &f)
{
    GridPrintSettings &s = gridPrintSettings();
    f.dest->clear();
    f.dest->addItem(QStringLiteral("Window"), 0);
    f.dest->addItem(QStringLiteral("Printer"), 1);
    f.dest->addItem(QStringLiteral("Disk"), 2);
    f.winSize->clear();
    f.winSize->addItem(QStringLiteral("Half Screen"), 0);
    f.winSize->addItem(QStringLiteral("Full Screen"), 1);
    f.destType->clear();
    f.destType->addItem(QStringLiteral("Text"), 2);
    f.destType->addItem(QStringLiteral("DIF (Excel, Lotus)"), 3);
    f.destType->addItem(QStringLiteral("Comma separated text"), 4);
    f.destType->addItem(QStringLiteral("Record"), 0);
    f.destType->addItem(QStringLiteral("Tab separated text"), 1);
    auto showPanel = [f](int index) {
        for (int i = 0; i < 3; ++i)
            f.panels[i]->setVisible(i == index);
    };
    QObject::connect(f.dest, &QComboBox::currentIndexChanged, f.dest, showPanel);
    f.dest->setCurrentIndex(std::clamp(s.destination, 0, 2));
    showPanel(f.dest->currentIndex());
    f.winSize->setCurrentIndex(std::clamp(s.windowSize, 0, 1));
}

void fillReports(QComboBox *report, const GridWindowHost &host)
{
    report->clear();
    const reports::ReportList list = reports::FillReportList(reports::ReportKind::GridSheets, host.family,
                                                             host.eventTypeName, gridPrintSettings().lastReportNumber);
    for (const reports::ReportListEntry &e : list.entries)
        report->addItem(e.text, e.number);
    report->setCurrentIndex(list.selected);
}

// Frame steps 1 to 4 of Print: false when nothing is to be printed.
bool takeFrameChoices(const FrameControls &f, QWidget *window, const GridWindowHost &host,
                      reports::PrintRequest *request)
{
    if (f.report->currentIndex() < 0) {
        showMessage(QStringLiteral("Select Report"));
        return false;
    }
    GridPrintSettings &s = gridPrintSettings();
    s.lastReportNumber = f.report->currentData().toInt();
    s.destination = f.dest->currentData().toInt();
    request->number = s.lastReportNumber;
    request->destination = reports::Destination(s.destination);
    switch (s.destination) {
    case 0:
        s.windowSize = f.winSize->currentData().toInt();
        request->halfScreen = s.windowSize == 0;
        break;
    case 1:
        s.copies = int(std::lround(f.copies->text().trimmed().toDouble()));
        request->copies = s.copies;
        break;
    default: {
        request->diskType = reports::DiskType(f.destType->currentData().toInt());
        const QString file = host.fileName ? host.fileName(window, QStringLiteral("Text Files (*.TXT);;HTML files (*.HTML);;All Files (*)"), true)
                                           : QString();
        if (file.isEmpty())
            return false;
        request->outputFile = file;
        break;
    }
    }
    return true;
}

QString captionFor(const GridWindowHost &host) { return QStringLiteral("Print Grid Sheets") + host.classScopeText; }

PublishContext contextOf(const GridWindowHost &host)
{
    PublishContext ctx;
    ctx.webFolder = host.webFolder;
    ctx.profileText = host.profileText ? host.profileText() : QString();
    ctx.queue = host.queue;
    return ctx;
}

UploadQueue &programQueue(const char *name, const QString &journal)
{
    QObject *app = QCoreApplication::instance();
    if (auto *q = app->findChild<UploadQueue *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return *q;
    auto *q = new UploadQueue(app);
    q->setObjectName(QLatin1String(name));
    q->setJournalFolder(journal);
    return *q;
}

} // namespace

GridPrintSettings &gridPrintSettings()
{
    static GridPrintSettings settings;
    return settings;
}

UploadQueue &GridSheetsUploadQueue()
{
    return programQueue("gridSheetsQueue", UploadJournalFolder(QStringLiteral("VmAdminGridSheets")));
}

UploadQueue &WebSiteUploadQueue()
{
    return programQueue("webSiteQueue", UploadJournalFolder(QStringLiteral("VmAdminWebSite")));
}

// ---- frmTourGrid ------------------------------------------------------------------

FrmTourGrid::FrmTourGrid(GridWindowHost host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::frmTourGrid>()), host_(std::move(host))
{
    ui_->setupUi(this);
    manual_ = std::make_unique<ManualGrid>(*host_.event, ManualGridContext{host_.family, host_.style, host_.bestCourse2});
    setUpFrame({ui_->cmbReport, ui_->cmbDest, ui_->cmbWinSize, ui_->cmbDestType,
                {ui_->pnlDest_0, ui_->pnlDest_1, ui_->pnlDest_2}, ui_->txtCopies});
    ui_->frameOzm->setVisible(host_.family == 5);
    ui_->lstClasses->hide();
    ui_->Label7->hide();
    ui_->cmdSelectAllClasses->hide();
    ui_->cmdDeselectAllClasses->hide();
    ui_->Label3->hide();
    ui_->frameManualGrid->hide();
    ui_->cmdPrint->setEnabled(false);
    QTableWidget *g = ui_->lstManualGrid;
    g->setColumnCount(6);
    g->setHorizontalHeaderLabels({QStringLiteral("GridPos"), QStringLiteral("Num"), QStringLiteral("Class"),
                                  QStringLiteral("Name"), QStringLiteral("Car"), QStringLiteral("Color")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();

    connect(ui_->updnRunHeatUp, &QToolButton::clicked, this, [this] { setRunHeat(RunHeatUp(ui_->lblRunHeat->text())); });
    connect(ui_->updnRunHeatDown, &QToolButton::clicked, this, [this] { setRunHeat(RunHeatDown(ui_->lblRunHeat->text())); });
    connect(ui_->lstOrder, &QListWidget::itemDoubleClicked, this, [this] {
        lists_.orderToClasses(ui_->lstOrder->currentRow());
        showLists();
    });
    connect(ui_->lstClasses, &QListWidget::itemDoubleClicked, this, [this] {
        lists_.classesToOrder(ui_->lstClasses->currentRow());
        showLists();
    });
    connect(ui_->cmdSelectAllClasses, &QPushButton::clicked, this, [this] {
        lists_.selectAll();
        showLists();
    });
    connect(ui_->cmdDeselectAllClasses, &QPushButton::clicked, this, [this] {
        lists_.deselectAll();
        showLists();
    });
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &FrmTourGrid::print);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cmdFtp, &QPushButton::clicked, this, &FrmTourGrid::upload);
    connect(ui_->cmdManualGrid, &QPushButton::clicked, this, &FrmTourGrid::toggleManualGrid);
    connect(ui_->cmdManualGridAdd, &QPushButton::clicked, this, &FrmTourGrid::add);
    connect(ui_->cmdManualGridDelete, &QPushButton::clicked, this, &FrmTourGrid::remove);
    connect(ui_->cmdManualGridUp, &QToolButton::clicked, this, [this] { move(true); });
    connect(ui_->cmdManualGridDown, &QToolButton::clicked, this, [this] { move(false); });
    connect(ui_->cmdManualGridInvert, &QPushButton::clicked, this, [this] {
        if (!manual_->invert())
            showMessage(manual_->lastError());
        showManualRows();
    });
    connect(ui_->cmdManualGridSave, &QPushButton::clicked, this, &FrmTourGrid::save);
    connect(ui_->cmdManualGridLoad, &QPushButton::clicked, this, &FrmTourGrid::load);
    connect(ui_->cmdManualGridClear, &QPushButton::clicked, this, &FrmTourGrid::clear);
}

FrmTourGrid::~FrmTourGrid() = default;

void FrmTourGrid::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(captionFor(host_));
    ui_->lblPrInfo->clear();
    fillReports(ui_->cmbReport, host_);
    // Every activation starts at run heat 1.
    setRunHeat(QStringLiteral("Run Heat: 1"));
}

void FrmTourGrid::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Down arrow of the manual grid: the window closes only by Close.
    if (event->key() == Qt::Key_Escape) {
        if (ui_->frameManualGrid->isVisible())
            ui_->cmdManualGridDown->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmTourGrid::setRunHeat(const QString &caption)
{
    ui_->lblRunHeat->setText(caption);
    lists_.caption = caption;
    QString error;
    if (!lists_.load(*host_.event, host_.classes ? *host_.classes : ClassTable(), &error))
        showMessage(QStringLiteral("Cannot read the run order: ") + error);
    showLists();
}

void FrmTourGrid::showLists()
{
    ui_->lstOrder->clear();
    ui_->lstOrder->addItems(lists_.order);
    ui_->lstClasses->clear();
    ui_->lstClasses->addItems(lists_.classes);
    ui_->cmdPrint->setEnabled(lists_.printEnabled);
}

void FrmTourGrid::showManualRows()
{
    QTableWidget *g = ui_->lstManualGrid;
    g->setRowCount(0);
    const std::vector<ManualGridRow> &rows = manual_->rows();
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const ManualGridRow &row = rows[size_t(r)];
        const QStringList texts{row.position, row.number, row.classDes, row.name, row.car, row.time};
        for (int c = 0; c < 6; ++c)
            g->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
}

void FrmTourGrid::print()
{
    GridPrintChoice choice;
    if (!takeFrameChoices({ui_->cmbReport, ui_->cmbDest, ui_->cmbWinSize, ui_->cmbDestType,
                           {ui_->pnlDest_0, ui_->pnlDest_1, ui_->pnlDest_2}, ui_->txtCopies},
                          this, host_, &choice.request))
        return;
    choice.family = host_.family;
    choice.runHeatCaption = ui_->lblRunHeat->text();
    choice.manualGridShown = ui_->frameManualGrid->isVisible();
    choice.gridClassOrder = lists_.orderText();
    choice.lcq = ui_->opOzmGridType_1->isChecked();
    choice.ozmCount = ui_->tbOzmNumSS->text();
    if (host_.print)
        host_.print([&](reports::ReportEnvironment &env) { PrintGridReport(choice, env); });
    // The grid order is handed over for this print only; the window stays open.
    lists_.gridClassOrder.clear();
}

void FrmTourGrid::upload()
{
    setCursor(Qt::WaitCursor);
    PublishGridSheets(*host_.event, ui_->lblRunHeat->text(), contextOf(host_));
    unsetCursor();
}

void FrmTourGrid::toggleManualGrid()
{
    if (ui_->frameManualGrid->isVisible()) {
        ui_->frameManualGrid->hide();
    } else {
        ui_->frameManualGrid->show();
        if (!manual_->fill())
            showMessage(manual_->lastError());
        showManualRows();
    }
    adjustSize();
}

void FrmTourGrid::add()
{
    const std::optional<QString> answer =
        host_.askText ? host_.askText(this, QStringLiteral("Enter Car and Class")) : std::nullopt;
    if (!answer)
        return;
    if (manual_->add(*answer) == ManualGrid::AddOutcome::Failed)
        showMessage(manual_->lastError());
    showManualRows();
}

void FrmTourGrid::remove()
{
    const int row = ui_->lstManualGrid->currentRow();
    if (row < 0)
        return;
    if (!manual_->remove(row))
        showMessage(manual_->lastError());
    showManualRows();
}

void FrmTourGrid::move(bool up)
{
    const int row = ui_->lstManualGrid->currentRow();
    if (row < 0)
        return;
    const int now = up ? manual_->moveUp(row) : manual_->moveDown(row);
    if (now < 0)
        showMessage(manual_->lastError());
    showManualRows();
    ui_->lstManualGrid->selectRow(now < 0 ? row : now);
}

void FrmTourGrid::save()
{
    const QString file = host_.fileName ? host_.fileName(this, QStringLiteral("Grid Files (*.GRD)"), true) : QString();
    if (file.isEmpty())
        return;
    QString error;
    if (!ReplaceFileSafely(file, manual_->saveText(), 0644, &error))
        showMessage(QStringLiteral("Cannot write ") + file + QStringLiteral(": ") + error);
}

void FrmTourGrid::load()
{
    if (!manual_->rows().empty() && askYesNo(QStringLiteral("Overwrite current Manual Grid?")) != Answer::Yes)
        return;
    const QString file = host_.fileName ? host_.fileName(this, QStringLiteral("Grid Files (*.GRD)"), false) : QString();
    if (file.isEmpty())
        return;
    SafeFileError readError = SafeFileError::None;
    QString why;
    const QByteArray bytes = ReadFileSafely(file, 1024 * 1024, &readError, &why);
    QString error;
    if (readError != SafeFileError::None)
        showMessage(QStringLiteral("Cannot read ") + file + QStringLiteral(": ") + why);
    else if (!manual_->load(bytes, &error))
        showMessage(QStringLiteral("Cannot load ") + file + QStringLiteral(": ") + error);
    showManualRows();
}

void FrmTourGrid::clear()
{
    if (askYesNo(QStringLiteral("Confirm Clearing Grid Y/N")) != Answer::Yes)
        return;
    if (!manual_->clear())
        showMessage(manual_->lastError());
    showManualRows();
}

// ---- frmPrGrid ------------------------------------------------------------------

FrmPrGrid::FrmPrGrid(GridWindowHost host, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmPrGrid>()), host_(std::move(host))
{
    ui_->setupUi(this);
    setUpFrame({ui_->cmbReport, ui_->cmbDest, ui_->cmbWinSize, ui_->cmbDestType,
                {ui_->pnlDest_0, ui_->pnlDest_1, ui_->pnlDest_2}, ui_->txtCopies});
    connect(ui_->updnRunHeatUp, &QToolButton::clicked, this, [this] {
        ui_->lblRunHeat->setText(RunHeatUp(ui_->lblRunHeat->text()));
    });
    connect(ui_->updnRunHeatDown, &QToolButton::clicked, this, [this] {
        ui_->lblRunHeat->setText(RunHeatDown(ui_->lblRunHeat->text()));
    });
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &FrmPrGrid::print);
    // Esc closes the dialog (QDialog's reject), as Close does; it never uploads.
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cmdFtp, &QPushButton::clicked, this, &FrmPrGrid::upload);
    ui_->cmdFtp->setAutoDefault(false);
}

FrmPrGrid::~FrmPrGrid() = default;

void FrmPrGrid::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(captionFor(host_));
    ui_->lblPrInfo->clear();
    fillReports(ui_->cmbReport, host_);
}

HeatGridOptions FrmPrGrid::heatOptions() const
{
    HeatGridOptions o;
    o.prevHeatSecondCoDriver = ui_->chkPreCoDrvr->isChecked();
    o.nextHeatFirstCoDriver = ui_->chkPostCoDrvr->isChecked();
    o.secondCoDriver = ui_->optInclCoDrvr_1->isChecked();
    o.classes = host_.classes;
    o.progress = [this](const QString &text) { ui_->lblPrInfo->setText(text); };
    return o;
}

void FrmPrGrid::print()
{
    GridPrintChoice choice;
    if (!takeFrameChoices({ui_->cmbReport, ui_->cmbDest, ui_->cmbWinSize, ui_->cmbDestType,
                           {ui_->pnlDest_0, ui_->pnlDest_1, ui_->pnlDest_2}, ui_->txtCopies},
                          this, host_, &choice.request))
        return;
    choice.family = host_.family;
    choice.twoLane = true;
    choice.runHeatCaption = ui_->lblRunHeat->text();
    choice.heatOptions = heatOptions();
    if (host_.print)
        host_.print([&](reports::ReportEnvironment &env) { PrintGridReport(choice, env); });
}

void FrmPrGrid::upload()
{
    if (ui_->cmbReport->currentIndex() >= 0)
        gridPrintSettings().lastReportNumber = ui_->cmbReport->currentData().toInt();
    HeatGridOptions o = heatOptions();
    o.reportNumber = gridPrintSettings().lastReportNumber;
    setCursor(Qt::WaitCursor);
    PublishKasGridSheets(*host_.event, ui_->lblRunHeat->text(), o, contextOf(host_));
    unsetCursor();
}

// ---- DlgUpload ---------------------------------------------------------------------

DlgUpload::DlgUpload(PublishContext context, std::function<QString(QWidget *)> pickFiles, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::DlgUpload>()), context_(std::move(context)), pickFiles_(std::move(pickFiles))
{
    ui_->setupUi(this);
    connect(ui_->cmdFilePick, &QPushButton::clicked, this, [this] {
        if (list_.running())
            return;
        list_.addPicked(pickFiles_ ? pickFiles_(this) : QString());
        showList();
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        ui_->cmdFilePick->setEnabled(false);
        ui_->cmdCancel->setEnabled(false);
        const bool close = list_.pressOk(context_, [this](const QString &status) {
            ui_->lbStatus->setText(status);
            showList();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        ui_->cmdFilePick->setEnabled(true);
        ui_->cmdCancel->setEnabled(true);
        showList();
        if (close)
            accept();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DlgUpload::~DlgUpload() = default;

void DlgUpload::showList()
{
    ui_->lstFileUploadList->clear();
    for (const UploadFileList::Entry &e : list_.entries()) {
        auto *item = new QListWidgetItem(e.path, ui_->lstFileUploadList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
    }
    ui_->cmdOK->setText(list_.okCaption());
    ui_->lbStatus->setText(list_.status());
}

QString PickUploadFiles(QWidget *parent)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, QString(), QString(), QStringLiteral("All Files (*.*)"));
    if (files.isEmpty())
        return {};
    if (files.size() == 1)
        return QDir::toNativeSeparators(files.front());
    QString answer = QDir::toNativeSeparators(QFileInfo(files.front()).absolutePath());
    for (const QString &f : files)
        answer += QChar(0) + QFileInfo(f).fileName();
    return answer;
}

} // namespace vm::grids
