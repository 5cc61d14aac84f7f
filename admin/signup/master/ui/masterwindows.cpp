#include "masterwindows.h"

#include "ui_dlgcarinput.h"
#include "ui_frmmasterentry.h"
#include "ui_frmmfgsel.h"
#include "ui_frmmreg.h"
#include "ui_frmnamesel.h"
#include "ui_frmnumsel.h"

#include "core/messages.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vm::entrymaster {

namespace {

constexpr Qt::WindowFlags kNoCloseBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

Answer askYesNoCancelBox(QWidget *parent, const QString &text, const QString &title)
{
    const auto b = QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
}

// A printable character typed into a box (empty for keys that type nothing).
QChar typedChar(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QChar();
    const QString text = static_cast<QKeyEvent *>(event)->text();
    return text.size() == 1 && text.at(0).unicode() >= 32 ? text.at(0) : QChar();
}

// The finders' two display-mode buttons set the tree's mode 1 or 2.
void connectDisplayModes(QObject *owner, QRadioButton *modeOne, QRadioButton *modeTwo, const FinderHost &host)
{
    QObject::connect(modeOne, &QRadioButton::clicked, owner, [&host] {
        if (host.setDisplayMode)
            host.setDisplayMode(1);
    });
    QObject::connect(modeTwo, &QRadioButton::clicked, owner, [&host] {
        if (host.setDisplayMode)
            host.setDisplayMode(2);
    });
}

} // namespace

// ---- Master driver editor ----------------------------------------------------------------------------

FrmMasterEntry::FrmMasterEntry(MasterEntryEditor &editor, QWidget *parent)
    : QDialog(parent, kNoCloseBox), ui_(new Ui::FrmMasterEntry), editor_(editor)
{
    ui_->setupUi(this);
    ask_ = [this](const QString &text, const QString &title) { return askYesNoCancelBox(this, text, title); };
    askName_ = [this](const QString &prompt) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, windowTitle(), prompt, QLineEdit::Normal, QString(), &ok);
        return ok ? name : QString();
    };
    ui_->txtNumber->installEventFilter(this);
    fillControls();
    for (QLineEdit *box : findChildren<QLineEdit *>())
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!drawing_)
                editor_.markChanged();
        });
    connect(ui_->chkKasMember, &QCheckBox::clicked, this, [this] { editor_.markChanged(); });
    for (int kind = 0; kind < kMakerKinds; ++kind) {
        auto *box = findChild<QComboBox *>(QLatin1String(kMakerBoxes[kind]));
        connect(box, &QComboBox::activated, this, [this, kind](int index) { makerChosen(kind, index); });
    }
    connect(ui_->tabMode, &QTabWidget::currentChanged, this, [this](int tab) {
        if (drawing_)
            return;
        editor_.chooseTab(tab);
        drawPage();
    });
    connect(ui_->cmdNext, &QPushButton::clicked, this, [this] {
        editor_.next();
        drawPage();
    });
    connect(ui_->cmdSaveReturn, &QPushButton::clicked, this, [this] {
        readControls();
        if (editor_.saveAndReturn())
            accept();
        else
            drawPage();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] {
        readControls();
        if (editor_.cancel(ask_))
            accept();
        else
            drawPage();
    });
    setFixedSize(sizeHint());
}

FrmMasterEntry::~FrmMasterEntry() { delete ui_; }

void FrmMasterEntry::reject() {}

void FrmMasterEntry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    editor_.activate();
    drawPage();
}

