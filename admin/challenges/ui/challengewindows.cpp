#include "challenges/ui/challengewindows.h"

#include "ui_dlgbonuschallenge.h"
#include "ui_dlgozmshootout.h"
#include "ui_dlgquickreg.h"
#include "ui_dlgtourchallenge.h"
#include "ui_dlgtourchallist.h"

#include "core/messages.h"

#include <QDate>
#include <QInputDialog>
#include <QStyle>
#include <QTableWidgetItem>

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
    // The window sees every key before its controls (the type list and the
    // buttons too), so a car entry can be typed wherever the focus is.
    for (QWidget *w : std::initializer_list<QWidget *>{ui_->fgCarList, ui_->cbChalType, ui_->cmdFilePick, ui_->cmdOK,
                                                        ui_->cmdCancel, ui_->cmdRemove, ui_->cmdLoadTop3Heat,
                                                        ui_->cmdLoadCAM})
        w->installEventFilter(this);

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
    if (event->type() == QEvent::KeyPress && watched != this && typed(static_cast<QKeyEvent *>(event)))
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

ChallengeModalRunner &challengeModalRunner()
{
    static ChallengeModalRunner runner = [](QDialog &d) { return d.exec() == QDialog::Accepted; };
    return runner;
}

namespace {

void SetRow(QTableWidget *table, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        table->setItem(row, c, item);
    }
}

} // namespace

// ---- DlgBonusChallenge ---------------------------------------------------------

DlgBonusChallenge::DlgBonusChallenge(DbConnection &conn, QWidget *parent)
    : QDialog(parent), ui_(new Ui::DlgBonusChallenge), model_(conn)
{
    ui_->setupUi(this);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~(Qt::WindowMinMaxButtonsHint));
    askCar = [](QWidget *parent) {
        return QInputDialog::getText(parent, QString(), QStringLiteral("Enter Car and Class"));
    };
    QTableWidget *t = ui_->lstBonus;
    t->setColumnCount(6);
    t->setHorizontalHeaderLabels({QStringLiteral("Seed"), QStringLiteral("Num"), QStringLiteral("Class"),
                                  QStringLiteral("Name"), QStringLiteral("Car"), QStringLiteral("DialIn")});
    t->verticalHeader()->hide();
    const double fractions[] = {0.053, 0.07, 0.07, 0.262, 0.368, 0.163};
    // Each column at least as wide as its heading needs ("Seed" needs a few
    // pixels more than its share).
    const QHeaderView *head = t->horizontalHeader();
    const int headMargins = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    for (int i = 0; i < 6; ++i)
        t->setColumnWidth(i, qMax(int(fractions[i] * 600 + 0.5),
                                  head->fontMetrics().horizontalAdvance(t->horizontalHeaderItem(i)->text()) + headMargins));
    model_.load();
    connect(t, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetSelectionRange> r = ui_->lstBonus->selectedRanges();
        model_.selected = r.isEmpty() ? -1 : r.first().topRow();
    });
    connect(ui_->tbChalNum, &QLineEdit::textEdited, this, [this](const QString &s) { model_.listNumberText = s; });
    connect(ui_->tbChalType, &QLineEdit::textEdited, this, [this](const QString &s) { model_.typeText = s; });
    auto act = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            f();
            draw();
        });
    };
    act(ui_->cmdAdd, [this] { model_.add(askCar ? askCar(this) : QString()); });
    act(ui_->cmdDelete, [this] { model_.removeSelected(); });
    act(ui_->cmdMoveUp, [this] { model_.moveUp(); });
    act(ui_->cmdMoveDown, [this] { model_.moveDown(); });
    act(ui_->cmdClear, [this] { model_.clearList(); });
    act(ui_->cmdClearChal, [this] { model_.clearChallenge(true); });
    act(ui_->cmdNextChal, [this] { model_.nextList(); });
    act(ui_->cmdPrevChal, [this] { model_.previousList(); });
    connect(ui_->OKButton, &QPushButton::clicked, this, [this] {
        if (model_.seed())
            accept();
    });
    draw();
}

