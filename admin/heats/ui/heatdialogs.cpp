// The heat dialogs.
#include "heatdialogs.h"

#include "core/messages.h"
#include "ui_dlgchangeclassstatus.h"
#include "ui_dlgendofday.h"
#include "ui_dlglockdatabase.h"
#include "ui_dlgrunorder.h"
#include "ui_dlgworkheats.h"
#include "ui_frmheatinfo.h"
#include "widgets/windowhelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTimer>

namespace vm::heats {

// ---- DlgRunOrder --------------------------------------------------------------------

DlgRunOrder::DlgRunOrder(DbConnection &conn, int family, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgRunOrder), model_(conn)
{
    ui_->setupUi(this);
    ui_->frameOzm->setVisible(family == 5);
    ui_->tbClass->installEventFilter(this);
    connect(ui_->cmdAdd, &QPushButton::clicked, this, [this] { add(DriverGroup::All); });
    connect(ui_->cmdFirstDrivers, &QPushButton::clicked, this, [this] { add(DriverGroup::First); });
    connect(ui_->cmdSecondDrivers, &QPushButton::clicked, this, [this] { add(DriverGroup::Second); });
    connect(ui_->ClassesInHeat, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        ui_->tbClass->setText(model_.remaining()[size_t(ui_->ClassesInHeat->row(item))].classDes);
        add(DriverGroup::All);
    });
    connect(ui_->cmdDelete, &QPushButton::clicked, this, &DlgRunOrder::remove);
    connect(ui_->lstRunOrder, &QListWidget::itemDoubleClicked, this, &DlgRunOrder::remove);
    connect(ui_->cmdMoveUp, &QPushButton::clicked, this, [this] { show(model_.moveUp(ui_->lstRunOrder->currentRow())); });
    connect(ui_->cmdMoveDown, &QPushButton::clicked, this,
            [this] { show(model_.moveDown(ui_->lstRunOrder->currentRow())); });
    connect(ui_->cmdAutomate, &QPushButton::clicked, this, &DlgRunOrder::automate);
    connect(ui_->cmdPrevHeat, &QPushButton::clicked, this, [this] { changeHeat(-1); });
    connect(ui_->cmdNextHeat, &QPushButton::clicked, this, [this] { changeHeat(1); });
    connect(ui_->cmdPrint, &QPushButton::clicked, this,
            [this] { emit printRequested(QString::number(model_.heat()), orderKind()); });
    connect(ui_->cmdExportExcel, &QPushButton::clicked, this,
            [this] { emit exportRequested(QString::number(model_.heat()), orderKind()); });
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgRunOrder::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    QString error;
    if (!model_.load(1, &error))
        showMessage(error);
    show();
    CenterForm(this);
}

DlgRunOrder::~DlgRunOrder() { delete ui_; }

QString DlgRunOrder::orderKind() const
{
    return ui_->ckResultsOrder->isChecked() ? QStringLiteral("RESULTS") : QStringLiteral("CAR");
}

void DlgRunOrder::show(int select)
{
    ui_->lbHeatNum->setText(QString::number(model_.heat()));
    ui_->lstRunOrder->clear();
    for (const RunOrderEntry &e : model_.order())
        ui_->lstRunOrder->addItem(e.text());
    ui_->ClassesInHeat->clear();
    for (const RemainingClass &r : model_.remaining())
        ui_->ClassesInHeat->addItem(r.text());
    if (select >= 0)
        ui_->lstRunOrder->setCurrentRow(select);
}

void DlgRunOrder::add(DriverGroup group)
{
    if (ui_->tbClass->text().isEmpty()) {
        const int row = ui_->ClassesInHeat->currentRow();
        if (row < 0)
            return;
        ui_->tbClass->setText(model_.remaining()[size_t(row)].classDes.trimmed().toUpper());
    }
    const RunOrderModel::AddResult r = model_.add(ui_->tbClass->text(), group);
    if (r == RunOrderModel::AddResult::Added || r == RunOrderModel::AddResult::Duplicate)
        ui_->tbClass->clear();
    show();
    ui_->tbClass->setFocus();
}

void DlgRunOrder::remove()
{
    const int row = ui_->lstRunOrder->currentRow();
    if (row < 0)
        return;
    show(model_.remove(row));
    ui_->lstRunOrder->setFocus();
}

