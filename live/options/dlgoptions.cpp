#include "dlgoptions.h"
#include "ui_dlgoptions.h"

#include "liveoptions.h"
#include "sitecommands.h"
#include "transport.h"

#include "core/messages.h"
#include "core/profile.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace vm::live {

namespace {

// Twips at the usual 96 dots an inch.
int pixels(int twips)
{
    return twips / 15;
}

} // namespace

LiveOptionsDialog::LiveOptionsDialog(LiveOptionsContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::dlgOptions>()), ctx_(std::move(context))
{
    ui_->setupUi(this);
    const OptionsForm f = LoadOptionsForm(ctx_.settings, ctx_.twoLaneFamily);

    // Hidden in normal use.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui_->ckFormatSmallBrowser, ui_->ckRemoteCmds, ui_->frRera, ui_->ckLiveChal, ui_->ckPDFChalResults,
             ui_->ckShowChalTimes, ui_->frUploadMethod, ui_->ckShowUploadTask, ui_->ckLiveTeam, ui_->ckFTPOn,
             ui_->frCSSString, ui_->tbSavCSSString, ui_->pnlRight, ui_->pnlAnnounce})
        w->setVisible(false);
    ui_->frKastrel->setVisible(f.showKastrel);
    ui_->ckRT60->setVisible(f.showKastrel);
    ui_->ckNoHeader->setVisible(f.showNoHeader);
    ui_->lblJsonExt->setVisible(f.showJsonExt);
    ui_->tbJsonExt->setVisible(f.showJsonExt);
    ui_->ckReraUpload->setChecked(false);
    ui_->tbReraHeatUploadMinutes->setText(QStringLiteral("0"));

    ui_->ckFTPOn->setChecked(f.ckFTPOn);
    ui_->tbSite->setText(f.tbSite);
    ui_->tbUser->setText(f.tbUser);
    ui_->tbPasswd->setText(f.tbPasswd);
    ui_->tbFtpDir->setText(f.tbFtpDir);
    ui_->tbAutoRefreshInterval->setText(f.tbAutoRefreshInterval);
    ui_->tbRunsPerRow->setText(f.tbRunsPerRow);
    ui_->tbNonClassDir->setText(f.tbNonClassDir);
    ui_->tbJsonExt->setText(f.tbJsonExt);
    ui_->ckW3Css->setChecked(f.ckW3Css);
    ui_->ckCSSLocal->setChecked(f.ckCSSLocal);
    ui_->ckBoldOnlyReg->setChecked(f.ckBoldOnlyReg);
    ui_->ckFTPEmptyClass->setChecked(f.ckFTPEmptyClass);
    ui_->ckLiveZdx->setChecked(f.ckLiveZdx);
    ui_->ckLiveRaw->setChecked(f.ckLiveRaw);
    ui_->ckShowSponsor->setChecked(f.ckShowSponsor);
    ui_->ckNoHeader->setChecked(f.ckNoHeader);
    ui_->ckLiveTeam->setChecked(f.ckLiveTeam);
    ui_->ckLiveCurHeat->setChecked(f.ckLiveCurHeat);
    ui_->ckLiveChal->setChecked(f.ckLiveChal);
    ui_->ckRunTickerBorder->setChecked(f.ckRunTickerBorder);
    ui_->ckFormatSmallBrowser->setChecked(f.ckFormatSmallBrowser);
    ui_->ckRT60->setChecked(f.ckRT60);
    ui_->ckRemoteCmds->setChecked(f.ckRemoteCmds);
    ui_->ckSuppressErrors->setChecked(f.ckSuppressErrors);
    ui_->ckPDFChalResults->setChecked(f.ckPDFChalResults);
    ui_->ckShowChalTimes->setChecked(f.ckShowChalTimes);
    ui_->ckUnzdxIndexDiff->setChecked(f.ckUnzdxIndexDiff);
    (f.opUploadMethod == 1 ? ui_->opUploadMethod_1 : ui_->opUploadMethod_0)->setChecked(true);
    ui_->ckUploadUsingSSL->setChecked(f.ckUploadUsingSSL);
    ui_->ckUploadUsingSFTP->setChecked(f.ckUploadUsingSFTP);
    ui_->ckUseProcessedCol->setChecked(f.ckUseProcessedCol);
    ui_->ckShowUploadTask->setChecked(f.ckShowUploadTask);
    ui_->tbCourseColors->setPlainText(f.tbCourseColors);
    ui_->tbCSSString->setPlainText(f.tbCSSString);
    ui_->tbSavCSSString->setPlainText(f.tbCSSString);
    if (ctx_.onLineColour.isValid()) {
        QPalette p = ui_->shOnLine->palette();
        p.setColor(QPalette::Window, ctx_.onLineColour);
        ui_->shOnLine->setPalette(p);
    }
    resize(pixels(6225), pixels(8160));

    connect(ui_->cmdOK, &QPushButton::clicked, this, &LiveOptionsDialog::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->ckUploadUsingSSL, &QCheckBox::clicked, this, [this] {
        if (ui_->opUploadMethod_0->isChecked()) {
            showMessage(QStringLiteral("Only cURL supports SSL"));
            ui_->opUploadMethod_1->setChecked(true);
        }
    });
    connect(ui_->ckReraUpload, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ui_->ckReraWatch->setChecked(false);
    });
    connect(ui_->ckReraWatch, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ui_->ckReraUpload->setChecked(false);
    });
    connect(ui_->tbRunsPerRow, &QLineEdit::textChanged, this, [this](const QString &text) {
        const bool shown = JsonExtShown(text);
        ui_->lblJsonExt->setVisible(shown);
        ui_->tbJsonExt->setVisible(shown);
    });
    connect(ui_->cmdShowCSSString, &QPushButton::clicked, this, [this] {
        ui_->tbSavCSSString->setPlainText(ui_->tbCSSString->toPlainText());
        ui_->frCSSString->setVisible(true);
    });
    connect(ui_->cmdCSSOK, &QPushButton::clicked, this, [this] {
        ui_->tbSavCSSString->setPlainText(ui_->tbCSSString->toPlainText());
        ui_->frCSSString->setVisible(false);
    });
    connect(ui_->cmdCSSCancel, &QPushButton::clicked, this, [this] {
        ui_->tbCSSString->setPlainText(ui_->tbSavCSSString->toPlainText());
        ui_->frCSSString->setVisible(false);
    });
    connect(ui_->cmdRefreshAnn, &QPushButton::clicked, this, &LiveOptionsDialog::refreshAnnounce);
    connect(ui_->lbAnnounce, &QListWidget::itemDoubleClicked, this, &LiveOptionsDialog::clearPicked);
    connect(ui_->cmdClearAnnounce, &QPushButton::clicked, this, &LiveOptionsDialog::clearAnnounce);
    connect(ui_->cmdTestConnection, &QPushButton::clicked, this, [this] {
        // The site as the window shows it, saved or not.
        if (!ctx_.site)
            return;
        LivePublishSettings shown = *ctx_.settings;
        ApplyOptionsForm(form(), &shown);
        ctx_.site->TestConnection(ui_->opUploadMethod_1->isChecked(), shown);
    });
    connect(ui_->cmdUpdateAll, &QPushButton::clicked, this, [this] {
        saveOptions();
        if (ctx_.site)
            ctx_.site->UpdateAllClasses(ui_->opUploadMethod_1->isChecked());
    });
    connect(ui_->cmdResetWebSite, &QPushButton::clicked, this, [this] {
        if (ctx_.site)
            ctx_.site->ResetWebSite(ui_->opUploadMethod_1->isChecked(), ctx_.settings->liveCurrentHeat);
    });
    ui_->picLogo->installEventFilter(this);
    ui_->status->installEventFilter(this);
    ui_->lbWatchDir->installEventFilter(this);
}

