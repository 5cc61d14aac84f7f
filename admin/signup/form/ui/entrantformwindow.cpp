// The entrant form and entry defaults windows.
#include "entrantformwindow.h"

#include "ui_frmentry.h"
#include "ui_frmheat.h"

#include "core/datafolder.h"
#include "core/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace vm::entrantform {

namespace {

QString text(const QLineEdit *e) { return e->text(); }

void put(QLineEdit *e, const QString &t)
{
    if (e->text() != t)
        e->setText(t);
}

} // namespace

// ---- frmEntry -----------------------------------------------------------------------------------------

FrmEntry::FrmEntry(EntrantFormController &controller, QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmEntry), c_(controller)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    EntrantFormHooks &h = c_.hooks();
    if (!h.askSaveChanges)
        h.askSaveChanges = [this](const QString &question) {
            const auto b = QMessageBox::question(this, QStringLiteral("Attention"), question,
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
        };
    if (!h.inputBox)
        h.inputBox = [this](const QString &prompt) {
            bool ok = false;
            const QString t = QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Normal, QString(), &ok);
            return ok ? t : QString();
        };
    // Lists that never change while the window is open.
    ui_->cmbPayMeth->addItems(EntrantFormController::payMethods());
    ui_->cmbPayMeth->setCurrentIndex(-1);
    ui_->cbWorkDays->addItems(c_.workDayItems());
    ui_->txtNumber->installEventFilter(this);
    connectControls();
}

FrmEntry::~FrmEntry() { delete ui_; }

void FrmEntry::connectControls()
{
    Ui::frmEntry &u = *ui_;
    // Typing and ticking mark the entrant changed (not the car number, the
    // class lists or the work controls).
    for (QLineEdit *e : {u.txtAddress, u.txtAuth, u.txtCity, u.txtColor, u.txtComments, u.txtDivision, u.txtEmail,
                         u.txtLName, u.txtMake, u.txtModel, u.txtName, u.txtOtherDrNbr, u.txtOwner, u.txtPayAmt,
                         u.txtPayExp, u.txtPayInfo, u.txtPhoneHome, u.txtPhoneWork, u.txtPoints, u.txtKasExpDate,
                         u.txtRegion, u.txtZOVANo, u.txtIDNo, u.txtSponsor, u.txtState, u.txtTireDiam, u.txtTireSize,
                         u.txtWorkStr, u.txtYear, u.txtZip})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!drawing_)
                c_.markChanged();
        });
    for (QCheckBox *b : {u.chkClinic, u.chkBonusChal, u.chkDSQ, u.chkKasMember, u.chkRookie, u.chkSkipChallenge,
                         u.ckMedical})
        connect(b, &QCheckBox::clicked, this, [this] { c_.markChanged(); });
    connect(u.cmbPayMeth, &QComboBox::currentIndexChanged, this, [this] {
        if (!drawing_)
            c_.markChanged();
    });
    const QComboBox *makers[] = {u.cmbManTires, u.cmbManCar,    u.cmbManShocks, u.cmbManOil,
                                 u.cmbManOther1, u.cmbManOther2, u.cmbManOther3};
    for (int kind = 0; kind < kMakerKinds; ++kind)
        connect(makers[kind], &QComboBox::activated, this, [this, kind](int index) {
            run([this, kind, index] {
                c_.chooseMaker(kind, index);
                c_.markChanged();
            });
        });
    connect(u.txtNumber, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (drawing_)
            return;
        c_.numberChanged(t);
        drawNumberColour();
    });
    connect(u.cmbClasses, &QComboBox::activated, this, [this](int i) { run([this, i] { c_.chooseClass(i); }); });
    connect(u.cmbInxClasses, &QComboBox::activated, this,
            [this](int i) { run([this, i] { c_.chooseIndexClass(i); }); });
    connect(u.tabMode, &QTabWidget::currentChanged, this, [this](int i) {
        if (!drawing_)
            run([this, i] { c_.showPage(i); });
    });
    connect(u.cmdNext, &QPushButton::clicked, this, [this] { run([this] { c_.nextTab(); }); });
    connect(u.cmdConfig, &QPushButton::clicked, this, [this] { run([this] { c_.config(); }); });
    connect(u.cmdWorkAutoAssign, &QPushButton::clicked, this, [this] { run([this] { c_.workAutoAssign(); }); });
    connect(u.cmdMissingWorkAssign, &QPushButton::clicked, this,
            [this] { run([this] { c_.writeBlankList(DataFolder::path()); }); });
    connect(u.cmdSaveReturn, &QPushButton::clicked, this, [this] {
        collect();
        leave(c_.saveReturn());
    });
    connect(u.cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(u.cmdSaveContinue, &QPushButton::clicked, this, [this] { run([this] { c_.saveContinue(); }); });
    connect(u.cmdForward, &QPushButton::clicked, this, [this] {
        collect();
        leave(c_.moveNext());
    });
    connect(u.cmdReverse, &QPushButton::clicked, this, [this] {
        collect();
        leave(c_.movePrevious());
    });
    connect(u.cmdSaveRestApi, &QPushButton::clicked, this, [this] {
        if (push_)
            push_();
    });
    connect(u.cmdPrintEntrants, &QPushButton::clicked, this, [this] { run([this] { c_.print(0); }); });
    connect(u.cmdPrintResults, &QPushButton::clicked, this, [this] { run([this] { c_.print(1); }); });
}

