// The registration desk's dialogs.
#include "registrationdialogs.h"

#include "memberchange.h"
#include "noshows.h"

#include "ui_dlgchangememberid.h"
#include "ui_dlgcontingency.h"
#include "ui_dlgmovenoshows.h"
#include "ui_frmdrsel.h"
#include "ui_frmdrswap.h"

#include "core/messages.h"
#include "db/classtable.h"
#include "widgets/windowhelpers.h"

#include <QAction>
#include <QGridLayout>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

namespace vm::registration {

// ---- dlgChangeMemberID ------------------------------------------------------------------------------

DlgChangeMemberId::DlgChangeMemberId(DbConnection &event, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgChangeMemberID), event_(event)
{
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    // Who the entry is reads in bold 9.75 points (a form file holds whole
    // points only).
    QFont info = ui_->lbDriverInfo->font();
    info.setPointSizeF(9.75);
    info.setBold(true);
    ui_->lbDriverInfo->setFont(info);
    connect(ui_->tbCarNo, &QLineEdit::returnPressed, ui_->tbClass, [this] { ui_->tbClass->setFocus(); });
    connect(ui_->tbClass, &QLineEdit::returnPressed, this, &DlgChangeMemberId::classEntered);
    // Tab out of the class box looks the entry up as Enter does.
    auto *tab = new QAction(ui_->tbClass);
    tab->setObjectName(QStringLiteral("actClassTab"));
    tab->setShortcut(QKeySequence(Qt::Key_Tab));
    tab->setShortcutContext(Qt::WidgetShortcut);
    ui_->tbClass->addAction(tab);
    connect(tab, &QAction::triggered, this, &DlgChangeMemberId::classEntered);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgChangeMemberId::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    CenterForm(this);
}

DlgChangeMemberId::~DlgChangeMemberId() = default;

void DlgChangeMemberId::classEntered()
{
    ui_->tbClass->setText(ui_->tbClass->text().toUpper());
    const std::optional<db::MemberEntry> e = FindMemberEntry(event_, ui_->tbClass->text(), ui_->tbCarNo->text());
    if (!e)
        return;
    ui_->lbDriverInfo->setText(DriverInfoText(*e));
    ui_->tbNewMemberID->setFocus();
}

void DlgChangeMemberId::ok()
{
    const MemberChangeResult r =
        ChangeMemberNumber(event_, ui_->tbCarNo->text(), ui_->tbClass->text(), ui_->tbNewMemberID->text());
    if (r.outcome == MemberChangeOutcome::Incomplete)
        return;
    if (!r.info.isEmpty())
        ui_->lbDriverInfo->setText(r.info);
    showMessage(r.message);
    if (r.outcome == MemberChangeOutcome::Changed) {
        emit memberChanged(ui_->tbClass->text(), ui_->tbCarNo->text());
        accept();
    }
}

// ---- DlgMoveNoShows ---------------------------------------------------------------------------------

DlgMoveNoShows::DlgMoveNoShows(DbConnection &event, const QString &checkInColumn, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgMoveNoShows), event_(event), column_(checkInColumn)
{
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    ui_->lbDriversToMove->hide();
    ui_->cbClassList->addItems(NoShowTargetClasses(event_));
    if (ui_->cbClassList->count() > 0)
        ui_->cbClassList->setCurrentIndex(0);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgMoveNoShows::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &DlgMoveNoShows::closeDialog);
    CenterForm(this);
}

DlgMoveNoShows::~DlgMoveNoShows() = default;

NoShowMode DlgMoveNoShows::mode() const
{
    if (ui_->opMoveFrom_0->isChecked())
        return NoShowMode::MoveNotCheckedIn;
    if (ui_->opMoveFrom_2->isChecked())
        return NoShowMode::RemoveNotCheckedIn;
    if (ui_->opMoveFrom_3->isChecked())
        return NoShowMode::RemoveNoRuns;
    return NoShowMode::MoveNoRuns;
}