void DlgRunOrder::automate()
{
    if (askYesNo(QStringLiteral("This will Clear the Run Order, do you wish to continue?"), QString(), Answer::No)
        != Answer::Yes)
        return;
    model_.automate();
    show();
}

void DlgRunOrder::changeHeat(int step)
{
    QString error;
    const bool moved = step < 0 ? model_.previousHeat(&error) : model_.nextHeat(&error);
    if (!moved && !error.isEmpty())
        showMessage(error);
    show();
}

void DlgRunOrder::ok()
{
    hide();
    QString error;
    if (!model_.accept(&error))
        showMessage(error);
    accept();
}

bool DlgRunOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->tbClass && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && !ui_->tbClass->text().isEmpty()) {
            add(DriverGroup::First);
            return true;
        }
        if (key->key() == Qt::Key_F2 && !ui_->tbClass->text().isEmpty()) {
            add(DriverGroup::Second);
            return true;
        }
        const QString t = key->text();
        if (t == QLatin1String(",") || t == QLatin1String("<")) {
            changeHeat(-1);
            return true;
        }
        if (t == QLatin1String(".") || t == QLatin1String(">")) {
            changeHeat(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- DlgWorkHeats -------------------------------------------------------------------

DlgWorkHeats::DlgWorkHeats(DbConnection &conn, const QString &heatMode, int family, int &heatCount, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgWorkHeats), conn_(conn), mode_(heatMode), family_(family), heatCount_(heatCount)
{
    ui_->setupUi(this);
    setWindowTitle(heatMode);
    const bool runMode = heatMode == QLatin1String("Run Order");
    ui_->cmdAuto->setEnabled(runMode);
    ui_->cmdGenerateWorkHeat->setEnabled(runMode);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgWorkHeats::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->cmdResetAll, &QPushButton::clicked, this, [this] {
        if (askYesNo(QStringLiteral("This will RESET all %1 assignments.  Do you want to continue?").arg(mode_))
            != Answer::Yes)
            return;
        planner_->resetAll();
        redraw();
    });
    connect(ui_->cmdAuto, &QPushButton::clicked, this, [this] {
        if (askYesNo(QStringLiteral("This will RESET all %1 assignments.  Do you want to continue?").arg(mode_))
            != Answer::Yes)
            return;
        planner_->ignoreZero = ui_->ckIgnoreZero->isChecked();
        planner_->hideZeroDrivers = ui_->ckHideZeroDrivers->isChecked();
        planner_->ladiesMove = ui_->ckLadiesMove->isChecked();
        const int start = planner_->heatCount() > 0
                              ? int(QRandomGenerator::global()->bounded(planner_->heatCount())) + 1
                              : 1;
        const QString message = planner_->autoGenerate(start);
        if (!message.isEmpty())
            showMessage(message);
        redraw();
    });
    connect(ui_->cmdGenerateWorkHeat, &QPushButton::clicked, this, [this] {
        if (askYesNo(QStringLiteral("This will RESET all Work Heat assignments.  Do you want to continue?"))
            != Answer::Yes)
            return;
        QString error;
        if (!planner_->generateWorkHeats(&error))
            showMessage(error);
        else
            showMessage(QStringLiteral("Finished Work Heat Assignments"));
    });
    connect(ui_->cmdChangeHeats, &QPushButton::clicked, this, [this] {
        int n = 0;
        do {
            bool ok = false;
            n = QInputDialog::getInt(this, mode_, QStringLiteral("Enter Number of Heats (1-6)"), heatCount_, 1, 6, 1, &ok);
            if (!ok)
                n = 0;
        } while (n < 1 || n > 6);
        if (n == heatCount_)
            return;
        QString error;
        const auto confirm = [n] {
            return askYesNo(QStringLiteral("Classes already in Heats greater than %1 will not be assigned.  Continue?")
                                .arg(n))
                   == Answer::Yes;
        };
        if (!planner_->changeHeatCount(n, confirm, &error)) {
            if (!error.isEmpty())
                showMessage(error);
            return;
        }
        heatCount_ = n;
        buildLists();
    });
    connect(ui_->lstClasses, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (selected_ < 1)
            return;
        planner_->ladiesMove = ui_->ckLadiesMove->isChecked();
        planner_->moveToHeat(ui_->lstClasses->row(item), selected_);
        redraw();
    });
    planner_ = std::make_unique<WorkHeatPlanner>(conn_, runMode, family_, heatCount_);
    planner_->hideZeroDrivers = ui_->ckHideZeroDrivers->isChecked();
    QString error;
    if (!planner_->BuildHeatLists(&error))
        showMessage(error);
    buildLists();
    CenterForm(this);
}

