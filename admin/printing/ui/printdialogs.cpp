#include "printdialogs.h"

#include "ui_frmprchal.h"
#include "ui_frmprent.h"
#include "ui_frmprintframe.h"
#include "ui_frmprres.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QLabel>

namespace vm::printing {

namespace {

// Up and Down of a heat's up-down (a pair of arrow buttons named after it).
template <typename Window>
void connectUpDown(Window *window, QWidget *updn, Heat heat)
{
    auto *up = updn->findChild<QToolButton *>(updn->objectName() + QStringLiteral("_Up"));
    auto *down = updn->findChild<QToolButton *>(updn->objectName() + QStringLiteral("_Down"));
    QObject::connect(up, &QToolButton::clicked, window, [window, heat] { window->heatPressed(heat, true); });
    QObject::connect(down, &QToolButton::clicked, window, [window, heat] { window->heatPressed(heat, false); });
}

} // namespace

// ---- Results -------------------------------------------------------------------------------------

FrmPrRes::FrmPrRes(PrintSettings &settings, PrintHost host, ResultsPdf resultsPdf, QWidget *parent, QDate today)
    : FrmPrintFrame(settings, std::move(host), parent), opt_(new Ui::FrmPrResOptions), resultsPdf_(std::move(resultsPdf))
{
    setObjectName(QStringLiteral("frmPrRes"));
    setWindowTitle(QStringLiteral("Print Results Report"));
    setEscapePressesCancel(false);
    auto *w = new QWidget(this);
    opt_->setupUi(w);
    addOptions(w);
    opt_->tbKasDisplayAuditDate->setText(today.toString(QStringLiteral("MM-dd-yyyy")));
    connectUpDown(this, opt_->updnRunHeat, Heat::Run);
    connectUpDown(this, opt_->UpDownWorkHeat, Heat::Work);
    connect(opt_->cmdSelect, &QPushButton::clicked, this, [this] {
        if (host_.driverSelection)
            host_.driverSelection();
        opt_->lblDrCriteria->setText(this->settings().driverCriteria);
    });
    connect(opt_->cmdPDFPrint, &QPushButton::clicked, this, [this] {
        if (!resultsPdf_)
            return;
        resultsPdf_([this](const QString &text) {
            opt_->status->setText(text);
            opt_->status->repaint();
        });
        // The last class's "Computing" is over once the file is made.
        opt_->status->clear();
    });
}

FrmPrRes::~FrmPrRes() = default;

void FrmPrRes::ownActivate()
{
    opt_->lblDrCriteria->setText(settings().driverCriteria);
    const int family = host_.family ? host_.family() : 0;
    const QString typeName = host_.eventTypeName ? host_.eventTypeName() : QString();
    opt_->frameBrenmark->setVisible(family == 5 && typeName != QLatin1String("Castovar Challenge"));
}

void FrmPrRes::reportChosen()
{
    if ((host_.family ? host_.family() : 0) != 1)
        return;
    opt_->frKasDisplayAudit->setVisible(frame().cmbReport->currentText() == QLatin1String("Kas Display Audit"));
}

void FrmPrRes::heatPressed(Heat heat, bool up)
{
    const HeatLabels labels = PressHeat(heatLabels(), heat, up, false);
    opt_->lblRunHeat->setText(labels.run);
    opt_->lblWorkHeat->setText(labels.work);
    QCoreApplication::processEvents();
}

HeatLabels FrmPrRes::heatLabels() const
{
    return {opt_->lblRunHeat->text(), opt_->lblWorkHeat->text()};
}

void FrmPrRes::preparePrint(reports::PrintRequest &request)
{
    request.fromResultsWindow = true;
    request.resultsForImpound = opt_->ckResultsForImpound->isChecked();
    request.displayAuditDate = opt_->tbKasDisplayAuditDate->text();
    request.displayAuditCars = opt_->tbKasDisplayAuditCars->text();
    const int family = host_.family ? host_.family() : 0;
    if (family == 5 && !opt_->tbBrenmarkKnockoutRound->text().isEmpty())
        settings().knockoutRound = opt_->tbBrenmarkKnockoutRound->text();
}

void FrmPrRes::prepareEnvironment(reports::ReportEnvironment &env)
{
    AttachResultsTables(env);
}

void FrmPrRes::afterPrint()
{
    FrmPrintFrame::afterPrint();
    emit unloaded();
}

// ---- Entrants ------------------------------------------------------------------------------------

FrmPrEnt::FrmPrEnt(PrintSettings &settings, PrintHost host, QWidget *parent)
    : FrmPrintFrame(settings, std::move(host), parent), opt_(new Ui::FrmPrEntOptions)
{
    setObjectName(QStringLiteral("frmPrEnt"));
    setWindowTitle(EntrantLoadCaption(settings.classScope, settings.currentClassDes));
    auto *w = new QWidget(this);
    opt_->setupUi(w);
    addOptions(w);
    opt_->cmbOrder->addItem(QStringLiteral("Class/Car"));
    opt_->cmbOrder->addItem(QStringLiteral("Last Name"));
    opt_->cmbOrder->setCurrentIndex(0);
    connectUpDown(this, opt_->updnRunHeat, Heat::Run);
    connectUpDown(this, opt_->updnWorkHeat, Heat::Work);
    connect(opt_->cmdSelect, &QPushButton::clicked, this, [this] {
        if (host_.driverSelection)
            host_.driverSelection();
        opt_->lblDrCriteria->setText(this->settings().driverCriteria);
    });
}

FrmPrEnt::~FrmPrEnt() = default;

void FrmPrEnt::ownActivate()
{
    opt_->lblDrCriteria->setText(settings().driverCriteria);
}

void FrmPrEnt::heatPressed(Heat heat, bool up)
{
    const HeatLabels labels = PressHeat(heatLabels(), heat, up, true);
    opt_->lblRunHeat->setText(labels.run);
    opt_->lblWorkHeat->setText(labels.work);
    QCoreApplication::processEvents();
}

HeatLabels FrmPrEnt::heatLabels() const
{
    return {opt_->lblRunHeat->text(), opt_->lblWorkHeat->text()};
}

void FrmPrEnt::preparePrint(reports::PrintRequest &request)
{
    request.classOrder = opt_->cmbOrder->currentIndex() == 0;
}

// ---- Challenge -----------------------------------------------------------------------------------

FrmPrChal::FrmPrChal(PrintSettings &settings, PrintHost host, LadderBuild ladder, std::function<DbConnection *()> event,
                     QWidget *parent)
    : FrmPrintFrame(settings, std::move(host), parent), opt_(new Ui::FrmPrChalOptions), ladder_(std::move(ladder)),
      event_(std::move(event))
{
    setObjectName(QStringLiteral("frmPrChal"));
    setWindowTitle(QStringLiteral("Print Challenge Reports"));
    auto *w = new QWidget(this);
    opt_->setupUi(w);
    addOptions(w);
    opt_->tbMaxChalPosition->setText(QString::number(settings.maxChallengePosition));
    opt_->tbMinChalCarsPerClass->setText(QString::number(settings.minChallengeClassSize));
    if ((host_.family ? host_.family() : 0) == 1)
        opt_->frTourChallenge->hide();
    connect(opt_->cmdResetSkipChallengeFlag, &QPushButton::clicked, this, [this] { resetSkipChallengeClicked(); });
}

FrmPrChal::~FrmPrChal() = default;

ChallengeChoice FrmPrChal::choice() const
{
    ChallengeChoice c;
    const QRadioButton *groups[] = {opt_->optGroup_0, opt_->optGroup_1, opt_->optGroup_2, opt_->optGroup_3};
    const QRadioButton *counts[] = {opt_->optCount_0, opt_->optCount_1, opt_->optCount_2, opt_->optCount_3};
    for (int i = 0; i < 4; ++i) {
        if (groups[i]->isChecked())
            c.group = i;
        if (counts[i]->isChecked())
            c.count = i;
    }
    c.classPositionOverride = opt_->ckClassPositionOverRide->isChecked();
    c.tourChallenge = opt_->ckTourChallenge->isChecked();
    c.onlyInclude1st = opt_->ckOnlyInclude1st->isChecked();
    return c;
}

void FrmPrChal::takeOwnSettings()
{
    TakeChallengeLimits(opt_->tbMaxChalPosition->text(), opt_->tbMinChalCarsPerClass->text(), settings());
}

void FrmPrChal::preparePrint(reports::PrintRequest &request)
{
    ApplyChallengeChoice(choice(), settings(), request);
}

void FrmPrChal::prepareEnvironment(reports::ReportEnvironment &env)
{
    LadderOptions options = LadderOptionsOf(choice(), settings());
    // The last name of each qualifier while the ladder is seeded.
    QLabel *info = frame().lblPrInfo;
    options.progress = [info](const QString &lastName) {
        info->setText(lastName);
        info->repaint();
    };
    LadderBuild ladder = ladder_;
    env.buildChallengeLadder = [ladder, options](const reports::PrintRequest &) {
        return ladder ? ladder(options) : true;
    };
}

void FrmPrChal::resetSkipChallengeClicked()
{
    DbConnection *event = event_ ? event_() : nullptr;
    QString error;
    if (!event || !ResetSkipChallengeFlags(*event, &error)) {
        showMessage(QStringLiteral("Cannot reset the Skip Challenge Flag: ")
                    + (event ? error : QStringLiteral("no event is open")));
        return;
    }
    showMessage(QStringLiteral("All Driver RESET to be included in the Challenge"));
}

// ---- Special -------------------------------------------------------------------------------------

FrmPrSpc::FrmPrSpc(PrintSettings &settings, PrintHost host, QWidget *parent)
    : FrmPrintFrame(settings, std::move(host), parent)
{
    setObjectName(QStringLiteral("frmPrSpc"));
    setWindowTitle(QStringLiteral("Print Special Report"));
}

} // namespace vm::printing

#include "moc_printdialogs.cpp"
