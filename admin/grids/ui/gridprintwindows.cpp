#include "gridprintwindows.h"

#include "ui_dlgupload.h"
#include "ui_frmprgrid.h"
#include "ui_frmtourgrid.h"
#include "ui_frmprintframe.h"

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
#include <QLabel>

namespace vm::grids {

namespace {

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

printing::HeatLabels runHeatOnly(const QString &caption)
{
    printing::HeatLabels labels;
    labels.run = caption;
    return labels;
}

} // namespace

UploadQueue &GridSheetsUploadQueue()
{
    return programQueue("gridSheetsQueue", UploadJournalFolder(QStringLiteral("VmAdminGridSheets")));
}

UploadQueue &WebSiteUploadQueue()
{
    return programQueue("webSiteQueue", UploadJournalFolder(QStringLiteral("VmAdminWebSite")));
}

// ---- frmTourGrid ------------------------------------------------------------------

FrmTourGrid::FrmTourGrid(printing::PrintSettings &settings, printing::PrintHost host, GridWindowHost grid,
                         QWidget *parent)
    : FrmPrintFrame(settings, std::move(host), parent), ui_(std::make_unique<Ui::frmTourGrid>()),
      grid_(std::move(grid))
{
    auto *options = new QWidget(this);
    ui_->setupUi(options);
    addOptions(options);
    setObjectName(QStringLiteral("frmTourGrid"));
    frame().cmdCancel->setText(QStringLiteral("&Close"));
    manual_ = std::make_unique<ManualGrid>(*grid_.event, ManualGridContext{grid_.family, grid_.style, grid_.bestCourse2});
    ui_->frameOzm->setVisible(grid_.family == 5);
    ui_->lstClasses->hide();
    ui_->Label7->hide();
    ui_->cmdSelectAllClasses->hide();
    ui_->cmdDeselectAllClasses->hide();
    ui_->Label3->hide();
    ui_->frameManualGrid->hide();
    frame().cmdPrint->setEnabled(false);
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

void FrmTourGrid::ownActivate()
{
    // Every activation starts at run heat 1.
    setRunHeat(QStringLiteral("Run Heat: 1"));
}

printing::HeatLabels FrmTourGrid::heatLabels() const { return runHeatOnly(ui_->lblRunHeat->text()); }

void FrmTourGrid::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Down arrow of the manual grid: the window closes only by Close.
    if (event->key() == Qt::Key_Escape) {
        if (ui_->frameManualGrid->isVisible())
            ui_->cmdManualGridDown->click();
        event->accept();
        return;
    }
    FrmPrintFrame::keyPressEvent(event);
}

void FrmTourGrid::setRunHeat(const QString &caption)
{
    ui_->lblRunHeat->setText(caption);
    lists_.caption = caption;
    QString error;
    if (!lists_.load(*grid_.event, grid_.classes ? *grid_.classes : ClassTable(), &error))
        showMessage(QStringLiteral("Cannot read the run order: ") + error);
    showLists();
}

void FrmTourGrid::showLists()
{
    ui_->lstOrder->clear();
    ui_->lstOrder->addItems(lists_.order);
    ui_->lstClasses->clear();
    ui_->lstClasses->addItems(lists_.classes);
    frame().cmdPrint->setEnabled(lists_.printEnabled);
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

void FrmTourGrid::preparePrint(reports::PrintRequest &request)
{
    // The positions the report prints: the stored ones while the manual
    // grid is shown, otherwise the grid of the class order.
    request.manualGrid = ui_->frameManualGrid->isVisible();
    if (request.manualGrid)
        return;
    ClassListGridOptions o;
    o.gridClassList = lists_.orderText();
    o.reportNumber = request.number;
    o.family = grid_.family;
    o.lcq = ui_->opOzmGridType_1->isChecked();
    bool whole = false;
    o.superShootoutCount = ui_->tbOzmNumSS->text().trimmed().toInt(&whole);
    if (!whole) {
        showMessage(QStringLiteral("Cannot compute grid pos'ns, ") + ui_->tbOzmNumSS->text()
                    + QStringLiteral(" is not a whole number"));
        return;
    }
    const int heat = RunHeatOf(ui_->lblRunHeat->text());
    if (grid_.shootoutTransferList) {
        o.shootoutTransferList = [this, heat](int count, QString *list, QString *) {
            *list = grid_.shootoutTransferList(count, heat);
            return true;
        };
    }
    ComputeShootoutGridOrder(*grid_.event, o);
}

void FrmTourGrid::afterPrint()
{
    // The grid order is handed over for this print only; the window stays open.
    lists_.gridClassOrder.clear();
    frame().cmdPrint->setEnabled(lists_.printEnabled);
}

void FrmTourGrid::upload()
{
    setCursor(Qt::WaitCursor);
    PublishGridSheets(*grid_.event, ui_->lblRunHeat->text(), contextOf(grid_));
    unsetCursor();
    // The upload stored the heat's run order: a shown manual grid shows it
    // too, so its commands move the positions that are stored.
    if (ui_->frameManualGrid->isVisible()) {
        if (!manual_->fill())
            showMessage(manual_->lastError());
        showManualRows();
    }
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
        grid_.askText ? grid_.askText(this, QStringLiteral("Enter Car and Class")) : std::nullopt;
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
    const QString file = grid_.fileName ? grid_.fileName(this, QStringLiteral("Grid Files (*.GRD)"), true) : QString();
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
    const QString file = grid_.fileName ? grid_.fileName(this, QStringLiteral("Grid Files (*.GRD)"), false) : QString();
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

FrmPrGrid::FrmPrGrid(printing::PrintSettings &settings, printing::PrintHost host, GridWindowHost grid, QWidget *parent)
    : FrmPrintFrame(settings, std::move(host), parent), ui_(std::make_unique<Ui::frmPrGrid>()), grid_(std::move(grid))
{
    auto *options = new QWidget(this);
    ui_->setupUi(options);
    addOptions(options);
    setObjectName(QStringLiteral("frmPrGrid"));
    frame().cmdCancel->setText(QStringLiteral("&Close"));
    connect(ui_->updnRunHeatUp, &QToolButton::clicked, this, [this] {
        ui_->lblRunHeat->setText(RunHeatUp(ui_->lblRunHeat->text()));
    });
    connect(ui_->updnRunHeatDown, &QToolButton::clicked, this, [this] {
        ui_->lblRunHeat->setText(RunHeatDown(ui_->lblRunHeat->text()));
    });
    connect(ui_->cmdFtp, &QPushButton::clicked, this, &FrmPrGrid::upload);
}

FrmPrGrid::~FrmPrGrid() = default;

printing::HeatLabels FrmPrGrid::heatLabels() const { return runHeatOnly(ui_->lblRunHeat->text()); }

HeatGridOptions FrmPrGrid::heatOptions()
{
    HeatGridOptions o;
    o.prevHeatSecondCoDriver = ui_->chkPreCoDrvr->isChecked();
    o.nextHeatFirstCoDriver = ui_->chkPostCoDrvr->isChecked();
    o.secondCoDriver = ui_->optInclCoDrvr_1->isChecked();
    o.classes = grid_.classes;
    // The classes ranked for a results-order grid show on the window's label.
    QLabel *info = frame().lblPrInfo;
    o.progress = [info](const QString &text) {
        info->setText(text);
        info->repaint();
    };
    return o;
}

void FrmPrGrid::preparePrint(reports::PrintRequest &request)
{
    HeatGridOptions o = heatOptions();
    o.reportNumber = request.number;
    ComputeGridPositions(*grid_.event, RunHeatOf(ui_->lblRunHeat->text()), o);
}

// Upload is the window's cancel button: Esc presses it, the window stays
// open and closes only by Close.
void FrmPrGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui_->cmdFtp->click();
        event->accept();
        return;
    }
    FrmPrintFrame::keyPressEvent(event);
}

void FrmPrGrid::upload()
{
    if (frame().cmbReport->currentIndex() >= 0)
        settings().lastReportNumber = frame().cmbReport->currentData().toInt();
    HeatGridOptions o = heatOptions();
    o.reportNumber = settings().lastReportNumber;
    setCursor(Qt::WaitCursor);
    PublishKasGridSheets(*grid_.event, ui_->lblRunHeat->text(), o, contextOf(grid_));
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

#include "moc_gridprintwindows.cpp"