LiveOptionsDialog::~LiveOptionsDialog() = default;

OptionsForm LiveOptionsDialog::form() const
{
    OptionsForm f;
    f.ckFTPOn = ui_->ckFTPOn->isChecked();
    f.tbSite = ui_->tbSite->text();
    f.tbUser = ui_->tbUser->text();
    f.tbPasswd = ui_->tbPasswd->text();
    f.tbFtpDir = ui_->tbFtpDir->text();
    f.tbNonClassDir = ui_->tbNonClassDir->text();
    f.tbAutoRefreshInterval = ui_->tbAutoRefreshInterval->text();
    f.tbRunsPerRow = ui_->tbRunsPerRow->text();
    f.tbJsonExt = ui_->tbJsonExt->text();
    f.ckBoldOnlyReg = ui_->ckBoldOnlyReg->isChecked();
    f.ckLiveZdx = ui_->ckLiveZdx->isChecked();
    f.ckLiveRaw = ui_->ckLiveRaw->isChecked();
    f.ckLiveCurHeat = ui_->ckLiveCurHeat->isChecked();
    f.ckUnzdxIndexDiff = ui_->ckUnzdxIndexDiff->isChecked();
    f.ckCSSLocal = ui_->ckCSSLocal->isChecked();
    f.ckShowSponsor = ui_->ckShowSponsor->isChecked();
    f.ckNoHeader = ui_->ckNoHeader->isChecked();
    f.ckLiveTeam = ui_->ckLiveTeam->isChecked();
    f.ckShowUploadTask = ui_->ckShowUploadTask->isChecked();
    f.ckRT60 = ui_->ckRT60->isChecked();
    f.ckLiveChal = ui_->ckLiveChal->isChecked();
    f.ckPDFChalResults = ui_->ckPDFChalResults->isChecked();
    f.ckShowChalTimes = ui_->ckShowChalTimes->isChecked();
    f.opUploadMethod = ui_->opUploadMethod_0->isChecked() ? 0 : ui_->opUploadMethod_1->isChecked() ? 1 : -1;
    f.ckUploadUsingSSL = ui_->ckUploadUsingSSL->isChecked();
    f.ckUploadUsingSFTP = ui_->ckUploadUsingSFTP->isChecked();
    f.ckW3Css = ui_->ckW3Css->isChecked();
    f.ckFormatSmallBrowser = ui_->ckFormatSmallBrowser->isChecked();
    f.ckRemoteCmds = ui_->ckRemoteCmds->isChecked();
    f.ckSuppressErrors = ui_->ckSuppressErrors->isChecked();
    f.ckRunTickerBorder = ui_->ckRunTickerBorder->isChecked();
    f.ckFTPEmptyClass = ui_->ckFTPEmptyClass->isChecked();
    // The box's lines as typed, each ended by CR LF as the file keeps them.
    f.tbCourseColors = ui_->tbCourseColors->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.tbCSSString = ui_->tbCSSString->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    f.ckUseProcessedCol = ui_->ckUseProcessedCol->isChecked();
    return f;
}