void FrmEntry::run(const std::function<void()> &action)
{
    collect();
    action();
    draw();
}

void FrmEntry::leave(EntrantFormController::Leave how)
{
    if (how == EntrantFormController::Leave::Close)
        done(c_.lastSaved() ? QDialog::Accepted : QDialog::Rejected);
    else
        draw();
}

void FrmEntry::reject()
{
    collect();
    leave(c_.cancel());
}

void FrmEntry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        c_.activate();
        draw();
    }
}

bool FrmEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->txtNumber && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.size() != 1 || key->key() == Qt::Key_Backspace || typed.at(0).unicode() < 32)
            return false; // editing keys, Enter and Esc are the box's and the window's
        const QChar put = c_.filterNumberKey(typed.at(0));
        if (put.isNull())
            return true;
        if (put != typed.at(0)) {
            ui_->txtNumber->insert(QString(put));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmEntry::collect()
{
    Ui::frmEntry &u = *ui_;
    EntrantForm &f = c_.form();
    f.number = text(u.txtNumber);
    f.name = text(u.txtName);
    f.lastName = text(u.txtLName);
    f.address = text(u.txtAddress);
    f.city = text(u.txtCity);
    f.state = text(u.txtState);
    f.zip = text(u.txtZip);
    f.homePhone = text(u.txtPhoneHome);
    f.workPhone = text(u.txtPhoneWork);
    f.email = text(u.txtEmail);
    f.carYear = text(u.txtYear);
    f.carMake = text(u.txtMake);
    f.carModel = text(u.txtModel);
    f.carColor = text(u.txtColor);
    f.sponsor = text(u.txtSponsor);
    f.otherDriverNumber = text(u.txtOtherDrNbr);
    f.carOwner = text(u.txtOwner);
    f.payMethod = u.cmbPayMeth->currentIndex();
    f.payInfo = text(u.txtPayInfo);
    f.payExp = text(u.txtPayExp);
    f.payAmount = text(u.txtPayAmt);
    f.payAuth = text(u.txtAuth);
    f.comments = text(u.txtComments);
    f.tireSize = text(u.txtTireSize);
    f.tireDiameter = text(u.txtTireDiam);
    f.division = text(u.txtDivision);
    f.region = text(u.txtRegion);
    f.memberId = text(u.txtZOVANo);
    f.kasMember = u.chkKasMember->isChecked() ? 1 : 0;
    f.kasExpDate = text(u.txtKasExpDate);
    f.idNumber = text(u.txtIDNo);
    f.workStr = text(u.txtWorkStr);
    f.position = u.cbPosition->currentText();
    f.workDaysText = u.cbWorkDays->currentIndex() >= 0 ? u.cbWorkDays->currentText() : QString();
    f.heats = text(u.tbHeats);
    f.points = text(u.txtPoints);
    f.rookie = u.chkRookie->isChecked() ? 1 : 0;
    f.dsq = u.chkDSQ->isChecked() ? 1 : 0;
    f.skipChallenge = u.chkSkipChallenge->isChecked() ? 1 : 0;
    f.medical = u.ckMedical->isChecked() ? 1 : 0;
    f.clinic = u.chkClinic->isChecked() ? 1 : 0;
    f.bonusChallenge = u.chkBonusChal->isChecked() ? 1 : 0;
}

void FrmEntry::drawNumberColour()
{
    QString colour;
    switch (c_.numberColour()) {
    case NumberColour::Green: colour = QStringLiteral("#00ff00"); break;
    case NumberColour::Red: colour = QStringLiteral("#ff0000"); break;
    default: colour = QStringLiteral("#ffffff"); break;
    }
    ui_->txtNumber->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colour));
    ui_->txtNumber->setProperty("numberColour", int(c_.numberColour()));
}

