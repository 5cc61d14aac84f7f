#include "dlgoptions.h"
#include "ui_dlgoptions.h"

#include "announcecontroller.h"
#include "core/numformat.h"

#include <QPushButton>

namespace vm::announceapp {

AnnounceOptionsDialog::AnnounceOptionsDialog(announcer::AnnounceController &controller, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::dlgOptions>()), controller_(controller)
{
    ui_->setupUi(this);
    const announcer::AnnounceSettings &s = controller.settings();
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui_->ckRT60, ui_->ckFormatSmallBrowser, ui_->ckRemoteCmds, ui_->ckReraUpload, ui_->ckLiveChal,
             ui_->ckShowChalTimes, ui_->ckPDFChalResults, ui_->ckLogDisplayStandings, ui_->lbDisplayMode,
             ui_->opDisplayMode_1, ui_->opDisplayMode_2, ui_->opDisplayMode_3, ui_->ckPassiveMode})
        hidden->setVisible(false);
    ui_->ckFTPOn->setChecked(s.ftpOn);
    ui_->tbSite->setText(s.ftpSite);
    ui_->tbUser->setText(s.ftpUser);
    ui_->tbPasswd->setText(s.ftpPassword);
    ui_->tbFtpDir->setText(s.ftpDir);
    ui_->ckFTPS->setChecked(s.ftps);
    ui_->tbAutoRefreshInterval->setText(QString::number(s.ftpAutoRefreshInterval));
    ui_->ckFTPEmptyClass->setChecked(s.ftpEmptyClass);
    ui_->ckSuppressErrors->setChecked(s.suppressErrors);
    ui_->ckLiveZdx->setChecked(s.liveZdx);
    ui_->ckCSVUpload->setChecked(s.csvUpload);
    ui_->ckPassiveMode->setChecked(s.passiveMode);
    ui_->ckFormatSmallBrowser->setChecked(s.ftpSmallBrowser);
    ui_->ckRT60->setChecked(s.rt60);
    ui_->ckRemoteCmds->setChecked(s.remoteCmds);
    ui_->ckReraUpload->setChecked(s.reraUpload);
    ui_->ckLiveChal->setChecked(s.liveChal);
    ui_->ckShowChalTimes->setChecked(s.showChalTimes);
    ui_->ckPDFChalResults->setChecked(s.pdfChalResults);
    ui_->ckLogDisplayStandings->setChecked(s.logDisplayStandings);
    (s.displayMode == 3 ? ui_->opDisplayMode_3 : s.displayMode == 2 ? ui_->opDisplayMode_2 : ui_->opDisplayMode_1)
        ->setChecked(true);
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        applyOptions();
        accept();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cmdUpdateAll, &QPushButton::clicked, this, &AnnounceOptionsDialog::updateAll);
}

AnnounceOptionsDialog::~AnnounceOptionsDialog() = default;

void AnnounceOptionsDialog::applyOptions()
{
    announcer::AnnounceSettings &s = controller_.settings();
    s.ftpOn = ui_->ckFTPOn->isChecked();
    s.ftpEmptyClass = ui_->ckFTPEmptyClass->isChecked();
    s.suppressErrors = ui_->ckSuppressErrors->isChecked();
    s.liveZdx = ui_->ckLiveZdx->isChecked();
    s.csvUpload = ui_->ckCSVUpload->isChecked();
    s.passiveMode = ui_->ckPassiveMode->isChecked();
    s.ftpSmallBrowser = ui_->ckFormatSmallBrowser->isChecked();
    s.rt60 = ui_->ckRT60->isChecked();
    s.remoteCmds = ui_->ckRemoteCmds->isChecked();
    s.reraUpload = ui_->ckReraUpload->isChecked();
    s.liveChal = ui_->ckLiveChal->isChecked();
    s.showChalTimes = ui_->ckShowChalTimes->isChecked();
    s.pdfChalResults = ui_->ckPDFChalResults->isChecked();
    s.logDisplayStandings = ui_->ckLogDisplayStandings->isChecked();
    s.ftpSite = ui_->tbSite->text();
    s.ftpUser = ui_->tbUser->text();
    s.ftpPassword = ui_->tbPasswd->text();
    s.ftpDir = ui_->tbFtpDir->text();
    s.ftps = ui_->ckFTPS->isChecked();
    const QString interval = ui_->tbAutoRefreshInterval->text();
    if (!interval.isEmpty()) {
        const qint64 n = ValWhole(interval);
        s.ftpAutoRefreshInterval = n < 0 ? 0 : int(qMin<qint64>(n, 32767));
    }
    s.displayMode = ui_->opDisplayMode_3->isChecked() ? 3 : ui_->opDisplayMode_2->isChecked() ? 2 : 1;
    // The upload queue takes the new site at once.
    controller_.applyUploadSettings();
}

void AnnounceOptionsDialog::updateAll()
{
    applyOptions();
    controller_.updateAllClasses([this](const QString &text) { ui_->status->setText(text); });
}

} // namespace vm::announceapp

#include "moc_dlgoptions.cpp"
