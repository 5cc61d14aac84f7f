#include "dlgoptions.h"

#include "ui_dlgoptions.h"

#include "core/messages.h"

#include <QButtonGroup>

namespace vm::twolane {

namespace {

QButtonGroup *Group(QObject *owner, std::initializer_list<QAbstractButton *> buttons)
{
    auto *g = new QButtonGroup(owner);
    int id = 0;
    for (QAbstractButton *b : buttons)
        g->addButton(b, id++);
    return g;
}

void Select(QButtonGroup *g, int id)
{
    if (QAbstractButton *b = g->button(id))
        b->setChecked(true);
}

} // namespace

DlgOptions::DlgOptions(KasSettings &settings, Hooks hooks, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DlgOptions>()), settings_(settings), hooks_(std::move(hooks))
{
    ui_->setupUi(this);
    timerType_ = Group(this, {ui_->opTimerType_0, ui_->opTimerType_1, ui_->opTimerType_2, ui_->opTimerType_3});
    chalCone_ = Group(this, {ui_->opChalCone_0, ui_->opChalCone_1});
    treeType_ = Group(this, {ui_->opTreeType_0, ui_->opTreeType_1});
    ddiPort_ = Group(this, {ui_->opDDIPort_0, ui_->opDDIPort_1, ui_->opDDIPort_2, ui_->opDDIPort_3});

    // Controls the dialog never shows; they keep their settings.
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui_->lbBarCodePort, ui_->cbBarCodePort_0, ui_->cbBarCodePort_1, ui_->ckPostTimeSlip,
             ui_->ckBarcodeDropZeroRT, ui_->ckChalAnnounce, ui_->ckVmKasDBUpdate, ui_->ckButtonStartsTree,
             ui_->lbDDIPort, ui_->opDDIPort_0, ui_->opDDIPort_1, ui_->opDDIPort_2, ui_->opDDIPort_3})
        hidden->setVisible(false);

    showForm(OptionsFromSettings(settings_));
    connect(timerType_, &QButtonGroup::idClicked, this, &DlgOptions::timerTypeChosen);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgOptions::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cmdSendTextToDisplayLeft, &QPushButton::clicked, this, [this] {
        if (hooks_.sendToDisplay)
            hooks_.sendToDisplay(0, ui_->tbOutToDisplay->text());
    });
    connect(ui_->cmdSendTextToDisplayRight, &QPushButton::clicked, this, [this] {
        if (hooks_.sendToDisplay)
            hooks_.sendToDisplay(1, ui_->tbOutToDisplay->text());
    });
    connect(ui_->cmdTestTree, &QPushButton::clicked, this, [this] {
        if (hooks_.testTree)
            hooks_.testTree();
    });
}

DlgOptions::~DlgOptions() = default;

void DlgOptions::showForm(const OptionsForm &f)
{
    Select(treeType_, f.treeType);
    Select(timerType_, f.timerType);
    timerTypeChosen(f.timerType);
    Select(ddiPort_, f.ddiPort);
    Select(chalCone_, f.chalCone);
    ui_->cbTimerPort_0->setCurrentText(f.timerPort[0]);
    ui_->cbTimerPort_1->setCurrentText(f.timerPort[1]);
    ui_->tbMaxRuns->setText(f.maxRuns);
    ui_->cbBarCodePort_0->setCurrentText(f.barCodePort[0]);
    ui_->cbBarCodePort_1->setCurrentText(f.barCodePort[1]);
    ui_->cbDisplayPort_0->setCurrentText(f.displayPort[0]);
    ui_->cbDisplayPort_1->setCurrentText(f.displayPort[1]);
    ui_->ckDisplayReverse->setChecked(f.displayReverse);
    ui_->lbDisplayPrefix->setText(f.displayPrefix);
    ui_->lbDisplayPostfix->setText(f.displayPostfix);
    ui_->lbDisplayTerminator->setText(f.displayTerminator);
    ui_->tbStartSeq->setText(f.startSeq);
    ui_->ckPrintTimeSlip->setChecked(f.printTimeSlip);
    ui_->ckCarNumToolTips->setChecked(f.carNumToolTips);
    ui_->ckPostTimeSlip->setChecked(f.postTimeSlip);
    ui_->ckShowChalDiff->setChecked(f.showChalDiff);
    ui_->ckButtonStartsTree->setChecked(f.buttonStartsTree);
    ui_->ckVmKasDBUpdate->setChecked(f.vmKasDBUpdate);
    ui_->ckBarcodeDropZeroRT->setChecked(f.barcodeDropZeroRT);
    ui_->ckChalAnnounce->setChecked(f.chalAnnounce);
    ui_->ckTreePgUpPgDnCmd->setChecked(f.treePgUpPgDnCmd);
    ui_->tbMinRunTime->setText(f.minRunTime);
    ui_->tbChalLadderSpacing->setText(f.chalLadderSpacing);
    ui_->tbRAByeRunRT->setText(f.raCodes[0]);
    ui_->tbRASubZeroRT->setText(f.raCodes[1]);
    ui_->tbRAWaitTooLongRT->setText(f.raCodes[2]);
    ui_->tbRAByeRunET->setText(f.raCodes[3]);
    ui_->tbRASubZeroET->setText(f.raCodes[4]);
    ui_->tbRAWaitTooLongET->setText(f.raCodes[5]);
    // FarmTek has no tree of its own.
    const bool tree = f.timerType != int(KasTimerType::FarmTek);
    ui_->lbTreeType->setVisible(tree);
    ui_->opTreeType_0->setVisible(tree);
    ui_->opTreeType_1->setVisible(tree);
    ui_->lbStartSeq->setVisible(tree);
    ui_->tbStartSeq->setVisible(tree);
}