void DlgMoveNoShows::ok()
{
    bool worked = false;
    ui_->lbDriversToMove->clear();
    const int state = RunNoShows(
        event_, column_, mode(), ui_->cbClassList->currentText(),
        [](const QString &q) { return askYesNo(q) == Answer::Yes; }, [](const QString &m) { showMessage(m); },
        [this, &worked](const QString &line) {
            worked = true;
            ui_->lbStatus->addItem(line);
            ui_->lbStatus->scrollToBottom();
            ui_->lbStatus->repaint();
        },
        [this](const QVector<NoShowItem> &items) {
            // The working list: one member number per entry to process.
            for (const NoShowItem &i : items)
                ui_->lbDriversToMove->addItem(i.memberId);
        },
        [](const QString &q) { return askOkCancel(q) == Answer::Ok; });
    if (state != 0)
        changeState_ = state;
    if (worked) {
        // Only Close remains, in OK's place.
        auto *grid = qobject_cast<QGridLayout *>(layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        const int at = grid ? grid->indexOf(ui_->cmdOK) : -1;
        ui_->cmdOK->hide();
        if (at >= 0) {
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            grid->removeWidget(ui_->cmdCancel);
            grid->addWidget(ui_->cmdCancel, row, column, rows, columns);
        }
    }
}

void DlgMoveNoShows::closeDialog()
{
    QDialog::accept();
    if (changeState_ != 0)
        emit closedWithChanges(changeState_);
}

// ---- frmDrSwap --------------------------------------------------------------------------------------

FrmDrSwap::FrmDrSwap(DbConnection &event, const ClassTable &classes, QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmDrSwap), model_(event, classes)
{
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    ui_->cmbClasses->addItems(model_.classes());
    draw();
    connect(ui_->cmbClasses, &QComboBox::currentTextChanged, this, [this](const QString &c) {
        model_.chooseClass(c);
        draw();
    });
    connect(ui_->lstDrivers, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.select(row);
        ui_->cmdSwap->setEnabled(model_.swapEnabled());
    });
    connect(ui_->cmdSwap, &QPushButton::clicked, this, [this] {
        ui_->cmdSwap->setEnabled(false);
        swapped_ = model_.swap() || swapped_;
        draw();
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    CenterForm(this);
}

FrmDrSwap::~FrmDrSwap() = default;

void FrmDrSwap::draw()
{
    const QSignalBlocker block(ui_->lstDrivers);
    ui_->lstDrivers->clear();
    for (const CoDriverLine &l : model_.lines())
        ui_->lstDrivers->addItem(l.text);
    ui_->lstDrivers->setCurrentRow(-1);
    ui_->cmdSwap->setEnabled(model_.swapEnabled());
}

// ---- dlgContingency ---------------------------------------------------------------------------------

namespace {

constexpr int kTickRole = Qt::UserRole + 1;

QIcon tickIcon(bool on)
{
    QPixmap p(16, 16);
    p.fill(Qt::white);
    if (on) {
        QPainter painter(&p);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(3, 8, 6, 12);
        painter.drawLine(6, 12, 13, 3);
    }
    return QIcon(p);
}

} // namespace

DlgContingency::DlgContingency(DbConnection &master, DbConnection &event, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgContingency), master_(master), event_(event)
{
    ui_->setupUi(this);
    ui_->gridCont->setColumnCount(kContingencyColumns);
    ui_->gridCont->setHorizontalHeaderLabels(ContingencyHeaders());
    ui_->gridCont->verticalHeader()->hide();
    load();
    connect(ui_->gridCont, &QTableWidget::cellClicked, this, &DlgContingency::clickCell);
    connect(ui_->cmdFind, &QPushButton::clicked, this, &DlgContingency::find);
    connect(ui_->tbFind, &QLineEdit::returnPressed, this, &DlgContingency::find);
    connect(ui_->cmdPrint, &QPushButton::clicked, this, &DlgContingency::printRequested);
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(967, 524);
}

DlgContingency::~DlgContingency() = default;

void DlgContingency::load()
{
    QString error;
    rows_.clear();
    if (!LoadContingencyRows(master_, event_, &rows_, &error))
        showMessage(QStringLiteral("Cannot read the contingency sign-ups: ") + error);
    QTableWidget *g = ui_->gridCont;
    g->setRowCount(rows_.size());
    for (int r = 0; r < rows_.size(); ++r) {
        const ContingencyRow &row = rows_[r];
        const QString texts[] = {row.name, row.lastName, row.memberId, row.address, row.city, row.state, row.zip};
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 2 || c == 3 || c == 6)
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
        for (int s = 0; s < 8; ++s) {
            auto *item = new QTableWidgetItem;
            g->setItem(r, kFirstSponsorColumn + s, item);
            if (row.ticks[s])
                setTick(r, kFirstSponsorColumn + s, true);
        }
    }
}

void DlgContingency::setTick(int row, int column, bool on)
{
    QTableWidgetItem *item = ui_->gridCont->item(row, column);
    if (!item)
        return;
    item->setData(kTickRole, on);
    item->setIcon(tickIcon(on));
}

bool DlgContingency::ticked(int row, int column) const
{
    const QTableWidgetItem *item = ui_->gridCont->item(row, column);
    return item && item->data(kTickRole).toBool();
}

void DlgContingency::clickCell(int row, int column)
{
    QTableWidget *g = ui_->gridCont;
    if (row < 0 || row >= rows_.size())
        return;
    if (column < kFirstSponsorColumn) {
        g->clearSelection();
        g->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, kFirstSponsorColumn - 1), true);
        return;
    }
    const ToggleResult r =
        ToggleSignUp(master_, g->item(row, 2)->text(), column - kFirstSponsorColumn, ticked(row, column));
    if (r.outcome == ToggleOutcome::Stored)
        setTick(row, column, r.ticked);
    else
        showMessage(r.message);
}

