#include "frmtimer.h"
#include "ui_frmtimer.h"

namespace vm::timerapp {

FrmTimer::FrmTimer(tools::TimerSender sender, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::frmTimer>()), sender_(std::move(sender))
{
    ui_->setupUi(this);
    for (auto *option : {ui_->optTime, ui_->optTimerLine, ui_->optTwoCars})
        connect(option, &QRadioButton::toggled, this, &FrmTimer::showFields);
    connect(ui_->cmdSend, &QPushButton::clicked, this, &FrmTimer::send);
    connect(ui_->txtTime, &QLineEdit::returnPressed, this, &FrmTimer::send);
    showFields();
}

FrmTimer::~FrmTimer() = default;

void FrmTimer::showFields()
{
    const bool cars = ui_->optTwoCars->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui_->lblLeftCar), static_cast<QWidget *>(ui_->txtLeftCar),
                       static_cast<QWidget *>(ui_->lblRightCar), static_cast<QWidget *>(ui_->txtRightCar)})
        w->setVisible(cars);
    ui_->lblTime->setText(ui_->optTime->isChecked() ? QStringLiteral("Time") : QStringLiteral("Timer Line"));
}

void FrmTimer::send()
{
    tools::TimerEntry e;
    e.form = ui_->optTwoCars->isChecked()    ? tools::DropForm::TwoCars
             : ui_->optTimerLine->isChecked() ? tools::DropForm::TimerLine
                                              : tools::DropForm::Time;
    e.text = ui_->txtTime->text();
    e.leftCar = ui_->txtLeftCar->text();
    e.rightCar = ui_->txtRightCar->text();
    e.side = ui_->txtSide->text().trimmed();
    const tools::TimerSendResult r = sender_.send(e);
    ui_->lblStatus->setText(r.status);
    if (r.sent) {
        ui_->txtTime->clear();
        ui_->txtTime->setFocus();
    }
}

} // namespace vm::timerapp

#include "moc_frmtimer.cpp"
