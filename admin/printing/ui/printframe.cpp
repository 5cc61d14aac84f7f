#include "printframe.h"

#include "ui_frmprintframe.h"

#include "core/messages.h"
#include "reports/reportlist.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vm::printing {

FrmPrintFrame::FrmPrintFrame(PrintSettings &settings, PrintHost host, QWidget *parent)
    : QDialog(parent), host_(std::move(host)), ui_(new Ui::FrmPrintFrame), settings_(settings)
{
    ui_->setupUi(this);
    // Closed only through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Form_Load: destination, window size and output file type.
    ui_->cmbDest->addItem(QStringLiteral("Window"), 0);
    ui_->cmbDest->addItem(QStringLiteral("Printer"), 1);
    ui_->cmbDest->addItem(QStringLiteral("Disk"), 2);
    ui_->cmbWinSize->addItem(QStringLiteral("Half Screen"), 0);
    ui_->cmbWinSize->addItem(QStringLiteral("Full Screen"), 1);
    ui_->cmbDestType->addItem(QStringLiteral("Text"), 2);
    ui_->cmbDestType->addItem(QStringLiteral("DIF (Excel, Lotus)"), 3);
    ui_->cmbDestType->addItem(QStringLiteral("Comma separated text"), 4);
    ui_->cmbDestType->addItem(QStringLiteral("Record"), 0);
    ui_->cmbDestType->addItem(QStringLiteral("Tab separated text"), 1);
    connect(ui_->cmbDest, &QComboBox::currentIndexChanged, this, [this](int index) { showDestinationPanel(index); });
    ui_->cmbDest->setCurrentIndex(settings_.destination >= 0 && settings_.destination <= 2 ? settings_.destination : 0);
    showDestinationPanel(ui_->cmbDest->currentIndex());
    ui_->cmbWinSize->setCurrentIndex(settings_.windowSize == 1 ? 1 : 0);
    ui_->cmbDestType->setCurrentIndex(0);

    connect(ui_->cmbReport, &QComboBox::currentIndexChanged, this, [this] { reportChosen(); });
    connect(ui_->cmdPrint, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
    connect(ui_->cmdPrinter, &QPushButton::clicked, this, [this] { printerClicked(); });
}

FrmPrintFrame::~FrmPrintFrame() = default;

void FrmPrintFrame::addOptions(QWidget *options)
{
    ui_->layOptions->addWidget(options);
}

void FrmPrintFrame::showDestinationPanel(int index)
{
    if (index < 0)
        return;
    // The chosen panel stands where the others stood (pages of one stack).
    ui_->pnlDestArea->setCurrentIndex(index);
}

void FrmPrintFrame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        activate();
}

void FrmPrintFrame::activate()
{
    settings_.cancelRequested = false;
    printInProgress_ = false;
    ui_->lblPrInfo->clear();
    setWindowTitle(PrintCaption(settings_.kind, settings_.classScope, settings_.currentClassDes));
    const int family = host_.family ? host_.family() : 0;
    const QString typeName = host_.eventTypeName ? host_.eventTypeName() : QString();
    const reports::ReportList list = reports::FillReportList(static_cast<reports::ReportKind>(settings_.kind), family,
                                                             typeName, settings_.lastReportNumber);
    {
        const QSignalBlocker block(ui_->cmbReport);
        ui_->cmbReport->clear();
        for (const reports::ReportListEntry &e : list.entries)
            ui_->cmbReport->addItem(e.text, e.number);
        ui_->cmbReport->setCurrentIndex(list.selected);
    }
    reportChosen();
    ownActivate();
}

void FrmPrintFrame::printClicked()
{
    if (printInProgress_)
        return;
    if (ui_->cmbReport->currentIndex() < 0) {
        showMessage(QStringLiteral("Select Report"));
        return;
    }
    FrameChoice choice;
    choice.reportNumber = ui_->cmbReport->currentData().toInt();
    choice.destination = ui_->cmbDest->currentData().toInt();
    choice.windowSize = ui_->cmbWinSize->currentData().toInt();
    choice.copies = ui_->txtCopies->text();
    choice.diskType = ui_->cmbDestType->currentData().toInt();
    choice.heats = heatLabels();
    reports::PrintRequest request = TakePrintChoice(choice, settings_);
    takeOwnSettings();
    // The CSV results export names its own file beside the event: no file
    // is asked for it.
    if (request.destination == reports::Destination::Disk && request.number != reports::kCsvResultsReport) {
        request.outputFile = host_.outputFile ? host_.outputFile(this) : QString();
        if (request.outputFile.isEmpty())
            return;
    }
    preparePrint(request);

    printInProgress_ = true;
    ui_->cmdPrint->setEnabled(false);
    if (host_.print) {
        host_.print(request, [this](reports::ReportEnvironment &env) {
            // Cancel is answered while the report lets the window's events run.
            env.cancelled = [this] {
                QCoreApplication::processEvents();
                return settings_.cancelRequested;
            };
            prepareEnvironment(env);
        });
    }
    ui_->cmdPrint->setEnabled(true);
    printInProgress_ = false;
    afterPrint();
}

void FrmPrintFrame::afterPrint()
{
    if (isVisible())
        hide();
}

void FrmPrintFrame::cancelClicked()
{
    if (printInProgress_) {
        settings_.cancelRequested = host_.confirmCancel ? host_.confirmCancel() : false;
        return;
    }
    hide();
}

void FrmPrintFrame::reject()
{
    // Esc (and a close of the window) presses Cancel, where the window lets it.
    if (escapeCancels_)
        cancelClicked();
}

void FrmPrintFrame::printerClicked()
{
    if (!host_.choosePrinter)
        return;
    const QString chosen = host_.choosePrinter(this, settings_.printerName);
    if (!chosen.isEmpty())
        settings_.printerName = chosen;
}

} // namespace vm::printing

#include "moc_printframe.cpp"