DlgWorkHeats::~DlgWorkHeats() { delete ui_; }

QListWidget *DlgWorkHeats::heatList(int heat) const
{
    return heat >= 1 && heat <= int(lists_.size()) ? lists_[size_t(heat - 1)] : nullptr;
}

void DlgWorkHeats::selectHeat(int heat)
{
    selected_ = heat;
    for (size_t i = 0; i < lists_.size(); ++i) {
        const bool on = int(i) + 1 == heat;
        QFont f = captions_[i]->font();
        f.setBold(on);
        captions_[i]->setFont(f);
        lists_[i]->setStyleSheet(on ? QStringLiteral("background-color: rgb(225, 225, 225);") : QString());
    }
}

void DlgWorkHeats::buildLists()
{
    auto *grid = qobject_cast<QGridLayout *>(ui_->pnlHeats->layout());
    for (QListWidget *l : lists_)
        delete l;
    for (QLabel *c : captions_)
        delete c;
    lists_.clear();
    captions_.clear();
    selected_ = -1;
    for (int k = 1; k <= planner_->heatCount(); ++k) {
        auto *caption = new QLabel(ui_->pnlHeats);
        caption->setObjectName(QStringLiteral("lbHeat_%1").arg(k));
        auto *list = new QListWidget(ui_->pnlHeats);
        list->setObjectName(QStringLiteral("lstHeat_%1").arg(k));
        grid->addWidget(caption, 0, k - 1);
        grid->addWidget(list, 1, k - 1);
        captions_.push_back(caption);
        lists_.push_back(list);
        connect(list, &QListWidget::itemDoubleClicked, this, [this, k](QListWidgetItem *item) {
            planner_->ladiesMove = ui_->ckLadiesMove->isChecked();
            planner_->moveToUnassigned(k, lists_[size_t(k - 1)]->row(item));
            redraw();
        });
        connect(list, &QListWidget::itemClicked, this, [this, k] { selectHeat(k); });
        // Backspace or Delete sends the heat's selected class back to the
        // unassigned list.
        for (const QKeySequence &key : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}) {
            auto *back = new QAction(list);
            back->setShortcut(key);
            back->setShortcutContext(Qt::WidgetShortcut);
            connect(back, &QAction::triggered, this, [this, k] {
                const int row = lists_[size_t(k - 1)]->currentRow();
                if (row >= 0 && planner_->moveToUnassignedPlain(k, row))
                    redraw();
            });
            list->addAction(back);
        }
    }
    redraw();
}

void DlgWorkHeats::redraw()
{
    ui_->lstClasses->clear();
    ui_->lstClasses->addItems(planner_->unassigned());
    for (int k = 1; k <= int(lists_.size()); ++k) {
        lists_[size_t(k - 1)]->clear();
        lists_[size_t(k - 1)]->addItems(planner_->heat(k));
        captions_[size_t(k - 1)]->setText(planner_->caption(k));
    }
}

void DlgWorkHeats::ok()
{
    QString error;
    if (!planner_->write(&error)) {
        showMessage(error);
        return;
    }
    accept();
}

// ---- frmHeatInfo --------------------------------------------------------------------

FrmHeatInfo::FrmHeatInfo(std::vector<HeatInfoClass> &classes, QWidget *parent)
    : QDialog(parent), ui_(new Ui::frmHeatInfo), model_(classes)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui_->updnWork, &QSpinBox::valueChanged, this, [this](int v) {
        model_.stepWork(v - work_);
        work_ = model_.workHeat();
        draw();
    });
    connect(ui_->updnRun, &QSpinBox::valueChanged, this, [this](int v) {
        model_.stepRun(v - run_);
        run_ = model_.runHeat();
        draw();
    });
    auto selected = [](QListWidget *list) {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected())
                rows << i;
        }
        return rows;
    };
    connect(ui_->cmdAssignSingle, &QPushButton::clicked, this, [this, selected] {
        if (model_.assign(selected(ui_->lstUnassigned)))
            draw();
    });
    connect(ui_->cmdUnassignSingle, &QPushButton::clicked, this, [this, selected] {
        if (model_.unassign(selected(ui_->lstAssigned)))
            draw();
    });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