bool FrmMasterEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->txtNumber) {
        const QChar c = typedChar(event);
        if (!c.isNull() && !CarNumberKeyAllowed(c))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmMasterEntry::fillControls()
{
    drawing_ = true;
    const MasterEntryForm &f = editor_.form();
    ui_->txtClass->setText(f.classDes);
    ui_->txtInxClass->setText(f.indexClass);
    ui_->txtNumber->setText(f.number);
    ui_->txtName->setText(f.name);
    ui_->txtLName->setText(f.lastName);
    ui_->txtAddress->setText(f.address);
    ui_->txtCity->setText(f.city);
    ui_->txtState->setText(f.state);
    ui_->txtZip->setText(f.zip);
    ui_->txtPhoneHome->setText(f.homePhone);
    ui_->txtPhoneWork->setText(f.workPhone);
    ui_->txtEmail->setText(f.email);
    ui_->txtYear->setText(f.carYear);
    ui_->txtMake->setText(f.carMake);
    ui_->txtModel->setText(f.carModel);
    ui_->txtColor->setText(f.carColor);
    ui_->txtSponsor->setText(f.sponsor);
    ui_->txtOwner->setText(f.carOwner);
    ui_->txtTireSize->setText(f.tireSize);
    ui_->txtTireDiam->setText(f.tireDiameter);
    ui_->txtDivision->setText(f.division);
    ui_->txtRegion->setText(f.region);
    ui_->txtZOVANo->setText(f.memberId);
    ui_->txtWorkStr->clear();
    ui_->chkKasMember->setChecked(f.kasMember != 0);
    ui_->txtKasExpDate->setText(f.kasExpDate);
    for (int kind = 0; kind < kMakerKinds; ++kind)
        fillMakerBox(kind);
    drawing_ = false;
}

void FrmMasterEntry::readControls()
{
    MasterEntryForm &f = editor_.form();
    f.classDes = ui_->txtClass->text();
    f.indexClass = ui_->txtInxClass->text();
    f.number = ui_->txtNumber->text();
    f.name = ui_->txtName->text();
    f.lastName = ui_->txtLName->text();
    f.address = ui_->txtAddress->text();
    f.city = ui_->txtCity->text();
    f.state = ui_->txtState->text();
    f.zip = ui_->txtZip->text();
    f.homePhone = ui_->txtPhoneHome->text();
    f.workPhone = ui_->txtPhoneWork->text();
    f.email = ui_->txtEmail->text();
    f.carYear = ui_->txtYear->text();
    f.carMake = ui_->txtMake->text();
    f.carModel = ui_->txtModel->text();
    f.carColor = ui_->txtColor->text();
    f.sponsor = ui_->txtSponsor->text();
    f.carOwner = ui_->txtOwner->text();
    f.tireSize = ui_->txtTireSize->text();
    f.tireDiameter = ui_->txtTireDiam->text();
    f.division = ui_->txtDivision->text();
    f.region = ui_->txtRegion->text();
    f.memberId = ui_->txtZOVANo->text();
    f.kasMember = ui_->chkKasMember->isChecked() ? 1 : 0;
    f.kasExpDate = ui_->txtKasExpDate->text();
}

void FrmMasterEntry::fillMakerBox(int kind)
{
    auto *box = findChild<QComboBox *>(QLatin1String(kMakerBoxes[kind]));
    const bool was = drawing_;
    drawing_ = true;
    box->clear();
    for (const MakerItem &item : editor_.makerItems(kind))
        box->addItem(item.text, item.code);
    box->setCurrentIndex(editor_.makerPosition(kind));
    drawing_ = was;
}

void FrmMasterEntry::makerChosen(int kind, int index)
{
    auto *box = findChild<QComboBox *>(QLatin1String(kMakerBoxes[kind]));
    if (box->itemText(index) == QLatin1String("Add...")) {
        editor_.addMaker(kind, askName_);
        fillMakerBox(kind);
        return;
    }
    editor_.chooseMaker(kind, box->itemData(index).toInt());
}

void FrmMasterEntry::drawPage()
{
    drawing_ = true;
    ui_->tabMode->setCurrentIndex(editor_.page());
    for (int p = 0; p < 4; ++p) {
        QWidget *frame = findChild<QWidget *>(QStringLiteral("fraInfo_%1").arg(p));
        frame->setEnabled(p == editor_.page());
    }
    drawing_ = false;
    if (QWidget *w = findChild<QWidget *>(editor_.focusField()))
        w->setFocus();
}

// ---- Registration from the master database ---------------------------------------------------------

FrmMReg::FrmMReg(DbConnection &master, const ClassTable &classes, ManufacturerLists &makers,
                 MasterRegistrationDesk::Hooks hooks, QWidget *parent)
    : QDialog(parent, kNoCloseBox), ui_(new Ui::FrmMReg)
{
    ui_->setupUi(this);
    if (!hooks.showEditor)
        hooks.showEditor = [this](MasterEntryEditor &editor) {
            FrmMasterEntry window(editor, this);
            window.exec();
        };
    desk_ = std::make_unique<MasterRegistrationDesk>(master, classes, makers, std::move(hooks));
    connect(ui_->txtValue, &QLineEdit::textChanged, this, [this](const QString &text) {
        desk_->setText(text);
        ui_->cmdSearch->setEnabled(desk_->searchEnabled());
    });
    connect(ui_->cmdSearch, &QPushButton::clicked, this, [this] {
        desk_->setByLastName(ui_->optCriteria_0->isChecked());
        desk_->search();
        drawResults();
    });
    connect(ui_->lstResults, &QListWidget::itemClicked, this, [this] {
        desk_->clickLine(ui_->lstResults->currentRow());
        drawButtons();
    });
    connect(ui_->lstResults, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            desk_->clickLine(row);
            drawButtons();
        }
    });
    auto command = [this](bool (MasterRegistrationDesk::*run)()) {
        desk_->setByLastName(ui_->optCriteria_0->isChecked());
        (desk_.get()->*run)();
        if (desk_->selectedLine() < 0)
            drawResults();
    };
    connect(ui_->cmdRegister, &QPushButton::clicked, this, [command] { command(&MasterRegistrationDesk::registerSelected); });
    connect(ui_->cmdEditMaster, &QPushButton::clicked, this, [command] { command(&MasterRegistrationDesk::editSelected); });
    connect(ui_->cmdDelete, &QPushButton::clicked, this, [command] { command(&MasterRegistrationDesk::deleteSelected); });
    connect(ui_->cmdDone, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(sizeHint().expandedTo(QSize(640, 420)));
}

