// The check-in desk window.
#include "dlgregistrationcheckin.h"
#include "ui_dlgregistrationcheckin.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QWheelEvent>
#include <cmath>

namespace vm::checkin {

namespace {

// The tick of a checked-in row (ckMark(0)) and the blank mark (ckMark(1)).
QPixmap markPixmap(bool ticked)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::white);
    if (ticked) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 3)}));
    }
    return pm;
}

// Draws the desk's check-in mark as column 0's picture.
class MarkModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == ColMark)
            return index.data(CheckInGridModel::CheckedInRole).toBool() ? ticked_ : blank_;
        return QIdentityProxyModel::data(index, role);
    }

private:
    QPixmap ticked_ = markPixmap(true);
    QPixmap blank_ = markPixmap(false);
};

// Column widths as fractions of the grid's width.
const double kColumnFractions[kGridColumns] = {0.0348, 0.0613, 0.0729, 0.0729, 0.12, 0.11,
                                               0.106,  0.0547, 0.09,   0.16,   0.106};

} // namespace

DlgRegistrationCheckin::DlgRegistrationCheckin(CheckInDesk &desk, DeskWindowHooks hooks, QWidget *parent)
    : QDialog(parent), desk_(desk), hooks_(std::move(hooks)), ui_(new Ui::dlgRegistrationCheckin)
{
    ui_->setupUi(this);
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    ui_->tbBarCodeFont->hide();
    auto *marks = new MarkModel(this);
    marks->setSourceModel(desk_.model());
    ui_->gridRegistration->setModel(marks);
    ui_->gridRegistration->verticalHeader()->hide();
    ui_->gridRegistration->verticalHeader()->setMinimumSectionSize(18);
    ui_->gridRegistration->verticalHeader()->setDefaultSectionSize(18);

    // The scanner port's label, the printers and the label options.
    ui_->lbPort->setText(hooks_.portLabel ? hooks_.portLabel() : QStringLiteral("No Scanner"));
    ui_->lbPort->installEventFilter(this);
    ui_->cmdNew->setVisible(!desk_.context().readOnly);
    settingsToWindow();
    fillPrinters();

    // Find box, buttons and options.
    ui_->tbFind->setText(desk_.findText());
    ui_->tbFind->installEventFilter(this);
    connect(ui_->tbFind, &QLineEdit::textEdited, this, [this](const QString &t) { desk_.setFindText(t); });
    connect(&desk_, &CheckInDesk::findTextChanged, this, [this](const QString &t) {
        if (ui_->tbFind->text() != t)
            ui_->tbFind->setText(t);
    });
    connect(&desk_, &CheckInDesk::focusFind, this, [this] {
        if (isVisible() && isActiveWindow())
            ui_->tbFind->setFocus();
    });
    connect(&desk_, &CheckInDesk::focusGrid, this, [this] {
        if (isVisible() && isActiveWindow())
            ui_->gridRegistration->setFocus();
    });
    connect(&desk_, &CheckInDesk::currentRowChanged, this, &DlgRegistrationCheckin::ShowGridRow);
    connect(ui_->cmdFind, &QPushButton::clicked, this, [this] {
        desk_.setFindText(ui_->tbFind->text());
        desk_.dlgRegistrationFindClick();
    });
    connect(ui_->cmdRefreshCurrent, &QPushButton::clicked, this, [this] { desk_.refreshCurrent(); });
    connect(ui_->cmdNew, &QPushButton::clicked, this, [this] { desk_.newEntry(); });
    connect(ui_->cmdRefresh, &QPushButton::clicked, this, [this] { desk_.refreshList(); });
    connect(ui_->cmdClose, &QPushButton::clicked, this, &DlgRegistrationCheckin::cmdCloseClick);
    connect(ui_->cmdPrintBarcode, &QPushButton::clicked, this, [this] { desk_.printCurrentLabel(); });
    connect(ui_->ckAutoPrintBarCode, &QCheckBox::toggled, this, [this](bool on) { desk_.settings().autoPrint = on; });
    connect(ui_->ckPrintMemberNumber, &QCheckBox::toggled, this, [this](bool on) { desk_.settings().label.printNumber = on; });
    connect(ui_->ckBarCodePrintName, &QCheckBox::toggled, this, [this](bool on) { desk_.settings().label.printName = on; });
    connect(ui_->ckBarCodeOneLine, &QCheckBox::toggled, this, [this](bool on) { desk_.settings().label.oneLine = on; });
    connect(ui_->tbBarCodeFontSize, &QLineEdit::textChanged, this, [this](const QString &t) { desk_.settings().label.fontSize = t; });
    connect(ui_->cbPrinters, &QComboBox::activated, this, [this] { desk_.settings().printer = ui_->cbPrinters->currentText(); });

    // The grid: the current row, double-click and the released button.
    connect(ui_->gridRegistration->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) { desk_.setCurrentRow(now.isValid() ? now.row() : -1); });
    connect(ui_->gridRegistration, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { desk_.doubleClick(i.row()); });
    ui_->gridRegistration->viewport()->installEventFilter(this);
    ui_->gridRegistration->horizontalHeader()->viewport()->installEventFilter(this);

    // Keys: Space checks the current row in or out (a blank typed in the
    // find box stays a blank there); Ctrl+B prints the current row's label.
    auto *space = new QAction(QStringLiteral("Check In/Out"), this);
    space->setObjectName(QStringLiteral("actCheckInOut"));
    space->setShortcut(QKeySequence(Qt::Key_Space));
    connect(space, &QAction::triggered, this, [this] {
        if (!ui_->tbFind->hasFocus())
            desk_.space();
    });
    addAction(space);
    auto *label = new QAction(QStringLiteral("Print Barcode"), this);
    label->setObjectName(QStringLiteral("actPrintBarcode"));
    label->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_2))});
    connect(label, &QAction::triggered, this, [this] { desk_.printCurrentLabel(); });
    addAction(label);

    ShowGridRow(desk_.currentRow(), false);
    if (parentWidget()) // centred over the main window
        move(parentWidget()->geometry().center() - rect().center());
}