FrmHeatInfo::~FrmHeatInfo() { delete ui_; }

void FrmHeatInfo::draw()
{
    ui_->lblWorkHeat->setText(model_.workLabel());
    ui_->lblRunHeat->setText(model_.runLabel());
    ui_->lstAssigned->clear();
    ui_->lstAssigned->addItems(model_.assigned());
    ui_->lstUnassigned->clear();
    ui_->lstUnassigned->addItems(model_.unassigned());
}

// ---- dlgChangeClassStatus -----------------------------------------------------------

namespace {

const QString kUnticked = QString(QChar(0x2610));
const QString kTicked = QString(QChar(0x2611));

} // namespace

DlgChangeClassStatus::DlgChangeClassStatus(DbConnection &conn, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgChangeClassStatus), model_(conn)
{
    ui_->setupUi(this);
    connect(ui_->opOrder_0, &QRadioButton::clicked, this, [this] {
        model_.load(false);
        fill();
    });
    connect(ui_->opOrder_1, &QRadioButton::clicked, this, [this] {
        model_.load(true);
        fill();
    });
    connect(ui_->fgClasses, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0 || row < 0 || row >= int(model_.classes().size()))
            return;
        model_.classes()[size_t(row)].ticked = !model_.classes()[size_t(row)].ticked;
        fill();
    });
    connect(ui_->fgHeats, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0 || row < 0 || row >= int(model_.heats().size()))
            return;
        model_.heats()[size_t(row)].ticked = !model_.heats()[size_t(row)].ticked;
        fill();
    });
    // Hidden, and read by nothing: a change only fills the dialog again.
    connect(ui_->ckShowEmptyClasses, &QCheckBox::toggled, this, [this] {
        model_.load(model_.byHeat());
        fill();
    });
    connect(ui_->cmdApply, &QPushButton::clicked, this, &DlgChangeClassStatus::apply);
    connect(ui_->cmdResetAll, &QPushButton::clicked, this, &DlgChangeClassStatus::resetAll);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &QDialog::accept);
    QString error;
    if (!model_.load(false, &error))
        showMessage(error);
    fill();
    CenterForm(this);
}

DlgChangeClassStatus::~DlgChangeClassStatus() { delete ui_; }

void DlgChangeClassStatus::fill()
{
    QTableWidget *g = ui_->fgClasses;
    g->clear();
    g->setColumnCount(4);
    g->setRowCount(int(model_.classes().size()));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    for (int r = 0; r < g->rowCount(); ++r) {
        const ClassStatusLine &c = model_.classes()[size_t(r)];
        const QStringList cells{c.ticked ? kTicked : kUnticked, c.designation, c.statusShown, QString::number(c.runHeat)};
        for (int col = 0; col < 4; ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(QColor(c.colour & 0xff, (c.colour >> 8) & 0xff, (c.colour >> 16) & 0xff));
            QFont f = item->font();
            f.setBold(c.bold);
            item->setFont(f);
            g->setItem(r, col, item);
        }
    }
    QTableWidget *h = ui_->fgHeats;
    h->clear();
    h->setColumnCount(2);
    h->setRowCount(int(model_.heats().size()));
    h->horizontalHeader()->hide();
    h->verticalHeader()->hide();
    for (int r = 0; r < h->rowCount(); ++r) {
        const HeatLine &l = model_.heats()[size_t(r)];
        h->setItem(r, 0, new QTableWidgetItem(l.ticked ? kTicked : kUnticked));
        h->setItem(r, 1, new QTableWidgetItem(QString::number(l.heat)));
    }
    const QString chosen = ui_->lstChangeToClassStatus->currentItem()
                               ? ui_->lstChangeToClassStatus->currentItem()->text()
                               : QString();
    if (ui_->lstChangeToClassStatus->count() != model_.statuses().size()) {
        ui_->lstChangeToClassStatus->clear();
        ui_->lstChangeToClassStatus->addItems(model_.statuses());
    }
    Q_UNUSED(chosen);
}