FrmMReg::~FrmMReg() { delete ui_; }

void FrmMReg::reject() {}

void FrmMReg::drawResults()
{
    QListWidget *list = ui_->lstResults;
    const QSignalBlocker block(list);
    list->clear();
    // At most 100 result lines and the closing line: the list never holds
    // more than the search read.
    for (const MasterResultLine &line : desk_->results()) {
        auto *item = new QListWidgetItem(line.text, list);
        item->setData(Qt::UserRole, line.itemValue);
    }
    list->setCurrentRow(-1);
    drawButtons();
}

void FrmMReg::drawButtons()
{
    ui_->cmdRegister->setEnabled(desk_->registerEnabled());
    ui_->cmdEditMaster->setEnabled(desk_->editEnabled());
    ui_->cmdDelete->setEnabled(desk_->deleteEnabled());
}

// ---- Find Car/Class -----------------------------------------------------------------------------------

FrmNumSel::FrmNumSel(FinderHost host, QWidget *parent)
    : QDialog(parent, kNoCloseBox), ui_(new Ui::FrmNumSel), host_(host), finder_(std::move(host))
{
    ui_->setupUi(this);
    ui_->txtNumber->installEventFilter(this);
    ui_->txtClass->installEventFilter(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connectDisplayModes(this, ui_->optMode_0, ui_->optMode_1, host_);
}

FrmNumSel::~FrmNumSel() { delete ui_; }

void FrmNumSel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activate();
    if (parentWidget())
        CenterForm(this);
}

void FrmNumSel::activate()
{
    finder_.setNumber(ui_->txtNumber->text());
    finder_.setClass(ui_->txtClass->text());
    finder_.activate();
    ui_->txtNumber->setText(finder_.number());
    const int mode = host_.displayMode ? host_.displayMode() : 1;
    (mode == 1 ? ui_->optMode_0 : ui_->optMode_1)->setChecked(true);
    ui_->txtNumber->setFocus();
    ui_->txtNumber->selectAll();
}

void FrmNumSel::ok()
{
    finder_.setNumber(ui_->txtNumber->text());
    finder_.setClass(ui_->txtClass->text());
    finder_.lookUp();
    ui_->lblInfo->setText(finder_.info());
    if (finder_.openedWindow())
        activate(); // the window comes back after the entrant or time window
}