DlgBonusChallenge::~DlgBonusChallenge()
{
    delete ui_;
}

void DlgBonusChallenge::draw()
{
    setWindowTitle(model_.windowCaption());
    ui_->OKButton->setText(model_.okCaption());
    ui_->lbBonusTitle->setText(model_.title());
    ui_->cmdPrevChal->setVisible(model_.arrowsVisible());
    ui_->cmdNextChal->setVisible(model_.arrowsVisible());
    ui_->tbChalNum->setText(model_.listNumberText);
    ui_->tbChalType->setText(model_.typeText);
    QTableWidget *t = ui_->lstBonus;
    const int selected = model_.selected;
    t->setRowCount(int(model_.rows().size()));
    for (int i = 0; i < int(model_.rows().size()); ++i) {
        const BonusRow &r = model_.rows().at(size_t(i));
        SetRow(t, i, {QString::number(r.seed), r.number, r.classDes, r.name, r.car, BonusDialInText(r.dialIn)});
        t->item(i, 4)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (selected >= 0 && selected < t->rowCount())
        t->selectRow(selected);
    else
        t->clearSelection();
    model_.selected = selected;
}

// ---- Tour challenge -------------------------------------------------------------

DlgTourChallenge::DlgTourChallenge(DbConnection &conn, const QString &winnersListPath, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgTourChallenge), model_(conn, winnersListPath)
{
    ui_->setupUi(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &DlgTourChallenge::ok);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DlgTourChallenge::~DlgTourChallenge()
{
    delete ui_;
}

void DlgTourChallenge::ok()
{
    QString type;
    if (ui_->opChalType_0->isChecked())
        type = QStringLiteral("SUPER");
    else if (ui_->opChalType_1->isChecked())
        type = QStringLiteral("LADIES");
    else if (ui_->opChalType_2->isChecked())
        type = QStringLiteral("BONUS");
    std::optional<db::TourRanking> ranking;
    if (ui_->opResults_0->isChecked())
        ranking = db::TourRanking::FirstDay;
    else if (ui_->opResults_1->isChecked())
        ranking = db::TourRanking::SecondDay;
    else if (ui_->opResults_2->isChecked())
        ranking = db::TourRanking::Total;
    const int size = ui_->opNumCars_0->isChecked()   ? 4
                     : ui_->opNumCars_1->isChecked() ? 8
                     : ui_->opNumCars_2->isChecked() ? 16
                                                     : 32;
    if (!model_.buildLists(type, ranking, size, [this](const QString &s) { ui_->lbStatus->setText(s); }))
        return;
    DlgTourChalList list(model_, this);
    challengeModalRunner()(list);
    accept();
}

DlgTourChalList::DlgTourChalList(TourChallenge &model, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgTourChalList), model_(model)
{
    ui_->setupUi(this);
    QTableWidget *t = ui_->ListView1;
    t->setColumnCount(7);
    t->setHorizontalHeaderLabels({QStringLiteral("Number"), QStringLiteral("Class"), QStringLiteral("Name"),
                                  QStringLiteral("ZOVA #"), QStringLiteral("Time"), QStringLiteral("Index"),
                                  QStringLiteral("Index Time")});
    t->verticalHeader()->hide();
    connect(t, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (drawing_ || item->column() != 0)
            return;
        model_.setTicked(model_.shownHeat(), item->row(), item->checkState() == Qt::Checked);
        showStatus();
    });
    connect(ui_->cmdNextHeat, &QPushButton::clicked, this, [this] {
        model_.nextHeat();
        draw();
    });
    connect(ui_->cmdPrevHeat, &QPushButton::clicked, this, [this] {
        model_.previousHeat();
        draw();
    });
    connect(ui_->cmdUpdate, &QPushButton::clicked, this, [this] {
        model_.randomPlacing = ui_->ckRandomChalPos->isChecked();
        showStatus();
        model_.update();
        showStatus();
    });
    connect(ui_->cmdReset, &QPushButton::clicked, this, [this] {
        model_.reset();
        showStatus();
    });
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    draw();
}

DlgTourChalList::~DlgTourChalList()
{
    delete ui_;
}

void DlgTourChalList::showStatus()
{
    ui_->lbStatus->setText(model_.statusText());
}

void DlgTourChalList::draw()
{
    drawing_ = true;
    ui_->lbHeat->setText(model_.heatCaption());
    QTableWidget *t = ui_->ListView1;
    const int heat = model_.shownHeat();
    const int rows = heat >= 1 && heat <= model_.listCount() ? int(model_.list(heat).size()) : 0;
    t->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const TourCandidateRow &r = model_.list(heat).at(size_t(i));
        SetRow(t, i, {r.number, r.classDes, r.name, r.member, r.time, r.index, r.indexTimeText});
        t->item(i, 0)->setFlags(t->item(i, 0)->flags() | Qt::ItemIsUserCheckable);
        t->item(i, 0)->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
        if (r.winner) {
            for (int c = 0; c < 7; ++c) {
                QTableWidgetItem *item = t->item(i, c);
                item->setForeground(QColor(255, 0, 0));
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
        }
    }
    drawing_ = false;
    showStatus();
}

// ---- DlgOzmShootOut --------------------------------------------------------------

DlgOzmShootOut::DlgOzmShootOut(DbConnection &conn, PairingTables pairings, QString eventName,
                               std::function<void()> openPickList, QWidget *parent)
    : QDialog(parent), ui_(new Ui::dlgOzmShootOut), model_(conn, std::move(pairings)),
      eventName_(std::move(eventName)), openPickList_(std::move(openPickList))
{
    ui_->setupUi(this);
    // Closed only by its Close button.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    model_.ask = [this](const QString &prompt) { return QInputDialog::getText(this, QString(), prompt); };
    drawing_ = true;
    model_.load();
    ui_->tbCurrentKnockOutRound->setText(model_.boxes.currentRound);
    ui_->tbCurrentHeat->setText(model_.boxes.currentHeat);
    drawing_ = false;
    if (model_.castovar()) {
        ui_->frameOzm_1->setTitle(QString());
        ui_->cmdSeedChallenge_1->hide();
        ui_->cmdClearChallenge_1->hide();
        ui_->frameOzm_2->hide();
        ui_->cmdClear->hide();
    }
    connect(ui_->tbCurrentHeat, &QLineEdit::textChanged, this, [this](const QString &s) {
        if (!drawing_)
            model_.setCurrentHeat(s);
    });
    connect(ui_->tbCurrentKnockOutRound, &QLineEdit::textChanged, this, [this](const QString &s) {
        if (!drawing_)
            model_.setCurrentRound(s);
    });
    connect(ui_->tbSSHeatNum, &QLineEdit::textChanged, this, [this](const QString &s) { model_.boxes.ssHeat = s; });
    connect(ui_->tbLCQHeatNum, &QLineEdit::textChanged, this, [this](const QString &s) { model_.boxes.lcqHeat = s; });
    connect(ui_->tbLCQRunNum, &QLineEdit::textChanged, this, [this](const QString &s) { model_.boxes.lcqRun = s; });
    const QList<QRadioButton *> views{ui_->opOzmAnnounce_0, ui_->opOzmAnnounce_1};
    for (int i = 0; i < 2; ++i)
        connect(views[i], &QRadioButton::clicked, this, [this, i] {
            model_.chooseAnnouncerView(i);
            draw();
        });
    const QList<QPushButton *> seeds{ui_->cmdSeedChallenge_1, ui_->cmdSeedChallenge_2, ui_->cmdSeedChallenge_3,
                                     ui_->cmdSeedChallenge_4};
    const QList<QPushButton *> clears{ui_->cmdClearChallenge_1, ui_->cmdClearChallenge_2, ui_->cmdClearChallenge_3,
                                      ui_->cmdClearChallenge_4};
    for (int n = 1; n <= 4; ++n) {
        connect(seeds[n - 1], &QPushButton::clicked, this, [this, n] {
            model_.seedShootout(n);
            draw();
        });
        connect(clears[n - 1], &QPushButton::clicked, this, [this, n] {
            model_.clearShootout(n);
            draw();
        });
    }
    connect(ui_->cmdClear, &QPushButton::clicked, this, [this] { model_.clearAll(); });
    const QList<QPushButton *> results{ui_->cmdResults_1, ui_->cmdResults_2, ui_->cmdResults_3};
    const int reports[] = {120, 119, 123};
    for (int n = 1; n <= 3; ++n)
        connect(results[n - 1], &QPushButton::clicked, this,
                [this, report = reports[n - 1]] { model_.PrintPanelReport(report); });
    const QList<QPushButton *> indexes{ui_->cmdIndex_1, ui_->cmdIndex_2, ui_->cmdIndex_3};
    for (int n = 1; n <= 3; ++n) {
        QPushButton *b = indexes[n - 1];
        connect(b, &QPushButton::clicked, this, [this, n] { model_.PrintIndexResults(n); });
        if (n < 3)
            connect(b, &QPushButton::customContextMenuRequested, this, [this, n] { toggleOverride(n); });
    }
    connect(ui_->cmdAddRandom, &QPushButton::clicked, this, [this] {
        if (openPickList_)
            openPickList_();
    });
    connect(ui_->cmdCalcFinalPositions, &QPushButton::clicked, this, [this] { model_.CalcFinalPositions(); });
    connect(ui_->cmdGenerateAudit, &QPushButton::clicked, this, [this] {
        model_.generateAudit(eventName_, QDate::currentDate(), ui_->tbAuditStartTime->text(),
                             ui_->tbAuditEndTime->text());
    });
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    setWindowTitle(model_.caption());
    draw();
}

DlgOzmShootOut::~DlgOzmShootOut()
{
    delete ui_;
}

void DlgOzmShootOut::draw()
{
    const int view = model_.announcerView();
    for (QRadioButton *r : {ui_->opOzmAnnounce_0, ui_->opOzmAnnounce_1}) {
        const QSignalBlocker block(r);
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    if (view == 0)
        ui_->opOzmAnnounce_0->setChecked(true);
    else if (view == 1)
        ui_->opOzmAnnounce_1->setChecked(true);
    ui_->lbCurrentKnockOutRound->setVisible(model_.roundVisible());
    ui_->tbCurrentKnockOutRound->setVisible(model_.roundVisible());
    ui_->lbStatus->setText(model_.status);
    if (ui_->tbLCQRunNum->text() != model_.boxes.lcqRun)
        ui_->tbLCQRunNum->setText(model_.boxes.lcqRun);
}

// A right click on Index Results uncovers the override boxes; a second one
// covers and empties them.
void DlgOzmShootOut::toggleOverride(int compType)
{
    if (compType == 1) {
        const bool show = !ui_->tbSSHeatNum->isVisibleTo(this);
        for (QWidget *w : std::initializer_list<QWidget *>{ui_->lblOverride, ui_->lblSSHeat, ui_->tbSSHeatNum})
            w->setVisible(show);
        if (!show)
            ui_->tbSSHeatNum->clear();
    } else {
        const bool show = !ui_->tbLCQHeatNum->isVisibleTo(this);
        for (QWidget *w : std::initializer_list<QWidget *>{ui_->lblLCQHeat, ui_->tbLCQHeatNum, ui_->lblLCQRun,
                                                           ui_->tbLCQRunNum})
            w->setVisible(show);
        if (!show) {
            ui_->tbLCQHeatNum->clear();
            ui_->tbLCQRunNum->clear();
        }
    }
}

void DlgOzmShootOut::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the panel: Close does.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace vm::challenges

#include "moc_challengewindows.cpp"
