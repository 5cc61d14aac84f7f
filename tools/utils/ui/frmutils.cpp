#include "frmutils.h"
#include "ui_frmutils.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vm::utilsapp {

FrmUtils::FrmUtils(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::frmUtils>())
{
    ui_->setupUi(this);
    hooks_.ask = [this](const QString &text, const QString &title, adminops::QuestionButtons buttons) {
        const auto shown = buttons == adminops::QuestionButtons::YesNoCancel
                               ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                               : QMessageBox::Yes | QMessageBox::No;
        const int answer = QMessageBox::question(this, title.isEmpty() ? windowTitle() : title, text, shown);
        return answer == QMessageBox::Yes  ? adminops::QuestionAnswer::Yes
               : answer == QMessageBox::No ? adminops::QuestionAnswer::No
                                           : adminops::QuestionAnswer::Cancel;
    };
    hooks_.message = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    connect(ui_->cmdBrowse, &QPushButton::clicked, this, &FrmUtils::browse);
    connect(ui_->cmdCompact, &QPushButton::clicked, this, &FrmUtils::compact);
    connect(ui_->cmdBackup, &QPushButton::clicked, this, &FrmUtils::backup);
    connect(ui_->cmdExport, &QPushButton::clicked, this, &FrmUtils::exportEvent);
}

FrmUtils::~FrmUtils() = default;

void FrmUtils::browse()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Event"), QString(),
                                                      QStringLiteral("Event files (*.TMR *.tmr)"));
    if (!path.isEmpty())
        ui_->txtEvent->setText(path);
}

void FrmUtils::report(const tools::UtilsResult &r)
{
    ui_->lstStatus->addItem(r.text);
    ui_->lstStatus->scrollToBottom();
}

void FrmUtils::compact()
{
    const QString event = ui_->txtEvent->text().trimmed();
    if (event.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tools::UtilsResult r = tools::CompactEvent(event, hooks_);
    QApplication::restoreOverrideCursor();
    report(r);
}

void FrmUtils::backup()
{
    const QString event = ui_->txtEvent->text().trimmed();
    if (event.isEmpty())
        return;
    if (ui_->txtTarget->text().trimmed().isEmpty())
        ui_->txtTarget->setText(tools::DefaultBackupName(event));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tools::UtilsResult r = tools::BackupEvent(event, ui_->txtTarget->text().trimmed());
    QApplication::restoreOverrideCursor();
    report(r);
}

void FrmUtils::exportEvent()
{
    const QString event = ui_->txtEvent->text().trimmed();
    if (event.isEmpty())
        return;
    if (ui_->txtTarget->text().trimmed().isEmpty())
        ui_->txtTarget->setText(tools::DefaultExportName(event));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tools::UtilsResult r = tools::ExportEvent(event, ui_->txtTarget->text().trimmed());
    QApplication::restoreOverrideCursor();
    report(r);
}

} // namespace vm::utilsapp

#include "moc_frmutils.cpp"