void FrmNumSel::reject()
{
    finder_.cancel();
    ui_->txtNumber->clear();
    ui_->txtClass->clear();
    QDialog::reject();
}

bool FrmNumSel::eventFilter(QObject *watched, QEvent *event)
{
    const QChar c = typedChar(event);
    if (!c.isNull() && watched == ui_->txtNumber && !CarClassFinder::numberKeyAllowed(c))
        return true;
    if (!c.isNull() && watched == ui_->txtClass && CarClassFinder::classKey(c) != c) {
        ui_->txtClass->insert(QString(CarClassFinder::classKey(c)));
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == ui_->txtNumber || watched == ui_->txtClass))
        static_cast<QLineEdit *>(watched)->selectAll();
    return QDialog::eventFilter(watched, event);
}

// ---- Enter Car/Class ----------------------------------------------------------------------------------

DlgCarInput::DlgCarInput(FinderHost host, QChar first, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(new Ui::DlgCarInput),
      entry_(std::move(host))
{
    ui_->setupUi(this);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    ui_->clEnter->setFont(font);
    ui_->clEnter->setBackgroundRole(QPalette::Window);
    entry_.start(first);
    ui_->clEnter->setText(entry_.entry());
    setFocusPolicy(Qt::StrongFocus);
}

DlgCarInput::~DlgCarInput() { delete ui_; }

void DlgCarInput::keyPressEvent(QKeyEvent *event)
{
    QChar c;
    switch (event->key()) {
    case Qt::Key_Escape: c = QChar(27); break;
    case Qt::Key_Backspace: c = QChar(8); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: c = QChar(13); break;
    default:
        if (event->text().size() == 1)
            c = event->text().at(0);
    }
    if (c.isNull())
        return;
    const CarKeyEntry::Outcome outcome = entry_.key(c);
    ui_->clEnter->setText(entry_.entry());
    if (outcome == CarKeyEntry::Outcome::Closed || outcome == CarKeyEntry::Outcome::Found)
        done(outcome == CarKeyEntry::Outcome::Found ? QDialog::Accepted : QDialog::Rejected);
}

void DlgCarInput::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// ---- Find Name ----------------------------------------------------------------------------------------

FrmNameSel::FrmNameSel(FinderHost host, QWidget *parent)
    : QDialog(parent, kNoCloseBox), ui_(new Ui::FrmNameSel), host_(host), finder_(std::move(host))
{
    ui_->setupUi(this);
    connect(ui_->cmdSearch, &QPushButton::clicked, this, [this] { search(); });
    connect(ui_->cmdDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->lstResults, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        finder_.open(ui_->lstResults->row(item));
    });
    connectDisplayModes(this, ui_->optMode_0, ui_->optMode_1, host_);
}

FrmNameSel::~FrmNameSel() { delete ui_; }

void FrmNameSel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const int mode = host_.displayMode ? host_.displayMode() : 1;
    (mode == 1 ? ui_->optMode_0 : ui_->optMode_1)->setChecked(true);
    if (parentWidget())
        CenterForm(this);
}

void FrmNameSel::search()
{
    finder_.setName(ui_->txtName->text());
    finder_.search();
    ui_->lstResults->clear();
    for (const NameMatch &m : finder_.lines())
        ui_->lstResults->addItem(m.text);
}

// ---- Maker kind picker ---------------------------------------------------------------------------------

FrmMfgSel::FrmMfgSel(QWidget *parent) : QDialog(parent, kNoCloseBox), ui_(new Ui::FrmMfgSel)
{
    ui_->setupUi(this);
    picker_.open();
    for (int i = 0; i < kMakerKindChoices; ++i) {
        auto *option = findChild<QRadioButton *>(QStringLiteral("optMfg_%1").arg(i));
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                picker_.choose(i);
        });
    }
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        picker_.accept();
        accept();
    });
    setFixedSize(sizeHint());
}

FrmMfgSel::~FrmMfgSel() { delete ui_; }

void FrmMfgSel::reject() {}

int AskManufacturerKind(QWidget *parent)
{
    FrmMfgSel window(parent);
    window.exec();
    return window.answer();
}

} // namespace vm::entrymaster

#include "moc_masterwindows.cpp"