void DlgOptions::timerTypeChosen(int type)
{
    const OptionsLayout l = LayoutForTimerType(type);
    ui_->cmdTestTree->setVisible(l.testTree);
    ui_->frameRATree->setVisible(l.raFrame);
    ui_->cbTimerPort_1->setVisible(l.timerPort2);
}

OptionsForm DlgOptions::form() const
{
    OptionsForm f;
    f.timerType = timerType_->checkedId();
    f.timerPort = {ui_->cbTimerPort_0->currentText(), ui_->cbTimerPort_1->currentText()};
    f.raCodes = {ui_->tbRAByeRunRT->text(), ui_->tbRASubZeroRT->text(), ui_->tbRAWaitTooLongRT->text(),
                 ui_->tbRAByeRunET->text(), ui_->tbRASubZeroET->text(), ui_->tbRAWaitTooLongET->text()};
    f.startSeq = ui_->tbStartSeq->text();
    f.chalCone = chalCone_->checkedId();
    f.treeType = treeType_->checkedId();
    f.barCodePort = {ui_->cbBarCodePort_0->currentText(), ui_->cbBarCodePort_1->currentText()};
    f.postTimeSlip = ui_->ckPostTimeSlip->isChecked();
    f.carNumToolTips = ui_->ckCarNumToolTips->isChecked();
    f.barcodeDropZeroRT = ui_->ckBarcodeDropZeroRT->isChecked();
    f.printTimeSlip = ui_->ckPrintTimeSlip->isChecked();
    f.treePgUpPgDnCmd = ui_->ckTreePgUpPgDnCmd->isChecked();
    f.maxRuns = ui_->tbMaxRuns->text();
    f.minRunTime = ui_->tbMinRunTime->text();
    f.chalLadderSpacing = ui_->tbChalLadderSpacing->text();
    f.displayPrefix = ui_->lbDisplayPrefix->text();
    f.displayPostfix = ui_->lbDisplayPostfix->text();
    f.displayTerminator = ui_->lbDisplayTerminator->text();
    f.displayReverse = ui_->ckDisplayReverse->isChecked();
    f.displayPort = {ui_->cbDisplayPort_0->currentText(), ui_->cbDisplayPort_1->currentText()};
    f.showChalDiff = ui_->ckShowChalDiff->isChecked();
    f.chalAnnounce = ui_->ckChalAnnounce->isChecked();
    f.vmKasDBUpdate = ui_->ckVmKasDBUpdate->isChecked();
    f.buttonStartsTree = ui_->ckButtonStartsTree->isChecked();
    f.ddiPort = ddiPort_->checkedId();
    return f;
}

void DlgOptions::ok()
{
    if (const std::optional<QString> error = ApplyOptions(form(), settings_)) {
        showMessage(*error, MessageIcon::Warning);
        return;
    }
    accept();
}

} // namespace vm::twolane

#include "moc_dlgoptions.cpp"