// The class lists (filled again when the classes changed) and the choices.
void FrmEntry::drawClassLists()
{
    Ui::frmEntry &u = *ui_;
    if (u.cmbClasses->count() != c_.classItems().size()) {
        u.cmbClasses->clear();
        u.cmbClasses->addItems(c_.classItems());
        u.cmbInxClasses->clear();
        u.cmbInxClasses->addItems(c_.indexClassItems());
    }
    u.cmbClasses->setCurrentIndex(c_.classIndex());
    u.cmbInxClasses->setCurrentIndex(c_.indexClassIndex());
    u.cmbInxClasses->setVisible(c_.indexClassVisible());
    u.lblInxClasses->setVisible(c_.indexClassVisible());
}

// Maker lists: the names sorted, each item's data its code.
void FrmEntry::drawMakerLists()
{
    Ui::frmEntry &u = *ui_;
    const EntrantForm &f = c_.form();
    QComboBox *makers[] = {u.cmbManTires, u.cmbManCar, u.cmbManShocks, u.cmbManOil,
                           u.cmbManOther1, u.cmbManOther2, u.cmbManOther3};
    for (int kind = 0; kind < kMakerKinds; ++kind) {
        QComboBox *box = makers[kind];
        const QVector<MakerItem> &items = c_.makerItems()[size_t(kind)];
        bool same = box->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i)
            same = box->itemText(i) == items.at(i).text && box->itemData(i).toInt() == items.at(i).code;
        if (!same) {
            box->clear();
            for (const MakerItem &m : items)
                box->addItem(m.text, m.code);
        }
        box->setCurrentIndex(f.makers[size_t(kind)].position);
    }
}

// The entrant's fields.
void FrmEntry::drawFields()
{
    Ui::frmEntry &u = *ui_;
    const EntrantForm &f = c_.form();
    put(u.txtNumber, f.number);
    put(u.txtName, f.name);
    put(u.txtLName, f.lastName);
    put(u.txtAddress, f.address);
    put(u.txtCity, f.city);
    put(u.txtState, f.state);
    put(u.txtZip, f.zip);
    put(u.txtPhoneHome, f.homePhone);
    put(u.txtPhoneWork, f.workPhone);
    put(u.txtEmail, f.email);
    put(u.txtYear, f.carYear);
    put(u.txtMake, f.carMake);
    put(u.txtModel, f.carModel);
    put(u.txtColor, f.carColor);
    put(u.txtSponsor, f.sponsor);
    put(u.txtOtherDrNbr, f.otherDriverNumber);
    put(u.txtOwner, f.carOwner);
    u.cmbPayMeth->setCurrentIndex(f.payMethod >= 0 && f.payMethod <= 2 ? f.payMethod : -1);
    put(u.txtPayInfo, f.payInfo);
    put(u.txtPayExp, f.payExp);
    put(u.txtPayAmt, f.payAmount);
    put(u.txtAuth, f.payAuth);
    put(u.txtComments, f.comments);
    put(u.txtTireSize, f.tireSize);
    put(u.txtTireDiam, f.tireDiameter);
    put(u.txtDivision, f.division);
    put(u.txtRegion, f.region);
    put(u.txtZOVANo, f.memberId);
    u.chkKasMember->setChecked(f.kasMember != 0);
    put(u.txtKasExpDate, f.kasExpDate);
    put(u.txtIDNo, f.idNumber);
    put(u.txtWorkStr, f.workStr);
    put(u.tbHeats, f.heats);
    put(u.txtPoints, f.points);
    u.chkRookie->setChecked(f.rookie != 0);
    u.chkDSQ->setChecked(f.dsq != 0);
    u.chkSkipChallenge->setChecked(f.skipChallenge != 0);
    u.ckMedical->setChecked(f.medical != 0);
    u.chkClinic->setChecked(f.clinic != 0);
    u.chkBonusChal->setChecked(f.bonusChallenge != 0);
}