void DlgChangeClassStatus::apply()
{
    QListWidgetItem *status = ui_->lstChangeToClassStatus->currentItem();
    if (!status)
        return;
    ui_->cmdApply->setEnabled(false);
    QString error;
    if (!model_.apply(status->text(), nullptr, &error))
        showMessage(error);
    fillAfterPause();
}

void DlgChangeClassStatus::resetAll()
{
    ui_->cmdApply->setEnabled(false);
    const QString question = model_.resetQuestion();
    if (!question.isEmpty() && askYesNo(question, QString(), Answer::No) == Answer::Yes) {
        QString error;
        if (!model_.resetAll(&error))
            showMessage(error);
    }
    fillAfterPause();
}

void DlgChangeClassStatus::fillAfterPause()
{
    // The announcer and live results read the statuses and notices just
    // written; the dialog stays blocked for a second before it reads the
    // classes again, with nothing ticked and no status chosen.
    setEnabled(false);
    QTimer::singleShot(kPauseAfterChangeMs, Qt::PreciseTimer, this, [this] {
        QString error;
        if (!model_.load(model_.byHeat(), &error))
            showMessage(error);
        ui_->lstChangeToClassStatus->setCurrentItem(nullptr);
        ui_->lstChangeToClassStatus->clearSelection();
        fill();
        setEnabled(true);
        ui_->cmdApply->setEnabled(true);
    });
}

// ---- DlgLockDatabase ----------------------------------------------------------------

DlgLockDatabase::DlgLockDatabase(DbConnection &conn, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgLockDatabase), conn_(conn)
{
    ui_->setupUi(this);
    connect(ui_->cmdLock, &QPushButton::clicked, this, &DlgLockDatabase::lock);
    connect(ui_->cmdUnlock, &QPushButton::clicked, this, &DlgLockDatabase::unlock);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    CenterForm(this);
}

DlgLockDatabase::~DlgLockDatabase() { delete ui_; }

void DlgLockDatabase::lock()
{
    QString error;
    const LockOutcome r = LockEvent(conn_, ui_->tbLockPassword_0->text(), ui_->tbLockPassword_1->text(), &error);
    switch (r) {
    case LockOutcome::Mismatch:
        showMessage(LockMessage(r));
        ui_->tbLockPassword_0->clear();
        ui_->tbLockPassword_1->clear();
        ui_->tbLockPassword_0->setFocus();
        return;
    case LockOutcome::TooShort:
        showMessage(LockMessage(r));
        ui_->tbLockPassword_0->setFocus();
        return;
    case LockOutcome::Done:
        emit lockChanged(true);
        accept();
        return;
    default:
        showMessage(error);
        return;
    }
}

void DlgLockDatabase::unlock()
{
    QString error;
    const LockOutcome r = UnlockEvent(conn_, ui_->tbUnLockPassword->text(), &error);
    if (r == LockOutcome::Done) {
        emit lockChanged(false);
        accept();
        return;
    }
    if (r == LockOutcome::WrongPassword) {
        showMessage(LockMessage(r));
        ui_->tbUnLockPassword->clear();
        ui_->tbUnLockPassword->setFocus();
        return;
    }
    showMessage(error);
}

// ---- DlgEndOfDay --------------------------------------------------------------------

DlgEndOfDay::DlgEndOfDay(DbConnection &conn, const ScoringRules &rules, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgEndOfDay), check_(conn), rules_(rules)
{
    ui_->setupUi(this);
    connect(ui_->cmdStart, &QPushButton::clicked, this, &DlgEndOfDay::start);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgEndOfDay::mark);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DlgEndOfDay::~DlgEndOfDay() { delete ui_; }

void DlgEndOfDay::start()
{
    QString error;
    if (!check_.check(ui_->tbHeat->text(), ui_->rbDay_0->isChecked() ? 0 : 1, &error)) {
        showMessage(error);
        return;
    }
    ui_->lstMissingRuns->clear();
    ui_->lstMissingRuns->addItems(check_.lines());
    if (ui_->lstMissingRuns->count() == 0)
        showMessage(EndOfHeatCheck::completeMessage());
}

void DlgEndOfDay::mark()
{
    if (check_.findings().empty())
        return;
    QString message, error;
    if (!check_.markDns(rules_, &message, &error)) {
        showMessage(error);
        return;
    }
    showMessage(message);
    ui_->lstMissingRuns->clear();
    accept();
}

} // namespace vm::heats

#include "moc_heatdialogs.cpp"
