#include "chalentrydialogs.h"

#include "core/messages.h"
#include "core/numformat.h"

#include "ui_dlgchaledit.h"
#include "ui_dlgchalmanual.h"

#include <QKeyEvent>

namespace vm {

namespace {

const QString kByeEntry = QStringLiteral("BYE");

} // namespace

DlgChalEdit::DlgChalEdit(const ChalEditValues &start, ChalEditHooks hooks, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DlgChalEdit>()), hooks_(std::move(hooks))
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui_->tbCarInput->setText(start.carText);
    ui_->tbDialIn->setText(start.dialIn);
    ui_->lbName->setText(start.name);
    ui_->lbCarDesc->setText(start.carDesc);
    ui_->tbSeed->setText(start.seed);
    // The opening name and car belong to the opening car.
    lookedUp_ = start.carText;
    // Letters are typed in capitals.
    connect(ui_->tbCarInput, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = ui_->tbCarInput->cursorPosition();
        ui_->tbCarInput->setText(text.toUpper());
        ui_->tbCarInput->setCursorPosition(at);
    });
    ui_->tbCarInput->installEventFilter(this);
    ui_->tbDialIn->installEventFilter(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgChalEdit::accept);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &DlgChalEdit::reject);
}

DlgChalEdit::~DlgChalEdit() = default;

void DlgChalEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui_->tbCarInput->setFocus();
    ui_->tbCarInput->selectAll();
}

bool DlgChalEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == ui_->tbCarInput && (enter || key == Qt::Key_Tab)) {
        lookUp();
        return true;
    }
    if (watched == ui_->tbDialIn && key == Qt::Key_Tab) {
        ui_->tbCarInput->selectAll();
        ui_->tbCarInput->setFocus();
        return true;
    }
    if (watched == ui_->tbDialIn && enter) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DlgChalEdit::lookUp()
{
    const QString text = ui_->tbCarInput->text();
    if (text.isEmpty())
        return;
    if (text.toUpper() == kByeEntry) {
        ui_->lbName->clear();
        ui_->lbCarDesc->clear();
        ui_->tbDialIn->clear();
        ui_->tbCarInput->selectAll();
        // On to the dial-in as for a car, where Enter takes the bye as OK does.
        ui_->tbDialIn->setFocus();
        return;
    }
    lookUpDriver();
    ui_->tbCarInput->selectAll();
    // A dial-in already typed is never replaced.
    if (ui_->tbDialIn->text().isEmpty() && hooks_.dialInOf) {
        if (const std::optional<double> d = hooks_.dialInOf(text))
            ui_->tbDialIn->setText(FormatNumber(*d, QStringLiteral("00.000")));
    }
    ui_->tbDialIn->selectAll();
    ui_->tbDialIn->setFocus();
}

void DlgChalEdit::lookUpDriver()
{
    const QString text = ui_->tbCarInput->text();
    QString name, car;
    if (hooks_.lookupCar)
        hooks_.lookupCar(text, &name, &car);
    ui_->lbName->setText(name);
    ui_->lbCarDesc->setText(car);
    lookedUp_ = text;
}

void DlgChalEdit::accept()
{
    const QString text = ui_->tbCarInput->text();
    // A car typed over another and confirmed without Enter or Tab: the name
    // and car shown are still the other car's, so the typed car is looked
    // up now and its own driver is what OK hands back.
    if (!text.isEmpty() && text.toUpper() != kByeEntry && text != lookedUp_)
        lookUpDriver();
    if (text.toUpper() == kByeEntry) {
        ui_->tbCarInput->setText(kByeEntry);
        ui_->lbName->setText(kByeEntry);
        ui_->tbDialIn->setText(QStringLiteral("0"));
    } else if (!text.isEmpty() && ui_->tbDialIn->text().trimmed().isEmpty()) {
        return; // a car needs its dial-in
    }
    bool ok = false;
    const int slot = ui_->tbSeed->text().trimmed().toInt(&ok);
    if (!ok || slot < 1 || slot > 71) {
        showMessage(QStringLiteral("The seed must be a ladder slot from 1 to 71."), MessageIcon::Warning);
        ui_->tbSeed->setFocus();
        ui_->tbSeed->selectAll();
        return;
    }
    slot_ = slot;
    QDialog::accept();
}

ChalEditValues DlgChalEdit::values() const
{
    return {ui_->tbCarInput->text().toUpper(), ui_->tbDialIn->text(), ui_->lbName->text(), ui_->lbCarDesc->text(),
            ui_->tbSeed->text()};
}

DlgChalManual::DlgChalManual(const std::array<ChalManualLane, 2> &lanes, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DlgChalManual>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QLabel *cars[] = {ui_->lbCar_0, ui_->lbCar_1}, *names[] = {ui_->lbName_0, ui_->lbName_1},
           *descs[] = {ui_->lbCarDesc_0, ui_->lbCarDesc_1};
    QLineEdit *dials[] = {ui_->tbDialIn_0, ui_->tbDialIn_1}, *times[] = {ui_->tbTime_0, ui_->tbTime_1},
              *rts[] = {ui_->tbRT_0, ui_->tbRT_1};
    for (int n = 0; n < 2; ++n) {
        const ChalManualLane &l = lanes[std::size_t(n)];
        if (l.car.isEmpty())
            continue;
        cars[n]->setText(l.car);
        names[n]->setText(l.name);
        descs[n]->setText(l.carDesc);
        dials[n]->setText(l.dialIn);
        times[n]->setText(l.time);
        rts[n]->setText(l.rt);
    }
    connect(ui_->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

DlgChalManual::~DlgChalManual() = default;

std::array<ChalManualLane, 2> DlgChalManual::lanes() const
{
    std::array<ChalManualLane, 2> out;
    out[0] = {ui_->lbCar_0->text(), ui_->lbName_0->text(), ui_->lbCarDesc_0->text(), ui_->tbDialIn_0->text(),
              ui_->tbTime_0->text(),  ui_->tbRT_0->text(),   ui_->tbCones_0->text()};
    out[1] = {ui_->lbCar_1->text(), ui_->lbName_1->text(), ui_->lbCarDesc_1->text(), ui_->tbDialIn_1->text(),
              ui_->tbTime_1->text(),  ui_->tbRT_1->text(),   ui_->tbCones_1->text()};
    return out;
}

int DlgChalManual::round() const
{
    return ui_->opPairing_1->isChecked() ? 2 : 1;
}

} // namespace vm

#include "moc_chalentrydialogs.cpp"