void DlgContingency::find()
{
    const QString text = ui_->tbFind->text();
    if (text.isEmpty())
        return;
    const int row = FindContingencyRow(rows_, text);
    if (row < 0) {
        ui_->tbFind->setFocus();
        return;
    }
    QTableWidget *g = ui_->gridCont;
    g->scrollToItem(g->item(row, 0), QAbstractItemView::PositionAtTop);
    g->setCurrentCell(row, 0);
    g->clearSelection();
    g->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, kContingencyColumns - 1), true);
    ui_->tbFind->clear();
    g->setFocus();
}

void DlgContingency::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    static const double fractions[kContingencyColumns] = {0.085,  0.0972, 0.0575, 0.145,  0.106,
                                                          0.0408, 0.0512, 0.0861, 0.0516, 0.0495,
                                                          0.0441, 0.0355, 0.0439, 0.0471, 0.0512};
    // The grid is the window's width less 400 twips; the columns share it
    // out from the window's own width, as the grid itself is laid out only
    // after this event.
    const int width = event->size().width() - qRound(400 / 15.0);
    for (int c = 0; c < kContingencyColumns; ++c)
        ui_->gridCont->setColumnWidth(c, qRound(width * fractions[c]));
}

// ---- frmDrSel ---------------------------------------------------------------------------------------

FrmDrSel::FrmDrSel(int family, DriverSelectionModel::AcceptHook accept, std::function<void()> reset, QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmDrSel), model_(family, std::move(accept), std::move(reset))
{
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    for (const reportselection::DriverFieldEntry &f : model_.fields()) {
        auto *item = new QListWidgetItem(f.field, ui_->lstFields);
        item->setData(Qt::UserRole, f.typeCode);
    }
    ui_->cmdOK->setEnabled(false);
    connect(ui_->lstFields, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.chooseField(row);
        model_.publish();
        draw();
    });
    QRadioButton *ops[] = {ui_->optOperator_0, ui_->optOperator_1, ui_->optOperator_2,
                           ui_->optOperator_3, ui_->optOperator_4, ui_->optOperator_5};
    for (int i = 0; i < 6; ++i)
        connect(ops[i], &QRadioButton::clicked, this, [this, i] {
            model_.chooseOperator(i);
            model_.publish();
            draw();
        });
    connect(ui_->txtValue, &QLineEdit::textChanged, this, [this](const QString &v) {
        model_.setValue(v);
        model_.publish();
        draw();
    });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] {
        model_.setSqlBox(ui_->tbSql->text());
        QString error;
        if (!model_.ok(&error)) {
            showMessage(QStringLiteral("The selection was not taken: ") + error);
            return;
        }
        draw();
        hide();
    });
    connect(ui_->cmdAll, &QPushButton::clicked, this, [this] {
        model_.reset();
        hide();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &FrmDrSel::reject);
    CenterForm(this);
}

FrmDrSel::~FrmDrSel() = default;

void FrmDrSel::reject()
{
    // Cancel, or Escape: the window is unloaded.
    hide();
    emit unloaded();
}

void FrmDrSel::draw()
{
    ui_->lblQuery->setText(model_.queryText());
    ui_->cmdOK->setEnabled(model_.okEnabled());
}

} // namespace vm::registration

#include "moc_registrationdialogs.cpp"