DlgRegistrationCheckin::~DlgRegistrationCheckin()
{
    delete ui_;
}

void DlgRegistrationCheckin::settingsToWindow()
{
    const DeskSettings s = desk_.settings();
    ui_->ckAutoPrintBarCode->setChecked(s.autoPrint);
    ui_->tbBarCodeFont->setText(s.label.font);
    ui_->tbBarCodeFontSize->setText(s.label.fontSize);
    ui_->ckBarCodePrintName->setChecked(s.label.printName);
    ui_->ckPrintMemberNumber->setChecked(s.label.printNumber);
    ui_->ckBarCodeOneLine->setChecked(s.label.oneLine);
}

void DlgRegistrationCheckin::fillPrinters()
{
    const QStringList names = hooks_.printers ? hooks_.printers() : QPrinterInfo::availablePrinterNames();
    const QString current = hooks_.currentPrinter ? hooks_.currentPrinter() : QPrinterInfo::defaultPrinterName();
    ui_->cbPrinters->clear();
    ui_->cbPrinters->addItems(names);
    const QString saved = desk_.settings().printer;
    int at = saved.isEmpty() ? -1 : int(names.indexOf(saved));
    if (at < 0) // no saved printer, or it is no longer installed
        at = int(names.indexOf(current));
    ui_->cbPrinters->setCurrentIndex(at);
    desk_.settings().printer = at >= 0 ? names.at(at) : QString();
}

void DlgRegistrationCheckin::ShowGridRow(int row, bool scroll)
{
    QTableView *grid = ui_->gridRegistration;
    if (row < 0 || row >= grid->model()->rowCount()) {
        grid->clearSelection();
        return;
    }
    const QModelIndex at = grid->model()->index(row, 0);
    grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (scroll)
        grid->scrollTo(at, QAbstractItemView::PositionAtTop);
}

bool DlgRegistrationCheckin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->tbFind) {
        if (event->type() == QEvent::FocusIn)
            desk_.setFindFocus(true);
        else if (event->type() == QEvent::FocusOut)
            desk_.setFindFocus(false);
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
                 && desk_.spaceInFindBox())
            return true; // the row a find just selected was checked in or out
    } else if (watched == ui_->lbPort && event->type() == QEvent::MouseButtonDblClick) {
        if (hooks_.choosePort)
            hooks_.choosePort(ui_->lbPort);
        return true;
    } else if (watched == ui_->gridRegistration->viewport() && event->type() == QEvent::Wheel) {
        // One wheel step moves the top row by the desk's step; the current
        // row stays.
        QTableView *grid = ui_->gridRegistration;
        const int rotation = static_cast<QWheelEvent *>(event)->angleDelta().y();
        const int top = grid->rowAt(0) < 0 ? 0 : grid->rowAt(0);
        const int to = WheelTopRow(top, grid->model()->rowCount(), grid->height(),
                                   grid->horizontalHeader()->height(), rotation);
        if (grid->model()->rowCount() > 0)
            grid->scrollTo(grid->model()->index(to, 0), QAbstractItemView::PositionAtTop);
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease
               && (watched == ui_->gridRegistration->viewport()
                   || watched == ui_->gridRegistration->horizontalHeader()->viewport())) {
        const auto *m = static_cast<QMouseEvent *>(event);
        QTableView *grid = ui_->gridRegistration;
        const bool header = watched != grid->viewport();
        const int column = grid->columnAt(int(m->position().x()));
        const bool overRow = header || grid->rowAt(int(m->position().y())) >= 0;
        desk_.mouseUp(column, m->button() == Qt::LeftButton, overRow);
    }
    return QDialog::eventFilter(watched, event);
}

void DlgRegistrationCheckin::resizeEvent(QResizeEvent *event)
{
    // The form's layouts place the controls (the grid takes what the two
    // rows of buttons and options leave); the grid's columns keep their
    // shares of its width.
    QDialog::resizeEvent(event);
    QTableView *grid = ui_->gridRegistration;
    const int gridWidth = grid->width();
    for (int c = 0; c < kGridColumns; ++c)
        grid->setColumnWidth(c, int(std::lround(gridWidth * kColumnFractions[c])));
}

void DlgRegistrationCheckin::cmdCloseClick()
{
    if (hooks_.closedWithPortLabel)
        hooks_.closedWithPortLabel(ui_->lbPort->text());
    desk_.settings().label.fontSize = ui_->tbBarCodeFontSize->text();
    desk_.close();
    closing_ = true;
    close();
}

void DlgRegistrationCheckin::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    Q_EMIT deskClosed();
}

} // namespace vm::checkin

#include "moc_dlgregistrationcheckin.cpp"