void LiveOptionsDialog::saveOptions()
{
    if (ctx_.stopReraTimer)
        ctx_.stopReraTimer();
    ApplyOptionsForm(form(), ctx_.settings);
    if (ctx_.profile)
        SaveLiveSettings(*ctx_.settings, *ctx_.profile);
    if (ctx_.transport)
        ctx_.transport->applySettings(*ctx_.settings);
}

void LiveOptionsDialog::ok()
{
    const QString refusal = ValidateOptionsForm(form());
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        ui_->tbRunsPerRow->setFocus();
        return;
    }
    saveOptions();
    accept();
}

void LiveOptionsDialog::refreshAnnounce()
{
    ui_->lbAnnounce->clear();
    if (!ctx_.conn)
        return;
    QStringList lines;
    QString error;
    if (!PendingUpdates(*ctx_.conn, ctx_.markingMode).lines(&lines, &error)) {
        showMessage(QStringLiteral("Error reading the pending updates: ") + error);
        return;
    }
    ui_->lbAnnounce->addItems(lines);
}

void LiveOptionsDialog::clearPicked()
{
    QListWidgetItem *item = ui_->lbAnnounce->currentItem();
    if (!item || !ctx_.conn)
        return;
    bool empty = false;
    QString error;
    const bool ok = PendingUpdates(*ctx_.conn, ctx_.markingMode).clearPicked(item->text(), &empty, &error);
    if (empty)
        showMessage(QStringLiteral("0"));
    if (!ok && !error.isEmpty())
        showMessage(QStringLiteral("Error clearing the pending update: ") + error);
}

void LiveOptionsDialog::clearAnnounce()
{
    if (askYesNo(QStringLiteral("Clear all pending Live Update records?")) == Answer::Yes && ctx_.conn) {
        QString error;
        if (!PendingUpdates(*ctx_.conn, ctx_.markingMode).clearAll(&error))
            showMessage(QStringLiteral("Error clearing the pending updates: ") + error);
    }
    showMessage(QStringLiteral("Done"));
}

void LiveOptionsDialog::widenTo(int twips)
{
    resize(std::max(width(), pixels(twips)), height());
}

bool LiveOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->picLogo && event->type() == QEvent::MouseButtonPress) {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::RightButton) {
            if (e->modifiers() == Qt::ShiftModifier) {
                ui_->pnlRight->setVisible(true);
                ui_->pnlAnnounce->setVisible(true);
                widenTo(11325);
            } else {
                ui_->frUploadMethod->setVisible(true);
            }
        }
    } else if (watched == ui_->status && event->type() == QEvent::MouseButtonRelease) {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::RightButton && e->modifiers() == Qt::ShiftModifier) {
            ui_->pnlRight->setVisible(true);
            widenTo(9105);
        }
    } else if (watched == ui_->lbWatchDir && event->type() == QEvent::MouseButtonDblClick) {
        ui_->lbWatchDir->setText(ctx_.watchFolderCaption);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vm::live

#include "moc_dlgoptions.cpp"