// Work controls: the position list (with the entrant's own position shown
// as typed), the days by their text.
void FrmEntry::drawWorkControls()
{
    Ui::frmEntry &u = *ui_;
    const EntrantForm &f = c_.form();
    const bool work = c_.workControls();
    u.txtWorkStr->setVisible(!work);
    u.cbPosition->setVisible(work);
    u.cbWorkDays->setVisible(work);
    u.tbHeats->setVisible(work);
    u.cmdWorkAutoAssign->setVisible(work);
    u.cmdMissingWorkAssign->setVisible(work);
    QStringList positions;
    for (int i = 0; i < u.cbPosition->count(); ++i)
        positions << u.cbPosition->itemText(i);
    if (positions != c_.positions()) {
        u.cbPosition->clear();
        u.cbPosition->addItems(c_.positions());
    }
    u.cbPosition->setEditText(f.position);
    u.cbWorkDays->setCurrentIndex(u.cbWorkDays->findText(f.workDaysText));
}

// Controls shown by mode, event and options.
void FrmEntry::drawModeControls()
{
    Ui::frmEntry &u = *ui_;
    u.ckMedical->setVisible(c_.medicalVisible());
    u.chkSkipChallenge->setVisible(c_.skipChallengeVisible());
    u.chkRookie->setText(c_.rookieCaption());
    u.cmdSaveContinue->setVisible(c_.saveContinueVisible());
    u.fraMove->setVisible(c_.moveVisible());
    u.cmdSaveRestApi->setVisible(c_.pushVisible());
    u.cmdReverse->setEnabled(c_.prevEnabled());
    u.cmdForward->setEnabled(c_.nextEnabled());
    u.cmdSaveReturn->setDefault(c_.saveIsDefault());
    u.cmdSaveReturn->setAutoDefault(c_.saveIsDefault());
}

void FrmEntry::draw()
{
    drawing_ = true;
    Ui::frmEntry &u = *ui_;
    setWindowTitle(c_.caption());
    drawClassLists();
    drawMakerLists();
    drawFields();
    drawWorkControls();
    drawModeControls();

    // The page and the focus.
    u.tabMode->setCurrentIndex(c_.page());
    if (QWidget *w = findChild<QWidget *>(c_.focus()))
        w->setFocus();
    drawNumberColour();
    drawing_ = false;
}

// ---- frmHeat ------------------------------------------------------------------------------------------

FrmHeat::FrmHeat(const EntryDefaults &current, const QString &course1, const QString &course2, int eventStyle,
                 QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmHeat), result_(current)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    model_.activate(current, course1, course2, eventStyle);
    ui_->cmbCourse->addItems(model_.courses());
    draw();
    connect(ui_->optMode_0, &QRadioButton::clicked, this, [this] {
        model_.setDriverEntry(true);
        draw();
    });
    connect(ui_->optMode_1, &QRadioButton::clicked, this, [this] {
        model_.setDriverEntry(false);
        draw();
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        model_.setCourseIndex(ui_->cmbCourse->currentIndex());
        const QRadioButton *panels[] = {ui_->btnMode_0, ui_->btnMode_1, ui_->btnMode_2,
                                        ui_->btnMode_3, ui_->btnMode_4, ui_->btnMode_5};
        for (int i = 0; i < 6; ++i)
            if (panels[i]->isChecked()) {
                model_.setPanel(i);
                break;
            }
        result_ = model_.ok();
        accept();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

FrmHeat::~FrmHeat() { delete ui_; }

void FrmHeat::draw()
{
    ui_->cmbCourse->setCurrentIndex(model_.courseIndex());
    ui_->optMode_0->setChecked(model_.driverEntry());
    ui_->optMode_1->setChecked(!model_.driverEntry());
    QRadioButton *panels[] = {ui_->btnMode_0, ui_->btnMode_1, ui_->btnMode_2,
                              ui_->btnMode_3, ui_->btnMode_4, ui_->btnMode_5};
    panels[model_.panel()]->setChecked(true);
    ui_->fraCourse->setVisible(model_.courseFrameVisible());
    ui_->fraDrEntry->setVisible(model_.panelFrameVisible());
}

} // namespace vm::entrantform

#include "moc_entrantformwindow.cpp"
