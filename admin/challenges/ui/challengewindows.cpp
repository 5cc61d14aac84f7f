#include "challenges/ui/challengewindows.h"

#include "ui_dlgquickreg.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>

namespace vm::challenges {

DlgQuickReg::DlgQuickReg(DbConnection &target, std::function<void(const CopiedEntrant &)> shown, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgQuickReg), model_(target), shown_(std::move(shown))
{
    ui_->setupUi(this);
    // No close box: Cancel closes.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    pickFile = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Timer File (*.TMR)"));
    };
    const QStringList names = QuickRegGroupNames();
    for (int i = 0; i < names.size(); ++i)
        ui_->cbChalType->addItem(names.at(i), i + 1);
    ui_->cbChalType->setCurrentIndex(0);
    ui_->fgCarList->setModel(&model_.list());
    ui_->fgCarList->verticalHeader()->hide();
    ui_->fgCarList->setColumnWidth(0, 74);
    ui_->fgCarList->setColumnWidth(1, 189);
    ui_->fgCarList->setColumnWidth(2, 259);
    ui_->fgCarList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui_->fgCarList->installEventFilter(this);

    connect(ui_->cmdFilePick, &QPushButton::clicked, this, [this] {
        const QString path = pickFile ? pickFile(this) : QString();
        if (path.isEmpty())
            return;
        model_.pickSource(path);
        ui_->tbUseEvent->setText(path);
        draw();
        ui_->fgCarList->setFocus();
    });
    connect(ui_->cbChalType, &QComboBox::currentIndexChanged, this,
            [this] { model_.setChosenGroup(ui_->cbChalType->currentData().toInt()); });
    connect(ui_->fgCarList, &QTableView::clicked, this, [this](const QModelIndex &i) {
        model_.setCurrentRow(i.row());
        selectCurrent();
    });
    connect(ui_->cmdLoadCAM, &QPushButton::clicked, this, [this] {
        model_.loadTopCam();
        draw();
        ui_->fgCarList->setFocus();
    });
    connect(ui_->cmdLoadTop3Heat, &QPushButton::clicked, this, [this] {
        model_.loadTopHeat();
        draw();
        ui_->fgCarList->setFocus();
    });
    connect(ui_->cmdRemove, &QPushButton::clicked, this, [this] {
        model_.removeCurrent();
        draw();
        ui_->fgCarList->setFocus();
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        model_.copyListed(shown_);
        accept();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    draw();
}

DlgQuickReg::~DlgQuickReg()
{
    delete ui_;
}

void DlgQuickReg::draw()
{
    const bool on = model_.buttonsEnabled();
    for (QPushButton *b : {ui_->cmdOK, ui_->cmdRemove, ui_->cmdLoadCAM, ui_->cmdLoadTop3Heat})
        b->setEnabled(on);
    ui_->tbCar->setText(model_.entry());
    ui_->tbCar->setVisible(model_.entryVisible());
    selectCurrent();
}

void DlgQuickReg::selectCurrent()
{
    const int row = model_.currentRow();
    if (row < 0 || row >= model_.list().rowCount()) {
        ui_->fgCarList->clearSelection();
        return;
    }
    ui_->fgCarList->selectRow(row);
    ui_->fgCarList->scrollTo(model_.list().index(row, 0));
}

// The window takes every key before its controls: the typed car entry.
bool DlgQuickReg::typed(QKeyEvent *event)
{
    if (!model_.hasSource())
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        model_.eraseLast();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        model_.enterEntry();
        break;
    case Qt::Key_Escape:
        model_.escapeEntry();
        break;
    default: {
        const QString text = event->text();
        if (text.size() != 1 || text.at(0).unicode() < 33 || text.at(0).unicode() > 127)
            return false;
        model_.typeText(text);
    }
    }
    draw();
    return true;
}

bool DlgQuickReg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->fgCarList && event->type() == QEvent::KeyPress && typed(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DlgQuickReg::keyPressEvent(QKeyEvent *event)
{
    if (typed(event))
        return;
    // Escape without a source does not close the window: Cancel does.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace vm::challenges
