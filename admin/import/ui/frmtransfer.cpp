// The "Import Data" window.
#include "frmtransfer.h"

#include "ui_frmtransfer.h"

#include "core/datafolder.h"
#include "core/messages.h"
#include "db/stores/driver/driverstore.h"
#include "import/controlfile.h"
#include "import/fixedwidth.h"
#include "import/registrationcsv.h"
#include "import/runtimeimport.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMouseEvent>

namespace vm::import {

FrmTransfer::FrmTransfer(DbConnection &event, const QString &edition, const QString &controlFolder, QWidget *parent)
    : QDialog(parent), ui_(new Ui::FrmTransfer), event_(event), edition_(edition),
      controlFolder_(controlFolder.isEmpty() ? DataFolder::shippedFolder() : controlFolder)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    ui_->lblInfo->clear();
    ui_->optFileType_8->setVisible(false);
    ui_->ckUpdateFormat->setVisible(false);
    ui_->tbControlFile->setVisible(false);
    ui_->cmdCopyLog->setVisible(false);
    ui_->statusLog->setVisible(false);
    ui_->lblImportFileFormat->setVisible(false);
    ui_->cbImportCTLFile->setVisible(false);
    ui_->fraType->installEventFilter(this);
    ui_->pbProgress->installEventFilter(this);

    const QStringList files = ControlFileNames(controlFolder_);
    hasControlFiles_ = !files.isEmpty();
    if (!hasControlFiles_) {
        showMessage(QStringLiteral("No Import Configuration Found"));
        return;
    }
    for (const QString &f : files)
        ui_->cbImportCTLFile->addItem(ControlFileItem(f));
    if (files.size() >= 2) {
        ui_->lblImportFileFormat->setVisible(true);
        ui_->cbImportCTLFile->setVisible(true);
        ui_->cbImportCTLFile->setCurrentIndex(0);
    } else {
        ui_->cbImportCTLFile->setCurrentIndex(-1);
    }

    chooseFile = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { select(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui_->cmdCopyLog, &QPushButton::clicked, this, [this] { copyLog(); });
}

FrmTransfer::~FrmTransfer()
{
    delete ui_;
}

bool FrmTransfer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->fraType && event->type() == QEvent::MouseButtonDblClick) {
        ui_->tbControlFile->setVisible(!ui_->tbControlFile->isVisible());
        return true;
    }
    if (watched == ui_->pbProgress && event->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::RightButton && m->buttons() == Qt::RightButton && m->modifiers() == Qt::ShiftModifier)
            ui_->optFileType_8->setVisible(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

ImportHost FrmTransfer::host()
{
    ImportHost h;
    h.randomCarNumbers = ui_->ckRandomCarNums->isChecked();
    h.randomMemberNumbers = ui_->ckRandomMemberNumber->isChecked();
    for (int i = 0; i < ui_->cbImportCTLFile->count(); ++i)
        h.controlFileItems << ui_->cbImportCTLFile->itemText(i);
    h.selectedControlFile = ui_->cbImportCTLFile->currentIndex();
    h.edition = edition_;
    h.setBusy = [this](bool on) { ui_->cmdOK->setEnabled(!on); };
    h.showLog = [this] { ui_->statusLog->setVisible(true); };
    h.appendLog = [this](const QString &text) {
        ui_->statusLog->moveCursor(QTextCursor::End);
        ui_->statusLog->insertPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        ui_->statusLog->moveCursor(QTextCursor::End);
    };
    h.setLogText = [this](const QString &text) { ui_->statusLog->setPlainText(text); };
    h.addImported = [this](const QString &line) {
        ui_->lbImported->addItem(line);
        ui_->lbImported->setCurrentRow(ui_->lbImported->count() - 1);
    };
    h.setProgressRange = [this](int lo, int hi) { ui_->pbProgress->setRange(lo, std::max(lo, hi)); };
    h.setProgress = [this](int v) { ui_->pbProgress->setValue(v); };
    h.importEnded = [this] { ui_->cmdCopyLog->setVisible(true); };
    h.processEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return h;
}

bool FrmTransfer::runImport()
{
    const bool csv = ui_->optFileType_6->isChecked();
    QString filter = QStringLiteral("All Files (*.*)|*.*");
    if (csv) {
        const int held = db::DriverStore(event_).countAll();
        if (held > 0
            && askYesNo(QStringLiteral("This will delete all Driver records from Event File, Continue?"),
                        QStringLiteral("NOTICE"))
                   != Answer::Yes)
            return false;
        filter = QStringLiteral("CSV Files (*.CSV);TXT Files (*.TXT)|*.CSV;*.TXT|All Files (*.*)|*.*");
    }
    // The filter as the file dialog takes it: "Name (patterns)" entries.
    QStringList entries;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i].section(u'(', 0, 0).trimmed() + QStringLiteral(" (")
                       + QString(parts[i + 1]).replace(u';', u' ') + u')';
    const QString path = chooseFile ? chooseFile(DataFolder::shippedFolder(), entries.join(QStringLiteral(";;"))) : QString();
    if (path.trimmed().isEmpty())
        return false;
    const ImportHost h = host();
    bool ok = false;
    if (csv)
        ok = ImportRegistrationCsv(event_, path, h, ui_->tbControlFile->text(), {controlFolder_, DataFolder::shippedFolder()});
    else if (ui_->optFileType_7->isChecked())
        ok = ImportFixedWidth(event_, path, h);
    else if (ui_->optFileType_8->isChecked())
        ok = ImportRunData(event_, path, h);
    if (ok)
        emit imported();
    return ok;
}

void FrmTransfer::select()
{
    if (running_)
        return;
    running_ = true;
    ui_->cmdCancel->setEnabled(false);
    const bool ok = runImport();
    if (ok) {
        ui_->cmdCancel->setText(QStringLiteral("Close"));
        ui_->cmdOK->setEnabled(false);
    } else {
        ui_->lblInfo->setText(QStringLiteral("Transfer Failed..."));
    }
    ui_->cmdCancel->setEnabled(true);
    running_ = false;
}

void FrmTransfer::copyLog()
{
    QApplication::clipboard()->setText(ui_->statusLog->toPlainText().replace(u'\n', QLatin1String("\r\n"))
                                       + QStringLiteral("\r\n"));
    showMessage(QStringLiteral("Import log copied to clipboard"));
}

} // namespace vm::import

#include "moc_frmtransfer.cpp"
